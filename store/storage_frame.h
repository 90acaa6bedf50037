// The frame text objects: one object of the session store per configured
// drawing frame, under "FRAME-%d" with the frame's 0-based position in the
// frame option "frames". Its slots "0", "1", ... hold the frame's text
// definitions in order, one a slot, always numbered from 0 without a gap;
// the object has no "type". Frame and text indexes are 0-based here, 1-based
// in the dialog twin.
#pragma once

struct sys_obj;

// The frame's object in the store, or null.
sys_obj *storage_frame_object_lookup(int frame);
// The same as the lookup.
sys_obj *storage_frame_object_get(int frame);
// Frees an existing object of the index and makes an empty one in its place.
sys_obj *storage_frame_object_create(int frame);
// Removes and frees the object when there is one.
void storage_frame_object_rm(int frame);
// Sets text slot `text` to a copy of the definition (null: an empty text);
// without an object nothing happens.
void storage_frame_object_val_set(int frame, int text, const char *definition);
// *definition: the stored text (the store's own, not a copy), or null when
// the object or the slot is absent. 1 when found, else 0.
int storage_frame_object_val_get(int frame, int text, const char **definition);

// The 0-based index of a frame or text number from 1 given by reference;
// -1 for none or a number below 1 (which names nothing and must not
// overflow).
int storage_frame_index(const int *number);

// (frame number, text number, both from 1; field length, field out): the
// definition cut and blank-padded into the field, a blank field when there
// is none. 0 when found, else 1.
int storage_frame_object_val_get_f(const int *frame, const int *text, const int *len, char *field);
