// The stand-in workbench proper: one request per connection ("CAX_MSG",
// then a set), answered from fixture files chosen by the request's verb.
//
// Everything lives in one directory DIR:
//   DIR/<VERB>.reply    how to answer a request whose object "COMMAND" has
//                       slot COMMAND "REQUEST_<VERB>" (default.reply when
//                       there is no file for the verb; DOCUMENT_UPDATE and
//                       DOCUMENT_MULTICREATE have an answer of their own
//                       then, peer_document_update.h, peer_multicreate.h),
//                       one command a line:
//                         code N            the reply code (default 100)
//                         text TEXT         the reply text (default ""); a
//                                           text over 65535 bytes is refused
//                                           as an over-long set value is
//                         set FILE          object-set text file sent after
//                                           the code for 100 to 103 (a path
//                                           not starting with "/" is in DIR);
//                                           a set holding a key, name or value
//                                           over 65535 bytes is refused: the
//                                           connection closes without a reply
//                                           and DIR/request-<n>.refused says
//                                           why
//                         limit N           close once N bytes of the reply
//                                           (code and set) are sent
//                         misbehave WHAT    close      close without a reply
//                                           midframe   the code, then half the
//                                                      set's frame, then close
//                                           badtag     the code, then a byte
//                                                      that opens no frame
//                                           noroot     the set without "ROOT"
//                                           extra      bytes after the reply
//                                                      (also after 105 and the
//                                                      other codes without set)
//                                           silence MS wait MS ms, then reply
//                                           stall [MS] the code, then silent:
//                                                      MS ms, then the rest;
//                                                      without MS until the
//                                                      client closes
//                                           midstall [MS] the code and half
//                                                      the set's frame, then
//                                                      silent as for stall
//                                           A reply file for DOCUMENT_UPDATE or
//                                           DOCUMENT_MULTICREATE without code
//                                           and set misbehaves with the
//                                           stand-in's own answer.
//                         byte MARK HH      every MARK in the reply text and in
//                                           the set's keys, names and values
//                                           goes as the byte HH (hex): bytes a
//                                           set text cannot hold, such as a
//                                           zero byte or a line break
//                         deliver FILE      copy DIR/FILE into the request's
//                                           exchange directory first
//                                           (peer_deliver.h)
//   DIR/request.fault   while it exists, how every request is taken, one
//                       line:
//                         hangup N          close once N bytes of the request
//                                           ("CAX_MSG" and the set) are read
//                         stopread N        read N bytes of the request, then
//                                           nothing more until the client
//                                           closes
//                       the bytes read of such a request go to
//                       DIR/request-<n>.cut (and no request-<n>.obj)
//   DIR/request-<n>.obj every request's set as object-set text, n counting
//                       connections from 1 in the order they were accepted
//   DIR/request-<n>.update of an assembly update, the marks it carries
//                       (peer_update.h)
//   DIR/request-<n>.head the first string when it was not "CAX_MSG"
//   DIR/request-<n>.bad  what the request lacks for its verb (peer_checks.h);
//                       such a request is answered 120 "bad request"
//   DIR/catiacomm       "127.0.0.1 <port>" (the value of a CATIACOMM variable)
//   DIR/qellis.inf      "HOST 127.0.0.1" and "PORT <port>" (a connection file)
// Each connection is served by a process of its own, so a client that sends
// nothing or never reads holds up no other. A set file's frame is encoded
// once and kept in memory the connections' processes share
// (workbench_frames_open), then sent as it is for every request naming the
// same file unchanged: a file changed in the last two seconds is encoded
// afresh each time, as a timestamp that coarse cannot tell two writes apart.
#pragma once

#include <string>

namespace wbpeer {

// Writes the two published files (each written aside, then renamed).
bool workbench_publish(const std::string &dir, int port);
// The shared memory of encoded frames, opened once before the first
// connection; without it every frame is encoded for its request.
bool workbench_frames_open();
// Serves one accepted connection; the caller's process ends afterwards.
void workbench_serve(const std::string &dir, int fd, int number);
// Whether DIR/<verb>.reply gives a code or a set (rather than only making
// an answer misbehave).
bool reply_names_answer(const std::string &dir, const std::string &verb);

}  // namespace wbpeer
