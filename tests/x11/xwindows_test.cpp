// The window table and the title search, under the run's Xvfb.
#include "net/xwindows.h"

#include <cstdio>
#include <string>

#include "base/objset.h"
#include "tests/x11/xserver.h"
#include "tests/support/files.h"

namespace {

using kxtest::XTest;

// Reads one slot of the table object keyed by the application window id in decimal; "<absent>" for
// a missing slot keeps failed checks readable.
std::string slot(const sys_objset *set, Window app, const char *name) {
  const char *v = sys_obj_slotvalue_get(sys_objset_obj_get(set, std::to_string(app).c_str()), name);
  return v ? v : "<absent>";
}

class Windows : public XTest {};

// The search takes children from the last one down: the unnamed wrapper is the last child, so its
// named child inner is found before first is looked at.
TEST_F(Windows, ApplicationWindowIsFoundDepthFirstFromTheLastChild) {
  // frame: [named "first", unnamed wrapper: [named "inner"]]
  Window frame = window(nullptr);
  window("first", "A", "a", frame);
  Window wrapper = window(nullptr, nullptr, "res", frame);
  Window inner = window("inner", "B", "b", wrapper);
  EXPECT_EQ(xut_wmwindow_appwindow_get(d_, frame), inner);
  // The reverse walk climbs from inner to its top-level window, the frame.
  EXPECT_EQ(xut_appwindow_wmwindow_get(d_, inner), frame);
  Window named = window("top level itself", "C");
  EXPECT_EQ(xut_wmwindow_appwindow_get(d_, named), named);
  // An unnamed window with no named descendant gives 0, and so does an id that is no window.
  EXPECT_EQ(xut_wmwindow_appwindow_get(d_, window(nullptr)), 0u);
  EXPECT_EQ(xut_appwindow_wmwindow_get(d_, 12345), 0u);
}

// Keys are application window ids; only windows that have both a named application window and a
// class hint are in the table.
TEST_F(Windows, TableHoldsOneObjectPerClassifiedApplicationWindow) {
  Window client = 0;
  Window frame = framed("Framed app", "Frm", &client);
  Window plain = window("Plain app", "Pln", "plainres");
  window("No class hint");      // not in the table
  // The class hint is there but no title, so no application window is found.
  window(nullptr, "Nameless");  // no application window at all

  sys_objset *set = sys_objset_create();
  int n = xut_windows_on_display_get(d_, set);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(sys_objset_obj_count(set), 2);
  // A null set is expected to give the same count without storing anything.
  EXPECT_EQ(xut_windows_on_display_get(d_, nullptr), 2);

  EXPECT_EQ(slot(set, client, "WM_WINDOW_ID"), std::to_string(frame));
  EXPECT_EQ(slot(set, client, "APP_WINDOW_ID"), std::to_string(client));
  // STACKING_ORDER is the frame's position among the root's children, bottom first, not the
  // client's.
  EXPECT_EQ(slot(set, client, "STACKING_ORDER"), std::to_string(place(frame)));
  EXPECT_EQ(slot(set, client, "CLASS_NAME"), "Frm");
  EXPECT_EQ(slot(set, client, "RESOURCE_NAME"), "res");
  EXPECT_EQ(slot(set, client, "TITLE"), "Framed app");
  EXPECT_EQ(slot(set, plain, "WM_WINDOW_ID"), std::to_string(plain));
  EXPECT_EQ(slot(set, plain, "STACKING_ORDER"), std::to_string(place(plain)));
  EXPECT_EQ(slot(set, plain, "RESOURCE_NAME"), "plainres");

  // The property reader fills a slot per window that has the property.
  EXPECT_EQ(xut_window_get_by_strproperty(d_, set, XA_WM_NAME, "NAME_AGAIN"), 2);
  EXPECT_EQ(slot(set, plain, "NAME_AGAIN"), "Plain app");
  EXPECT_EQ(xut_window_get_by_strproperty(d_, set, XA_WM_ICON_NAME, "ICON"), 0);
  EXPECT_EQ(xut_window_get_by_strproperty(nullptr, set, XA_WM_NAME, "X"), 0);
  sys_objset_rm(&set);

  sys_objset *by_class = sys_objset_create();
  EXPECT_EQ(xut_windows_on_display_get_by_classname(d_, "Pln", by_class), 1);
  EXPECT_EQ(slot(by_class, plain, "TITLE"), "Plain app");
  EXPECT_EQ(sys_objset_obj_count(by_class), 1);
  EXPECT_EQ(xut_windows_on_display_get_by_classname(d_, "Absent", nullptr), 0);
  sys_objset_rm(&by_class);
  EXPECT_EQ(xut_windows_on_display_get(nullptr, nullptr), 0);
}

// Each decoy lacks one part of "(QEL host port)": no port, no host, port 0, port 70000, no closing
// or opening parenthesis, or the key "QELX"; none may match.
TEST_F(Windows, TitleSearchTakesOnlyAWholeHostAndPort) {
  // Titles that must be passed over, each under a class hint so it is in
  // the table.
  for (const char *bad : {"(QEL myhost)", "(QEL  4711)", "(QEL myhost 0)", "(QEL myhost 70000)",
                          "(QEL myhost 4711", "(QELX myhost 4711)", "QEL myhost 4711)"}) {
    window(bad, "Decoy");
  }
  char *host = nullptr;
  int port = -1;
  Window wm = 1;
  // Even on failure the outputs are reset: host becomes "" rather than staying null, port becomes
  // 0 and wm becomes 0, whatever they held before.
  EXPECT_EQ(xut_search_host_and_port_in_titlebar(d_, "QEL", nullptr, &host, &port, &wm), 0);
  EXPECT_STREQ(host, "");
  EXPECT_EQ(port, 0);
  EXPECT_EQ(wm, 0u);

  Window frame = framed("Workbench (QEL myhost 4711)", "Workbench");
  FILE *debug = std::tmpfile();
  EXPECT_EQ(xut_search_host_and_port_in_titlebar(d_, "QEL", debug, &host, &port, &wm), 1);
  EXPECT_STREQ(host, "myhost");
  EXPECT_EQ(port, 4711);
  EXPECT_EQ(wm, frame);
  std::string log = kxtest::read_stream(debug);
  std::fclose(debug);
  // rfind from position 0 checks that the log begins with this line.
  EXPECT_EQ(log.rfind("info - check titles for pattern QEL\n", 0), 0u) << log;
  EXPECT_NE(log.find("info - check title \"Workbench (QEL myhost 4711)\"\n"
                     "       wm-window-id " +
                     std::to_string(frame) + ", app-window-id "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(", class Workbench, resource res\n"), std::string::npos) << log;
}

// Which match wins is read from the table's first object, because the table is walked in its own
// order, not the stacking order.
TEST_F(Windows, TitleSearchTakesTheFirstMatchInTableOrder) {
  framed("one (QEL hosta 1001)", "Workbench");
  framed("two (QEL hostb 1002)", "Workbench");
  window("three (QEL hostc 1003)", "Workbench");
  sys_objset *table = sys_objset_create();
  ASSERT_EQ(xut_windows_on_display_get(d_, table), 3);
  // The table's walk order decides, not the stacking order.
  std::string first = sys_obj_slotvalue_get(sys_objset_obj_first(table), "TITLE");
  sys_objset_rm(&table);
  char *host = nullptr;
  int port = 0;
  Window wm = 0;
  ASSERT_EQ(xut_search_host_and_port_in_titlebar(d_, "QEL", nullptr, &host, &port, &wm), 1);
  // The winning host and port must be the ones in the first object's title.
  EXPECT_NE(first.find(std::string("(QEL ") + host + " " + std::to_string(port) + ")"),
            std::string::npos)
      << first;
}

TEST_F(Windows, TitleSearchWithoutDisplayOrKey) {
  framed("Workbench (QEL myhost 4711)", "Workbench");
  char *host = nullptr;
  int port = -1;
  Window wm = 1;
  FILE *debug = std::tmpfile();
  // A null display is expected to log the pattern line, then an error, and to reset host and port.
  EXPECT_EQ(xut_search_host_and_port_in_titlebar(nullptr, "QEL", debug, &host, &port, &wm), 0);
  EXPECT_EQ(kxtest::read_stream(debug),
            "info - check titles for pattern QEL\n"
            "error - display is NULL\n");
  std::fclose(debug);
  EXPECT_STREQ(host, "");
  EXPECT_EQ(port, 0);
  // An empty key would make "( " the pattern.
  window("( myhost 4711)", "Odd");
  EXPECT_EQ(xut_search_host_and_port_in_titlebar(d_, "", nullptr, &host, &port, &wm), 0);
  EXPECT_EQ(xut_search_host_and_port_in_titlebar(d_, nullptr, nullptr, &host, &port, &wm), 0);
}

}  // namespace
