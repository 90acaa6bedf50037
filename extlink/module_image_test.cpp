// The built module as CATIA finds it: the header, the binder block naming
// mtgii, a routine table of "MTGII" closed by "FINTABLE", and nothing else
// exported but the four names CATIA and a peer call.
#include "extlink/module_image.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standins/catia/catstand_loader.h"
#include "standins/catia/catstand_session_fixture.h"

namespace {

class ExtlinkModule : public kxtest::CatiaSession {};

TEST_F(ExtlinkModule, LoaderAcceptsItsImage) {
  const std::string path = std::string(KX_BUILD_DIR) + "/extlink/extlink.so";
  catstand_module module;
  std::string why;
  // Opened only: its entry routine keeps control for ever.
  ASSERT_EQ(catstand_open(path.c_str(), &module, &why), 1) << why;
  EXPECT_EQ(module.names, std::vector<std::string>{"MTGII"});
  EXPECT_EQ(module.routines[0], module.block->entry);
  EXPECT_EQ(std::string(module.block->name, 8), "BINDER  ");
  EXPECT_NE(module.block->binder, nullptr);  // written by the loader
  for (const char *name : {"cathead", "lmfonc", "mtgii", "extlkmod"})
    EXPECT_NE(dlsym(module.handle, name), nullptr) << name;
  for (const char *name :
       {"_Z6commstPKiPKcPi", "_Z14xt0_req_acceptv", "cxt_app_setup", "_Z13cxt_app_setupPKc"})
    EXPECT_EQ(dlsym(module.handle, name), nullptr) << name;
  auto table = *static_cast<cat_routine_entry **>(dlsym(module.handle, "lmfonc"));
  EXPECT_STREQ(table[1].name, "FINTABLE");
}

}  // namespace
