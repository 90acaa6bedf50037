// The workbench link's help viewer start through netnav to the browser.
#include "tests/programs/help_chain.h"

#include "workbench/help_show.h"

namespace {

class HelpViewer : public kxtest::HelpChain {};

TEST_F(HelpViewer, TheDefaultViewerShowsTheHelpFileInTheRunningBrowser) {
  ASSERT_EQ(help_show_f(), 0);
  EXPECT_EQ(received().rfind(opened(kUrl), 0), 0u) << received();
}

}  // namespace
