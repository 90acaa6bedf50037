/*
 * Tests the document-component store: defaults of a new component, text and integer slots through
 * plain accessors and dialog twins, marks and predicates, sizes and the creating system, update,
 * removal from a document, matrices with backup and recovery, plot files and info records, setters
 * that reach a whole group, and the behaviour on unknown ids. Components are made through
 * `create()`, optionally under a Document object from `doc()`. Results are checked through the
 * typed getters, through `cst_docfile_get` on the raw slot, or on the storage object itself. Twins
 * take the id as a length and text and write into fixed-length fields, cut or blank-padded.
 */
#include "store/docfile.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/conf.h"
#include "store/dialog_field.h"
#include "store/docfile_info.h"
#include "store/docfile_test_util.h"
#include "store/jobj.h"
#include "store/matrix_text.h"
#include "store/model_info.h"
#include "store/storage.h"
#include "tests/support/capture.h"

using kxcomp::Field;
using kxcomp::or_null;

namespace {

class DocComp : public kxcomp::Store {
 protected:
  // The id is written into a buffer of `CST_ID_BUFLEN` characters and returned as a string.
  // Document "1" is the default parent.
  static std::string create(const char *doc = "1") {
    char id[CST_ID_BUFLEN];
    cst_docfile_create(doc, id);
    return id;
  }
  // Makes a Document object in the store. `doccoms`, its list of component ids, is set only when
  // given.
  static sys_obj *doc(const char *key, const char *doccoms) {
    sys_obj *obj = nullptr;
    sys_objset_obj_create(cst_storage(), key, &obj);
    sys_obj_slot_set(obj, "type", "Document");
    if (doccoms) sys_obj_slot_set(obj, "doccoms", doccoms);
    return obj;
  }
};

}  // namespace

// A new component points to its document, has an empty ID, an identity matrix as text, swap 1,
// colour -1 and `jmdlo`/creating system 0. The document's `doccoms` stays unset.
TEST_F(DocComp, NewComponentDefaults) {
  sys_obj *d = doc("D", nullptr);
  std::string id = create("D");
  EXPECT_STREQ(cst_storage_type(id.c_str()), "DocComponent");
  EXPECT_STREQ(cst_docfile_document_get(id.c_str()), "D");
  EXPECT_STREQ(cst_docfile_id(id.c_str()), "");
  EXPECT_STREQ(cst_docfile_matrix(id.c_str()),
               "1.0 0.0 0.0 0.0     0.0 1.0 0.0 0.0     0.0 0.0 1.0 0.0     0.0 0.0 0.0 1.0");
  int v = 0;
  EXPECT_EQ(cst_docfile_swap(id.c_str(), &v), 1);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(cst_docfile_color(id.c_str(), &v), -1);
  EXPECT_EQ(cst_docfile_jmdlo(id.c_str(), &v), 0);
  EXPECT_EQ(cst_docfile_screate(id.c_str()), 0);
  EXPECT_EQ(sys_obj_slotvalue_get(d, "doccoms"), nullptr);  // the creator appends
  double m[12];
  // The 12 values are the three rows of the unit rotation followed by three zeros.
  // `MatricesAndTheirUndo` shows the last three are the translation.
  ASSERT_EQ(cst_docfile_D12matrix_get(id.c_str(), m), 1);
  const double unit[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(m[i], unit[i]);
}

// Each row pairs a slot with its plain getter and setter and, where they exist, its twins. Rows
// with null twins only check the plain round trip.
TEST_F(DocComp, TextSlots) {
  using Get = const char *(*)(const char *);
  using Set = void (*)(const char *, const char *);
  using GetF = void (*)(const int *, const char *, const int *, char *);
  using SetF = void (*)(const int *, const char *, const int *, const char *);
  struct Row {
    const char *slot;
    Get get;
    Set set;
    GetF get_f;
    SetF set_f;
  } rows[] = {
      {"father", cst_docfile_document_get, cst_docfile_document_set, cst_docfile_document_get_f,
       cst_docfile_document_set_f},
      {"ID", cst_docfile_id, cst_docfile_id_set, cst_docfile_id_f, cst_docfile_id_set_f},
      {"FILENAME", cst_docfile_filename, cst_docfile_filename_set, nullptr, nullptr},
      {"DESCRIPTION", cst_docfile_desc, cst_docfile_desc_set, cst_docfile_desc_f,
       cst_docfile_desc_set_f},
      {"syntactical_format", cst_docfile_sformat, cst_docfile_sformat_set, nullptr, nullptr},
      {"EXTERNAL_LOCATION", cst_docfile_exlocation, cst_docfile_exlocation_set,
       cst_docfile_exlocation_f, cst_docfile_exlocation_set_f},
      {"PROJECT", cst_docfile_project, cst_docfile_project_set, cst_docfile_project_f,
       cst_docfile_project_set_f},
      {"DDNAME", cst_docfile_ddname, cst_docfile_ddname_set, cst_docfile_ddname_f,
       cst_docfile_ddname_set_f},
      {"DLNAME", cst_docfile_dlname, cst_docfile_dlname_set, cst_docfile_dlname_f,
       cst_docfile_dlname_set_f},
      {"DOCREL_ID", cst_docfile_georel_id, cst_docfile_georel_id_set, cst_docfile_georel_id_f,
       cst_docfile_georel_id_set_f},
      {"DOCREL_DESC", cst_docfile_georel_desc, cst_docfile_georel_desc_set,
       cst_docfile_georel_desc_f, cst_docfile_georel_desc_set_f},
      {"MATRIX", cst_docfile_matrix, cst_docfile_matrix_set, nullptr, nullptr},
  };
  std::string id = create();
  Field idf(10, id);
  for (const Row &r : rows) {
    r.set(id.c_str(), "plain");
    EXPECT_EQ(or_null(cst_docfile_get(id.c_str(), r.slot)), "plain") << r.slot;
    EXPECT_EQ(or_null(r.get(id.c_str())), "plain") << r.slot;
    if (!r.set_f) continue;
    Field in(12, "twin text");
    r.set_f(&idf.len, idf.in(), &in.len, in.in());
    EXPECT_EQ(or_null(r.get(id.c_str())), "twin text") << r.slot;
    // A 6-character output field gets only the first 6 characters of "twin text".
    Field out(6, "??????");
    r.get_f(&idf.len, idf.in(), &out.len, out.out());
    EXPECT_EQ(out.text(), "twin t") << r.slot;  // cut to the field
    // An id that names no component gives an all-blank field of the requested length.
    Field unknown(10, "99999"), blank(4, "????");
    r.get_f(&unknown.len, unknown.in(), &blank.len, blank.out());
    EXPECT_EQ(blank.text(), "    ") << r.slot;
  }
}

// The plain setters take (id, value) or (value, id) depending on the slot, so each row wraps its
// setter to one order. `missing` is what a getter gives when the slot or component is absent: 1
// for SWAP, -1 for colour, 0 otherwise.
TEST_F(DocComp, IntegerSlotsInBothArgumentOrders) {
  struct Row {
    const char *slot;
    std::function<void(const char *, int)> set;  // the plain setter, whatever its order
    std::function<int(const char *)> get;
    void (*set_f)(const int *, const char *, const int *);
    std::function<int(const int *, const char *)> get_f;
    int missing;
  } rows[] = {
      {"SWAP", [](const char *id, int v) { cst_docfile_swap_set(id, v); },
       [](const char *id) {
         int v = -9;
         cst_docfile_swap(id, &v);
         return v;
       },
       cst_docfile_swap_set_f,
       [](const int *l, const char *id) {
         int v = -9;
         cst_docfile_swap_f(l, id, &v);
         return v;
       },
       1},
      {"JMDLO", [](const char *id, int v) { cst_docfile_jmdlo_set(id, v); },
       [](const char *id) {
         int v = -9;
         cst_docfile_jmdlo(id, &v);
         return v;
       },
       cst_docfile_jmdlo_set_f,
       [](const int *l, const char *id) {
         int v = -9;
         cst_docfile_jmdlo_f(l, id, &v);
         return v;
       },
       0},
      {"JOBJ", [](const char *id, int v) { cst_docfile_jobj_set(id, v); },
       [](const char *id) {
         int v = -9;
         cst_docfile_jobj(id, &v);
         return v;
       },
       cst_docfile_jobj_set_f,
       [](const int *l, const char *id) {
         int v = -9;
         cst_docfile_jobj_f(l, id, &v);
         return v;
       },
       0},
      {"was_active", [](const char *id, int v) { cst_docfile_was_active_set(v, id); },
       [](const char *id) { return cst_docfile_was_active(id, nullptr); },
       cst_docfile_was_active_set_f,
       [](const int *l, const char *id) {
         int v = -9;
         cst_docfile_was_active_f(l, id, &v);
         return v;
       },
       0},
      {"color", [](const char *id, int v) { cst_docfile_color_set(v, id); },
       [](const char *id) { return cst_docfile_color(id, nullptr); }, cst_docfile_color_set_f,
       [](const int *l, const char *id) {
         int v = -9;
         cst_docfile_color_f(l, id, &v);
         return v;
       },
       -1},
      {"ACTIVE", [](const char *id, int v) { cst_docfile_set_active_set(v, id); },
       [](const char *id) { return cst_docfile_set_active(id, nullptr); },
       cst_docfile_set_active_set_f,
       [](const int *l, const char *id) {
         int v = -9;
         cst_docfile_set_active_f(l, id, &v);
         return v;
       },
       0},
      {"CHANGEABLE", [](const char *id, int v) { cst_docfile_changeable_set(id, v); },
       [](const char *id) { return cst_docfile_changeable(id, nullptr); },
       cst_docfile_changeable_set_f,
       [](const int *l, const char *id) {
         int v = -9;
         cst_docfile_changeable_f(l, id, &v);
         return v;
       },
       0},
      {"DRAW", [](const char *id, int v) { cst_docfile_draw_set(v, id); },
       [](const char *id) { return cst_docfile_draw(id, nullptr); }, cst_docfile_draw_set_f,
       [](const int *l, const char *id) {
         int v = -9;
         cst_docfile_draw_f(l, id, &v);
         return v;
       },
       0},
  };
  std::string id = create();
  Field idf(10, id), unknown(10, "99999");
  for (const Row &r : rows) {
    // Before any set, both the fresh component and the unknown id "99999" must give the row's
    // missing value.
    EXPECT_EQ(r.get(id.c_str()), r.missing) << r.slot;
    EXPECT_EQ(r.get_f(&unknown.len, unknown.in()), r.missing) << r.slot;
    r.set(id.c_str(), 1);
    // The plain setter stores the value as decimal text, so 1 becomes "1".
    EXPECT_EQ(or_null(cst_docfile_get(id.c_str(), r.slot)), "1") << r.slot;
    EXPECT_EQ(r.get_f(&idf.len, idf.in()), 1) << r.slot;
    int zero = 0;
    r.set_f(&idf.len, idf.in(), &zero);
    EXPECT_EQ(or_null(cst_docfile_get(id.c_str(), r.slot)), "0") << r.slot;
    EXPECT_EQ(r.get(id.c_str()), 0) << r.slot;
  }
  // Tested twins: 0 when the value is above 0.
  int v = 0, seven = 7;
  cst_docfile_jmdlo_set_f(&idf.len, idf.in(), &seven);
  EXPECT_EQ(cst_docfile_jmdlo_f(&idf.len, idf.in(), &v), 0);
  EXPECT_EQ(v, 7);
  cst_docfile_jmdlo_rm_f(&idf.len, idf.in());
  EXPECT_EQ(cst_docfile_jmdlo_f(&idf.len, idf.in(), &v), 1);
  cst_docfile_jobj_set(id.c_str(), 3);
  cst_docfile_jobj_rm_f(&idf.len, idf.in());
  EXPECT_EQ(cst_docfile_get(id.c_str(), "JOBJ"), nullptr);
  // OCCNUM has no setter here, so it is written on the storage object directly and read back
  // through its twin.
  sys_obj_slot_set(sys_objset_obj_get(cst_storage(), id.c_str()), "OCCNUM", "2");
  EXPECT_EQ(cst_docfile_occnum_f(&idf.len, idf.in(), &v), 0);
  EXPECT_EQ(v, 2);
  // The draw twin stores 0 or 1; the active twin "TRUE" for 1 or more.
  int five = 5, minus = -3;
  cst_docfile_draw_set_f(&idf.len, idf.in(), &five);
  EXPECT_STREQ(cst_docfile_get(id.c_str(), "DRAW"), "1");
  cst_docfile_draw_set_f(&idf.len, idf.in(), &minus);
  EXPECT_STREQ(cst_docfile_get(id.c_str(), "DRAW"), "0");
  // The plain setter stores "FALSE" for 5; only the twin applies the 1-or-more rule.
  cst_docfile_active_set(5, id.c_str());
  EXPECT_STREQ(cst_docfile_get(id.c_str(), "ISACTIVE"), "FALSE");
  cst_docfile_active_set_f(&idf.len, idf.in(), &five);
  EXPECT_STREQ(cst_docfile_get(id.c_str(), "ISACTIVE"), "TRUE");
  cst_docfile_active_f(&idf.len, idf.in(), &v);
  EXPECT_EQ(v, 1);
}

// The NO_DROP twin reads 0 before any mark. The twin setter stores "TRUE", and the plain predicate
// also accepts a lowercase "true" written directly.
TEST_F(DocComp, MarksAndPredicates) {
  std::string id = create();
  Field idf(10, id);
  int v = -1;
  cst_docfile_no_drop_f(&idf.len, idf.in(), &v);
  EXPECT_EQ(v, 0);
  cst_docfile_no_drop_set_f(&idf.len, idf.in());
  EXPECT_STREQ(cst_docfile_get(id.c_str(), "NO_DROP"), "TRUE");
  EXPECT_EQ(cst_docfile_no_drop(id.c_str()), 1);
  cst_docfile_no_drop_unset(id.c_str());
  EXPECT_EQ(cst_docfile_no_drop(id.c_str()), 0);
  cst_docfile_set(id.c_str(), "NO_DROP", "true");
  EXPECT_EQ(cst_docfile_no_drop(id.c_str()), 1);

  int two = 2;
  // A stored 2 reads back as 1 from the position-changed twin. For the s_qel and mirror-model
  // predicates, 2 gives 0 and only 1 gives 1.
  cst_docfile_pos_changed_set_f(&idf.len, idf.in(), &two);
  cst_docfile_pos_changed_f(&idf.len, idf.in(), &v);
  EXPECT_EQ(v, 1);
  cst_docfile_sqel_geo_set_f(&idf.len, idf.in(), &two);  // exactly 1 counts
  EXPECT_EQ(cst_docfile_act_in_sqel_f(&idf.len, idf.in()), 0);
  cst_docfile_sqel_geo_set(id.c_str(), 1);
  EXPECT_EQ(cst_docfile_act_in_sqel(id.c_str()), 1);
  cst_docfile_mirrormodel_set_f(&idf.len, idf.in(), &two);
  EXPECT_EQ(cst_docfile_mirrormodel_f(&idf.len, idf.in()), 0);
  cst_docfile_mirrormodel_set(id.c_str(), 1);
  EXPECT_EQ(cst_docfile_mirrormodel(id.c_str()), 1);
}

TEST_F(DocComp, SizesAndCreatingSystem) {
  std::string id = create();
  Field idf(10, id);
  int bytes = -1;
  // A new component has no size slot and returns 0.
  EXPECT_EQ(cst_docfile_indexsize(id.c_str(), &bytes), 0);
  struct {
    const char *units;
    int bytes;
  } sizes[] = {{"3", 512}, {"0", 128}, {"", 128}, {"2147483647", INT_MAX}};
  for (auto &s : sizes) {
    cst_docfile_set(id.c_str(), "MODEL_SIZE_INDEX", s.units);
    cst_docfile_set(id.c_str(), "MODEL_SIZE_DATA", s.units);
    cst_docfile_indexsize_f(&idf.len, idf.in(), &bytes);
    EXPECT_EQ(bytes, s.bytes) << s.units;
    EXPECT_EQ(cst_docfile_datasize(id.c_str(), nullptr), s.bytes) << s.units;
  }

  // The stored creating system drops the dots and a leading "V": "4.1.9" becomes "419". A long
  // version keeps only its last digits, "1.2.3.4.5.6" becoming "456". Null, empty and all-dot
  // input store "".
  struct {
    const char *version, *stored;
  } versions[] = {{"4.1.9", "419"}, {"V4R1.9", "4R19"}, {"42", "42"},          {"", ""},
                  {nullptr, ""},    {".....", ""},      {"1.2.3.4.5.6", "456"}};
  for (auto &c : versions) {
    // The second argument is not stored; only the version affects `creating_system`.
    cst_docfile_screate_set(id.c_str(), "ignored", c.version);
    EXPECT_EQ(or_null(cst_docfile_get(id.c_str(), "creating_system")), c.stored)
        << or_null(c.version);
  }
  Field ignored(3, "x"), version(10, "V4R1.9");
  cst_docfile_screate_set_f(&idf.len, idf.in(), &ignored.len, ignored.in(), &version.len,
                            version.in());
  EXPECT_STREQ(cst_docfile_get(id.c_str(), "creating_system"), "4R19");
  int sc = 0;
  cst_docfile_screate_f(&idf.len, idf.in(), &sc);
  EXPECT_EQ(sc, 4);  // read as its leading integer
}

// With project option "UNKNOWN" or empty, update writes the six given slots but leaves PROJECT
// empty and makes no MODEL_INFO record.
TEST_F(DocComp, UpdateTakesTheProjectOption) {
  std::string id = create();
  for (const char *project : {"UNKNOWN", ""}) {
    cst_conf_project_opt_set(project);
    cst_docfile_update(id.c_str(), "W1", "f.model", "Title", "CATIA", "/a/f.model", "4");
    EXPECT_STREQ(cst_docfile_project(id.c_str()), "");
    EXPECT_EQ(cst_docfile_get(id.c_str(), "MODEL_INFO"), nullptr) << project;
  }
  const char *expect[][2] = {{"ID", "W1"},
                             {"FILENAME", "f.model"},
                             {"DESCRIPTION", "Title"},
                             {"syntactical_format", "CATIA"},
                             {"EXTERNAL_LOCATION", "/a/f.model"},
                             {"creating_system", "4"}};
  for (auto &e : expect) EXPECT_EQ(or_null(cst_docfile_get(id.c_str(), e[0])), e[1]);
  // With a real project option, an update with all nulls empties ID and writes the project both to
  // the component and to its info record.
  cst_conf_project_opt_set("P-7");
  cst_docfile_update(id.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_STREQ(cst_docfile_id(id.c_str()), "");
  EXPECT_STREQ(cst_docfile_project(id.c_str()), "P-7");
  EXPECT_STREQ(cst_docfile_info_project(id.c_str()), "P-7");
}

// Removing a component deletes it from the store and takes its "{id}" entry out of the document's
// `doccoms`. A component not listed there is deleted all the same.
TEST_F(DocComp, RemoveTakesTheIdOutOfItsDocument) {
  sys_obj *d = doc("D", nullptr);
  std::string a = create("D"), b = create("D"), c = create("D");
  sys_obj_slot_set(d, "doccoms", ("{" + a + "} {" + b + "}").c_str());
  Field af(10, a);
  cst_docfile_remove_f(&af.len, af.in());
  EXPECT_EQ(or_null(sys_obj_slotvalue_get(d, "doccoms")), "{" + b + "}");
  EXPECT_FALSE(sys_objset_obj_exists(cst_storage(), a.c_str()));
  cst_docfile_remove(c.c_str());  // not listed: deleted all the same
  EXPECT_FALSE(sys_objset_obj_exists(cst_storage(), c.c_str()));
  EXPECT_EQ(or_null(sys_obj_slotvalue_get(d, "doccoms")), "{" + b + "}");

  // With debug option 46, removal prints the list it worked on. Taking out the last entry removes
  // the `doccoms` slot itself.
  cst_conf_debug_opt_set(46);
  std::string printed = kxtest::capture_stdout([&] { cst_docfile_remove(b.c_str()); });
  EXPECT_EQ(printed, "vCompList: {" + b + "}\n");
  EXPECT_EQ(sys_obj_slot_exists(d, "doccoms"), 0);  // emptied: no slot

  std::string e = create("D");
  Field ef(10, e);
  cst_docfile_delete_f(&ef.len, ef.in());
  EXPECT_FALSE(sys_objset_obj_exists(cst_storage(), e.c_str()));
}

// `matrix_backup_f` saves the identity before the 12-value set. `matrix_get_f` returns 0 and fills
// 12 values, with the last one the translation 30. `matrix_recover_f` brings the identity back.
TEST_F(DocComp, MatricesAndTheirUndo) {
  std::string id = create();
  Field idf(10, id);
  const double m12[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};
  cst_docfile_matrix_backup_f(&idf.len, idf.in());
  cst_docfile_d12matrix_set_f(&idf.len, idf.in(), m12);
  EXPECT_EQ(or_null(cst_docfile_matrix(id.c_str())), cst_matrix_text_d12(m12));
  double back[12] = {};
  EXPECT_EQ(cst_docfile_matrix_get_f(&idf.len, idf.in(), back), 0);
  EXPECT_EQ(back[11], 30);
  cst_docfile_matrix_recover_f(&idf.len, idf.in());
  EXPECT_STREQ(cst_docfile_matrix(id.c_str()), CST_COMMAT_IDENTITY);

  // The 16-value form is stored as the text `cst_matrix_text_d16` makes of it, and `E_matrix_set`
  // resets to identity.
  const double m16[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
  cst_docfile_matrix_set_f(&idf.len, idf.in(), m16);
  EXPECT_EQ(or_null(cst_docfile_matrix(id.c_str())), cst_matrix_text_d16(m16));
  cst_docfile_E_matrix_set(id.c_str());
  EXPECT_STREQ(cst_docfile_matrix(id.c_str()), CST_COMMAT_IDENTITY);

  // With OLD_MATRIX gone, recovery stores an empty matrix. `matrix_get_f` then returns 1, prints
  // an element-count error for 0 elements, and leaves the caller's array untouched.
  cst_docfile_set(id.c_str(), "OLD_MATRIX", nullptr);
  sys_obj_slot_rm(sys_objset_obj_get(cst_storage(), id.c_str()), "OLD_MATRIX");
  cst_docfile_matrix_recover(id.c_str());  // nothing saved: an empty matrix
  EXPECT_STREQ(cst_docfile_matrix(id.c_str()), "");
  for (double &v : back) v = 5;
  std::string printed = kxtest::capture_stdout(
      [&] { EXPECT_EQ(cst_docfile_matrix_get_f(&idf.len, idf.in(), back), 1); });
  EXPECT_EQ(printed, "FEHLER bei der Anzahl der Matrixelemente (0)\n");
  for (double v : back) EXPECT_EQ(v, 5);
}

TEST_F(DocComp, PlotFilesAndLinkedRecords) {
  std::string id = create();
  Field idf(10, id);
  // Plot files are appended in order, so three are counted.
  for (const char *p : {"31", "32"}) cst_docfile_plotfile_add(id.c_str(), p);
  Field p33(10, "33");
  cst_docfile_plotfile_add_f(&idf.len, idf.in(), &p33.len, p33.in());
  EXPECT_EQ(cst_docfile_plotfile_count_get_f(&idf.len, idf.in()), 3);
  struct {
    int index;
    const char *field;
  } gets[] = {{0, "31        "}, {-1, "33        "}, {3, "          "}};
  for (auto &g : gets) {
    Field out(10, "??");
    cst_docfile_plotfile_get_f(&idf.len, idf.in(), &g.index, &out.len, out.out());
    EXPECT_EQ(out.text(), g.field) << g.index;
  }
  char buf[CST_ID_BUFLEN] = "?";
  // Without MODEL_INFO the call returns 0 with an empty buffer. `info_get` takes the first braced
  // entry, "44".
  EXPECT_EQ(cst_docfile_model_info(id.c_str(), buf), 0);
  EXPECT_STREQ(buf, "");
  cst_docfile_set(id.c_str(), "MODEL_INFO", "{44} {45}");
  cst_docfile_info_get(id.c_str(), buf);
  EXPECT_STREQ(buf, "44");
  // The 10-character CUSTOM_INFO comes back cut to 9 characters.
  cst_docfile_set(id.c_str(), "CUSTOM_INFO", "1234567890");
  EXPECT_EQ(cst_docfile_custom_info(id.c_str(), buf), 1);
  EXPECT_STREQ(buf, "123456789");
}

TEST_F(DocComp, GroupWideSetters) {
  // a and b share group 5 through their JOBJ slot and the group's member list, while `alone` has
  // no group. A group setter called through any member reaches every member.
  std::string a = create(), b = create(), alone = create();
  for (const std::string &m : {a, b}) {
    cst_docfile_jobj_set(m.c_str(), 5);
    cst_jobj_jmdlo_append(5, m.c_str());
    cst_docfile_sqel_geo_set(m.c_str(), 1);
  }
  cst_docfile_sqel_geo_set(alone.c_str(), 1);
  Field af(10, a), text(8, "DL.X");
  cst_docfile_all_dlname_set_f(&af.len, af.in(), &text.len, text.in());
  cst_docfile_all_set(b.c_str(), "CHANGEABLE", "1");
  Field bf(10, b);
  cst_docfile_all_sqelgeounset_f(&bf.len, bf.in());
  for (const std::string &m : {a, b}) {
    EXPECT_STREQ(cst_docfile_dlname(m.c_str()), "DL.X");
    EXPECT_STREQ(cst_docfile_get(m.c_str(), "CHANGEABLE"), "1");
    EXPECT_EQ(cst_docfile_get(m.c_str(), "S_QEL_CHANGED_GEO"), nullptr);
  }
  // Without a group the component is a group of one.
  cst_docfile_all_dlname_set(alone.c_str(), "DL.Y");
  cst_docfile_all_set(alone.c_str(), "CHANGEABLE", "2");
  cst_docfile_all_sqelgeounset(alone.c_str());
  EXPECT_STREQ(cst_docfile_dlname(alone.c_str()), "DL.Y");
  EXPECT_STREQ(cst_docfile_get(alone.c_str(), "CHANGEABLE"), "2");
  EXPECT_EQ(cst_docfile_get(alone.c_str(), "S_QEL_CHANGED_GEO"), nullptr);
  EXPECT_EQ(cst_docfile_dlname(a.c_str()), std::string("DL.X"));
  EXPECT_EQ(cst_jobj_obj_exists(0), 0);  // no group 0 made on the way
}

// Getters on an unknown id give the missing values, and setters, removers and update called on it,
// or with a null id, must leave the store without any object.
TEST_F(DocComp, UnknownIdsGiveTheMissingValuesAndCreateNothing) {
  const char *none = "4711";
  Field f(10, none);
  int v = 99;
  EXPECT_EQ(cst_docfile_swap(none, &v), 1);
  EXPECT_EQ(cst_docfile_color(none, &v), -1);
  EXPECT_EQ(cst_docfile_jobj_f(&f.len, f.in(), &v), 1);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(cst_docfile_active(none), 0);
  EXPECT_EQ(cst_docfile_pos_changed(none), 0);
  EXPECT_EQ(cst_docfile_plotfile_count_get(none), 0);
  EXPECT_EQ(cst_docfile_indexsize(none, &v), 0);
  EXPECT_EQ(cst_docfile_id(none), nullptr);
  cst_docfile_id_set(none, "x");
  cst_docfile_swap_set(none, 3);
  cst_docfile_color_set(3, none);
  cst_docfile_D12matrix_set(none, nullptr);
  cst_docfile_plotfile_add(none, "1");
  cst_docfile_all_set(none, "x", "y");
  cst_docfile_all_dlname_set(none, "x");
  cst_docfile_remove(none);
  cst_docfile_update(none, "a", "b", "c", "d", "e", "f");
  cst_docfile_info_project_set(none, "P");
  cst_docfile_info_size_set(none, 1000, 300);
  cst_docfile_info_comment_slot(none);
  cst_docfile_set(nullptr, "ID", "x");
  EXPECT_EQ(objects(), 0);
}
