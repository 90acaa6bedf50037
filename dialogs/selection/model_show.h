// HL IN WB: a model of the session, picked or chosen in the model list,
// shown in the workbench (edb_model_in_wb_show_f with its component). The
// list path shares the model list's routines (ovmpli, ovmpok, ...), whose OK
// goes on with hltwb. Dialog routines: no arguments, each answers 0.
#pragma once

// Init: help key "DO_HL_I_WB", function code "HWBINI", the store claimed,
// and the list state reset, also when the claim fails (so that no line
// confirmed in an earlier command is sent).
int hwbini();
// YES of the pick and continuation of the list's OK. The list's highlight
// off; the confirmed line (lstState 2) or the picked model's component
// (seldid, root models accepted; 20940 when the store has none) becomes
// curDocId/curComId; a pick lights the model (kept in lstHlModel) and shows
// its name in the message line. Then the request: cancelled 20760, no
// connection 20764, any other result nothing. When a list was in use it is
// rebuilt (the shown model staying lit), then hidden and freed.
int hltwb();
// NO of the pick and the list: a confirmed line opens the list again;
// otherwise no list is in use and the highlight goes off.
int hltwn();
