// The message catalogue read from a file. Apart from message.h because it
// reads with the object-set file reader, which itself reports through the
// messages: the messages depend on no reader.
#pragma once

// Defines "%s%s" (object key, slot name) -> slot text for every slot of an
// object-set text file. 1 when the file was read, else 0 (nothing defined).
int sys_err_message_read_from_file(const char *path);
