// Binary framing of attribute objects and object sets (strings: frame.h).
//
// Tags, one byte each: 1 object begins, 2 object ends, 3 slot follows
// (counted name, counted value), 4 set begins, 5 set ends, 6 set member
// follows (counted key, then a whole object frame with its own tag 1).
// Object frame: 1, per slot in walk order 3 name value, 2; a null object
// goes as 1 2. Set frame: 4, per object in walk order 6 key frame, 5; a
// null set goes as 4 5.
//
// A send checks every text of the frame first: one over 65535 bytes fails
// the send with -10 and an Error message before any byte leaves.
//
// Receive results: 1, -10 transfer failure, -20 time-out, -30 protocol
// error; whatever was built is freed on failure. With secs > 0 the first
// alarm covers a bare object frame whole; inside a set frame each string
// arms the alarm again, before its read and once it is in (so the wait for
// the closing tags after an object's last string counts from its arrival).
#pragma once

#include "base/objset.h"
#include "net/sendbuf.h"

int net_psend_obj(int sock, const sys_obj *obj);
int net_psend_objset(int sock, const sys_objset *set);

// A new object into *obj (null on failure). A first tag other than 1, a bad
// tag inside and a name or value with a zero byte are -30; a string that
// breaks off is -10.
int net_preceive_obj(int sock, int secs, sys_obj **obj);
// A new set into *set (null on failure). A set frame (tag 4), or a bare
// object frame (tag 1) stored under a generated key. Any other first tag,
// or none, is -30; inside a set a bad tag between members is -30, a member
// whose key or object frame fails (a bad tag in it too) is -10. A member
// with an empty key gets a generated key; a slot whose name arrives empty
// is passed over, as an object cannot hold one. A key, slot name or value
// with a zero byte inside its counted length is malformed and fails as a
// bad tag in its place does (-30; -10 for a member's object, as above).
int net_preceive_objset(int sock, int secs, sys_objset **set);

// --- For the framing's own senders and receivers ----------------------------
int net_send_object_frame(net_send_buffer *buffer, const sys_obj *obj);
int net_send_objset_frame(net_send_buffer *buffer, const sys_objset *set);
// Reads an object frame (its tag 1 first when read_opening_tag) into a new
// object. secs > 0 arms the alarm again before each string (used in sets).
int net_receive_object_frame(int sock, int secs, sys_obj **obj, int read_opening_tag);
