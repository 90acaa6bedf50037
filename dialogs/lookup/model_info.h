// INFO: what the workbench holds about a model's component, listed in the
// panel "INFOPAN". The model is picked (and stays lit while its information
// is shown) or is CATIA's active model. The request stores the reply as the
// component's INFO object; a mirrored component (slot "mirrormodel" 1) gets
// a notice above its lines and is listed even when the request fails.
// The command's state is edbinf. Dialog routines: no arguments, each
// answers 0.
#pragma once

// Init: function code "INFINI", the store claimed, edbinf reset (no panel
// built, no lines, nothing lit), help key "DOCU__INFO".
int infini();
// YES of the pick: the model INFO lit before goes off, the picked one is
// lit, its component asked for and listed (infoli). 20940 when the store has
// no component for the model; 20801 when the request fails for a component
// not mirrored (the panel keeps what it listed); CATIA's code for a failed
// pick.
int modinf();
// YES of "ACTIVE MODEL": as modinf for CATIA's active model, without
// touching any highlight.
int actinf();
// NO of both steps: the panel hidden and INFO's highlight off. Reports
// nothing.
int infono();
// Cancel on the panel: the button released, for a choice beginning "YES"
// reset and redrawn and INFO's highlight off; the panel hidden. Reports
// nothing.
int infocn();
// The panel for infoCompId: built at the first listing of a command run
// (title message 22 "Model: Info", 23 "Item: Info" under another function
// code; LSTSIZE from the line count: 4 below 4, the count up to 20, 10
// above; LSTWIDTH 81), shown, emptied and filled with the mirror notice and
// the info lines (width 100). No lines for a component not mirrored: 20801;
// a line that cannot be read: 20765 (the lines before it stay). A failing
// CATIA call ends it with a trace line. The lines block is released.
int infoli();
