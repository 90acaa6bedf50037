/*
 * Encodes object sets into tagged, length-counted bytes and decodes them again from a descriptor.
 * The encoders append to a Pieces vector whose last element is the open piece; every counted
 * string closes it, so tags travel with the string after them. Reader buffers reads from a
 * descriptor, and read_objset and read_obj pull from it tag by tag, building objects as their
 * slots arrive.
 */
#include "standins/workbench/peer_frames.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wbpeer {

namespace {

// The open piece: tags written since the last string end, which go out with
// the string that follows them.
std::string &pending(Pieces &out) {
  // A fresh vector gets its first open piece here, so callers never seed it.
  if (out.empty()) out.emplace_back();
  return out.back();
}

void put_tag(Pieces &out, unsigned char tag) {
  pending(out).push_back(static_cast<char>(tag));
}

}  // namespace

void put_counted(Pieces &out, const std::string &text) {
  std::string &p = pending(out);
  // The length goes low byte first: a 300-byte text is preceded by 2C 01.
  p.push_back(static_cast<char>(text.size() & 0xff));
  p.push_back(static_cast<char>((text.size() >> 8) & 0xff));
  p += text;
  // The empty piece pushed here is where the next tags collect.
  out.emplace_back();  // the string ends the piece
}

void put_code(Pieces &out, int code, const std::string &text) {
  // The code is biased by 8192 and split into two 7-bit tags, low first: code 100 gives 8292, so
  // the tags 100 and 64, then the counted text.
  int biased = code + 8192;
  put_tag(out, static_cast<unsigned char>(biased & 0x7f));
  put_tag(out, static_cast<unsigned char>((biased >> 7) & 0x7f));
  put_counted(out, text);
}

void put_raw(Pieces &out, const std::string &bytes) {
  // Raw bytes take any pending tags with them and end the piece as a string would.
  pending(out) += bytes;
  out.emplace_back();
}

namespace {

void put_obj_mapped(Pieces &out, const sys_obj *obj, const TextMap &text) {
  // Object frame: tag 1, then for each slot tag 3 and two counted strings (name, value), then the
  // closing tag 2.
  put_tag(out, 1);
  sys_obj_cursor *c = nullptr;
  while (sys_obj_slot_cursor_next(obj, &c)) {
    put_tag(out, 3);
    put_counted(out, text(sys_obj_slotname_cget(c)));
    put_counted(out, text(sys_obj_slotvalue_cget(c)));
  }
  put_tag(out, 2);
}

std::string same(const std::string &t) {
  return t;
}

}  // namespace

void put_obj(Pieces &out, const sys_obj *obj) {
  put_obj_mapped(out, obj, same);
}

void put_objset(Pieces &out, const sys_objset *set) {
  put_objset(out, set, same);
}

void put_objset(Pieces &out, const sys_objset *set, const TextMap &text) {
  // Set frame: tag 4, for each member tag 6, the counted key and an object frame, then tag 5; an
  // empty set is 04 05.
  put_tag(out, 4);
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    put_tag(out, 6);
    put_counted(out, text(sys_objset_key_cget(c)));
    put_obj_mapped(out, sys_objset_obj_cget(c), text);
  }
  put_tag(out, 5);
}

void finish(Pieces &out) {
  while (!out.empty() && out.back().empty()) out.pop_back();
}

bool Reader::byte(unsigned char *b) {
  if (pos_ == end_) {
    size_t room = sizeof buf_;
    // The refill is capped by what the budget leaves: with budget 10 and 8 bytes read, only 2 are
    // requested, and 0 left fails without calling read.
    if (budget >= 0 && static_cast<size_t>(budget - read_) < room)
      room = static_cast<size_t>(budget - read_);
    if (room == 0) return false;
    ssize_t n;
    do n = read(fd_, buf_, room);
    while (n < 0 && errno == EINTR);
    // End of stream and a read error both end reading.
    if (n <= 0) return false;
    pos_ = 0;
    end_ = static_cast<size_t>(n);
    read_ += n;
  }
  *b = static_cast<unsigned char>(buf_[pos_++]);
  // Every byte handed out is recorded, including those of a string that fails partway.
  taken.push_back(static_cast<char>(*b));
  return true;
}

bool Reader::bytes(std::string &out, size_t n) {
  out.clear();
  unsigned char b;
  while (out.size() < n) {
    if (!byte(&b)) return false;
    out.push_back(static_cast<char>(b));
  }
  return true;
}

bool Reader::counted(std::string &out) {
  unsigned char lo, hi;
  if (!byte(&lo) || !byte(&hi)) return false;
  // The length is low + 256 × high, matching put_counted.
  return bytes(out, lo + 256u * hi);
}

namespace {

bool read_obj(Reader &in, sys_obj **obj, std::string &error) {
  sys_obj *built = sys_obj_create();
  for (;;) {
    unsigned char tag;
    std::string name, value;
    // Every way out of the loop other than tag 2 frees the partial object and leaves an error
    // text.
    if (!in.byte(&tag)) {
      error = "connection ended inside an object";
    } else if (tag == 2) {
      *obj = built;
      return true;
    } else if (tag != 3) {
      error = "tag " + std::to_string(tag) + " inside an object";
    } else if (!in.counted(name) || !in.counted(value)) {
      error = "connection ended inside a slot";
    } else {
      sys_obj_slot_set(built, name.c_str(), value.c_str());
      continue;
    }
    sys_obj_rm(&built);
    return false;
  }
}

}  // namespace

bool read_objset(Reader &in, sys_objset *set, std::string &error) {
  unsigned char tag;
  if (!in.byte(&tag)) {
    error = "connection ended before a frame";
    return false;
  }
  sys_obj *obj = nullptr;
  // A bare object frame is accepted where a set frame is expected; no key is given for it.
  if (tag == 1) {
    if (!read_obj(in, &obj, error)) return false;
    sys_objset_obj_ins(set, nullptr, obj);
    return true;
  }
  if (tag != 4) {
    error = "first tag " + std::to_string(tag);
    return false;
  }
  for (;;) {
    std::string key;
    if (!in.byte(&tag)) {
      error = "connection ended inside a set";
      return false;
    }
    if (tag == 5) return true;
    if (tag != 6) {
      error = "tag " + std::to_string(tag) + " inside a set";
      return false;
    }
    // Each member after tag 6 must be a key followed by the opening tag 1 of an object frame.
    if (!in.counted(key) || !in.byte(&tag) || tag != 1) {
      error = "bad set member";
      return false;
    }
    if (!read_obj(in, &obj, error)) return false;
    sys_objset_obj_ins(set, key.c_str(), obj);
  }
}

}  // namespace wbpeer
