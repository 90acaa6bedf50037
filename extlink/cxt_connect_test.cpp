// The message layer and the connect exchange, both sides in this process:
// the stand-in runs the module's side (a function of the test registered
// under the module's name) inside the application side's send.
#include "extlink/cxt_connect.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/obj.h"
#include "base/objset.h"
#include "extlink/cxt_message.h"
#include "net/connect.h"
#include "net/hostinfo.h"
#include "net/objframe.h"
#include "net/serv.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_session_fixture.h"
#include "standins/catia/catstand_xt0.h"
#include "tests/support/capture.h"

namespace {

std::string text_arg(const catstand_xt0_message &m, int n) {
  auto it = m.args.find(n);
  return it == m.args.end() ? "<none>" : it->second.bytes;
}

// -12345 marks an argument that is missing or not exactly int-sized, so a real 0 or 77 can be told
// apart from nothing.
int int_arg(const catstand_xt0_message &m, int n) {
  auto it = m.args.find(n);
  int v = -12345;
  if (it != m.args.end() && it->second.bytes.size() == sizeof v)
    std::memcpy(&v, it->second.bytes.data(), sizeof v);
  return v;
}

// What the module's side saw of the request.
struct Seen {
  // These defaults differ from every value the module side sets, so a field left at -99 or -1
  // shows that the lambda never got that far. runs counts how often the module ran.
  int result = -99;
  std::string command, host;
  int port = -1;
  int runs = 0;
};

class Connect : public kxtest::CatiaSession {
 protected:
  // The link module's side: the connect exchange's CATIA half.
  void module_waits_on_connection(const char *name = "EXTLKMOD") {
    // The lambda runs once per request sent to name, inside the application side's send, so seen_
    // is filled by the time the send returns.
    catstand_xt0_module(name, [this] {
      ++seen_.runs;
      char *command = nullptr, *host = nullptr;
      int port = -1;
      seen_.result = cxt_catia_app_connect_wait_on_connection(&command, &host, &port);
      seen_.command = command ? command : "<null>";
      seen_.host = host ? host : "<null>";
      seen_.port = port;
    });
  }
  Seen seen_;
};

TEST_F(Connect, AcceptedHandOver) {
  module_waits_on_connection();
  // Covers the full path of setup, request, module read and reply, and answer read; a return of 1
  // means it ran through and was accepted.
  EXPECT_EQ(cxt_app_catia_connect_send_connection("EXTLKMOD", "ASSEMBLY_READ", "myhost", 4711), 1);
  EXPECT_EQ(seen_.result, 0);
  EXPECT_EQ(seen_.command, "ASSEMBLY_READ");
  EXPECT_EQ(seen_.host, "myhost");
  EXPECT_EQ(seen_.port, 4711);

  ASSERT_EQ(catstand_xt0_requests().size(), 1u);
  const catstand_xt0_message &request = catstand_xt0_requests()[0];
  EXPECT_EQ(request.application, "CATIA");
  EXPECT_EQ(request.module, "EXTLKMOD");
  // Texts go with their terminator.
  EXPECT_EQ(text_arg(request, 1), std::string("ASSEMBLY_READ", 14));
  EXPECT_EQ(text_arg(request, 2), std::string("myhost 4711", 12));
  ASSERT_EQ(catstand_xt0_replies().size(), 1u);
  const catstand_xt0_message &reply = catstand_xt0_replies()[0];
  // 26 is the 25 characters of the accept text plus its terminator. XT0END is counted once, from
  // the module side's read.
  EXPECT_EQ(int_arg(reply, 1), 77);
  EXPECT_EQ(text_arg(reply, 2), std::string("Object Read Call accepted", 26));
  EXPECT_EQ(int_arg(reply, 3), 1);
  EXPECT_EQ(catstand_call_count("XT0END"), 1);
}

TEST_F(Connect, OnlyTwoWordsAreAnswered) {
  // The cases trace the split and decimal_of. "{a b} 12" groups the braced words into host "a b",
  // "h 4711x" and "h abc" read as 4711 and 0, and 70000 passes unchanged. One, three or no words
  // get no reply.
  struct Case {
    const char *text;
    bool answered;
    const char *host;
    int port;
  } cases[] = {
      {"h 4711", true, "h", 4711},   {"h", false, "", 0},
      {"h 1 2", false, "", 0},       {"h abc", true, "h", 0},
      {"h 70000", true, "h", 70000}, {"{a b} 12", true, "a b", 12},
      {"h 4711x", true, "h", 4711},  {"", false, "", 0},
  };
  module_waits_on_connection();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // seen_ is cleared for each case, so each check sees only this run, and runs must be exactly
    // 1.
    seen_ = {};
    int accepted = -1, code = -1;
    char *answer = nullptr;
    int result =
        cxt_app_catia_connect("EXTLKMOD", "ASSEMBLY_READ", c.text, &accepted, &code, &answer);
    EXPECT_EQ(seen_.runs, 1);
    if (c.answered) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(accepted, 1);
      EXPECT_EQ(code, 77);
      EXPECT_STREQ(answer, "Object Read Call accepted");
      EXPECT_EQ(seen_.result, 0);
      EXPECT_EQ(seen_.host, c.host);
      EXPECT_EQ(seen_.port, c.port);
    } else {
      EXPECT_EQ(result, -1);  // the run ended without a reply
      EXPECT_EQ(accepted, 0);
      EXPECT_STREQ(answer, "");
      EXPECT_EQ(seen_.result, -1);
      // host stays "<null>" because the module side fills it only after replying.
      EXPECT_EQ(seen_.host, "<null>");
    }
  }
}

TEST_F(Connect, ModuleNameAndEmptyTexts) {
  module_waits_on_connection("EXT");
  // A name shorter than 8 stands zero-filled, not blank-padded.
  // No host: " 5" is one word, so no reply comes.
  EXPECT_EQ(cxt_app_catia_connect_send_connection("EXT", "", nullptr, 5), 0);
  // Calling setup again exposes the name fields: "CATIA   " is blank-padded, while "EXT" is
  // followed by zeros.
  EXPECT_EQ(cxt_app_setup("EXT"), 0);
  EXPECT_EQ(std::string(cxt_application_name(), 8), "CATIA   ");
  EXPECT_EQ(std::string(cxt_module_name(), 9), std::string("EXT\0\0\0\0\0\0", 9));
  ASSERT_EQ(catstand_xt0_requests().size(), 1u);
  // An empty command word goes out as the text "NULL", with its terminator.
  EXPECT_EQ(text_arg(catstand_xt0_requests()[0], 1), std::string("NULL", 5));
  EXPECT_EQ(text_arg(catstand_xt0_requests()[0], 2), std::string(" 5", 3));

  module_waits_on_connection("EXTLKMOD");
  EXPECT_EQ(cxt_app_catia_connect_send_connection("EXTLKMOD", "W", "h", 1), 1);

  std::string out;
  int result = 0;
  out = kxtest::capture_stdout(
      [&] { result = cxt_app_catia_connect_send_connection("EXTLKMOD9", "W", "h", 1); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(out, "cxt_app_setup: CATIA Module-Name <EXTLKMOD9> to long\n\n");
  EXPECT_EQ(catstand_xt0_requests().size(), 2u);  // nothing sent
  // The CATIA-side setup blanks both names to eight spaces followed by the zero.
  EXPECT_EQ(cxt_catia_setup(), 0);
  EXPECT_EQ(std::string(cxt_module_name(), 9), std::string("        \0", 9));
}

TEST_F(Connect, SendFailuresAndWrongAnswers) {
  // Send errors map -10 to -2, -6 to -3 and any other code to -1. An unregistered module is
  // reported like a missing one (-3).
  struct Case {
    const char *what;
    int injected;  // CATIA's code for the send, 0 none
    int result;
  } cases[] = {
      {"no session", -10, -2},
      {"no module", -6, -3},
      {"another error", 17, -1},
  };
  module_waits_on_connection();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    catstand_fail("XT0MSG", c.injected);
    int accepted = -1, code = -1;
    char *answer = nullptr;
    EXPECT_EQ(cxt_app_catia_connect("EXTLKMOD", "W", "h 1", &accepted, &code, &answer), c.result);
    EXPECT_EQ(accepted, 0);
  }
  // A module nobody registered.
  int accepted = -1, code = -1;
  char *answer = nullptr;
  EXPECT_EQ(cxt_app_catia_connect("NOSUCH", "W", "h 1", &accepted, &code, &answer), -3);

  // An answer read as type 2 instead of 3.
  catstand_xt0_answer_type_set(2);
  EXPECT_EQ(cxt_app_catia_connect("EXTLKMOD", "W", "h 1", &accepted, &code, &answer), -1);
  EXPECT_EQ(accepted, 0);
  // Restores the normal answer type for the cases that follow.
  catstand_xt0_answer_type_set(3);

  // Answered, not accepted: the exchange ran through, the connection not.
  catstand_xt0_module("EXTLKMOD", [] {
    char *a = nullptr, *b = nullptr;
    cxt_catia_app_connect_wait(&a, &b);
    cxt_catia_app_connect_answer(0, 77, "no");
  });
  // A refused answer still returns 0 with its text, and send_connection folds that to 0.
  EXPECT_EQ(cxt_app_catia_connect("EXTLKMOD", "W", "h 1", &accepted, &code, &answer), 0);
  EXPECT_EQ(accepted, 0);
  EXPECT_STREQ(answer, "no");
  EXPECT_EQ(cxt_app_catia_connect_send_connection("EXTLKMOD", "W", "h", 1), 0);
}

TEST_F(Connect, AnAnswerWithoutItsIntegerEndsTheProcessWithFive) {
  // The reply carries only a text as argument 1, so reading the integer code fails and the process
  // exits with CXT_EXIT_NO_INT. EXPECT_EXIT runs this in a child.
  catstand_xt0_module("EXTLKMOD", [] {
    char *a = nullptr, *b = nullptr;
    cxt_catia_app_connect_wait(&a, &b);
    cxt_msg_strarg_set(1, "no code here");
    cxt_reply_msg();
  });
  EXPECT_EXIT(cxt_app_catia_connect_send_connection("EXTLKMOD", "W", "h", 1),
              testing::ExitedWithCode(CXT_EXIT_NO_INT), "");
}

TEST_F(Connect, TextLimits) {
  // At the limit with the terminator the text goes; one more is an
  // internal error.
  EXPECT_EQ(cxt_app_setup("M"), 0);
  // CXT_TEXT_LIMIT - 1 characters plus the terminator is exactly the limit. One character more
  // makes the size printed as 16385, and the child then ends with 255.
  EXPECT_EQ(cxt_msg_strarg_set(1, std::string(CXT_TEXT_LIMIT - 1, 'x').c_str()), 0);
  kxtest::ChildResult over =
      kxtest::run_in_child([] { cxt_msg_strarg_set(1, std::string(CXT_TEXT_LIMIT, 'x').c_str()); });
  EXPECT_EQ(over.status, 255);
  EXPECT_EQ(over.out.rfind("string to long, len=16385\n\n", 0), 0u) << over.out;

  // A read brings back at most 4095 characters; the path at most 199.
  std::string read_back, path;
  // The module side reads back what the send put. A 5000-character text comes back cut to
  // CXT_TEXT_READ_MAX, and the 300-character path was already cut to CXT_PATH_FIELD - 1 when it
  // was set. An argument never set reads -1 with a null text.
  catstand_xt0_module("M", [&] {
    cxt_catia_setup();
    int type = 0;
    cxt_receive_msg(&type);
    char *text = nullptr, *p = nullptr;
    cxt_msg_strarg_get(1, &text);
    read_back = text ? text : "";
    cxt_msg_mpath_get(&p);
    path = p ? p : "";
    EXPECT_EQ(cxt_msg_strarg_get(9, &text), -1);
    EXPECT_EQ(text, nullptr);
  });
  cxt_app_setup("M");
  cxt_msg_strarg_set(1, std::string(5000, 'y').c_str());
  cxt_msg_mpath_set(std::string(300, 'p').c_str());
  EXPECT_EQ(cxt_app_send_msg_to_catia(), 0);
  EXPECT_EQ(read_back, std::string(CXT_TEXT_READ_MAX, 'y'));
  EXPECT_EQ(path, std::string(CXT_PATH_FIELD - 1, 'p'));
}

TEST_F(Connect, TestAnswerOfTheDialogForm) {
  int status = -1;
  // The dialog form answers any text, even several words, because it never splits it.
  catstand_xt0_module("EXTLKMOD", [&] { cxt_catia_app_connect_f(&status); });
  int accepted = 0, code = 0;
  char *answer = nullptr;
  EXPECT_EQ(cxt_app_catia_connect("EXTLKMOD", "W", "anything at all", &accepted, &code, &answer),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(code, 77);
  EXPECT_STREQ(answer, "Hallo Du da");
}

// The server-port variant: the module answers with a port of its own, and
// a client in another process sends an object set there.
class WaitObjset : public kxtest::CatiaSession {
 protected:
  // The -1 defaults tell an untouched result or socket apart from the 0 the code writes on
  // failure.
  struct Outcome {
    int result = -1, listening = -1, client = -1, port = 0;
    std::string command, host, keys;
  };

  // The child connects to the port the reply names and sends a set of the
  // given keys.
  Outcome run(const std::vector<std::string> &keys) {
    // The pipe carries the port from the reply callback to the child, which learns it only after
    // the module answered. Output is flushed before fork so buffered text is not written twice.
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[1]);
      int port = 0;
      // Exit codes 2, 3 and 4 name the step that failed in the child: no port, no connection, or
      // send failed.
      if (read(fds[0], &port, sizeof port) != sizeof port) _exit(2);
      int sock = 0;
      if (clnt_server_connect("127.0.0.1", port, &sock) != 1) _exit(3);
      sys_objset *set = sys_objset_create();
      for (const std::string &k : keys) {
        sys_obj *obj = sys_obj_create();
        sys_obj_slot_set(obj, "name", k.c_str());
        sys_objset_obj_ins(set, k.c_str(), obj);
      }
      int sent = net_psend_objset(sock, set);
      char byte;
      // The child keeps reading until the parent closes its end, so its socket stays open while
      // the module receives.
      while (read(sock, &byte, 1) > 0) {
      }
      _exit(sent == 1 ? 0 : 4);
    }
    close(fds[0]);
    Outcome out;
    // The module side runs inside catstand_xt0_deliver and blocks in accept until the child
    // connects.
    catstand_xt0_module("EXTLKMOD", [&] {
      char *command = nullptr;
      sys_objset *set = nullptr;
      out.result = cxt_catia_app_wait_objset(&command, &set, &out.listening, &out.client);
      out.command = command ? command : "<null>";
      sys_objset_cursor *cursor = nullptr;
      while (set && sys_objset_cursor_next(set, &cursor))
        out.keys += std::string(sys_objset_key_cget(cursor)) + " ";
      sys_objset_rm(&set);
    });
    catstand_xt0_message request;
    request.module = "EXTLKMOD";
    // The request is built by hand, texts with terminators, because no application-side send takes
    // part here.
    request.args[1] = {1, 1, std::string("READ", 5)};
    request.args[2] = {1, 1, std::string("anything", 9)};
    catstand_xt0_deliver(
        request,
        [&](const catstand_xt0_message &reply) {
          // This runs when the module replies, before it waits for a client, so writing the port
          // here lets the child connect.
          out.port = int_arg(reply, 1);
          out.host = text_arg(reply, 2);
          EXPECT_EQ(write(fds[1], &out.port, sizeof out.port),
                    static_cast<ssize_t>(sizeof out.port));
        },
        nullptr);
    close(fds[1]);
    // Closing the client ends the child's read loop, and only then is the child waited for.
    serv_client_close(&out.client);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    serv_close(&out.listening);
    return out;
  }
};

TEST_F(WaitObjset, ASetWithRootArrives) {
  Outcome out = run({"ROOT", "Doc1"});
  EXPECT_EQ(out.result, 1);
  EXPECT_EQ(out.command, "READ");
  EXPECT_GE(out.port, CXT_OBJSET_PORT_START);
  // The host text arrives with its terminator.
  EXPECT_EQ(out.host, std::string(net_host_name_local()) + '\0');
  EXPECT_NE(out.keys.find("ROOT "), std::string::npos);
  EXPECT_NE(out.keys.find("Doc1 "), std::string::npos);
}

TEST_F(WaitObjset, ASetWithoutRootIsRefused) {
  Outcome out = run({"Doc1"});
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.command, "READ");
  // A refused set is removed, so no keys reach the test.
  EXPECT_EQ(out.keys, "");
}

TEST_F(WaitObjset, NoClientRunsOut) {
  // One second keeps the accept timeout short. The module still replies accepted before waiting,
  // so the application side sees 1.
  cxt_objset_wait_set(1);
  int result = -1, listening = 0, client = 0;
  catstand_xt0_module("EXTLKMOD", [&] {
    char *command = nullptr;
    sys_objset *set = nullptr;
    result = cxt_catia_app_wait_objset(&command, &set, &listening, &client);
    EXPECT_EQ(set, nullptr);
  });
  EXPECT_EQ(cxt_app_catia_connect_send_connection("EXTLKMOD", "READ", "h", 1), 1);
  EXPECT_EQ(result, 0);
  EXPECT_GT(listening, 0);  // left open for the caller
  // client stays 0 because no connection was accepted.
  EXPECT_EQ(client, 0);
  serv_close(&listening);
}

}  // namespace
