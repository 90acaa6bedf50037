// A whole working day through the workbench entry points, as the dialogs of
// the workbench module would run it: the stand-in workbench answers in a
// process of its own (found through the connect method "catiacomm"), the
// stand-in CATIA host holds the loaded models, and the model files live in
// an exchange directory of the test's own.
//
// After each step the test looks at what the user's session is made of:
// the session store, the model files, what the workbench received
// (request-<n>.obj, never refused: no request-<n>.bad) and what was asked of
// CATIA. Read it top to bottom: it is the main road of the system.
#include <gtest/gtest.h>

#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/jobj.h"
#include "store/model_info.h"
#include "store/storage.h"
#include "store/storage_eplot.h"
#include "store/storage_info.h"
#include "workbench/edb.h"
#include "workbench/entry_test_util.h"
#include "workbench/storage_helpers.h"

namespace {

using kxtree::Field;
using kxtree::or_null;

// The car as the workbench holds it: a body with two sub-assemblies below
// it, an axle and a wheel. Which axle, and whether the wheel is still there,
// changes during the day.
std::string car(const std::string &axle, bool wheel = true) {
  std::string set = "@ROOT\n{EDESC_ID} E-CAR\n{DOCCOMS} {1}\n{SUBASSRELATIONS} {2}" +
                    std::string(wheel ? " {5}" : "") +
                    "\n\n"
                    "@1\n{ID} W-CAR\n{DESCRIPTION} body\n{EXTERNAL_LOCATION} /vault/W-CAR.model\n\n"
                    "@2\n{NHA_ID} N-AXLE\n{SUBASSRELATIONS} {3}\n\n"
                    "@3\n{EDESC_ID} E-" +
                    axle +
                    "\n{DOCCOMS} {4}\n\n"
                    "@4\n{ID} W-" +
                    axle + "\n{DESCRIPTION} axle\n{EXTERNAL_LOCATION} /vault/W-" + axle +
                    ".model\n\n"
                    "@TICKET\n{SERIAL} 4711\n\n";
  if (wheel) {
    set +=
        "@5\n{NHA_ID} N-WHEEL\n{SUBASSRELATIONS} {6}\n\n"
        "@6\n{EDESC_ID} E-WHEEL\n{DOCCOMS} {7}\n\n"
        "@7\n{ID} W-WHEEL\n{DESCRIPTION} wheel\n{EXTERNAL_LOCATION} /vault/W-WHEEL.model\n\n";
  }
  return set;
}

class WorkingSession : public kxentry::EntrySession {
 protected:
  // The first store object of the type whose slot holds the value; "" when
  // none does.
  static std::string find(const char *type, const char *slot, const std::string &value) {
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(cst_storage(), &c)) {
      const sys_obj *o = sys_objset_obj_cget(c);
      if (or_null(sys_obj_slotvalue_get(o, "type")) == type &&
          or_null(sys_obj_slotvalue_get(o, slot)) == value) {
        std::string key = sys_objset_key_cget(c);
        sys_objset_cursor_rm(&c);
        return key;
      }
    }
    return "";
  }
  static std::string document_of(const std::string &edesc) {
    return find("Document", "edesc_id", edesc);
  }
  static std::string component_of(const std::string &wbid) {
    return find("DocComponent", "ID", wbid);
  }
  static int count(const char *type) {
    int n = 0;
    sys_objset_cursor *c = nullptr;
    while (sys_objset_cursor_next(cst_storage(), &c)) {
      n += or_null(sys_obj_slotvalue_get(sys_objset_obj_cget(c), "type")) == type;
    }
    return n;
  }
  static std::string slot(const std::string &id, const char *name) {
    return or_null(cst_docfile_get(id.c_str(), name));
  }
  static std::string root() {
    char id[CST_ID_BUFLEN];
    cst_storage_rootdocdesc(id);
    return id;
  }
  static int jmdlo(const std::string &component) {
    int handle = 0;
    cst_docfile_jmdlo(component.c_str(), &handle);
    return handle;
  }

  // The n-th request: its verb, and that the workbench took it.
  kxtest::Content sent(int n, const std::string &verb) {
    kxtest::Content request = this->request(n);
    EXPECT_EQ(request["COMMAND"]["COMMAND"], "REQUEST_" + verb) << "request " << n;
    EXPECT_EQ(refused(n), "") << "request " << n;
    return request;
  }
  // The object of a request whose slot holds the value.
  static kxtest::Slots object(const kxtest::Content &request, const char *slot,
                              const std::string &value) {
    for (const auto &[key, slots] : request) {
      auto it = slots.find(slot);
      if (it != slots.end() && it->second == value) return slots;
    }
    return {};
  }

  // The CATIA calls since the last look, by routine.
  static int calls(const char *routine) { return catstand_call_count(routine); }
  static void catia_forgotten() { catstand_log_clear(); }

  int read(int mode, Field &rootfield) {
    catia_forgotten();
    return edb_rrd_ass_f(&rootfield.len, rootfield.out(), &mode);
  }
};

TEST_F(WorkingSession, OneDayAtTheWorkbench) {
  int n = 0;  // the requests the workbench has received

  // --- READ: the car comes from the workbench into an empty session. -----------
  wb_.write("exchange/old.sheet", "a drawing sheet of yesterday");
  wb_.write("exchange/keep.model", "a model of yesterday");
  reply("ASSEMBLY_REREAD", 100, car("AXLE"));
  Field rootfield(10);
  ASSERT_EQ(read(4, rootfield), 0);
  kxtest::Content request = sent(++n, "ASSEMBLY_REREAD");
  EXPECT_EQ(request["COMMAND"]["EXMAP"], exchange_);

  std::string car_root = root();
  EXPECT_EQ(rootfield.trimmed(), car_root);
  EXPECT_EQ(document_of("E-CAR"), car_root);
  EXPECT_EQ(or_null(cst_document_desc(car_root.c_str())), "virtual root");
  EXPECT_EQ(cst_document_tmpflag(car_root.c_str()), 0);
  EXPECT_EQ(cst_storage_read_modus(), 0);
  EXPECT_EQ(count("Document"), 3);
  EXPECT_EQ(count("DocComponent"), 3);
  // Model files are looked for in the exchange directory.
  EXPECT_EQ(slot(component_of("W-AXLE"), "EXTERNAL_LOCATION"), in_exchange("W-AXLE.model"));
  // A READ starts afresh: yesterday's drawing sheets go, models stay.
  EXPECT_FALSE(exists(in_exchange("old.sheet")));
  EXPECT_TRUE(exists(in_exchange("keep.model")));
  EXPECT_EQ(calls(nullptr), 0) << "a READ asks nothing of CATIA";

  // The user loads the axle and the wheel; he works on the axle (the active
  // model) and moves the wheel.
  std::string axle = component_of("W-AXLE"), wheel = component_of("W-WHEEL");
  load(axle, 11, 1, 2);
  load(wheel, 12, 2, 3);
  catstand_active_set(11);
  cst_docfile_was_active_set(1, axle.c_str());
  cst_docfile_pos_changed_set(wheel.c_str(), 1);

  // --- UPDATE ALL, POSITION, GEOMETRY: the work goes back to the workbench. ----
  struct Update {
    int type;
    int code;
    int result;
    const char *axle_was_active;
    const char *wheel_updpos;
  } updates[] = {
      {0, 100, 0, "1", "1"},   // ALL: as the store has it
      {1, 130, 12, "0", "1"},  // POSITION: no geometry; the workbench warns
      {2, 100, 0, "1", "0"},   // GEOMETRY: no positions
  };
  for (const Update &u : updates) {
    SCOPED_TRACE("update type " + std::to_string(u.type));
    reply("ASSEMBLY_UPDATE", u.code, "@ROOT\n{STATS} {update stored}\n");
    catia_forgotten();
    EXPECT_EQ(edb_upd_ass_f(&u.type), u.result);
    request = sent(++n, "ASSEMBLY_UPDATE");
    EXPECT_EQ(request["COMMAND"]["DOCUMENT"], "ROOT");
    EXPECT_EQ(request["ROOT"]["EDESC_ID"], "E-CAR");
    EXPECT_EQ(request["TICKET"]["SERIAL"], "4711") << "the READ's ticket goes back";
    EXPECT_EQ(object(request, "ID", "W-AXLE")["was_active"], u.axle_was_active);
    EXPECT_EQ(object(request, "ID", "W-WHEEL")["UPDPOS"], u.wheel_updpos);
    EXPECT_EQ(calls(nullptr), 0);
  }
  EXPECT_NE(or_null(cst_storage_cmd_status()).find("update stored"), std::string::npos);

  // --- REREAD RESYNC: a colleague took the wheel out of the car. ----------------
  // The axle keeps its loaded model; the wheel's model leaves the session.
  reply("ASSEMBLY_REREAD", 100, car("AXLE", false));
  ASSERT_EQ(read(3, rootfield), 0);
  sent(++n, "ASSEMBLY_REREAD");
  car_root = root();
  EXPECT_EQ(rootfield.trimmed(), car_root);
  EXPECT_EQ(or_null(cst_document_desc(car_root.c_str())), "virtual root");
  EXPECT_EQ(cst_storage_read_modus(), 1);
  EXPECT_EQ(count("Document"), 2);
  axle = component_of("W-AXLE");
  EXPECT_EQ(jmdlo(axle), 11);
  EXPECT_EQ(component_of("W-WHEEL"), "");
  EXPECT_EQ(catstand_model_loaded(11), 1);
  EXPECT_EQ(catstand_model_loaded(12), 0);
  EXPECT_EQ(calls("GIODRP"), 1);

  // --- DROP the axle: the workbench is asked; the store is the dialog's. -------
  std::string axle_doc = document_of("E-AXLE");
  kxtest::Content before = kxtest::content(cst_storage());
  reply("ASSEMBLY_RELATIONSHIP_DROP", 105, "");
  Field doc(10, axle_doc);
  catia_forgotten();
  EXPECT_EQ(edb_drp_ass_f(&doc.len, doc.in()), 0);
  request = sent(++n, "ASSEMBLY_RELATIONSHIP_DROP");
  EXPECT_EQ(request["REL"]["NHA_ID"], "N-AXLE");
  EXPECT_EQ(request["DOC2"]["EDESC_ID"], "E-AXLE");
  EXPECT_EQ(request["ROOT"]["EDESC_ID"], "E-CAR");
  EXPECT_EQ(kxtest::content(cst_storage()), before);
  EXPECT_EQ(calls(nullptr), 0);
  // The car itself hangs below nothing: there is nothing to drop it from.
  Field top(10, car_root);
  EXPECT_EQ(edb_drp_ass_f(&top.len, top.in()), 11);
  EXPECT_FALSE(received(n + 1));

  // --- REPLACE the axle by the new one. ------------------------------------------
  // The old axle's model is the active one: CATIA keeps it, and the store
  // names it as the model to drop later.
  reply("ASSEMBLY_RELATIONSHIP_REPLACE", 100, car("AXLE2", false));
  catia_forgotten();
  EXPECT_EQ(edb_rpl_ass_f(&doc.len, doc.out()), 0);
  request = sent(++n, "ASSEMBLY_RELATIONSHIP_REPLACE");
  EXPECT_EQ(request["REL"]["NHA_ID"], "N-AXLE");
  EXPECT_EQ(request["COMMAND"]["EXMAP"], exchange_);
  car_root = root();
  EXPECT_EQ(doc.trimmed(), car_root);
  EXPECT_EQ(or_null(cst_document_desc(car_root.c_str())), "virtual root");
  EXPECT_EQ(cst_storage_read_modus(), 1);
  EXPECT_EQ(component_of("W-AXLE"), "");
  std::string axle2 = component_of("W-AXLE2");
  EXPECT_NE(axle2, "");
  EXPECT_EQ(cst_storage_model_to_drop(), 11);
  EXPECT_EQ(catstand_model_loaded(11), 1);
  EXPECT_EQ(calls("GIODRP"), 0);

  // --- ADD TMP: a bolt from the workbench below the workplane (the car). --------
  reply("ASSEMBLY_TMP_SELECTION", 100,
        "@ROOT\n{EDESC_ID} E-BOLT\n{DOCCOMS} {1}\n\n@1\n{ID} W-BOLT\n{DESCRIPTION} bolt\n");
  int added = -1, handle = -1;
  catia_forgotten();
  EXPECT_EQ(edb_add_tmp_ass_f(&added, &handle), 0);
  sent(++n, "ASSEMBLY_TMP_SELECTION");
  std::string bolt = document_of("E-BOLT");
  EXPECT_EQ(added, 1);
  EXPECT_EQ(kxtree::held(handle), kxtree::list({bolt}));
  EXPECT_EQ(cst_document_tmpflag(bolt.c_str()), 1);
  char above[CST_ID_BUFLEN], parent[CST_ID_BUFLEN];
  cst_document_docrel_higher_get(bolt.c_str(), above);
  cst_docrel_document_father_get(above, parent);
  EXPECT_STREQ(parent, car_root.c_str());
  EXPECT_EQ(cst_storage_read_modus(), 2);
  char workplane[CST_ID_BUFLEN];
  cst_storage_workplane(workplane);
  EXPECT_STREQ(workplane, car_root.c_str());
  EXPECT_EQ(calls(nullptr), 0);

  // --- MOVE WP IN WORKB: the user picks the new axle in the workbench. ---------
  reply("ASSEMBLY_WP_CHANGE", 100, "@ROOT\n{EDESC_ID} E-AXLE2\n{NHA_ID_LIST} \n");
  EXPECT_EQ(edb_upd_wp_f(), 0);
  sent(++n, "ASSEMBLY_WP_CHANGE");
  std::string axle2_doc = document_of("E-AXLE2");
  cst_storage_workplane(workplane);
  EXPECT_EQ(workplane, axle2_doc);
  EXPECT_EQ(cst_document_workplane_get(axle2_doc.c_str()), 1);

  // --- CREATE: a bracket modelled in CATIA becomes a workbench document. -------
  catstand_model_add(21, 3, 4);
  wb_.write("exchange/QELMODELNAME.model", "the bracket");
  char info[CST_ID_BUFLEN];
  cst_model_info_create("", info);
  reply("DOCUMENT_CREATE", 100,
        "@ROOT\n{DOCCOMS} {1}\n{STATS} {document created}\n\n@1\n{ID} W-BRACKET\n");
  Field name(20, "bracket"), name2(20), infofield(10, info), com(10);
  int saveas = 0, model = 21, group = 3;
  catia_forgotten();
  EXPECT_EQ(edb_cre_doc_f(&name.len, name.in(), name2.in(), &saveas, &model, &group, &infofield.len,
                          infofield.in(), &com.len, com.out()),
            0);
  request = sent(++n, "DOCUMENT_CREATE");
  EXPECT_EQ(object(request, "DESCRIPTION", "bracket")["SYNTACTICAL_FORMAT"], "CATIA");
  std::string bracket = com.trimmed();
  EXPECT_EQ(component_of("W-BRACKET"), bracket);
  EXPECT_EQ(or_null(cst_docfile_document_get(bracket.c_str())), car_root);
  EXPECT_EQ(slot(bracket, "ISACTIVE"), "TRUE");
  EXPECT_EQ(jmdlo(bracket), 21);
  EXPECT_EQ(slot(bracket, "EXTERNAL_LOCATION"), in_exchange("W-BRACKET.model"));
  EXPECT_EQ(kxtest::slurp(in_exchange("W-BRACKET.model")), "the bracket");
  EXPECT_FALSE(exists(in_exchange("QELMODELNAME.model")));
  EXPECT_EQ(calls(nullptr), 0);

  // --- SAVE AS: the bracket saved as a second document. ------------------------
  wb_.write("exchange/QELMODELNAME.model", "the bracket, longer");
  reply("DOCUMENT_SAVE_AS", 100, "@ROOT\n{DOCCOMS} {1}\n\n@1\n{ID} W-BRACKET2\n");
  Field given(10, bracket);
  saveas = 1;
  EXPECT_EQ(edb_cre_doc_f(&name.len, name.in(), name2.in(), &saveas, &model, &group, &infofield.len,
                          infofield.in(), &given.len, given.out()),
            0);
  sent(++n, "DOCUMENT_SAVE_AS");
  std::string bracket2 = given.trimmed();
  EXPECT_NE(bracket2, bracket);
  EXPECT_EQ(component_of("W-BRACKET2"), bracket2);
  EXPECT_EQ(slot(bracket2, "DESCRIPTION"), "bracket");
  EXPECT_EQ(kxtest::slurp(in_exchange("W-BRACKET2.model")), "the bracket, longer");
  EXPECT_EQ(kxtest::slurp(in_exchange("W-BRACKET.model")), "the bracket");

  // --- MULT CRE: a gear, modelled in CATIA, created among others. --------------
  // The dialog sets the session's store aside and lists the new models in an
  // emptied store; the request puts the session's store back.
  catstand_model_add(31, 4, 6);
  catstand_model_names_set(31, "GEARDD01", "gear");
  wb_.write("exchange/gear.model", "the gear");
  int components = count("DocComponent");
  cst_storage_backup();
  cst_storage_clear();
  cst_storage_mulcre("gear", in_exchange("gear.model").c_str(), 4, "");
  reply("DOCUMENT_MULTICREATE", 100,
        "@ROOT\n{DOCCOMS} {1}\n\n@1\n{ID} W-GEAR\n{JOBJ} 4\n{DESCRIPTION} gear\n"
        "{EXTERNAL_LOCATION} " +
            in_exchange("gear.model") + "\n");
  catia_forgotten();
  EXPECT_EQ(edb_multicre_doc_f(), 0);
  request = sent(++n, "DOCUMENT_MULTICREATE");
  EXPECT_EQ(object(request, "DESCRIPTION", "gear")["SYNTACTICAL_FORMAT"], "CATIA");
  EXPECT_EQ(root(), car_root) << "the session's store is back";
  EXPECT_EQ(count("DocComponent"), components + 1);
  std::string gear = component_of("W-GEAR");
  EXPECT_EQ(or_null(cst_docfile_document_get(gear.c_str())), car_root);
  EXPECT_EQ(jmdlo(gear), 31);
  EXPECT_EQ(slot(gear, "CHANGEABLE"), "1");
  EXPECT_EQ(slot(gear, "EXTERNAL_LOCATION"), in_exchange("W-GEAR.model"));
  EXPECT_EQ(kxtest::slurp(in_exchange("W-GEAR.model")), "the gear");
  EXPECT_FALSE(exists(in_exchange("gear.model")));
  EXPECT_TRUE(exists(in_exchange("storage.dmp")));
  EXPECT_EQ(calls("G7MLOM"), 1);
  EXPECT_EQ(calls("G7MREN"), 1);
  EXPECT_EQ(catstand_model_file(31), "GEARDD01gear");

  // --- INFO about the new axle. ---------------------------------------------------
  reply("MODEL_INFO", 100, "@ROOT\n{WEIGHT} 12 kg\n{MATERIAL} steel\n");
  Field axlefield(10, axle2);
  EXPECT_EQ(edb_model_info_f(&axlefield.len, axlefield.in()), 0);
  request = sent(++n, "MODEL_INFO");
  EXPECT_EQ(request["ROOT"]["ID"], "W-AXLE2");
  EXPECT_EQ(request["ROOT"]["EDESC_ID"], "E-AXLE2");
  EXPECT_EQ(request["ROOT"]["NHA_ID"], "N-AXLE");
  char copy[CST_ID_BUFLEN];
  ASSERT_EQ(cst_storage_info(axle2.c_str(), copy), 1);
  EXPECT_EQ(slot(copy, "WEIGHT"), "12 kg");
  EXPECT_EQ(slot(copy, "MATERIAL"), "steel");

  // --- E-PLOT of the drawing sheet the E-PLOT command collected. ---------------
  // The active model is now the bracket.
  catstand_active_set(21);
  cst_storage_eplot_new();
  cst_storage_eplot_value_add("front", "sheet-1", "A3");
  reply("MODEL_EPLOT", 100, "@ROOT\n{STATS} {1 sheet plotted}\n");
  catia_forgotten();
  EXPECT_EQ(edb_send_to_eplot(), 0);
  request = sent(++n, "MODEL_EPLOT");
  EXPECT_EQ(request["COMMAND"]["DRAFTS"], "{sheet-1}");
  EXPECT_EQ(request["COMMAND"]["VIEWS"], "{front}");
  EXPECT_EQ(request["COMMAND"]["FRAMES"], "{A3}");
  EXPECT_EQ(request["COMMAND"]["ID"], "W-BRACKET");
  EXPECT_EQ(request["COMMAND"]["EDESC_ID"], "E-CAR");
  EXPECT_EQ(or_null(sys_obj_slotvalue_get(cst_root_obj(), "DRAFTS")), "<null>");
  EXPECT_NE(or_null(cst_storage_cmd_status()).find("1 sheet plotted"), std::string::npos);
  EXPECT_GT(calls("G7MCJN"), 0) << "CATIA is asked for its active model";

  // --- HL IN WB: the workbench shows the new axle and stays in front. ----------
  reply("MODEL_SHOW", 105, "");
  kxentry::take_frame();
  EXPECT_EQ(edb_model_in_wb_show_f(&axlefield.len, axlefield.in()), 0);
  request = sent(++n, "MODEL_SHOW");
  kxtest::Slots item = object(request, "ID", "W-AXLE2");
  EXPECT_EQ(item["EDESC_ID"], "E-AXLE2");
  EXPECT_EQ(item["NHA_ID_LIST"], "") << "directly below the car: no keys";
  EXPECT_EQ(kxentry::take_frame(), "open catia-down wb-up close");

  EXPECT_FALSE(received(n + 1)) << "every step sent exactly one request";
}

}  // namespace
