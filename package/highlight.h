// HL MODEL and HLMODSET: the models the workbench names highlighted in
// CATIA.
#pragma once

struct sys_obj;
struct sys_objset;

// (request object, flag): the document named by "NHA_ID_LIST" and
// "EDESC_ID" (an empty path with "ROOT" is the root; otherwise the first
// top document whose path walk succeeds, which must then have the edesc
// id), then for each id of "ID" in order the document's components with
// that ID highlighted (hltjmd with the flag: 1 switches every highlight off
// first, 0 adds). 1 when found and highlighted; 0 with Error "No root desc
// id found", "No communication storage found" (null object), the search's
// Error, or "No model with id %s found!" (which ends the ids), and 0
// silently for an empty "ID". Whether a component was found is cleared
// once, before the first id: an unknown id after a found one passes. A
// model that is not in the session counts as highlighted; one CATIA
// refuses counts as not found.
int gii_highlight_model(sys_obj *object, int flag);

// (set): every highlight switched off once, then each object named by
// ROOT's "ITEMLIST" highlighted with flag 0 ("A Model couldn't be found" for
// one that fails, and on). The result of the last item, 0 for none; no
// "ITEMLIST": Error "ITEMLIST not found!", 0.
int gii_highlight_set_of_models(sys_objset *set);

// Dialog routine (model handle, flag, IER out), result 0: with a flag above
// 0 every highlight of the tree off first (dehlta); then the model's
// session number (g7mcjn; its failure shown) and, for 1 or more, its
// highlight on (giohlt; its failure shown). IER 0, or the failing call's
// code; a model not in the session gives 0 and nothing. Traces "START",
// "JMDLO= ", "NUMOVL = " and "END IER=" at level 45.
int hltjmd(const int *handle, const int *flag, int *ier);
