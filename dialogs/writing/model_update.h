// The one write step of the update commands: a component's model written
// to its model file for the workbench, with its model information rebuilt
// and the customer update exit asked first.
//
// Dialog calling convention: arguments by reference, the component id a
// blank-padded field of 30, no lengths passed. Answers 0.
#pragma once

// (component id (30), update flag out (one-byte logical), error out).
//
// The update flag is false until the model's handle is known to CATIA and
// true from then on, unless the exit refuses or the model cannot be made
// current for it. The exit is asked when option "newupd" is not 0 and
// "qel-custom-update" is 1, 2 or above 3, or is 0 or 3 and the component's
// customer attribute "qel-custom-update" is above 0. A refusal: flag false,
// error 0, message 101 with the description appended to the store's command
// status lines; the model is not written and keeps the model information it
// had.
//
// Errors, each shown here with gueror unless noted: 20654 no model handle;
// 20653 the exchange file could not be made writable nor removed; CATIA's
// code when the model handle is unknown, the current model cannot be named
// or a rename fails; CATIA's code also when the exit is to be asked and the
// component's model cannot be made current (not written, flag false); the
// model write's own error (shown by the write).
int modwrt(const char *comid, unsigned char *updated, int *error);
