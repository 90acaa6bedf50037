// The stand-in workbench's own encoder and decoder of the binary framing.
// Written apart from the client's framing on purpose, so that tests against
// the peer cross-check the two.
//
// The encoder cuts its output into pieces at the end of every counted
// string (tags go with the string that follows them, closing tags form the
// last piece), so a script can dribble a frame one string at a time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/objset.h"

namespace wbpeer {

using Pieces = std::vector<std::string>;

void put_counted(Pieces &out, const std::string &text);  // tags pending join it
void put_code(Pieces &out, int code, const std::string &text);
void put_raw(Pieces &out, const std::string &bytes);  // one piece of its own
void put_obj(Pieces &out, const sys_obj *obj);        // 1 ... 2
void put_objset(Pieces &out, const sys_objset *set);  // 4 ... 5
// The same with every key, name and value passed through `text` first (a
// reply may so carry bytes no object holds, such as a zero byte).
using TextMap = std::function<std::string(const std::string &)>;
void put_objset(Pieces &out, const sys_objset *set, const TextMap &text);
// Closing tags left over become a piece of their own.
void finish(Pieces &out);

// Reads from a descriptor through a buffer; every byte taken is also
// appended to `taken` (what the peer records as received).
class Reader {
 public:
  explicit Reader(int fd) : fd_(fd) {}
  bool byte(unsigned char *b);
  bool bytes(std::string &out, size_t n);
  bool counted(std::string &out);
  std::string taken;
  // Most bytes to read from the descriptor, -1 for no limit; a read past
  // them fails as the connection's end would, and none is read ahead.
  long budget = -1;

 private:
  int fd_;
  char buf_[4096];
  size_t pos_ = 0, end_ = 0;
  long read_ = 0;  // bytes read from the descriptor
};

// One set frame, or a bare object frame (stored under a generated key),
// into set. An error text on failure.
bool read_objset(Reader &in, sys_objset *set, std::string &error);

}  // namespace wbpeer
