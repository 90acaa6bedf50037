#include "net/objframe.h"

#include <string>
#include <string_view>

#include "base/strutil.h"
#include "net/connect.h"
#include "net/frame.h"
#include "net/readahead.h"
#include "net/timeout.h"

namespace {

enum : unsigned char {
  kObjBegin = 1,
  kObjEnd = 2,
  kSlot = 3,
  kSetBegin = 4,
  kSetEnd = 5,
  kMember = 6,
};

bool obj_fits(const sys_obj *obj) {
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(obj, &c)) {
    if (!net_counted_string_fits(sys_obj_slotname_cget(c)) ||
        !net_counted_string_fits(sys_obj_slotvalue_cget(c))) {
      sys_obj_slot_cursor_rm(&c);
      return false;
    }
  }
  return true;
}

bool objset_fits(const sys_objset *set) {
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    if (!net_counted_string_fits(sys_objset_key_cget(c)) || !obj_fits(sys_objset_obj_cget(c))) {
      sys_objset_cursor_rm(&c);
      return false;
    }
  }
  return true;
}

// A text of the frame holding a zero byte: the object would keep it only up
// to that byte (an id "W-\0X" would become "W-", another document's), so
// the frame is malformed.
bool holds_zero(std::string_view text) {
  return sys_text_holds_zero(text.data(), text.size());
}

int append_tag(net_send_buffer *b, unsigned char tag) {
  return net_send_buffer_append(b, &tag, 1);
}

// One counted string. Inside a set each string arms the alarm again, before
// its read and once it is in: the wait for the tags that follow the last
// string of an object is then bounded from its arrival, not from when its
// read began.
bool receive_string(int sock, int secs, std::string &text) {
  if (secs > 0) net_timeout_rearm(0);
  if (!net_receive_counted_to(sock, text)) return false;
  if (secs > 0) net_timeout_rearm(0);
  return true;
}

int receive_object(int sock, int secs, sys_obj **obj, int read_opening_tag, size_t room);

int receive_objset(int sock, int secs, sys_objset *set) {
  unsigned char tag;
  if (!net_receive_tag(sock, &tag)) return NET_ERR_PROTOCOL;
  if (tag == kObjBegin) {
    sys_obj *obj = nullptr;
    if (net_receive_object_frame(sock, 0, &obj, 0) != NET_OK) return NET_ERR_TRANSFER;
    sys_objset_obj_ins(set, nullptr, obj);
    return NET_OK;
  }
  if (tag != kSetBegin) return NET_ERR_PROTOCOL;
  std::string key;
  sys_obj_room_hint room;  // what the members before took
  for (;;) {
    if (!net_receive_tag(sock, &tag)) return NET_ERR_PROTOCOL;
    if (tag == kSetEnd) return NET_OK;
    if (tag != kMember) return NET_ERR_PROTOCOL;
    if (!receive_string(sock, secs, key)) return NET_ERR_TRANSFER;
    if (holds_zero(key)) return NET_ERR_PROTOCOL;
    sys_obj *obj = nullptr;
    if (receive_object(sock, secs, &obj, 1, room.room()) != NET_OK) return NET_ERR_TRANSFER;
    room.add(obj);
    sys_objset_obj_ins(set, key.c_str(), obj);
  }
}

}  // namespace

int net_send_object_frame(net_send_buffer *b, const sys_obj *obj) {
  if (!append_tag(b, kObjBegin)) return 0;
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(obj, &c)) {
    if (!append_tag(b, kSlot) || !net_send_counted_string(b, sys_obj_slotname_cget(c)) ||
        !net_send_counted_string(b, sys_obj_slotvalue_cget(c))) {
      sys_obj_slot_cursor_rm(&c);
      return 0;
    }
  }
  return append_tag(b, kObjEnd);
}

int net_send_objset_frame(net_send_buffer *b, const sys_objset *set) {
  if (!append_tag(b, kSetBegin)) return 0;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    if (!append_tag(b, kMember) || !net_send_counted_string(b, sys_objset_key_cget(c)) ||
        !net_send_object_frame(b, sys_objset_obj_cget(c))) {
      sys_objset_cursor_rm(&c);
      return 0;
    }
  }
  return append_tag(b, kSetEnd);
}

int net_psend_obj(int sock, const sys_obj *obj) {
  if (!obj_fits(obj)) return NET_ERR_TRANSFER;
  net_send_buffer *b = net_send_buffer_create(sock, NET_SEND_FRAME_CAPACITY);
  net_send_object_frame(b, obj);
  return net_send_buffer_finish(&b) ? NET_OK : NET_ERR_TRANSFER;
}

int net_psend_objset(int sock, const sys_objset *set) {
  if (!objset_fits(set)) return NET_ERR_TRANSFER;
  net_send_buffer *b = net_send_buffer_create(sock, NET_SEND_FRAME_CAPACITY);
  net_send_objset_frame(b, set);
  return net_send_buffer_finish(&b) ? NET_OK : NET_ERR_TRANSFER;
}

int net_receive_object_frame(int sock, int secs, sys_obj **obj, int read_opening_tag) {
  return receive_object(sock, secs, obj, read_opening_tag, 0);
}

namespace {

// Sets the slots that are wholly read ahead straight from the buffer, in one
// pass without a call per tag and text; stops at the first item that is not
// a whole slot and leaves it to the receive one by one. Nothing waits
// between these slots, so arming the alarm once after them does what arming
// it after each would. False for a slot with a zero byte in its name or
// value (the stream is then left where it is: the receive fails).
bool set_slots_ahead(int sock, int secs, sys_obj *obj) {
  std::string_view ahead = net_receive_ahead(sock);
  const auto *begin = reinterpret_cast<const unsigned char *>(ahead.data());
  const unsigned char *p = begin, *end = begin + ahead.size();
  // A slot: its tag, then two counted strings (two length bytes each).
  while (end - p >= 5 && p[0] == kSlot) {
    size_t name_len = p[1] + 256u * p[2];
    if (static_cast<size_t>(end - p) - 5 < name_len) break;
    const unsigned char *v = p + 3 + name_len;
    size_t value_len = v[0] + 256u * v[1];
    if (static_cast<size_t>(end - v) - 2 < value_len) break;
    // An object has no slot without a name: an empty one is passed over.
    if (!sys_obj_slot_set_whole(obj, reinterpret_cast<const char *>(p + 3), name_len,
                                reinterpret_cast<const char *>(v + 2), value_len))
      return false;
    p = v + 2 + value_len;
  }
  if (p == begin) return true;
  net_receive_skip(sock, static_cast<size_t>(p - begin));
  if (secs > 0) net_timeout_rearm(0);
  return true;
}

// An object frame into a new object with `room` bytes for its slots in its
// own block.
int receive_object(int sock, int secs, sys_obj **obj, int read_opening_tag, size_t room) {
  *obj = nullptr;
  unsigned char tag;
  if (read_opening_tag && (!net_receive_tag(sock, &tag) || tag != kObjBegin))
    return NET_ERR_PROTOCOL;
  sys_obj *built = sys_obj_create_room(room);
  // Reused for every slot: the object keeps copies.
  std::string name, value;
  for (;;) {
    if (!set_slots_ahead(sock, secs, built) || !net_receive_tag(sock, &tag) ||
        (tag != kSlot && tag != kObjEnd)) {
      sys_obj_rm(&built);
      return NET_ERR_PROTOCOL;
    }
    if (tag == kObjEnd) break;
    // Mostly both texts are read ahead already: set straight from the
    // buffer. Nothing waits between their reads, so arming the alarm once
    // does what arming it around each would.
    std::string_view n, v;
    if (net_receive_counted_pair_view(sock, &n, &v)) {
      if (secs > 0) net_timeout_rearm(0);
    } else if (receive_string(sock, secs, name) && receive_string(sock, secs, value)) {
      n = name;
      v = value;
    } else {
      sys_obj_rm(&built);
      return NET_ERR_TRANSFER;
    }
    // A zero byte in a text fails the frame as a bad tag does.
    if (!sys_obj_slot_set_whole(built, n.data(), n.size(), v.data(), v.size())) {
      sys_obj_rm(&built);
      return NET_ERR_PROTOCOL;
    }
  }
  *obj = built;
  return NET_OK;
}

}  // namespace

int net_preceive_obj(int sock, int secs, sys_obj **obj) {
  net_receive_check(sock);
  int t = net_timeout_begin(secs);
  int result = net_timeout_end(t, net_receive_object_frame(sock, 0, obj, 1));
  if (result != NET_OK) sys_obj_rm(obj);
  return result;
}

int net_preceive_objset(int sock, int secs, sys_objset **set) {
  net_receive_check(sock);
  sys_objset *built = sys_objset_create();
  int t = net_timeout_begin(secs);
  int result = net_timeout_end(t, receive_objset(sock, secs, built));
  if (result != NET_OK) sys_objset_rm(&built);
  *set = built;
  return result;
}
