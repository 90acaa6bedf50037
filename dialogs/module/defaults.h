// The DEFAULT command: the workplane mode of the session (option "wpmodus",
// which also sets ROOT "wp_modus" of the store) chosen in the panel "PANEL"
// with the switch "WPTYPE". Dialog routines; each answers 0 and stops at
// the first CATIA dialog routine that fails.
#pragma once

// Init routine: records the help key "DEFAUL_HLP" and builds the panel:
// choices "TYPEGEO " (only when option "geoposallowed" is above 0),
// "TYPEDEF ", "TYPEASS ", "TYPEMUL ", each labelled by its message (47, 46,
// 45, 48), and preselects the mode: 0 "TYPEASS ", 1 "TYPEDEF ", 3
// "TYPEMUL ", any other "TYPEGEO " when offered, else "TYPEASS " with the
// option set to 0.
int defini();
// A pick on "WPTYPE": claims the store (stlock; a failed claim ends it,
// shown), then the chosen value, blank-padded to 8, names the mode
// ("TYPEASS " 0, "TYPEDEF " 1, "TYPEGEO " 2, "TYPEMUL " 3), which is
// written back with the store (storwr). A failed read, an empty value or
// any other value leaves the mode as it was.
int defsel();
