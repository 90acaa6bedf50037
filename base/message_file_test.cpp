/*
 * Writes a small catalogue file to a temporary path, reads it, and checks the ids it defines and
 * the result once the file is gone.
 */
#include "base/message_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "base/message.h"

TEST(MessageFile, CatalogueFromAFile) {
  // From a two-object file: the id is the key followed by the slot name.
  char path[] = "/tmp/kxmsgXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Two objects, the first with two slots; the key already ends in "/", so nothing is added
  // between key and slot name.
  const char text[] =
      "@/test/file/\n{006005} Text too long (%d > %d)\n{006006} second\n\n"
      "@/store/\n{001001} Document %s not found\n\n";
  ASSERT_EQ(write(fd, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
  close(fd);
  EXPECT_EQ(sys_err_message_read_from_file(path), 1);
  EXPECT_STREQ(sys_err_message_get("/test/file/006005"), "Text too long (%d > %d)");
  EXPECT_STREQ(sys_err_message_get("/test/file/006006"), "second");
  EXPECT_STREQ(sys_err_message_get("/store/001001"), "Document %s not found");
  unlink(path);
  // The file was unlinked just before, so the read fails and gives 0.
  EXPECT_EQ(sys_err_message_read_from_file(path), 0);
}
