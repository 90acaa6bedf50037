// gimpla as the exit library reaches it: through the binder that the
// stand-in CATSYMB hands back.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "catbind/catsymb_routines.h"
#include "standins/catia/catstand.h"

namespace {

using Gimpla = decltype(&gimpla);

Gimpla session_gimpla() {
  return reinterpret_cast<Gimpla>(catstand_session_binder()("GIMPLA"));
}

TEST(StandinGimpla, SpaceOfTheActiveOrNumberedModelAndItsFailures) {
  catstand_reset();
  catstand_model_add(4, 2, 3);
  catstand_model_add(6, 2, 5);
  catstand_model_space_set(4, 11, 22);
  catstand_active_set(4);
  Gimpla fn = session_gimpla();
  ASSERT_NE(nullptr, fn);

  struct Case {
    int model;
    int fail;  // injected code, 0: none
    int index_words, data_words, error;
  } cases[] = {
      {0, 0, 11, 22, 0},                      // the active model
      {5, 0, 10000, 100000, 0},               // by overlay number, space never set
      {9, 0, -1, -1, CATSTAND_ERR_NO_MODEL},  // outputs untouched on error
      {0, 31, -1, -1, 31},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.model);
    if (c.fail) catstand_fail("GIMPLA", c.fail);
    int index_words = -1, data_words = -1, error = -1;
    fn(&c.model, &index_words, &data_words, &error);
    EXPECT_EQ(c.index_words, index_words);
    EXPECT_EQ(c.data_words, data_words);
    EXPECT_EQ(c.error, error);
  }
  catstand_active_set(0);
  int zero = 0, index_words = -1, data_words = -1, error = -1;
  fn(&zero, &index_words, &data_words, &error);
  EXPECT_EQ(CATSTAND_ERR_NO_ACTIVE, error);
  EXPECT_EQ(5, catstand_call_count("GIMPLA"));
  catstand_reset();
}

// The program exports the session's binder, so the stand-in CATSYMB loaded
// here hands it back.
TEST(StandinGimpla, CatsymbHandsBackTheSessionsBinder) {
  EXPECT_NE(nullptr, dlsym(RTLD_DEFAULT, "catstand_session_binder"));
  void *lib = dlopen(KX_CATSYMB_DIR "/CATSYMB", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, lib) << dlerror();
  auto entry = reinterpret_cast<cat_binder (*)()>(dlsym(lib, "catsymb"));
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(catstand_session_binder(), entry());
  EXPECT_EQ(&catstand_binder, entry());
  dlclose(lib);
}

}  // namespace
