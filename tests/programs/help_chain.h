// The help chain: a help viewer start with the default viewer ("netnav -e
// netscape", the built netnav first on PATH) and KALVEX_HELPFILE holding
// "-command URLSHOW <url>" makes the running Netscape stand-in receive
// "openURL(<url>)". A fixture for every caller that starts the viewer.
#pragma once

#include "tests/x11/xserver.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/programs/program_run.h"

namespace kxtest {

class HelpChain : public XTest {
 protected:
  static constexpr const char *kUrl = "file:/usr/share/kalvex/help/index.html";

  // The environment is set before the configuration store makes its helper
  // object, which reads it once.
  void SetUp() override {
    XTest::SetUp();
    if (IsSkipped()) return;
    const char *path = std::getenv("PATH");
    path_ = path ? path : "";
    setenv("PATH", (std::string(KX_NETNAV_DIR) + ":" + KX_BROWSER_BIN + ":" + path_).c_str(), 1);
    setenv("KX_BROWSER_DIR", dir_.path().c_str(), 1);
    unsetenv("KALVEX_HELPERTOOL");
    setenv("KALVEX_HELPFILE", (std::string("-command URLSHOW ") + kUrl).c_str(), 1);
    browser_ = std::make_unique<Background>(std::vector<std::string>{
        KX_NSSTAND, "--log", dir_.path("log"), "--ready", dir_.path("ready")});
    ASSERT_TRUE(eventually([&] { return !dir_.read("ready").empty(); }));
  }
  void TearDown() override {
    browser_.reset();
    if (!path_.empty()) setenv("PATH", path_.c_str(), 1);
    unsetenv("KALVEX_HELPFILE");
    XTest::TearDown();
  }
  // The commands the browser received, once one has arrived and the viewer
  // has let go of the browser's lock (it is done with the browser then: one
  // stopped meanwhile would leave it waiting for a response).
  std::string received() {
    eventually([&] { return !dir_.read("log").empty(); });
    Window browser = std::stoul("0" + dir_.read("ready"));
    Atom lock = XInternAtom(d_, "_MOZILLA_LOCK", False);
    eventually([&] {
      Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char *data = nullptr;
      XGetWindowProperty(d_, browser, lock, 0, 1024, False, AnyPropertyType, &type, &format, &items,
                         &after, &data);
      if (data) XFree(data);
      return type == None;
    });
    return dir_.read("log");
  }
  static std::string opened(const std::string &url) { return "openURL(" + url + ")\t"; }

  TempDir dir_;
  std::unique_ptr<Background> browser_;
  std::string path_;
};

}  // namespace kxtest
