// A session model made current for a while, to be described or handed to a
// customer exit, and the model current before made current again: the model
// write of the update commands and the multi-creation share these steps.
// They work on sel_stack_id (dialog_state.h); CATIA's error display is off
// around each call, whose failure they pass over.
#pragma once

// sel_stack_id := 0, then the axis systems of the current model onto a new
// element stack kept in sel_stack_id (gumsel with 1, 4, "*AXS", 5, 2, 0,
// 0), to have their show mode set once the model current before is back.
void axis_systems_keep();

// (model handle, last argument of g7mswa): the model current again
// (g7mswa with 1, the handle, 1 and that argument); then, when sel_stack_id
// is not 0, its stack popped to the end with every element numbered above
// 100 given show mode 0 (gicsho), and sel_stack_id := 0.
void current_model_back(int handle, int last);

// The axis-system stack of axis_systems_keep popped to the end with no show
// mode set, and sel_stack_id := 0: for a model that never became current,
// so that its stack is not left behind.
void axis_systems_drop();
