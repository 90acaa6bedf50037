// The module-wide state of the system library: every item of the list in
// state.h, dirtied through the library's own functions, comes back as at
// load with sys_state_reset.
#include "base/state.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/env.h"
#include "base/htab.h"
#include "base/lineread.h"
#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_walk_index.h"
#include "base/shell.h"
#include "base/tmpstr.h"
#include "tests/support/capture.h"
#include "tests/support/state_list.h"

namespace {

using Case = kxtest::StateCase;

// Handed to sys_err_message_trigger only so that trigger_hook holds something other than none; it
// does nothing when run.
void no_hook() {}

// The ring's slots as sys_tmpstr_buffer_debug shows them, one line each.
std::vector<std::string> ring_lines() {
  // The dump is taken from standard output and cut at each newline, so any text after the last
  // newline is dropped. After a reset each of the 16 lines reads "0,(00),<>".
  std::string dump = kxtest::capture_stdout([] { sys_tmpstr_buffer_debug(stdout); });
  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = dump.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(dump.substr(at, nl - at));
  return lines;
}

// The first buffer handed out after a reset is the one handed out first
// after the next reset too, whatever was taken in between.
template <class Take>
void first_after_reset_is_first(Take take) {
  // The second take moves the index on. A reset that left the index where it was would hand out a
  // different buffer than the first one taken here.
  auto *first = take();
  take();
  sys_state_reset();
  EXPECT_EQ(take(), first);
}

// An info record with a fixed text. The history cases use it to fill slots, raise history_held and
// step serial_counter.
void record(const char *id) {
  sys_err_history_record(SYS_ERR_INFO, id, "text");
}

// Each case names a row of the table in state.h by file and variable, gives a step that dirties it
// through the library's own calls and, for most rows, a check run after the reset. The list is
// built once on the first call and shared by both tests.
const std::vector<Case> &cases() {
  static const std::vector<Case> all = {
      {"tmpstr.cpp", "ring", [] { sys_tmpstr_create("held"); },
       [] { EXPECT_EQ(ring_lines(), std::vector<std::string>(16, "0,(00),<>")); }},
      {"tmpstr.cpp", "ring_index",
       [] {
         // Two takes leave the ring's index on the second slot, so the check can tell whether the
         // reset sent it back to slot 0.
         sys_tmpstr_create("a");
         sys_tmpstr_create("b");
       },
       [] {  // the next take is slot 0
         // The five-letter text must land in slot 0, with slot 1 still empty.
         sys_tmpstr_create("first");
         std::vector<std::string> lines = ring_lines();
         ASSERT_EQ(lines.size(), 16u);
         EXPECT_NE(lines[0].find(",(05),<first>"), std::string::npos);
         EXPECT_EQ(lines[1], "0,(00),<>");
       }},
      {"tmpstr.cpp", "long_ring", [] { sys_get_tmp_long_buf()[1] = 7; },
       [] {
         // Five takes go once round the five buffers, so the 7 must be gone whichever buffer the
         // dirtying step wrote to.
         for (int i = 0; i < 5; ++i) EXPECT_EQ(sys_get_tmp_long_buf()[1], 0);
       }},
      {"tmpstr.cpp", "long_index", [] { sys_get_tmp_long_buf(); },
       [] { first_after_reset_is_first(sys_get_tmp_long_buf); }},
      {"tmpstr.cpp", "double_ring", [] { sys_get_tmp_double_buf()[1] = 0.5; },
       [] {
         for (int i = 0; i < 5; ++i) EXPECT_EQ(sys_get_tmp_double_buf()[1], 0.0);
       }},
      {"tmpstr.cpp", "double_index", [] { sys_get_tmp_double_buf(); },
       [] { first_after_reset_is_first(sys_get_tmp_double_buf); }},
      {"htab.cpp", "g_str_str_counter",
       [] {
         // Inserting with no key makes the table generate one from g_str_str_counter. The table is
         // removed, so only the counter stays dirty, and after the reset the first generated key
         // is "S1" again.
         sys_htab_gen *t = sys_htab_str_str_create();
         sys_htab_str_str_entry_insnk(t, "v", nullptr);
         sys_htab_str_str_rm(&t);
       },
       [] {
         sys_htab_gen *t = sys_htab_str_str_create();
         EXPECT_STREQ(sys_htab_str_str_entry_insnk(t, "v", nullptr), "S1");
         sys_htab_str_str_rm(&t);
       }},
      {"htab.cpp", "g_str_ptr_counter", [] { sys_htab_str_ptr_counter_set(1000); },
       [] {
         // Raised to 1000 by the dirtying step; after the reset the first object put into a new
         // set gets the key "1".
         sys_objset *set = sys_objset_create();
         EXPECT_STREQ(sys_objset_obj_insnk(set, sys_obj_create()), "1");
         sys_objset_rm(&set);
       }},
      {"htab.cpp", "g_walk_stats",
       [] {
         sys_obj *o = sys_obj_create();
         sys_obj_slot_set(o, "a", "1");
         sys_obj_cursor *c = nullptr;
         // The empty body only drives the cursor over every slot, so the walk is started and
         // counted.
         while (sys_obj_slot_cursor_next(o, &c)) {
         }
         sys_obj_rm(&o);
       },
       [] {
         EXPECT_EQ(sys_htab_walk_stats_get().walks_started, 0);
         EXPECT_EQ(sys_htab_walk_stats_get().entries_visited, 0);
       }},
      {"obj.cpp", "g_stats",
       [] {
         sys_obj *o = sys_obj_create();
         // The append goes onto an existing list, so bytes are counted in g_stats.
         sys_obj_slot_set(o, "list", "{a} {b}");
         sys_obj_slot_append(o, "list", "c");
         sys_obj_rm(&o);
       },
       [] { EXPECT_EQ(sys_obj_stats_get().append_bytes_touched, 0); }},
      {"obj.cpp", "g_value_writes",
       [] {
         sys_obj *o = sys_obj_create();
         sys_obj_slot_set(o, "a", "1");
         sys_obj_rm(&o);
       }},
      {"obj.cpp", "g_last_append",
       [] {
         sys_obj *o = sys_obj_create();
         sys_obj_slot_append(o, "list", "a");
         sys_obj_rm(&o);
       }},
      {"objset_walk_index.cpp", "g_stats",
       [] {
         sys_objset *set = sys_objset_create();
         sys_objset_obj_ins(set, "k", sys_obj_create());
         // The filter takes every object. Reset, follow, file and ordered are called so that each
         // of the three counters is stepped.
         sys_objset_walk_index index([](const sys_obj *, const std::string &) { return true; });
         index.reset(set);
         index.follow();
         index.file("k", "v");
         std::vector<const char *> hits;
         index.ordered("v", 1, hits);
         sys_objset_rm(&set);
       },
       [] {
         const sys_objset_walk_index_stats &s = sys_objset_walk_index_stats_get();
         // One sum checks all three counters at once.
         EXPECT_EQ(s.ids_checked + s.chain_steps + s.ids_refiled, 0);
       }},
      {"lineread.cpp", "line_buf",
       [] {
         char text[] = "a line\n";
         // The length leaves out the closing null, so the stream holds only "a line\n"; reading it
         // fills getline's buffer.
         FILE *f = fmemopen(text, sizeof text - 1, "r");
         std::string line;
         sys_stream_physline_get(f, line);
         std::fclose(f);
       }},
      {"lineread.cpp", "line_cap",
       [] {
         char text[] = "x\n";
         FILE *f = fmemopen(text, sizeof text - 1, "r");
         std::string line;
         sys_stream_logicalline_get(f, line);
         std::fclose(f);
       }},
      {"message.cpp", "log_stream", [] { sys_err_logfile_set(stderr); },
       [] { EXPECT_EQ(sys_err_logfile(), nullptr); }},
      {"message.cpp", "echo_on", [] { sys_err_message_output_set(1); },
       [] { EXPECT_EQ(sys_err_message_output(), 0); }},
      {"message.cpp", "trigger_hook", [] { sys_err_message_trigger(no_hook); },
       [] { EXPECT_EQ(sys_err_message_trigger_is_set(), 0); }},
      {"message.cpp", "catalogue", [] { sys_err_message_define("/kx/1", "defined"); },
       [] { EXPECT_STREQ(sys_err_message_get("/kx/1"), "/kx/1"); }},
      {"message.cpp", "prefixes", [] { sys_err_path_define("/kx", "/elsewhere"); },
       [] {
         // Starting at -1 shows that the lookup writes 0, meaning no prefix matched, rather than
         // leaving found as it was.
         int found = -1;
         EXPECT_STREQ(sys_err_path_get("/kx/1", &found), "/kx/1");
         EXPECT_EQ(found, 0);
       }},
      {"message.cpp", "history_made", [] { sys_err_message_max_set(0); },
       [] {
         // After the reset the history is made afresh by the first record, with its 50 places.
         record("/kx/1");
         EXPECT_EQ(sys_err_message_max(), 50u);
       }},
      {"message.cpp", "slots", [] { record("/kx/1"); },
       [] {
         char *id = nullptr;
         // With no record held, asking for place 0 gives 0.
         EXPECT_EQ(sys_err_message_storage(0, nullptr, nullptr, nullptr, &id, nullptr), 0);
       }},
      {"message.cpp", "slots_room", [] { sys_err_message_max_set(100); }},
      {"message.cpp", "history_size", [] { sys_err_message_max_set(7); },
       [] { EXPECT_EQ(sys_err_message_max(), 0u); }},
      {"message.cpp", "history_held", [] { record("/kx/1"); },
       [] { EXPECT_EQ(sys_err_message_number(), 0u); }},
      {"message.cpp", "serial_counter", [] { record("/kx/1"); },
       [] {
         // The serial counts again from the start, so this record is 1 and not 2.
         record("/kx/2");
         unsigned serial = 0;
         sys_err_message_storage(0, &serial, nullptr, nullptr, nullptr, nullptr);
         EXPECT_EQ(serial, 1u);
       }},
      {"shell.cpp", "timed_out", [] { sys_system_alarm_handler(SIGALRM); }},
  };
  return all;
}

TEST(State, EveryListedItemHasItsCase) {
  kxtest::expect_case_per_item(KX_SOURCE_DIR "/base/state.h", cases());
}

TEST(State, ResetBringsEachItemBack) {
  kxtest::expect_reset_brings_back(cases(), {sys_state_reset, sys_state_is_initial});
}

// The texts given to putenv stay: the environment still points into them.
TEST(State, EnvironmentEntriesAreKept) {
  // The value goes to putenv and is kept through the reset, so the environment still reads it. It
  // is removed afterwards so later tests do not see it.
  sys_envvar_set("KX_STATE_KEPT", "kept value");
  sys_state_reset();
  EXPECT_STREQ(std::getenv("KX_STATE_KEPT"), "kept value");
  unsetenv("KX_STATE_KEPT");
}

}  // namespace
