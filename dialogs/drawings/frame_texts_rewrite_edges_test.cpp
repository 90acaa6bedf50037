// The rewrite of frame text definitions against white space the list
// reader splits on beyond blank, tab and newline.
#include <gtest/gtest.h>

#include <string>

#include "base/obj.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "dialogs/drawings/frame_texts.h"

// A font holding a carriage return, vertical tab or form feed (a frame
// script's line with CRLF inside a braced font) stays one value: it adds
// no element to its pair and reads back whole.
TEST(FrameTextsRewriteEdges, FontWithOtherWhiteSpaceStaysOneValue) {
  for (const char *font : {"Times\rNew", "Times\vNew", "Times\fNew", "Times\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(font)));
    sys_obj *frame = sys_obj_create();
    sys_obj *values = sys_obj_create();
    sys_obj_slot_set(frame, "0",
                     (std::string("{string x} {font {") + font + "}} {color 4}").c_str());
    frame_texts_rewrite(frame, values);
    const std::string def = sys_obj_slotvalue_get(frame, "0");
    int argc = 0;
    char **argv = nullptr;
    ASSERT_EQ(1, sys_strlist_split(def.c_str(), &argc, &argv));
    ASSERT_EQ(13, argc);
    EXPECT_STREQ("font", sys_strlist_index(argv[3], 0));
    EXPECT_EQ(2, sys_strlist_len(argv[3])) << def;
    sys_strlist_split_free(argc, argv);

    char *s = nullptr, *f = nullptr;
    int color = 0;
    frame_text_attrs_parse(frame, 0, &s, nullptr, nullptr, &f, nullptr, &color, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(font, f);
    EXPECT_EQ(4, color);
    sys_string_free(&s);
    sys_string_free(&f);
    sys_obj_rm(&frame);
    sys_obj_rm(&values);
  }
}
