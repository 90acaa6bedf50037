// ./run demo: a short working session told in plain words.
//
// The stand-in workbench runs as a process of its own (wbpeer --workbench,
// found through the connect method "catiacomm") and serves a small generated
// assembly; the stand-in CATIA host holds the loaded models. The session
// plays READ, a move, UPDATE ALL, REREAD RESYNC, CREATE and MULT CRE through
// the entry points, and after each step prints what the CATIA user would
// see, the tree in the session store and what the workbench received.
// Before the story the workbench module itself is loaded into the stand-in
// host and started, as the user starts it in CATIA (catstand_host.h).
//
// Exit status 0 when every step gave the result a working session gives.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "base/state.h"
#include "catbind/catbind_state.h"
#include "net/state.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_host.h"
#include "standins/workbench/asmgen.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/jobj.h"
#include "store/model_info.h"
#include "store/state.h"
#include "store/storage.h"
#include "tests/workbench/standin_workbench.h"
#include "workbench/conf_configuration.h"
#include "workbench/docdesc_state.h"
#include "workbench/edb.h"
#include "workbench/storage_helpers.h"

namespace {

kxtest::StandinWorkbench *g_wb = nullptr;
std::string g_exchange;
int g_requests = 0;      // requests the workbench has received so far
unsigned g_seen = 0;     // serial of the newest message already told
int g_failures = 0;

std::string text(const char *s) { return s ? s : ""; }

void step(const char *title) { std::printf("\n=== %s\n", title); }

// The workbench answers the next request of the verb with the code and set.
void reply(const std::string &verb, int code, const std::string &set) {
  g_wb->write(verb + ".set", set);
  g_wb->write(verb + ".reply", "code " + std::to_string(code) + "\nset " + verb + ".set\n");
}

void result(const char *entry, int got, int expected) {
  std::printf("%s returned %d%s\n", entry, got, got == expected ? "" : "  (unexpected)");
  if (got != expected) ++g_failures;
}

// The messages the user would see since the last look: the numbers CATIA
// was asked to show and the texts of the link's messages, oldest first.
void messages() {
  const std::vector<int> &shown = catstand_shown();
  for (size_t i = 0; i < shown.size();) {
    size_t same = i;
    while (same < shown.size() && shown[same] == shown[i]) ++same;
    std::printf("  CATIA shows message number %d", shown[i]);
    if (same - i > 1) std::printf(" (%zu times)", same - i);
    std::printf("\n");
    i = same;
  }
  std::vector<std::string> texts;
  unsigned newest = g_seen;
  for (int pos = 0;; ++pos) {
    unsigned serial = 0;
    int type = 0;
    char *msg = nullptr;
    if (!sys_err_message_storage(pos, &serial, &type, nullptr, nullptr, &msg)) break;
    if (serial <= g_seen) break;
    if (serial > newest) newest = serial;
    std::string line = text(msg);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    texts.insert(texts.begin(), text(sys_err_type(type)) + ": " + line);
  }
  g_seen = newest;
  for (const std::string &t : texts) std::printf("  message: %s\n", t.c_str());
  // The status stays in the store until the next reply brings one.
  static std::string last_status;
  std::string status = text(cst_storage_cmd_status());
  if (status == last_status) status.clear();
  else last_status = status;
  if (!status.empty()) std::printf("  workbench status: %s\n", status.c_str());
  if (shown.empty() && texts.empty()) std::printf("  (no message for the user)\n");
  std::printf("  CATIA was called %d time(s)\n", catstand_call_count(nullptr));
  catstand_log_clear();
}

void document(const std::string &doc, int depth) {
  std::string indent(static_cast<size_t>(depth) * 2 + 2, ' ');
  std::printf("%sDocument %s (%s)\n", indent.c_str(), doc.c_str(),
              text(cst_document_get(doc.c_str(), "edesc_id")).c_str());
  for (int i = 0; i < cst_document_docfile_count_get(doc.c_str()); ++i) {
    char com[CST_ID_BUFLEN];
    cst_document_docfile_get(doc.c_str(), i, com);
    int handle = 0;
    cst_docfile_jmdlo(com, &handle);
    std::string pos = text(cst_docfile_get(com, "UPDPOS"));
    std::printf("%s  component %s (%s)%s%s\n", indent.c_str(), com,
                text(cst_docfile_get(com, "ID")).c_str(),
                handle ? (" model " + std::to_string(handle) + " loaded").c_str() : "",
                pos == "1" ? ", moved" : "");
  }
  for (int i = 0; i < cst_document_docrel_count_get(doc.c_str()); ++i) {
    char rel[CST_ID_BUFLEN];
    cst_document_docrel_get(doc.c_str(), i, rel);
    std::string lower = text(cst_docrel_get(rel, "lower"));
    if (!lower.empty()) document(lower, depth + 1);
  }
}

void tree(const char *when) {
  char root[CST_ID_BUFLEN];
  cst_storage_rootdocdesc(root);
  std::printf("The tree %s:\n", when);
  if (!*root)
    std::printf("  (empty)\n");
  else
    document(root, 0);
}

// What the workbench received with the next request: its verb and objects.
void received(const std::string &verb) {
  std::string name = "request-" + std::to_string(++g_requests);
  if (g_wb->await(name + ".obj").empty()) {
    std::printf("The workbench received nothing  (unexpected)\n");
    ++g_failures;
    return;
  }
  sys_objset *set = sys_objset_create();
  sys_objset_file_read1(set, g_wb->path(name + ".obj").c_str());
  sys_obj *command = sys_objset_obj_get(set, "COMMAND");
  std::string got = text(command ? sys_obj_slotvalue_get(command, "COMMAND") : nullptr);
  std::printf("The workbench received %s", got.c_str());
  if (got != "REQUEST_" + verb) {
    std::printf("  (expected REQUEST_%s)", verb.c_str());
    ++g_failures;
  }
  std::string bad = g_wb->read(name + ".bad");
  if (!bad.empty()) {
    std::printf("  and refused it: %s", bad.c_str());
    ++g_failures;
  }
  std::printf(" with the objects:\n");
  static const char *const slots[] = {"EDESC_ID", "NHA_ID", "ID", "DESCRIPTION", "UPDPOS",
                                      "MATRIX", "was_active", "SYNTACTICAL_FORMAT", "SERIAL"};
  int objects = 0;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(set, &c)) {
    std::string key = sys_objset_key_cget(c);
    if (key == "COMMAND") continue;
    ++objects;
    const sys_obj *o = sys_objset_obj_cget(c);
    std::string line;
    for (const char *s : slots) {
      const char *v = sys_obj_slotvalue_get(o, s);
      if (v) line += std::string(" ") + s + "=" + v;
    }
    std::printf("  @%s%s\n", key.c_str(), line.c_str());
  }
  if (!objects) std::printf("  (none: the command alone)\n");
  sys_objset_rm(&set);
}

// The component whose workbench id is given; "" when none.
std::string component_of(const std::string &wbid) {
  std::string found;
  sys_objset_cursor *c = nullptr;
  while (sys_objset_cursor_next(cst_storage(), &c)) {
    const sys_obj *o = sys_objset_obj_cget(c);
    if (text(sys_obj_slotvalue_get(o, "type")) == "DocComponent" &&
        text(sys_obj_slotvalue_get(o, "ID")) == wbid) {
      found = sys_objset_key_cget(c);
      sys_objset_cursor_rm(&c);
      break;
    }
  }
  return found;
}

std::string assembly(int documents) {
  sys_objset *set = asmgen_tree(documents);
  std::string name = "assembly-" + std::to_string(documents) + ".set";
  sys_objset_file_write1(set, g_wb->path(name).c_str());
  sys_objset_rm(&set);
  return g_wb->read(name);
}

// No X server here: the window moves are told, not made.
int catia_window(int raise) {
  std::printf("  (the CATIA window goes %s)\n", raise ? "up" : "down");
  return 1;
}
int workbench_window(int raise) {
  std::printf("  (the workbench window goes %s)\n", raise ? "up" : "down");
  return 1;
}

// The module loaded into the stand-in host and started: a first start
// (20600, then 20605) and the registration of the session's models.
void module_start() {
  step("The user starts the workbench module in CATIA");
  std::string data = g_wb->path("module-data");
  mkdir(data.c_str(), 0755);
  setenv("KALVEX_SCRIPTDIR", data.c_str(), 1);
  setenv("KALVEX_RCFILE", (data + "/no-personal-options.obj").c_str(), 1);
  setenv("KALVEX_EXCHANGEMAP", g_exchange.c_str(), 1);
  catstand_host *host = catstand_host_create(KX_WBSYNC, stdout);
  const int failed = catstand_host_script(host,
                                          "model 900 900 900\n"
                                          "active 900\n"
                                          "start\n");
  catstand_host_free(host);
  const std::vector<int> good = {20600, 20605};
  if (failed || catstand_shown() != good) {
    std::printf("  the module did not start as it should  (unexpected)\n");
    ++g_failures;
  } else {
    std::printf("  (20600: the first start in this CATIA session set up the maps;"
                " 20605: the module is started)\n");
  }
  catstand_log_clear();
}

void session() {
  const int field = 10;
  char root[field], com[field];  // blank fields, as CATIA passes them
  std::fill_n(root, field, ' ');
  std::fill_n(com, field, ' ');

  step("READ: the assembly comes from the workbench into an empty session");
  reply("ASSEMBLY_REREAD", 100, assembly(4));
  tree("before");
  int mode = 4;
  result("edb_rrd_ass_f (READ)", edb_rrd_ass_f(&field, root, &mode), 0);
  messages();
  received("ASSEMBLY_REREAD");
  tree("after");

  step("The user loads two models in CATIA and moves one component");
  std::string moved = component_of("W2"), kept = component_of("W5");
  struct Load {
    const std::string &component;
    int handle, group, overlay;
  } loads[] = {{moved, 11, 1, 2}, {kept, 12, 2, 3}};
  for (const Load &l : loads) {
    if (l.component.empty()) continue;
    cst_docfile_jmdlo_set(l.component.c_str(), l.handle);
    cst_docfile_jobj_set(l.component.c_str(), l.group);
    cst_jobj_jmdlo_append(l.group, l.component.c_str());
    catstand_model_add(l.handle, l.group, l.overlay);
  }
  catstand_active_set(11);
  cst_docfile_was_active_set(1, moved.c_str());
  cst_docfile_matrix_set(moved.c_str(), "1.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 1.0 25.0 0.0 0.0");
  cst_docfile_pos_changed_set(moved.c_str(), 1);
  tree("after the move");

  step("UPDATE ALL: the work goes back to the workbench");
  reply("ASSEMBLY_UPDATE", 100, "@ROOT\n{STATS} {update stored}\n");
  int all = 0;
  result("edb_upd_ass_f (ALL)", edb_upd_ass_f(&all), 0);
  messages();
  received("ASSEMBLY_UPDATE");

  step("REREAD RESYNC: a colleague took a sub-assembly out in the workbench");
  reply("ASSEMBLY_REREAD", 100, assembly(3));
  tree("before");
  mode = 3;
  result("edb_rrd_ass_f (RESYNC)", edb_rrd_ass_f(&field, root, &mode), 0);
  messages();
  received("ASSEMBLY_REREAD");
  tree("after");

  step("CREATE: a bracket modelled in CATIA becomes a workbench document");
  catstand_model_add(21, 3, 4);
  g_wb->write("exchange/QELMODELNAME.model", "the bracket");
  char info[CST_ID_BUFLEN];
  cst_model_info_create("", info);
  reply("DOCUMENT_CREATE", 100,
        "@ROOT\n{DOCCOMS} {1}\n{STATS} {document created}\n\n@1\n{ID} W-BRACKET\n");
  std::string name = "bracket", name2;
  name.resize(20, ' ');
  name2.resize(20, ' ');
  std::string infofield = info;
  infofield.resize(10, ' ');
  int namelen = 20, infolen = 10, saveas = 0, model = 21, group = 3;
  result("edb_cre_doc_f (CREATE)",
         edb_cre_doc_f(&namelen, name.data(), name2.data(), &saveas, &model, &group, &infolen,
                       infofield.data(), &field, com),
         0);
  messages();
  received("DOCUMENT_CREATE");
  tree("after");

  step("MULT CRE: a gear modelled in CATIA is created among others");
  catstand_model_add(31, 4, 6);
  catstand_model_names_set(31, "GEARDD01", "gear");
  g_wb->write("exchange/gear.model", "the gear");
  // The dialog sets the session's store aside and lists the new models in
  // an emptied store; the request puts the session's store back.
  cst_storage_backup();
  cst_storage_clear();
  cst_storage_mulcre("gear", (g_exchange + "/gear.model").c_str(), 4, "");
  reply("DOCUMENT_MULTICREATE", 100,
        "@ROOT\n{DOCCOMS} {1}\n\n@1\n{ID} W-GEAR\n{JOBJ} 4\n{DESCRIPTION} gear\n"
        "{EXTERNAL_LOCATION} " +
            g_exchange + "/gear.model\n");
  result("edb_multicre_doc_f (MULT CRE)", edb_multicre_doc_f(), 0);
  messages();
  received("DOCUMENT_MULTICREATE");
  tree("after");
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  kxtest::StandinWorkbench wb;
  g_wb = &wb;
  if (wb.dir().empty() || wb.start() == 0) {
    std::fprintf(stderr, "demo: the stand-in workbench did not come up\n");
    return 1;
  }
  std::printf("The stand-in workbench runs in %s\n", wb.dir().c_str());

  // The module as freshly loaded, its model files in an exchange directory
  // of its own, the workbench found through "catiacomm".
  cst_conf_table_init();
  catstand_reset();
  catstand_install();
  g_exchange = wb.path("exchange");
  mkdir(g_exchange.c_str(), 0755);
  cst_conf_edbexmap_opt_set(g_exchange.c_str());
  std::string comm = wb.read("catiacomm");
  if (!comm.empty() && comm.back() == '\n') comm.pop_back();
  setenv("CATIACOMM", comm.c_str(), 1);
  cst_conf_edbconnect_opt_set("catiacomm");
  static const edb_frame_steps steps = {nullptr, nullptr, nullptr, nullptr, catia_window,
                                        workbench_window};
  edb_frame_steps_set(&steps);

  module_start();
  session();

  edb_frame_steps_set(nullptr);
  docdesc_state_reset();
  conf_configuration_reset();
  cst_state_reset();
  catbind_state_reset();
  catstand_reset();
  net_state_reset();
  sys_state_reset();
  wb.stop();
  if (g_failures) {
    std::printf("\n%d step(s) did not go as a working session goes\n", g_failures);
    return 1;
  }
  std::printf("\nThe session went as it should.\n");
  return 0;
}
