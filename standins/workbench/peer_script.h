// Scripts of the stand-in workbench: what the peer does on one connection.
//
// One command a line; blank lines and lines starting with "#" are skipped.
// Paths not starting with "/" are taken from the script's directory.
//
// Sending (each command's bytes go out as one write unless paced):
//   bytes HH HH ...       literal bytes in hex
//   text TEXT             the text's bytes, no framing
//   string [TEXT]         a counted string (rest of the line, may be empty)
//   string_fill N         a counted string of N bytes 'a' to 'z' repeated
//   code N [TEXT]         a code string
//   objset FILE           a set frame of the object-set text file
//   nullset               the frame of an empty set: 04 05
//   obj FILE KEY          a bare object frame of the file's object KEY
//   file PATH             a file transfer: size text, then the bytes in pieces of 4000
//   pace off|bytes MS|strings MS
//                         how later sends are written: whole, one byte at a
//                         time, or one counted string at a time, MS ms apart
//   limit N               close the connection once N bytes in all are sent
// Receiving (every byte received is appended to the record file, if any):
//   record FILE           where received bytes go (truncated first)
//   recv N                N bytes
//   recv_string           one counted string
//   recv_objset FILE      one set frame (or bare object frame), written to
//                         FILE as object-set text
//   recv_file PATH        a file transfer, its bytes written to PATH
//   recv_all              everything until the client closes
// Other:
//   sleep MS              do nothing (read nothing) for MS ms
//   close                 close the connection now
// The connection is closed at the end of the script.
#pragma once

#include <string>
#include <vector>

namespace wbpeer {

struct Command {
  std::string verb;
  std::vector<std::string> words;  // the arguments split at blanks
  std::string rest;                // the line after the verb and one blank
  int line = 0;
};

struct Script {
  std::string path;
  std::string dir;
  std::vector<Command> commands;
};

// False with an error text when the file cannot be read or a verb is unknown.
bool script_load(const std::string &path, Script &script, std::string &error);
// Runs the script on the connected descriptor and closes it. False after an
// error text on standard error (the connection is closed all the same).
bool script_run(const Script &script, int fd);

}  // namespace wbpeer
