// The model information routines at their edges: number fields at the
// limits, figures that overflow, nesting that loops, odd options, CATIA
// failing at each call.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "dialogs/info/bbox.h"
#include "dialogs/info/info_record.h"
#include "dialogs/info/model_weight.h"
#include "dialogs/info/number_fields.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docfile_info.h"
#include "store/model_info.h"
#include "tests/support/model_info_fixture.h"

namespace {

// The eight-character fixed field turns to stars on overflow or infinity, and the exponent field
// keeps 23 characters for every value tried.
TEST(NumberFieldEdges, RoundingLimitsAndOddValues) {
  struct Case {
    double v;
    const char *f83;
  } fixed[] = {{9999.9994, "9999.999"}, {9999.99951, "********"}, {-999.999, "-999.999"},
               {-999.9996, "********"}, {0.0005, "   0.001"},  {1e99, "********"},
               {INFINITY, "********"},  {-INFINITY, "********"}, {5e-324, "   0.000"}};
  for (const Case &c : fixed) EXPECT_EQ(c.f83, number_field_f8_3(c.v)) << c.v;
  struct ECase {
    double v;
    const char *e;
  } exps[] = {{0.99999999999999999, " 0.1000000000000000E+01"},
              {1e99, " 0.1000000000000000+100"},
              {1e100, " 0.1000000000000000+101"},
              {1e-99, " 0.1000000000000000E-98"},
              {-DBL_MAX, "-0.1797693134862316+309"},
              {5e-324, " 0.4940656458412465-323"},
              {0.05, " 0.5000000000000000E-01"}};
  for (const ECase &c : exps) EXPECT_EQ(c.e, number_field_e23_16(c.v)) << c.v;
  for (double v : {double(NAN), double(INFINITY), -double(INFINITY), -0.0, DBL_MIN})
    EXPECT_EQ(23u, number_field_e23_16(v).size()) << v;
}

using EdgeTest = ModelInfoTest;

// The application whose descriptors the weight reading reads in these tests.
constexpr const char *kApp = "QWTAP001";

// Buffers sized for the fields rgewa fills: 8 for weight and thickness, 16 for the code, 72 for
// the name, 23 per coordinate, 35 for the message; result and answer start at 99, so a path that
// never writes them shows up.
struct Reading {
  char weight[8], thick[8], code[16], name[72], x[23], y[23], z[23], message[35];
  int result = 99, answer = 99;
  void run() {
    int selector = 1;
    // The message field is blank-filled first, since these fixed-length text fields carry no
    // terminator.
    std::memset(message, ' ', sizeof message);
    answer = rgewa(&selector, weight, thick, code, name, x, y, z, message, &result);
  }
};

// A point at 1, 2, 3 whose descriptor 17389 holds ints {1, 2}, doubles {2, 0, 3000} and a
// 12-character text, and whose descriptor 700 holds a text filling all 72 characters of the name
// field.
int part_point() {
  int e = catstand_element_add(0, "PT");
  catstand_element_values_set(e, {1, 2, 3});
  catstand_element_descriptor_set(e, kApp, 17389, {1, 2}, {}, {2, 0, 3000}, "W1W1W1W1CODE");
  catstand_element_descriptor_set(e, kApp, 700, {}, {}, {}, std::string(72, 'M').c_str());
  return e;
}

TEST_F(EdgeTest, ReadingFailsAtEachCatiaCall) {
  for (const char *routine :
       {"GUMSEL", "GUSINF", "GMAPPL", "GUSREA", "GMDRDV", "GIRMAT", "GMDRDL"}) {
    SCOPED_TRACE(routine);
    reset();
    catstand_applications_set({kApp});
    part_point();
    // Each failing routine must end in RGEWA_FAILED with the answer 1 rather than leaving the
    // preset 99.
    catstand_fail(routine, 77, -1);
    Reading r;
    r.run();
    EXPECT_EQ(RGEWA_FAILED, r.result);
    EXPECT_EQ(1, r.answer);
  }
}

// Even without coordinates the reading gives RGEWA_SUM and a zero x field; the weight is divided
// by 1000, so -2500 prints "  -2.500", while 1e12 becomes 1e9, too wide for eight characters, and
// prints stars like NaN.
TEST_F(EdgeTest, ReadingWeightsZeroNegativeHuge) {
  struct Case {
    double weight;
    const char *text;
  } cases[] = {{0, "   0.000"}, {-2500, "  -2.500"}, {1e12, "********"}, {NAN, "********"}};
  for (const Case &c : cases) {
    reset();
    catstand_applications_set({kApp});
    int e = catstand_element_add(0, "PT");
    catstand_element_values_set(e, {});  // no coordinates at all
    catstand_element_descriptor_set(e, kApp, 17398, {}, {}, {c.weight}, "");
    Reading r;
    r.run();
    EXPECT_EQ(RGEWA_SUM, r.result);
    EXPECT_EQ(c.text, std::string(r.weight, 8)) << c.weight;
    EXPECT_EQ(" 0.0000000000000000E+00", std::string(r.x, 23));
  }
}

// A component record whose custom attribute names and values are given as space-separated texts.
std::string component(const char *names, const char *values) {
  char id[64];
  cst_docfile_create("DOC1", id);
  cst_docfile_set(id, "CUSTOM_ATTRS", names);
  cst_docfile_set(id, "CUSTOM_VALS", values);
  return id;
}

std::string slot(const std::string &component_id, const char *name) {
  char record[64];
  cst_docfile_info_get(component_id.c_str(), record);
  const char *v = cst_model_info_get(record, name);
  return v ? v : "<none>";
}

// Two solids whose quantities and x coordinates overflow, cancel to a total of 0, or are no
// number; SOLCOG and SOLWEIGHT must then hold no "nan", whatever else they hold.
TEST_F(EdgeTest, WeightPerTypeWithExtremeFigures) {
  struct Case {
    const char *what;
    const char *mass;
    double q1, x1, q2, x2;
  } cases[] = {
      {"huge quantities", "1", 1e308, 10, 1e308, 0},
      {"a total back to 0", "1", 1, 10, -1, 0},
      {"huge coordinates", "1", 1, 1e308, 1, 1e308},
      {"a mass that is no number", "nan", 1, 10, 1, 0},
      {"an infinite mass", "inf", 1, 10, 1, 0},
      {"a quantity that is no number", "1", NAN, 10, 1, 0},
      {"an infinite quantity", "1", INFINITY, 10, -INFINITY, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    std::string id = component("VolumeMass", c.mass);
    int a = catstand_element_add(0, "SOL"), b = catstand_element_add(0, "SOL");
    catstand_element_mass_set(a, c.q1, c.x1, 0, 0);
    catstand_element_mass_set(b, c.q2, c.x2, 0, 0);
    info_modelweight_create(id.c_str());
    std::string cog = slot(id, "SOLCOG"), weight = slot(id, "SOLWEIGHT");
    EXPECT_EQ(std::string::npos, cog.find("nan")) << cog;
    EXPECT_EQ(std::string::npos, weight.find("nan")) << weight;
  }
}

// When a routine fails, the error mode must end at 1 and SOLWEIGHT must be either unset or zero,
// never a partial sum.
TEST_F(EdgeTest, WeightPerTypeCatiaFailures) {
  for (const char *routine : {"GUMSEL", "GUSPOP", "GSDIEL"}) {
    SCOPED_TRACE(routine);
    reset();
    std::string id = component("VolumeMass SurfaceMass", "2 3");
    catstand_element_mass_set(catstand_element_add(0, "SOL"), 1, 1, 1, 1);
    catstand_element_mass_set(catstand_element_add(0, "SUR"), 1, 1, 1, 1);
    catstand_fail(routine, 9, -1);
    info_modelweight_create(id.c_str());
    EXPECT_EQ(1, catstand_error_mode());
    std::string weight = slot(id, "SOLWEIGHT");
    EXPECT_TRUE(weight == "<none>" || weight == "0.000000e+00") << weight;
  }
}

struct Result {
  double lo[3], hi[3];
  int answer;
};

// bbox_f fills the lowest and highest corners, and its answer is kept beside them.
Result box() {
  Result r;
  r.answer = bbox_f(r.lo, r.hi);
  return r;
}

// A solid whose box runs from (x0, x0, x0) to (x1, x1, x1) on the given layer; workspace 0 puts it
// in the model, a detail id puts it into that detail.
int element(int workspace, double x0, double x1, int layer = 0) {
  int e = catstand_element_add(workspace, "SOL", layer);
  double lo[3] = {x0, x0, x0}, hi[3] = {x1, x1, x1};
  catstand_element_box_set(e, lo, hi);
  return e;
}

// A 3x3 identity followed by the translation (x, 0, 0), kept in one static array: each call
// overwrites the last, so the pointer must be used before shift is called again.
const double *shift(double x) {
  static double p[12];
  double v[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, x, 0, 0};
  std::copy(v, v + 12, p);
  return p;
}

// A and B place each other, so following the instances would never end by itself; the box must
// still start at A's 1, reach at least B's 4, stay finite, and leave the workspace at 0, while the
// empty detail adds nothing.
TEST_F(EdgeTest, BoxOfDetailsNestingThemselvesOrNothing) {
  int a = catstand_detail_add(), b = catstand_detail_add(), empty = catstand_detail_add();
  element(a, 1, 2);
  element(b, 3, 4);
  catstand_instance_add(a, b, shift(0));
  catstand_instance_add(b, a, shift(100));  // A in B in A
  catstand_instance_add(0, a, shift(0));
  catstand_instance_add(0, empty, shift(-50));
  Result r = box();
  EXPECT_EQ(1, r.lo[0]);
  EXPECT_LE(4, r.hi[0]);
  EXPECT_TRUE(std::isfinite(r.hi[0]));
  EXPECT_EQ(0, catstand_workspace());

  // A detail nested deep, its only elements at the bottom.
  reset();
  int below = catstand_detail_add();
  element(below, 1, 2);
  // 300 details each place the one below it shifted by 1 in x, so the element spanning 1 to 2
  // lands at 301 to 302 while y keeps its 1.
  for (int level = 0; level < 300; ++level) {
    int d = catstand_detail_add();
    catstand_instance_add(d, below, shift(1));
    below = d;
  }
  catstand_instance_add(0, below, shift(0));
  Result deep = box();
  EXPECT_DOUBLE_EQ(301, deep.lo[0]);
  EXPECT_DOUBLE_EQ(302, deep.hi[0]);
  EXPECT_DOUBLE_EQ(1, deep.lo[1]);
}

// Elements on layers 0, 3 and 5 with boxes 0-1, 3-4 and 5-6 show which layers each option picks
// up; options that pick up none give a box of zeros. The layer 7, the filter 11/12 and workspace 0
// set beforehand must be back afterwards.
TEST_F(EdgeTest, LayerListsOfOddSyntax) {
  struct Case {
    const char *option;
    double lo, hi;
  } cases[] = {{"{3 5}", 3, 4},  // one element: layer 3
               {" 3   5 ", 3, 6}, {"3 {5", 0, 0}, {"abc", 0, 1}, {"-1 -1", 0, 0}, {"{}", 0, 1},
               {"-3", 0, 6},       {"99999999999999999999", 0, 0}, {"-99999999999999999999", 0, 6}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option);
    reset();
    element(0, 0, 1, 0);
    element(0, 3, 4, 3);
    element(0, 5, 6, 5);
    catstand_layer_set(7);
    catstand_filter_set(11, 12);
    cst_conf_bbox_layer_opt_set(c.option);
    Result r = box();
    EXPECT_EQ(7, catstand_layer());
    EXPECT_EQ(11, catstand_filter());
    EXPECT_EQ(12, catstand_filter_definition());
    EXPECT_EQ(0, catstand_workspace());
    EXPECT_EQ(c.lo, r.lo[0]);
    EXPECT_EQ(c.hi, r.hi[0]);
  }
}

// Every routine the box walk calls fails in turn; the corners must stay finite and the error mode
// must end at 1.
TEST_F(EdgeTest, BoxCatiaFailures) {
  for (const char *routine : {"GUMSEL", "GUSPOP", "GCWBOX", "GIRWDI", "GICDET", "GICMAS",
                              "GIRCUR", "GIRFCU", "GIRCFL", "GICCLA", "GICFIL", "GIRUNI"}) {
    SCOPED_TRACE(routine);
    reset();
    cst_conf_bbox_layer_opt_set("0");
    catstand_layer_set(7);
    catstand_filter_set(11, 12);
    int d = catstand_detail_add();
    element(d, 1, 2);
    element(0, 3, 4);
    catstand_instance_add(0, d, shift(0));
    catstand_fail(routine, 9, -1);
    Result r = box();
    EXPECT_TRUE(std::isfinite(r.lo[0]));
    EXPECT_EQ(1, catstand_error_mode());
    // What could not be read is not "restored" over the user's own.
    if (std::strcmp(routine, "GICCLA") != 0) {
      EXPECT_EQ(7, catstand_layer());
    }
    if (std::strcmp(routine, "GICFIL") != 0) {
      EXPECT_EQ(11, catstand_filter());
      EXPECT_EQ(12, catstand_filter_definition());
    }
  }
}

// The whole file as bytes, empty when it cannot be opened.
std::string file_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Adds model 1 with the given title and makes it the active model.
void model(const char *title) {
  catstand_model_add(1, 1, 1);
  catstand_model_names_set(1, "DD1", title);
  catstand_active_set(1);
}

// Lines keep their six-character tag, one blank, the text and a trailing blank, whatever length
// CATIA reports, including 0 and a negative one.
TEST_F(EdgeTest, CommentLinesOfOddBytesAndLengths) {
  model("M");
  std::string exchange = catstand_directory("exchange");
  cst_conf_edbexmap_opt_set(exchange.c_str());
  char component[64];
  cst_docfile_create("DOC", component);
  cst_docfile_id_set(component, "C1");
  std::string seventy(70, 'y');
  catstand_comment_add("TAG001", seventy.c_str(), 70);
  catstand_comment_add("TAG002", "", 0);
  catstand_comment_add("TAG003", "ab", -5);  // the text's own length
  catstand_comment_add("TAG004", "a b", 3);
  info_comment_create(component);
  std::string text = file_text(exchange + "/C1.comment");
  EXPECT_EQ("TAG001 " + seventy + " \nTAG002  \nTAG003 ab \nTAG004 a b \n", text);
}

// Descriptor numbers 0 and -1, counts of 0 and a 200-character text meet each routine's failure;
// the error mode must end at 1.
TEST_F(EdgeTest, DescriptorCollectionFailsAtEachCatiaCall) {
  for (const char *routine : {"GMAPPS", "GUSINF", "GUSREA", "GUMSEL", "GMAPPL", "GMDRDL",
                              "GMDRDV", "GIRMAT", "GIRTEX"}) {
    SCOPED_TRACE(routine);
    reset();
    model("M");
    cst_conf_edb_opt_set("desc-info-application", "APP1");
    cst_conf_edb_opt_set("desc-info-elements", "pt");
    cst_conf_edb_opt_set("desc-info-descriptions", "{100 0 -1}");
    catstand_applications_set({"APP1"});
    int p = catstand_element_add(0, "PT");
    catstand_element_descriptor_set(p, "APP1", 100, {}, {}, {}, "");  // counts of 0
    catstand_element_descriptor_set(p, "APP1", 0, {1}, {}, {}, "");
    catstand_element_text_set(p, std::string(200, 't').c_str());
    catstand_fail(routine, 9, -1);
    char component[64];
    cst_docfile_create("DOC", component);
    info_by_comid_descr_set(component);
    EXPECT_EQ(1, catstand_error_mode());
  }
}


// With the exchange directory unset, nothing may be written at the root, the failure message names
// the path tried, and the component gets no record.
TEST_F(EdgeTest, CommentsWithoutAnExchangeDirectoryGoNowhere) {
  model("M");
  char component[64];
  cst_docfile_create("DOC", component);
  cst_docfile_id_set(component, "KX_NO_EXCHANGE_MAP");
  catstand_comment_add("TAG001", "x");
  ASSERT_EQ(nullptr, cst_conf_edbexmap_opt());
  info_comment_create(component);
  std::string stray = "/KX_NO_EXCHANGE_MAP.comment";
  bool written = std::ifstream(stray).good();
  std::remove(stray.c_str());
  EXPECT_FALSE(written);
  EXPECT_EQ("failed to open comment file <" + stray + ">", last_message());
  char record[64];
  cst_docfile_info_get(component, record);
  EXPECT_EQ("", std::string(record));
}

// The whole collection with one CATIA routine failing every time, and for
// a record id the store does not know.
TEST_F(EdgeTest, CollectionFailsAtEachCatiaCall) {
  // The empty name is the run without a failure; with every other routine failing, both the new
  // record and the unknown id must leave the workspace at 0.
  for (const char *routine :
       {"", "GUMSEL", "GUSINF", "GUSREA", "GUSPOP", "GMAPPL", "GMAPPS", "GMDRDL", "GMDRDV",
        "GIRMAT", "GIRTEX", "GCWBOX", "GIRWDI", "GICDET", "GICMAS", "GIRUNI", "GIBNBL",
        "GIBREA", "GIONAM", "GIISTP", "GUEACT"}) {
    SCOPED_TRACE(routine);
    reset();
    model("M");
    cst_conf_edbexmap_opt_set(catstand_directory("exchange").c_str());
    for (const char *on : {"smd-weight-support", "comment-support", "bbox-support"})
      cst_conf_edb_opt_set(on, "1");
    cst_conf_edb_opt_set("desc-info-application", "QWTAP001");
    cst_conf_edb_opt_set("desc-info-elements", "pt");
    cst_conf_edb_opt_set("desc-info-descriptions", "{17389 700}");
    catstand_applications_set({kApp});
    part_point();
    int d = catstand_detail_add();
    element(d, 1, 2);
    catstand_instance_add(0, d, shift(0));
    catstand_comment_add("TAG001", "a comment");
    if (*routine) catstand_fail(routine, 9, -1);
    char record[64];
    int len = 30, index = 128, data = 128;
    cst_model_info_create_f(&len, record);
    info(record, &index, &data);
    // An id the store never made, blank-padded to the usual 30 characters.
    std::string unknown = "NO SUCH RECORD" + std::string(16, ' ');
    info(unknown.c_str(), &index, &data);
    EXPECT_EQ(0, catstand_workspace());
  }
}

// Unbalanced, empty, duplicated, braced-empty and out-of-range attribute lists must give no "nan"
// or "inf" in the three slots; then the length-taking entry is called with a length over the
// 30-character field and with a negative one.
TEST_F(EdgeTest, MalformedCustomAttributes) {
  struct Case {
    const char *names, *values;
  } cases[] = {{"{VolumeMass", "{2"},  {"VolumeMass", ""},     {"VolumeMass VolumeMass", "0 2"},
               {"", ""},               {"VolumeMass", "{} 2"}, {"SurfaceMass", "1e400"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.names);
    reset();
    std::string id = component(c.names, c.values);
    catstand_element_mass_set(catstand_element_add(0, "SOL"), 1, 1, 1, 1);
    info_modelweight_create(id.c_str());
    for (const char *name : {"SOLWEIGHT", "SOLCOG", "SURWEIGHT"}) {
      std::string v = slot(id, name);
      EXPECT_EQ(std::string::npos, v.find("nan")) << name << v;
      EXPECT_EQ(std::string::npos, v.find("inf")) << name << v;
    }
  }
  int len = 1000;
  std::string field(30, 'Z');
  info_modelweight_create_f(&len, field.c_str());
  len = -5;
  info_modelweight_create_f(&len, field.c_str());
}

// A component still naming a record that was deleted under it gets a new
// one: the weights are not set into an id nothing holds.
TEST_F(EdgeTest, WeightsIntoARecordDeletedUnderTheComponent) {
  // After the first call the component names a record; once that record is deleted, the second
  // call must make a new one and write SOLWEIGHT there, reading "2.000000e+00" for the mass 2 and
  // the quantity 1.
  std::string id = component("VolumeMass", "2");
  catstand_element_mass_set(catstand_element_add(0, "SOL"), 1, 1, 1, 1);
  info_modelweight_create(id.c_str());
  char record[64];
  cst_docfile_info_get(id.c_str(), record);
  ASSERT_NE("", std::string(record));
  cst_model_info_delete(record);
  info_modelweight_create(id.c_str());
  EXPECT_EQ("2.000000e+00", slot(id, "SOLWEIGHT"));
}

// Without messages 80 to 85 installed, the line shows the reading's own text.
TEST_F(EdgeTest, ReadingTextsShownWithoutAMessageFile) {
  // Two weighed points make the reading end with message 81, whose own text "#QWTAP/SUM REQUESTED"
  // appears on the message line, and no SMD_CWEIGHT_DATA is written for that outcome.
  model("M");
  cst_conf_edb_opt_set("smd-weight-support", "1");
  catstand_applications_set({kApp});
  part_point();
  part_point();
  char record[64];
  int len = 30, index = 128, data = 128;
  cst_model_info_create_f(&len, record);
  info(record, &index, &data);
  EXPECT_EQ(81, edbglo.message_number);
  ASSERT_FALSE(catstand_message_line().empty());
  EXPECT_EQ("#QWTAP/SUM REQUESTED", catstand_message_line().back());
  std::string rid(record, std::string(record, 30).find(' '));
  EXPECT_EQ(nullptr, cst_model_info_get(rid.c_str(), "SMD_CWEIGHT_DATA"));
}

// The 20-digit number must not wrap to -1 and match the point's descriptor -1, so no slot appears.
TEST_F(EdgeTest, DescriptorNumberBeyondInt) {
  model("M");
  cst_conf_edb_opt_set("desc-info-application", "APP1");
  cst_conf_edb_opt_set("desc-info-elements", "pt");
  cst_conf_edb_opt_set("desc-info-descriptions", "{99999999999999999999}");
  catstand_applications_set({"APP1"});
  int p = catstand_element_add(0, "PT");
  catstand_element_descriptor_set(p, "APP1", -1, {1}, {}, {}, "");
  char component[64];
  cst_docfile_create("DOC", component);
  info_by_comid_descr_set(component);
  char record[64];
  cst_docfile_info_get(component, record);
  EXPECT_EQ(nullptr, cst_model_info_get(record, "PT_APP1_-1_INT_1"));
}

}  // namespace
