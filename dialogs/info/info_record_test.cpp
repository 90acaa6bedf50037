// The model information record: the collection for CREATE and SAVE AS, the
// comment file and the descriptor slots.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "dialogs/info/info_record.h"
#include "dialogs/info/number_fields.h"
#include "dialogs/module/dialog_state.h"
#include "standins/catia/catstand_geometry.h"
#include "standins/catia/catstand_models.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/docfile_info.h"
#include "store/model_info.h"
#include "tests/support/model_info_fixture.h"

namespace {

using InfoRecordTest = ModelInfoTest;

// Reads the file byte for byte, so the blanks and line ends the export writes are compared
// exactly; a file that cannot be opened yields an empty string.
std::string file_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string &path) {
  return std::ifstream(path).good();
}

std::string get(const char *record, const char *slot) {
  const char *v = cst_model_info_get(record, slot);
  return v ? v : "<none>";
}

// The active model with its title.
void model(const char *title) {
  catstand_model_add(1, 1, 1);
  catstand_model_names_set(1, "DD1", title);
  catstand_active_set(1);
}

TEST_F(InfoRecordTest, EveryOptionOnFillsEverySlot) {
  model("PART ONE");
  std::string exchange = catstand_directory("exchange");
  cst_conf_edbexmap_opt_set(exchange.c_str());
  for (const char *on : {"smd-weight-support", "comment-support", "bbox-support"})
    cst_conf_edb_opt_set(on, "1");
  cst_conf_edb_opt_set("desc-info-application", "qwtap001");
  cst_conf_edb_opt_set("desc-info-elements", "pt");
  cst_conf_edb_opt_set("desc-info-descriptions", "{17389}");
  catstand_applications_set({"QWTAP001"});
  int pt = catstand_element_add(0, "PT");
  catstand_element_values_set(pt, {12.5, 0, -0.001});
  catstand_element_descriptor_set(pt, "QWTAP001", 17389, {}, {}, {2, 0, 3000}, "");
  int sol = catstand_element_add(0, "SOL");
  double lo[3] = {1, 2, 3}, hi[3] = {4, 5, 6};
  catstand_element_box_set(sol, lo, hi);
  catstand_comment_add("TAG001", "a comment");

  // cst_model_info_create_f writes a blank-padded id of len characters with no terminator, so the
  // id is taken as exactly 30 bytes and cut at its first blank wherever a C string is needed.
  char record[64];
  int len = 30;
  cst_model_info_create_f(&len, record);
  std::string id(record, 30);
  // Sizes are stored divided by 128: 1280 / 128 gives "10" and 256 / 128 gives "2".
  int index = 1280, data = 256;
  info(id.c_str(), &index, &data);
  std::string rid = id.substr(0, id.find(' '));
  const char *r = rid.c_str();
  EXPECT_EQ("10", get(r, "MODEL_SIZE_INDEX"));
  EXPECT_EQ("2", get(r, "MODEL_SIZE_DATA"));
  EXPECT_EQ("   3.000", get(r, "SMD_CWEIGHT_DATA"));  // trailing blanks cut only
  // The point's descriptor values {2, 0, 3000} give the thickness 2 as "   2.000" and the weight
  // 3000 / 1000 as "   3.000", both in the eight-character fixed form.
  EXPECT_EQ("   2.000", get(r, "SMD_CTHICK_DATA"));
  EXPECT_EQ("-", get(r, "SMD_CSTOFF_DATA"));  // blank texts become "-"
  EXPECT_EQ("-", get(r, "SMD_LSTOFF_DATA"));
  // The centre of gravity comes from the point's values {12.5, 0, -0.001}, each in the
  // 23-character exponent form with a 16-digit mantissa below 1: 12.5 becomes 0.125 times 10 to
  // the 2, -0.001 becomes -0.1 times 10 to the -2.
  EXPECT_EQ(" 0.1250000000000000E+02", get(r, "SMD_COG_POINT_X"));
  EXPECT_EQ("-0.1000000000000000E-02", get(r, "SMD_COG_POINT_Z"));
  // A successful reading leaves 84 as the next message number, the failing one below leaves 80,
  // and GIISTP is called once per info call even when the reading fails, as the count of 2 shows.
  EXPECT_EQ(84, edbglo.nextMsgNo);
  EXPECT_EQ(1, catstand_call_count("GIISTP"));
  // The blank in the title "PART ONE" does not reach the file name as a blank; the expected path
  // carries the byte shown in its place.
  EXPECT_EQ(exchange + "/PART\xb1ONE.comment", get(r, "COMMENT"));
  EXPECT_EQ("TAG001 a comment \n", file_text(get(r, "COMMENT")));
  // The solid's box, lo {1, 2, 3} and hi {4, 5, 6}, puts the lowest x 1 into D3D_BEX1 and the
  // highest z 6 into D3D_BEZ2, in a lower-case exponent form.
  EXPECT_EQ(" 1.0000000000000000e+00", get(r, "D3D_BEX1"));
  EXPECT_EQ(" 6.0000000000000000e+00", get(r, "D3D_BEZ2"));
  // The option's lower-case "pt" and "qwtap001" still match the CATIA names "PT" and "QWTAP001";
  // the double values come as a list with one brace pair per value.
  EXPECT_EQ("{2.0000000000e+00} {0.0000000000e+00} {3.0000000000e+03}",
            get(r, "PT_QWTAP001_17389_DOUBLE_1"));

  // A failed reading writes no SMD slot but still shows its message.
  char other[64];
  cst_model_info_create_f(&len, other);
  catstand_fail("GMAPPL", 5);
  info(other, &index, &data);
  std::string oid(other, std::string(other, 30).find(' '));
  EXPECT_EQ("<none>", get(oid.c_str(), "SMD_CWEIGHT_DATA"));
  EXPECT_EQ(80, edbglo.nextMsgNo);
  EXPECT_EQ(2, catstand_call_count("GIISTP"));

  // bbox-support 2: no box.
  cst_conf_edb_opt_set("bbox-support", "2");
  char third[64];
  cst_model_info_create_f(&len, third);
  // Only bbox-support 1 or 3 writes the box, so with 2 D3D_BEX1 stays unset on this third record.
  info(third, &index, &data);
  EXPECT_EQ("<none>",
            get(std::string(third, std::string(third, 30).find(' ')).c_str(), "D3D_BEX1"));
}

TEST_F(InfoRecordTest, CommentFileOfAComponent) {
  model("M");
  std::string exchange = catstand_directory("exchange");
  cst_conf_edbexmap_opt_set(exchange.c_str());
  char component[64];
  // The export makes the component's record itself; without comment lines no record appears, as
  // the next test shows.
  cst_docfile_create("DOC", component);
  // The workbench id names the file; its blank and slash are each replaced by a byte, as the
  // expected path shows, so the slash opens no subdirectory.
  cst_docfile_id_set(component, "AB 12/3");
  catstand_comment_add("TAG001", "first");
  // CATIA reports 200 for a 70-character text, yet only the 70 characters reach the file.
  catstand_comment_add("TAG002", std::string(70, 'x').c_str(), 200);  // CATIA says 200
  info_comment_create(component);

  // The path is split into separate literals so each hex escape ends where intended: "\xb1"
  // followed directly by "12" would take the digits into the escape.
  std::string path = exchange +
                     "/AB\xb1"
                     "12\xb4"
                     "3.comment";
  EXPECT_EQ("TAG001 first \nTAG002 " + std::string(70, 'x') + " \n", file_text(path));
  char record[64];
  cst_docfile_info_get(component, record);
  EXPECT_EQ(path, get(record, "COMMENT"));

  // A second export replaces the file, whatever it held.
  std::ofstream(path) << std::string(500, 'z');
  info_comment_create(component);
  EXPECT_EQ("TAG001 first \nTAG002 " + std::string(70, 'x') + " \n", file_text(path));
}

TEST_F(InfoRecordTest, NoCommentsOrNoWayToWriteThem) {
  model("M");
  char component[64];
  cst_docfile_create("DOC", component);
  cst_docfile_id_set(component, "C1");
  std::string exchange = catstand_directory("exchange");
  cst_conf_edbexmap_opt_set(exchange.c_str());
  // Without comment lines the export only shows the Info message: it writes no file and makes no
  // record for the component.
  info_comment_create(component);
  EXPECT_EQ("No Comments in C1 \n", last_message());
  EXPECT_FALSE(exists(exchange + "/C1.comment"));
  char record[64];
  cst_docfile_info_get(component, record);
  EXPECT_EQ("", std::string(record));

  catstand_comment_add("TAG001", "x");
  // The exchange directory now names one that does not exist, so the open fails; the message gives
  // the full path, and the component's record stays empty.
  cst_conf_edbexmap_opt_set((exchange + "/missing").c_str());
  info_comment_create(component);
  EXPECT_EQ("failed to open comment file <" + exchange + "/missing/C1.comment>", last_message());
  cst_docfile_info_get(component, record);
  EXPECT_EQ("", std::string(record));
}

TEST_F(InfoRecordTest, DescriptorsNumberedOverApplicationsAndElements) {
  model("M");
  // Applications are matched without regard to case; APP3, which CATIA lacks, and OTHER, which the
  // option lacks, produce no slot.
  cst_conf_edb_opt_set("desc-info-application", "APP1 app2 APP3");
  cst_conf_edb_opt_set("desc-info-elements", "pt LN");
  // Each braced list belongs to the element at the same place: pt takes 100 and 200, LN takes 300.
  cst_conf_edb_opt_set("desc-info-descriptions", "{100 200} {300}");
  catstand_applications_set({"APP2", "OTHER", "APP1"});
  int p1 = catstand_element_add(0, "PT"), p2 = catstand_element_add(0, "PT");
  int ln = catstand_element_add(0, "LN");
  catstand_element_descriptor_set(p1, "APP2", 100, {1}, {}, {}, "");
  catstand_element_descriptor_set(p2, "APP2", 100, {2}, {}, {}, "");
  catstand_element_descriptor_set(p1, "APP1", 100, {3}, {}, {}, "");
  // The braces and the double quote become blanks and the text is wrapped as "{...}" with a blank
  // before the closing brace, so "a{b\"c}d" reads "{a b c d }".
  catstand_element_descriptor_set(p2, "APP1", 200, {}, {}, {}, "a{b\"c}d");
  catstand_element_descriptor_set(ln, "APP1", 300, {}, {2.5f}, {}, "");
  // The element's text lands in a TXT slot beside the FLOAT slot of the same descriptor.
  catstand_element_text_set(ln, "LINE TEXT");

  char component[64];
  cst_docfile_create("DOC", component);
  info_by_comid_descr_set(component);
  char record[64];
  cst_docfile_info_get(component, record);
  // The count runs per element name and descriptor number across applications in CATIA's order: p1
  // and p2 under APP2 take 1 and 2, p1 under APP1 then takes 3, while descriptor 200 starts its
  // own count at 1.
  EXPECT_EQ("{1}", get(record, "PT_APP2_100_INT_1"));
  EXPECT_EQ("{2}", get(record, "PT_APP2_100_INT_2"));
  EXPECT_EQ("{3}", get(record, "PT_APP1_100_INT_3"));  // the count runs on over applications
  EXPECT_EQ("{a b c d }", get(record, "PT_APP1_200_CHAR_1"));
  EXPECT_EQ("{2.5000000000e+00}", get(record, "LN_APP1_300_FLOAT_1"));
  EXPECT_EQ("LINE TEXT", get(record, "LN_APP1_300_TXT_1"));
  EXPECT_EQ("<none>", get(record, "PT_OTHER_100_INT_1"));

  // Lists of unequal length: nothing.
  char other[64];
  cst_docfile_create("DOC2", other);
  // Two element names against one list: the mismatch writes no descriptor slot at all.
  cst_conf_edb_opt_set("desc-info-descriptions", "{100}");
  info_by_comid_descr_set(other);
  cst_docfile_info_get(other, record);
  EXPECT_EQ("<none>", get(record, "PT_APP2_100_INT_1"));
}

TEST_F(InfoRecordTest, TwentyFiveDescriptorNumbers) {
  model("M");
  std::string numbers;
  // Builds "1 2 ... 25 " so a single list holds 25 descriptor numbers.
  for (int i = 1; i <= 25; ++i) numbers += std::to_string(i) + " ";
  cst_conf_edb_opt_set("desc-info-application", "APP1");
  cst_conf_edb_opt_set("desc-info-elements", "pt");
  cst_conf_edb_opt_set("desc-info-descriptions", ("{" + numbers + "}").c_str());
  catstand_applications_set({"APP1"});
  // Each of two points carries descriptors 25 and 21 with the value k, so the second point's slots
  // end in _2 and hold {1}.
  for (int k = 0; k < 2; ++k) {
    int p = catstand_element_add(0, "PT");
    catstand_element_descriptor_set(p, "APP1", 25, {k}, {}, {}, "");
    catstand_element_descriptor_set(p, "APP1", 21, {k}, {}, {}, "");
  }
  char component[64];
  cst_docfile_create("DOC", component);
  info_by_comid_descr_set(component);
  char record[64];
  cst_docfile_info_get(component, record);
  // The last number of the long list is reached as well as one inside it.
  EXPECT_EQ("{1}", get(record, "PT_APP1_25_INT_2"));
  EXPECT_EQ("{1}", get(record, "PT_APP1_21_INT_2"));
}

}  // namespace

// Number fields at their limits, comment lines and descriptors of odd
// bytes, CATIA failing at each call.
namespace {

using InfoRecordEdges = ModelInfoTest;

// Values that round to more than eight characters become stars: 9999.99951 would round to
// 10000.000 and -999.9996 to -1000.000, nine characters each, while 9999.9994 still fits as
// "9999.999".
TEST(NumberFieldEdges, RoundingLimitsAndOddValues) {
  struct Case {
    double v;
    const char *f83;
  } fixed[] = {{9999.9994, "9999.999"}, {9999.99951, "********"}, {-999.999, "-999.999"},
               {-999.9996, "********"}, {0.0005, "   0.001"},     {1e99, "********"},
               {INFINITY, "********"},  {-INFINITY, "********"},  {5e-324, "   0.000"}};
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
  // A three-digit exponent takes the place of the letter E: 1e99 is 0.1 times 10 to the 100 and
  // prints "+100"; 0.99999999999999999 is already the double 1.0, so it reads 0.1 times 10 to the
  // 1.
  for (const ECase &c : exps) EXPECT_EQ(c.e, number_field_e23_16(c.v)) << c.v;
  // NaN, infinities, negative zero and the smallest normal double must still yield exactly 23
  // characters.
  for (double v : {double(NAN), double(INFINITY), -double(INFINITY), -0.0, DBL_MIN})
    EXPECT_EQ(23u, number_field_e23_16(v).size()) << v;
}

TEST_F(InfoRecordEdges, CommentLinesOfOddBytesAndLengths) {
  model("M");
  std::string exchange = catstand_directory("exchange");
  cst_conf_edbexmap_opt_set(exchange.c_str());
  char component[64];
  cst_docfile_create("DOC", component);
  cst_docfile_id_set(component, "C1");
  std::string seventy(70, 'y');
  // A length of 70 keeps the whole text, a length of 0 gives an empty text with both surrounding
  // blanks kept, and the inner blank of "a b" survives.
  catstand_comment_add("TAG001", seventy.c_str(), 70);
  catstand_comment_add("TAG002", "", 0);
  catstand_comment_add("TAG003", "ab", -5);  // the text's own length
  catstand_comment_add("TAG004", "a b", 3);
  info_comment_create(component);
  std::string text = file_text(exchange + "/C1.comment");
  EXPECT_EQ("TAG001 " + seventy + " \nTAG002  \nTAG003 ab \nTAG004 a b \n", text);
}

// For each routine a failure is armed in turn, and the descriptor collection must end with
// catstand_error_mode() at 1 whether it stops early or not.
TEST_F(InfoRecordEdges, DescriptorCollectionFailsAtEachCatiaCall) {
  for (const char *routine :
       {"GMAPPS", "GUSINF", "GUSREA", "GUMSEL", "GMAPPL", "GMDRDL", "GMDRDV", "GIRMAT", "GIRTEX"}) {
    SCOPED_TRACE(routine);
    reset();
    model("M");
    cst_conf_edb_opt_set("desc-info-application", "APP1");
    cst_conf_edb_opt_set("desc-info-elements", "pt");
    // The list also holds 0 and -1, descriptor 100 has counts of 0, and the text is 200 characters
    // long, so these cases meet each failure too.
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

TEST_F(InfoRecordEdges, CommentsWithoutAnExchangeDirectoryGoNowhere) {
  model("M");
  char component[64];
  cst_docfile_create("DOC", component);
  cst_docfile_id_set(component, "KX_NO_EXCHANGE_MAP");
  catstand_comment_add("TAG001", "x");
  // With no exchange directory the path would start at the root; any such file is checked for and
  // removed, so a run leaves none behind.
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
TEST_F(InfoRecordEdges, CollectionFailsAtEachCatiaCall) {
  // The empty name runs without a failure; each other name makes that routine fail, and after both
  // the known and the unknown record the workspace must be back at 0.
  for (const char *routine :
       {"",       "GUMSEL", "GUSINF", "GUSREA", "GUSPOP", "GMAPPL", "GMAPPS",
        "GMDRDL", "GMDRDV", "GIRMAT", "GIRTEX", "GCWBOX", "GIRWDI", "GICDET",
        "GICMAS", "GIRUNI", "GIBNBL", "GIBREA", "GIONAM", "GIISTP", "GUEACT"}) {
    SCOPED_TRACE(routine);
    reset();
    model("M");
    cst_conf_edbexmap_opt_set(catstand_directory("exchange").c_str());
    for (const char *on : {"smd-weight-support", "comment-support", "bbox-support"})
      cst_conf_edb_opt_set(on, "1");
    cst_conf_edb_opt_set("desc-info-application", "QWTAP001");
    cst_conf_edb_opt_set("desc-info-elements", "pt");
    cst_conf_edb_opt_set("desc-info-descriptions", "{17389 700}");
    // A weighed point, and a detail with a solid placed once.
    catstand_applications_set({"QWTAP001"});
    int e = catstand_element_add(0, "PT");
    catstand_element_values_set(e, {1, 2, 3});
    catstand_element_descriptor_set(e, "QWTAP001", 17389, {1, 2}, {}, {2, 0, 3000}, "W1W1W1W1CODE");
    catstand_element_descriptor_set(e, "QWTAP001", 700, {}, {}, {}, std::string(72, 'M').c_str());
    int d = catstand_detail_add();
    double lo[3] = {1, 1, 1}, hi[3] = {2, 2, 2};
    catstand_element_box_set(catstand_element_add(d, "SOL", 0), lo, hi);
    const double in_place[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    catstand_instance_add(0, d, in_place);
    catstand_comment_add("TAG001", "a comment");
    if (*routine) catstand_fail(routine, 9, -1);
    char record[64];
    int len = 30, index = 128, data = 128;
    cst_model_info_create_f(&len, record);
    info(record, &index, &data);
    // The unknown id is blank-padded to 30 characters like the store's own ids.
    std::string unknown = "NO SUCH RECORD" + std::string(16, ' ');
    info(unknown.c_str(), &index, &data);
    EXPECT_EQ(0, catstand_workspace());
  }
}

TEST_F(InfoRecordEdges, DescriptorNumberBeyondInt) {
  model("M");
  cst_conf_edb_opt_set("desc-info-application", "APP1");
  cst_conf_edb_opt_set("desc-info-elements", "pt");
  // A number beyond int range must not wrap into a value that matches a descriptor such as -1.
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
