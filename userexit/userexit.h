// The customer exits: an installation replaces this library by its own
// build exporting the same two functions. Each gets the address of an error
// result that holds 0 on entry; a non-zero value left there stops the update
// or creation of that model.
#pragma once

extern "C" {
__attribute__((visibility("default"))) void qel_custom_update(int *error);
__attribute__((visibility("default"))) void qel_custom_create(int *error);
}
