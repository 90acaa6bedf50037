// Weight and centre of gravity: the fixed-width number fields, the weight
// reading from the weight application's points, and the weight per element
// type from the component's specific masses.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "catbind/catia_routines.h"
#include "dialogs/info/bbox.h"
#include "dialogs/info/info_record.h"
#include "dialogs/info/model_weight.h"
#include "dialogs/info/number_fields.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_geometry.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docfile_info.h"
#include "store/model_info.h"
#include "tests/support/model_info_fixture.h"

namespace model_weight_test {

namespace {

// F8.3 right-justifies three decimals in 8 characters. 12345.678 needs 9 characters and NaN has no
// digits, so both show eight asterisks.
TEST(NumberFields, FixedAndExponentForms) {
  struct Case {
    double v;
    const char *f83;
  } fixed[] = {{0.5, "   0.500"},
               {1234.567, "1234.567"},
               {-2.5, "  -2.500"},
               {12345.678, "********"},
               {NAN, "********"}};
  for (const Case &c : fixed) EXPECT_EQ(c.f83, number_field_f8_3(c.v)) << c.v;
  struct ECase {
    double v;
    const char *e;
  } exps[] = {{12.5, " 0.1250000000000000E+02"},
              {0.0, " 0.0000000000000000E+00"},
              {-0.001, "-0.1000000000000000E-02"},
              {1.0 / 3.0, " 0.3333333333333333E+00"},
              {1e150, " 0.1000000000000000+151"}};
  // E23.16 writes a 0.d mantissa. With a three-digit exponent, as for 1e150, the exponent takes
  // the place of the E.
  for (const ECase &c : exps) EXPECT_EQ(c.e, number_field_e23_16(c.v)) << c.v;
}

// The outputs of one reading.
struct Reading {
  // The widths are those rgewa's header gives for each text.
  char weight[8], thick[8], code[16], name[72], x[23], y[23], z[23], message[35];
  // 99 is neither a result nor an answer, so a value rgewa never set shows up in the checks.
  int result = 99, answer = 99;
  // Dots mark the message as untouched, since rgewa writes it only for results -2 and -3.
  Reading() { std::memset(message, '.', sizeof message); }
  void run() {
    int selector = 1;
    answer = rgewa(&selector, weight, thick, code, name, x, y, z, message, &result);
  }
  // The fields carry no terminator, so they are read by their width.
  static std::string s(const char *f, size_t n) { return std::string(f, n); }
};

// Pads `t` with blanks to width n; this works only for texts no longer than n.
std::string pad(const std::string &t, size_t n) {
  return t + std::string(n - t.size(), ' ');
}

constexpr const char *kApp = "QWTAP001";

int point(double x, double y, double z) {
  int e = catstand_element_add(0, "PT");
  catstand_element_values_set(e, {x, y, z});
  return e;
}

// The sum descriptor holds the weight in doubles[0]. The point's X carries the position; Y and Z
// are 0.
void sum_point(double weight, double x) {
  int e = point(x, 0, 0);
  catstand_element_descriptor_set(e, kApp, 17398, {}, {}, {weight}, "");
}

// The doubles {thick, 0, weight} match the part descriptor's layout. The words put the code after
// an 8-byte first word. A material of 9 words gives "STEEL" plus 67 'S' for 72 characters; a count
// of 0 adds no material descriptor.
int part_point(double thick, double weight, int material_words = 9) {
  int e = point(1, 2, 3);
  catstand_element_descriptor_set(e, kApp, 17389, {1, 2}, {}, {thick, 0, weight},
                                  "WORD0001MATCODE1MATCODE2");
  if (material_words > 0)
    catstand_element_descriptor_set(
        e, kApp, 700, {}, {}, {},
        std::string(static_cast<size_t>(material_words) * 8, 'S').replace(0, 5, "STEEL").c_str());
  return e;
}

using RgewaTest = ModelInfoTest;

TEST_F(RgewaTest, ResultsAndTexts) {
  struct Case {
    const char *what;
    void (*setup)();
    int result, answer;
    const char *weight, *thick, *message;
  } cases[] = {
      {"one sum point, part points not looked at",
       [] {
         // One sum point decides the result, even though the two part points alone would give -3.
         sum_point(12500, 12.5);
         part_point(2, 3000);
         part_point(2, 3000);
       },
       1, 0, "  12.500", "-", ""},
      {"two sum points", [] { sum_point(1, 0), sum_point(2, 0), part_point(2, 3000); }, -2, 0, "",
       "", "MULTIPLE SUM NOT ALLOWED"},
      {"one part point", [] { part_point(2.5, 3000); }, 0, 0, "   3.000", "   2.500", ""},
      {"thickness 0.0001", [] { part_point(0.0001, 3000); }, 0, 0, "   3.000", "-", ""},
      {"two part points", [] { part_point(2, 1), part_point(2, 1); }, -3, 0, "", "",
       "#QWTAP/SUM REQUESTED"},
      {"no point", [] { catstand_element_add(0, "SOL"); }, -1, 0, "", "", ""},
      {"a point without weight data", [] { point(0, 0, 0); }, -1, 0, "", "", ""},
      {"material of 8 words", [] { part_point(2, 3000, 8); }, -4, 1, nullptr, nullptr, ""},
      {"application missing",
       [] {
         part_point(2, 3000);
         catstand_fail("GMAPPL", 77);
       },
       -4, 1, nullptr, nullptr, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The elements from earlier cases must go, since every case counts points.
    reset();
    catstand_applications_set({kApp});
    c.setup();
    Reading r;
    r.run();
    EXPECT_EQ(c.result, r.result);
    EXPECT_EQ(c.answer, r.answer);
    if (c.weight) {
      EXPECT_EQ(pad(c.weight, 8), Reading::s(r.weight, 8));
    }
    if (c.thick) {
      EXPECT_EQ(pad(c.thick, 8), Reading::s(r.thick, 8));
    }
    // An empty expected message means the dots must still be there.
    std::string message = *c.message ? pad(c.message, 35) : std::string(35, '.');
    EXPECT_EQ(message, Reading::s(r.message, 35));
  }
}

TEST_F(RgewaTest, PartPointFields) {
  catstand_applications_set({kApp});
  part_point(2.5, 3000);
  Reading r;
  r.run();
  ASSERT_EQ(0, r.result);
  // The code comes from bytes 8 to 23 of the part words, after "WORD0001".
  EXPECT_EQ("MATCODE1MATCODE2", Reading::s(r.code, 16));
  EXPECT_EQ(pad("STEEL" + std::string(67, 'S'), 72), Reading::s(r.name, 72));
  EXPECT_EQ(" 0.1000000000000000E+01", Reading::s(r.x, 23));
  EXPECT_EQ(" 0.3000000000000000E+01", Reading::s(r.z, 23));

  // Without a material descriptor: still a part, its name blank.
  reset();
  catstand_applications_set({kApp});
  // No material descriptor: reamat reports -1 and answers 0, so the part still counts.
  part_point(2.5, 3000, 0);
  Reading none;
  none.run();
  EXPECT_EQ(0, none.result);
  EXPECT_EQ(std::string(72, ' '), Reading::s(none.name, 72));
}

TEST_F(RgewaTest, DescriptorLargerThanTheRoomIsNotReadPastIt) {
  catstand_applications_set({kApp});
  int e = point(0, 0, 0);
  // The descriptor holds far more than the 2 ints, 2 singles, 8 doubles and 6 words the reading
  // has room for. doubles[2] = 5000 still shows as "   5.000".
  catstand_element_descriptor_set(e, kApp, 17389, std::vector<int>(30, 1),
                                  std::vector<float>(30, 1), std::vector<double>(40, 5000.0),
                                  std::string(40 * 8, 'W').c_str());
  Reading r;
  r.run();  // the sanitizer would report a write past the reading's room
  EXPECT_EQ(0, r.result);
  EXPECT_EQ("   5.000", Reading::s(r.weight, 8));
}

// A component with the customer attributes; its id.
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

// Sets the quantity and x coordinate of the element's centre that gsdiel reports; y and z are 0.
int solid(const char *type, double quantity, double x) {
  int e = catstand_element_add(0, type);
  catstand_element_mass_set(e, quantity, x, 0, 0);
  return e;
}

using WeightPerTypeTest = ModelInfoTest;

TEST_F(WeightPerTypeTest, TwoEqualSolidsMeetHalfWay) {
  // A surface mass of 0 does not count, so only SOL and VOL are weighed: (1 + 1) · 7.85 = 15.7,
  // centred at x = 5.
  std::string id = component("VolumeMass SurfaceMass", "7.85 0");
  solid("SOL", 1, 10);
  solid("SOL", 1, 0);
  info_modelweight_create(id.c_str());
  EXPECT_EQ("1.570000e+01", slot(id, "SOLWEIGHT"));
  EXPECT_EQ("{5.000000e+00} {0.000000e+00} {0.000000e+00}", slot(id, "SOLCOG"));
  EXPECT_EQ(1.0, catstand_surface_mass());  // 0 does not count: 1.0 goes to CATIA
  EXPECT_EQ("<none>", slot(id, "SURWEIGHT"));
}

TEST_F(WeightPerTypeTest, OnlySurfaceTypesThatHaveElements) {
  // Surface mass 2: SUR gives 3 · 2 = 6 and FAC gives 1 · 2 = 2. SOL is skipped because the volume
  // mass is 0, and SKI and POL have no elements.
  std::string id = component("VolumeMass SurfaceMass", "0 2");
  solid("SUR", 3, 1);
  solid("FAC", 1, 1);
  solid("SOL", 1, 1);
  info_modelweight_create(id.c_str());
  EXPECT_EQ("6.000000e+00", slot(id, "SURWEIGHT"));
  EXPECT_EQ("2.000000e+00", slot(id, "FACWEIGHT"));
  for (const char *none : {"SKIWEIGHT", "POLWEIGHT", "SOLWEIGHT", "VOLWEIGHT", "SOLCOG"})
    EXPECT_EQ("<none>", slot(id, none)) << none;
}

TEST_F(WeightPerTypeTest, BadFiguresGiveNoNanAndNoEndlessLoop) {
  std::string id = component("VolumeMass", "2");
  // Quantities of 0 keep the sum at 0, so the centre stays at the origin and the weight is 0.
  solid("SOL", 0, 10);
  solid("SOL", 0, 20);
  solid("VOL", 1, 4);
  solid("VOL", 1, 8);
  catstand_fail("GSDIEL", 9, 1);  // the first volume (VOL comes first) gives no figures
  info_modelweight_create(id.c_str());
  EXPECT_EQ("0.000000e+00", slot(id, "SOLWEIGHT"));
  EXPECT_EQ("{0.000000e+00} {0.000000e+00} {0.000000e+00}", slot(id, "SOLCOG"));
  // Only the second volume, quantity 1 at x=8, is counted: 1 · 2 = 2.
  EXPECT_EQ("2.000000e+00", slot(id, "VOLWEIGHT"));
  EXPECT_EQ("{8.000000e+00} {0.000000e+00} {0.000000e+00}", slot(id, "VOLCOG"));

  // A pop that fails without its end flag ends that type's loop.
  catstand_log_clear();
  // Every pop fails, so each weighed type stops at its first pop: VOL and SOL make 2 calls, and
  // VOL's weight is 0.
  catstand_fail("GUSPOP", 9, -1);
  info_modelweight_create(id.c_str());
  EXPECT_EQ("0.000000e+00", slot(id, "VOLWEIGHT"));
  EXPECT_EQ(2, catstand_call_count("GUSPOP"));
}

TEST_F(WeightPerTypeTest, NoMassOrCatiaRefusal) {
  // "abc" reads as 0 and 0 does not count, so neither mass counts and gicsma is never called.
  std::string id = component("VolumeMass SurfaceMass", "0 abc");
  solid("SOL", 1, 1);
  info_modelweight_create(id.c_str());
  EXPECT_EQ("Keine Gueltige Volume- oder SurfaceMass", last_message());
  EXPECT_EQ(0, catstand_call_count("GICSMA"));

  std::string other = component("VolumeMass", "1");
  // A gicsma failure ends the call before any type is weighed, so no slot is set.
  catstand_fail("GICSMA", 3);
  info_modelweight_create(other.c_str());
  EXPECT_EQ("gicsma returns with error", last_message());
  EXPECT_EQ("<none>", slot(other, "SOLWEIGHT"));
}

}  // namespace

// Weights and their reading at the edges: figures that overflow, CATIA
// failing at each call.
namespace {

using WeightEdges = ModelInfoTest;

// A part point with a material of 72 characters.
int coded_part_point() {
  int e = catstand_element_add(0, "PT");
  catstand_element_values_set(e, {1, 2, 3});
  // Twelve characters of words: the first word, then "CODE" starting at byte 8.
  catstand_element_descriptor_set(e, kApp, 17389, {1, 2}, {}, {2, 0, 3000}, "W1W1W1W1CODE");
  catstand_element_descriptor_set(e, kApp, 700, {}, {}, {}, std::string(72, 'M').c_str());
  return e;
}

// The active model with its title.
void model(const char *title) {
  catstand_model_add(1, 1, 1);
  catstand_model_names_set(1, "DD1", title);
  catstand_active_set(1);
}

TEST_F(WeightEdges, ReadingFailsAtEachCatiaCall) {
  for (const char *routine :
       {"GUMSEL", "GUSINF", "GMAPPL", "GUSREA", "GMDRDV", "GIRMAT", "GMDRDL"}) {
    SCOPED_TRACE(routine);
    reset();
    catstand_applications_set({kApp});
    coded_part_point();
    // Each routine in turn fails; every one must give RGEWA_FAILED with answer 1.
    catstand_fail(routine, 77, -1);
    Reading r;
    r.run();
    EXPECT_EQ(RGEWA_FAILED, r.result);
    EXPECT_EQ(1, r.answer);
  }
}

TEST_F(WeightEdges, ReadingWeightsZeroNegativeHuge) {
  struct Case {
    double weight;
    const char *text;
  } cases[] = {{0, "   0.000"}, {-2500, "  -2.500"}, {1e12, "********"}, {NAN, "********"}};
  for (const Case &c : cases) {
    reset();
    catstand_applications_set({kApp});
    int e = catstand_element_add(0, "PT");
    // With no coordinates, the zeroed room gives 0 for X.
    catstand_element_values_set(e, {});  // no coordinates at all
    catstand_element_descriptor_set(e, kApp, 17398, {}, {}, {c.weight}, "");
    Reading r;
    r.run();
    EXPECT_EQ(RGEWA_SUM, r.result);
    EXPECT_EQ(c.text, std::string(r.weight, 8)) << c.weight;
    EXPECT_EQ(" 0.0000000000000000E+00", std::string(r.x, 23));
  }
}

TEST_F(WeightEdges, WeightPerTypeWithExtremeFigures) {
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

TEST_F(WeightEdges, WeightPerTypeCatiaFailures) {
  for (const char *routine : {"GUMSEL", "GUSPOP", "GSDIEL"}) {
    SCOPED_TRACE(routine);
    reset();
    std::string id = component("VolumeMass SurfaceMass", "2 3");
    catstand_element_mass_set(catstand_element_add(0, "SOL"), 1, 1, 1, 1);
    catstand_element_mass_set(catstand_element_add(0, "SUR"), 1, 1, 1, 1);
    catstand_fail(routine, 9, -1);
    info_modelweight_create(id.c_str());
    // After each failure the error display must read 1 again.
    EXPECT_EQ(1, catstand_error_mode());
    std::string weight = slot(id, "SOLWEIGHT");
    EXPECT_TRUE(weight == "<none>" || weight == "0.000000e+00") << weight;
  }
}

// A component still naming a record that was deleted under it gets a new
// one: the weights are not set into an id nothing holds.
TEST_F(WeightEdges, WeightsIntoARecordDeletedUnderTheComponent) {
  // The second run must write into a fresh record rather than the deleted one.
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
TEST_F(WeightEdges, ReadingTextsShownWithoutAMessageFile) {
  model("M");
  cst_conf_edb_opt_set("smd-weight-support", "1");
  catstand_applications_set({kApp});
  coded_part_point();
  coded_part_point();
  char record[64];
  // Both fields are 30 characters wide; the index and data values are handed to `info` as they
  // stand.
  int len = 30, index = 128, data = 128;
  cst_model_info_create_f(&len, record);
  info(record, &index, &data);
  // Two part points give -3, and the message number is 84 + result, so 81 is next.
  EXPECT_EQ(81, edbglo.nextMsgNo);
  ASSERT_FALSE(catstand_message_line().empty());
  EXPECT_EQ("#QWTAP/SUM REQUESTED", catstand_message_line().back());
  // The record id is blank-padded to 30 characters, so it ends at the first blank.
  std::string rid(record, std::string(record, 30).find(' '));
  EXPECT_EQ(nullptr, cst_model_info_get(rid.c_str(), "SMD_CWEIGHT_DATA"));
}

TEST_F(WeightEdges, MalformedCustomAttributes) {
  struct Case {
    const char *names, *values;
  } cases[] = {
      {"{VolumeMass", "{2"},  {"VolumeMass", ""},      {"VolumeMass VolumeMass", "0 2"}, {"", ""},
      {"VolumeMass", "{} 2"}, {"SurfaceMass", "1e400"}};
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
  // Lengths above the 30-character field and below zero are passed only to check that the call
  // returns.
  int len = 1000;
  std::string field(30, 'Z');
  info_modelweight_create_f(&len, field.c_str());
  len = -5;
  info_modelweight_create_f(&len, field.c_str());
}

// CATIA refuses to switch its error display off around a selection: the
// display stays as it was, on or off, as nothing was switched.
TEST_F(WeightEdges, ARefusedSwitchOfTheErrorDisplayLeavesItAsItWas) {
  struct Call {
    const char *name;
    std::function<void()> run;
  };
  const Call calls[] = {
      {"srcele",
       [] {
         int selector = 1, stack = 0, count = 0, error = 0;
         srcele(&selector, std::string(70, '*').c_str(), &stack, &count, &error);
       }},
      {"info_modelweight_create",
       [] { info_modelweight_create(component("VolumeMass", "2").c_str()); }},
      {"bbox_f",
       [] {
         double lower[3], upper[3];
         bbox_f(lower, upper);
       }},
  };
  for (const Call &call : calls) {
    for (int display : {0, 1}) {
      SCOPED_TRACE(std::string(call.name) + ", display " + std::to_string(display));
      reset();
      catstand_element_mass_set(catstand_element_add(0, "SOL"), 1, 1, 1, 1);
      int previous = 0;
      gueact(&display, &previous);
      // The display is first set to `display`, then switching it fails, and each call must leave
      // it unchanged.
      catstand_fail("GUEACT", 4711, 1);
      call.run();
      EXPECT_EQ(display, catstand_error_mode());
    }
  }
}

}  // namespace

}  // namespace model_weight_test
