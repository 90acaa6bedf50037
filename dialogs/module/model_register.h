// Bringing the session store in line with the models loaded in the CATIA
// session: the user loads, drops and renames models with CATIA's own
// functions while no command of the module runs.
//
// Dialog calling convention: every argument by reference; each returns 0.
// Neither writes the store back to CATIA application data.
#pragma once

// (error out): walks the session's model objects and their models (g7mlso,
// g7mlom). A model no component holds is registered (regmdl) when option
// "normpart-support" is above 0, unless it is on the free-models list; a
// model whose component was loaded is renamed after the component's
// "DESCRIPTION" (modren2) when option "merge-support" is above 0. Then the
// store's swap model becomes 0 when the walk did not meet it, and every
// component whose model was not met is removed (its document too when it
// is left empty and is not the root). Makes a virtual root first when the
// store has none. A failed walk shows CATIA's code, which is the error;
// the swap model and the components then stay as they were.
int nmofnd(int *error);

// (object handle, model handle, error out): records the loaded model as a
// new document with one component below the workplane document ("ADDED_ID"
// on the new relation, document and component; the model's session
// placement as the relation's absolute matrix), and once more below every
// other document of the workplane's part, where the model is read again
// (comrea) and the new entries point at the first ones ("nha_id",
// "edesc_id", "ID"). A model whose name CATIA cannot give, or titled as the
// temporary axis model, is skipped; so is every model when the store has
// neither workplane nor root (error 1, nothing shown). Other errors are
// shown: CATIA's codes, 20654 (entries not inserted), 20974 (a document id
// not taken from the list), the read's error (20643 with the title and
// data set as parameters). Entries made before an error stay.
int regmdl(const int *object, const int *handle, int *error);
