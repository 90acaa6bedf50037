// The built module as CATIA finds it: the header, the binder block naming
// mtgii, a routine table of "MTGII" closed by "FINTABLE", and nothing else
// exported but the names CATIA, a peer and callers outside the system call.
#include "extlink/module_image.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "extlink/cxt_connect.h"
#include "net/serv.h"
#include "standins/catia/catstand_loader.h"
#include "standins/catia/catstand_session_fixture.h"
#include "standins/catia/catstand_xt0.h"
#include "tests/support/elf_exports.h"

namespace {

const std::string module_path = std::string(KX_BUILD_DIR) + "/extlink/extlink.so";

// What the module offers callers outside the system: the server sockets,
// the host and port look-ups, and the two CATIA-side forms nothing of the
// module calls.
const auto outside_names = std::set<std::string>(
    {"serv_init", "serv_init_on_free_port_startat", "serv_init_on_free_port",
     "serv_init_by_service", "serv_accept_with_timeout", "serv_accept", "serv_client_close",
     "serv_close", "serv_serviceobj_create", "net_host_name_local", "net_host_name_remote",
     "net_socket_rec_buffer_size", "net_port_findout_by_name", "net_host_ipaddress_get",
     "cxt_catia_app_connect_f", "cxt_catia_app_wait_objset"});

class ExtlinkModule : public kxtest::CatiaSession {};

TEST_F(ExtlinkModule, LoaderAcceptsItsImage) {
  catstand_module module;
  std::string why;
  // Opened only: its entry routine keeps control for ever.
  ASSERT_EQ(catstand_open(module_path.c_str(), &module, &why), 1) << why;
  EXPECT_EQ(module.names, std::vector<std::string>{"MTGII"});
  EXPECT_EQ(module.routines[0], module.block->entry);
  EXPECT_EQ(std::string(module.block->name, 8), "BINDER  ");
  EXPECT_NE(module.block->binder, nullptr);  // written by the loader
  for (const char *name : {"cathead", "lmfonc", "mtgii", "extlkmod"})
    EXPECT_NE(dlsym(module.handle, name), nullptr) << name;
  auto table = *static_cast<cat_routine_entry **>(dlsym(module.handle, "lmfonc"));
  EXPECT_STREQ(table[1].name, "FINTABLE");
}

TEST(ExtlinkModuleExports, EntryNamesAndOutsideOperationsOnly) {
  std::set<std::string> expected = {"cathead", "lmfonc", "mtgii", "extlkmod"};
  expected.insert(outside_names.begin(), outside_names.end());
  EXPECT_EQ(kxtest::defined_exports(module_path), expected);
}

// Each is found by its plain name in the loaded module, and is the module's
// own copy, not this program's.
TEST(ExtlinkModuleExports, OutsideCallersFindEachByName) {
  void *handle = dlopen(module_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  for (const std::string &name : outside_names) {
    void *found = dlsym(handle, name.c_str());
    ASSERT_NE(found, nullptr) << name;
    Dl_info info{};
    ASSERT_NE(dladdr(found, &info), 0) << name;
    EXPECT_STREQ(info.dli_sname, name.c_str());
    EXPECT_NE(std::string(info.dli_fname).find("extlink.so"), std::string::npos)
        << name << " in " << info.dli_fname;
  }
  EXPECT_NE(dlsym(handle, "serv_init"), reinterpret_cast<void *>(&serv_init));
  EXPECT_NE(dlsym(handle, "cxt_catia_app_wait_objset"),
            reinterpret_cast<void *>(&cxt_catia_app_wait_objset));

  // Through the module's own copies, with the declared C signatures: a
  // listening socket on a free port, closed again.
  using FreePort = int (*)(int, int *, int *);
  using Close = void (*)(int *);
  auto free_port = reinterpret_cast<FreePort>(dlsym(handle, "serv_init_on_free_port_startat"));
  auto close_sock = reinterpret_cast<Close>(dlsym(handle, "serv_close"));
  int port = 0, sock = 0;
  EXPECT_EQ(free_port(CXT_OBJSET_PORT_START, &port, &sock), 1);
  EXPECT_GE(port, CXT_OBJSET_PORT_START);
  EXPECT_GT(sock, 0);
  close_sock(&sock);
  EXPECT_EQ(sock, 0);
  dlclose(handle);
}

// The dialog form through the loaded module's own copy, which reaches
// CATIA through the binder the loader wrote: the test answer of the connect
// exchange comes back to a sender of this program.
TEST_F(ExtlinkModule, OutsideCallerRunsTheDialogFormOfTheModule) {
  catstand_module module;
  std::string why;
  ASSERT_EQ(catstand_open(module_path.c_str(), &module, &why), 1) << why;
  using Form = void (*)(int *);
  auto form = reinterpret_cast<Form>(dlsym(module.handle, "cxt_catia_app_connect_f"));
  ASSERT_NE(form, nullptr);
  int status = -1;
  catstand_xt0_module("EXTLKMOD", [&] { form(&status); });
  int accepted = 0, code = 0;
  char *answer = nullptr;
  EXPECT_EQ(cxt_app_catia_connect("EXTLKMOD", "W", "host 1", &accepted, &code, &answer), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(code, 77);
  EXPECT_STREQ(answer, "Hallo Du da");

  // The look-ups of the module's own copy.
  using Local = char *(*)();
  using Address = char *(*)(const char *);
  auto local = reinterpret_cast<Local>(dlsym(module.handle, "net_host_name_local"));
  auto address = reinterpret_cast<Address>(dlsym(module.handle, "net_host_ipaddress_get"));
  ASSERT_NE(local, nullptr);
  ASSERT_NE(address, nullptr);
  const std::string name = local();
  EXPECT_FALSE(name.empty());
  const char *dotted = address("localhost");
  ASSERT_NE(dotted, nullptr);
  EXPECT_STREQ(dotted, "127.0.0.1");
}

}  // namespace
