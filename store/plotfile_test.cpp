/*
 * Exercises the plot file records and the plot run record through the store. Each test builds its
 * records on the PlotRecords fixture, then reads them back through the plain getters, the dialog
 * twins or the raw slots of the store object. The plot file tests check how XVAL and YVAL are
 * printed, the joined-plot markers, the integer slots, and how twins trim and pad. The plot run
 * tests check that "PLOTINFO" is created and replaced, how its booleans are stored and how its id
 * list grows.
 */
#include "store/plotfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/obj.h"
#include "base/objset.h"
#include "store/dialog_field.h"
#include "store/docfile_test_util.h"
#include "store/plotinfo.h"
#include "store/storage.h"

using kxcomp::Field;
using kxcomp::or_null;

namespace {

class PlotRecords : public kxcomp::Store {
 protected:
  // Creates a fresh plot file record and returns its id as a string, so the id outlives the local
  // buffer.
  static std::string plotfile() {
    char id[CST_ID_BUFLEN];
    cst_plotfile_create(id);
    return id;
  }
  // Creates or replaces "PLOTINFO" with fixed texts and the update flag 1. Only the configuration
  // file varies, so a test can pass "" to see that slot left out.
  static void info(const char *conf = "plot.conf") {
    cst_plotinfo_create("M", "/map", "/sheet", "/plot", "p.plt", "attr", conf, "/cgm", "/tiff",
                        "HPGL", 1);
  }
};

}  // namespace

TEST_F(PlotRecords, PlotFileUpdateConcatClear) {
  std::string id = plotfile();
  const char *k = id.c_str();
  EXPECT_STREQ(cst_storage_type(k), "PlotFile");
  cst_plotfile_update(k, "D1", "V1", "DT1", "/plots/sheet1.plt", 420, 297);
  // 420 printed as "%23.16e" takes 22 characters, so the width of 23 adds one leading blank. YVAL
  // is printed with the same width.
  EXPECT_STREQ(cst_plotfile_get(k, "XVAL"), " 4.2000000000000000e+02");
  EXPECT_EQ(std::strlen(cst_plotfile_get(k, "YVAL")), 23u);
  EXPECT_EQ(std::stod(cst_plotfile_get(k, "XVAL")), 420.0);
  EXPECT_STREQ(cst_plotfile_exlocation_without_path(k), "sheet1.plt");

  cst_plotfile_concat(k);
  const char *all[][2] = {{"DRAFT", "ALLDRAFTS"},
                          {"VIEW", "ALLVIEWS"},
                          {"DETAIL", "ALLDETAILS"},
                          {"XVAL", "ALLXVALS"},
                          {"YVAL", "ALLYVALS"}};
  // After concat, each of the five slots holds its ALL marker in place of the sheet value.
  for (auto &s : all) EXPECT_EQ(or_null(cst_plotfile_get(k, s[0])), s[1]);
  cst_plotfile_clear(k);
  for (auto &s : all) EXPECT_EQ(cst_plotfile_get(k, s[0]), nullptr) << s[0];
  EXPECT_STREQ(cst_plotfile_filename(k), "/plots/sheet1.plt") << "the path stays";
}

TEST_F(PlotRecords, IntegerSlotsAndTheirArgumentOrder) {
  std::string id = plotfile();
  const char *k = id.c_str();
  EXPECT_EQ(cst_plotfile_master(k), 0);
  cst_plotfile_master_set(k);
  EXPECT_EQ(cst_plotfile_master(k), 1);
  EXPECT_EQ(cst_plotfile_created(k), 0);
  cst_plotfile_created_set(3, k);  // value first
  EXPECT_EQ(cst_plotfile_created(k), 3);

  // The id as a 10-character dialog field, the form the twins below take it in.
  Field f(10, id);
  int value = 0;
  cst_plotfile_created_set_f(&value, &f.len, f.in());  // value first in the twin too
  // The twin stores 0 over the earlier 3, while the master flag set above still reads 1 through
  // its own twin.
  EXPECT_EQ(cst_plotfile_created_f(&f.len, f.in()), 0);
  EXPECT_EQ(cst_plotfile_master_f(&f.len, f.in()), 1);
  double x = 1.5, y = -2;
  cst_plotfile_axis_set_f(&f.len, f.in(), &x, &y);
  // -2 printed with "%23.16e" fills all 23 characters, the sign included, so unlike 420 it has no
  // leading blank.
  EXPECT_STREQ(cst_plotfile_get(k, "YVAL"), "-2.0000000000000000e+00");

  // An id that names no object: nothing is made or changed.
  int before = objects();
  cst_plotfile_created_set(1, "999");
  cst_plotfile_master_set("999");
  EXPECT_EQ(cst_plotfile_created("999"), 0);
  // An unchanged object count shows that the setters created no record for the unknown id.
  EXPECT_EQ(objects(), before);
}

TEST_F(PlotRecords, TextSlotTwins) {
  Field out(10);
  cst_plotfile_create_f(&out.len, out.out());
  // The getter twin writes the new id blank-padded to the field's 10 characters, so the id is the
  // text up to the first blank.
  std::string id = out.text().substr(0, out.text().find(' '));
  EXPECT_STREQ(cst_storage_type(id.c_str()), "PlotFile");

  Field f(10, id), text(12, "  PDF  "), field(6, "xxxxxx");
  cst_plotfile_format_set_f(&f.len, f.in(), &text.len, text.in());
  EXPECT_STREQ(cst_plotfile_format(id.c_str()), "PDF") << "the setter twin trims both ends";
  cst_plotfile_format_f(&f.len, f.in(), &field.len, field.out());
  // Getter twins pad the value to the field length: three letters in a 6-character field leave
  // three blanks.
  EXPECT_EQ(field.text(), "PDF   ");
  cst_plotfile_view_f(&f.len, f.in(), &field.len, field.out());
  // VIEW was never set, so the twin blanks the whole field, overwriting the "xxxxxx" it started
  // with.
  EXPECT_EQ(field.text(), "      ");

  Field d(4, "D"), v(4, "V"), dt(4, "DT"), p(20, "/p/x.plt");
  double x = 1, y = 2;
  cst_plotfile_update_f(&f.len, f.in(), &d.len, d.in(), &v.len, v.in(), &dt.len, dt.in(), &p.len,
                        p.in(), &x, &y);
  EXPECT_STREQ(cst_plotfile_detail(id.c_str()), "DT");
  EXPECT_STREQ(cst_plotfile_filename(id.c_str()), "/p/x.plt");
}

TEST_F(PlotRecords, PlotInfoRecord) {
  EXPECT_EQ(cst_plotinfo_modnam(), nullptr);
  cst_plotinfo_model_ddname_set("MDD");  // no record: nothing made
  EXPECT_EQ(sys_objset_obj_exists(cst_storage(), "PLOTINFO"), 0);

  info("");
  EXPECT_EQ(cst_plotinfo_conffile(), nullptr) << "an empty configuration file is left out";
  Field blank(5, "xxxxx");
  cst_plotinfo_conffile_f(&blank.len, blank.out());
  EXPECT_EQ(blank.text(), "     ");

  info();  // replaces the record
  const sys_obj *obj = sys_objset_obj_get(cst_storage(), "PLOTINFO");
  const char *expect[][2] = {{"MODELNAME", "M"},
                             {"MAPPATH", "/map"},
                             {"SHEETPATH", "/sheet"},
                             {"PLOTPATH", "/plot"},
                             {"PLOTFILENAME", "p.plt"},
                             {"PLOTATTRFILE", "attr"},
                             {"PLOTCONFFILE", "plot.conf"},
                             {"CGMPATH", "/cgm"},
                             {"TIFFPATH", "/tiff"},
                             {"PLOTTYPE", "HPGL"},
                             {"DFUPDATE", "TRUE"}};
  for (auto &e : expect) EXPECT_EQ(or_null(sys_obj_slotvalue_get(obj, e[0])), e[1]) << e[0];
  // Ten texts plus DFUPDATE make 11 slots. PLOTCONFFILE is among them because the configuration
  // file is no longer empty.
  EXPECT_EQ(sys_obj_slot_count(obj), 11);
  EXPECT_EQ(cst_plotinfo_updatedf(), 1);
  EXPECT_STREQ(cst_plotinfo_cgmpath(), "/cgm");
  EXPECT_EQ(cst_plotinfo_frame(), nullptr);
  double x = 9, y = 9;
  // No plot run operation writes XVAL or YVAL, so both come back as 0.0 over the 9s put in first.
  cst_plotinfo_xyval(&x, &y);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);

  Field dd(8, "SDD");
  cst_plotinfo_sheet_ddname_set_f(&dd.len, dd.in());
  EXPECT_STREQ(cst_plotinfo_sheet_ddname(), "SDD");
}

TEST_F(PlotRecords, PlotInfoBooleansAndIdList) {
  info();
  const sys_obj *obj = sys_objset_obj_get(cst_storage(), "PLOTINFO");
  struct {
    int flag;
    const char *stored;
    int plain;  // the plain setter stores true for exactly 1
  } cases[] = {{0, "FALSE", 0}, {1, "TRUE", 1}, {5, "TRUE", 0}, {-1, "FALSE", 0}};
  for (auto &c : cases) {
    cst_plotinfo_plotfilecre_set_f(&c.flag);
    EXPECT_STREQ(sys_obj_slotvalue_get(obj, "MAKEPLFL"), c.stored) << c.flag;
    int read = -1;
    cst_plotinfo_plotfilecre_f(&read);
    EXPECT_EQ(read, c.stored[0] == 'T' ? 1 : 0);
    cst_plotinfo_plotinfile_ext_set(c.flag);
    EXPECT_EQ(cst_plotinfo_plotinfile_ext(), c.plain) << c.flag;
  }

  for (const char *id : {"P1", "P2", "P3"}) cst_plotinfo_plotid_add(id);
  EXPECT_EQ(cst_plotinfo_plotid_count_get_f(), 3);
  char buf[CST_ID_BUFLEN];
  cst_plotinfo_plotid_by_index(0, buf);
  EXPECT_STREQ(buf, "P1");
  // -1 picks the last element. An index past the end, such as 3 for three elements, gives the
  // empty string.
  cst_plotinfo_plotid_by_index(-1, buf);
  EXPECT_STREQ(buf, "P3");
  cst_plotinfo_plotid_by_index(3, buf);
  EXPECT_STREQ(buf, "");
  Field out(4), add(6, "P4");
  int index = 1;
  cst_plotinfo_plotid_by_index_f(&index, &out.len, out.out());
  // The twin writes the element blank-padded to the 4-character field.
  EXPECT_EQ(out.text(), "P2  ");
  cst_plotinfo_plotid_add_f(&add.len, add.in());
  EXPECT_STREQ(sys_obj_slotvalue_get(obj, "IDLIST"), "{P1} {P2} {P3} {P4}");
  Field longer(14, "P12345678901");  // a dialog id is cut to 9 characters
  cst_plotinfo_plotid_add_f(&longer.len, longer.in());
  // Only the first nine characters of the 12-character id are kept, and they are appended as one
  // more braced element.
  EXPECT_STREQ(sys_obj_slotvalue_get(obj, "IDLIST"), "{P1} {P2} {P3} {P4} {P12345678}");
}
