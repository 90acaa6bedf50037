// The stand-in's dialog objects, messages and stacks, through the binding
// stubs as the module reaches them.
#include "standins/catia/catstand_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catbind/catbind_state.h"
#include "catbind/catia_dialog.h"
#include "catbind/catia_routines.h"
#include "standins/catia/catstand.h"
#include "standins/catia/catstand_session_fixture.h"

namespace {

class Dialog : public kxtest::CatiaSession {};

// A name field of 8.
std::string f8(const std::string &s) {
  return s + std::string(8 - s.size(), ' ');
}

int id_of(const char *name) {
  int id = 0, error = 0;
  EXPECT_EQ(0, gmiqid(f8(name).c_str(), &id, &error)) << name;
  return id;
}

void add_line(int id, const std::string &text) {
  int one = 1, len = static_cast<int>(text.size()), error = 0;
  EXPECT_EQ(0, gmokch(&id, &one, &len, text.c_str(), &error));
}

std::string read_choice(int id, int *index) {
  int one = 1, error = 0;
  std::string text(80, '?');
  EXPECT_EQ(0, gmikch(&id, &one, index, text.data(), &error));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST_F(Dialog, PanelTreeAttributesAndRecreation) {
  hmkmot();
  EXPECT_EQ(1, catstand_dialog_started());
  catstand_dialog_declare("PANEL", "");
  int error = 0, exists = -1;
  // A declared name resolves before it is created; an unknown one fails.
  int panel = id_of("PANEL");
  int id = 0;
  EXPECT_EQ(1, gmiqid(f8("NOSUCH").c_str(), &id, &error));
  EXPECT_EQ(CATSTAND_ERR_NO_OBJECT_NAME, error);
  hmkqee(f8("PANEL").c_str(), &exists, &error);
  EXPECT_EQ(0, exists);

  std::string title = "Preferences";
  int len = static_cast<int>(title.size());
  EXPECT_EQ(0, gmopro(&panel, (title + "   ").c_str(), &len, &error));
  EXPECT_EQ(0, hmkcre(f8("").c_str(), f8("SESSION").c_str(), f8("SESSION").c_str(), &error));
  EXPECT_EQ(0, hmkcre(f8("SESSION").c_str(), f8("PANEL").c_str(), f8("PANEL").c_str(), &error));
  int zero = 0, one = 1, width = 170;
  hmkati(f8("DSPDIR").c_str(), &zero, &error);
  hmkatt(f8("FRSTLINE").c_str(), (f8("FRSTLINE") + std::string(162, ' ')).c_str(), &width, &error);
  hmkobv(f8("PANEL").c_str(), &one, &error);
  // Created again (the panel is built anew on every command): tolerated, the
  // object stays where it was.
  EXPECT_EQ(0, hmkcre(f8("").c_str(), f8("OTHER").c_str(), f8("PANEL").c_str(), &error));
  EXPECT_EQ(0, error);
  hmkqee(f8("PANEL").c_str(), &exists, &error);
  EXPECT_EQ(1, exists);

  const catstand_object *o = catstand_dialog_object("PANEL");
  ASSERT_NE(nullptr, o);
  EXPECT_EQ(panel, o->id);
  EXPECT_EQ("PANEL", o->type);
  EXPECT_EQ(catstand_dialog_object("SESSION")->id, o->parent);
  EXPECT_EQ("Preferences", o->title);
  EXPECT_EQ(0, o->ints.at("DSPDIR"));
  EXPECT_EQ("FRSTLINE", o->texts.at("FRSTLINE"));
  EXPECT_EQ(1, o->visible);
  char name[8];
  gminam(&panel, name, &error);
  EXPECT_EQ(f8("PANEL"), std::string(name, 8));

  // A parent CATIA does not know.
  EXPECT_EQ(1, hmkcre(f8("NOSUCH").c_str(), f8("LIST").c_str(), f8("X").c_str(), &error));
  EXPECT_EQ(CATSTAND_ERR_NO_OBJECT_NAME, error);
}

TEST_F(Dialog, ListsSwitchesAndTheIndexColumn) {
  catstand_dialog_declare("SELECTED", "LIST");
  catstand_dialog_declare("STOIDLST", "LIST");
  catstand_dialog_declare("WPTYPE", "SWITCH");
  int error = 0, sel = id_of("SELECTED"), ids = id_of("STOIDLST"), sw = id_of("WPTYPE");
  int len = 80;
  hmkcre(f8("").c_str(), f8("LIST").c_str(), f8("SELECTED").c_str(), &error);
  hmkatt(f8("INDEX").c_str(), (f8("STOIDLST") + std::string(72, ' ')).c_str(), &len, &error);
  for (const char *row : {"row one", "row two", "row three"}) add_line(sel, row);
  for (const char *key : {"C1", "C2", "C3"}) add_line(ids, key);

  // On a switch gmokch selects the choice; on a list it adds a line.
  add_line(sw, "WORKPL");
  EXPECT_EQ("WORKPL", catstand_dialog_object("WPTYPE")->choice);
  EXPECT_TRUE(catstand_dialog_object("WPTYPE")->lines.empty());

  int pointer = -1, lines = -1, index = -1;
  gmiptr(&sel, &pointer, &lines, &error);
  EXPECT_EQ(0, pointer);
  EXPECT_EQ(3, lines);
  catstand_dialog_select("SELECTED", 2, 1);
  struct Row {
    int line, selected;
    const char *index_column;
  } rows[] = {{1, 0, "C1"}, {2, 1, "C2"}, {3, 0, "C3"}};
  for (const Row &r : rows) {
    int v = -1;
    EXPECT_EQ(0, gmoptr(&sel, &r.line, &error));
    gmiqva(&sel, &v, &error);
    EXPECT_EQ(r.selected, v) << r.line;
    EXPECT_EQ(r.index_column, read_choice(sel, &index));
    EXPECT_EQ(r.line, index);
  }
  // Without INDEX a list gives its own line.
  int two = 2;
  gmoptr(&ids, &two, &error);
  EXPECT_EQ("C2", read_choice(ids, &index));
  int four = 4;
  EXPECT_EQ(1, gmoptr(&sel, &four, &error));
  EXPECT_EQ(CATSTAND_ERR_NO_LINE, error);

  // Emptying the list takes its own lines and marks; the key column's rows
  // stay until that is emptied too.
  EXPECT_EQ(0, gmoral(&sel, &error));
  gmiptr(&sel, &pointer, &lines, &error);
  EXPECT_EQ(3, lines);
  int v = -1;
  gmiqva(&sel, &v, &error);
  EXPECT_EQ(0, v);
  EXPECT_EQ(0, gmoral(&ids, &error));
  gmiptr(&sel, &pointer, &lines, &error);
  EXPECT_EQ(0, lines);
}

// The model and part lists: the panel fills a column and the key column,
// the list object itself holds no line; the user marks rows and types a
// filter.
TEST_F(Dialog, ListRowsComeFromTheKeyColumnAndFieldsHoldTypedText) {
  for (const char *n : {"SELECTED", "MULTISEL"}) catstand_dialog_declare(n, "LIST");
  int error = 0, len = 80, one = 1;
  hmkcre(f8("").c_str(), f8("VALUE").c_str(), f8("SEARCH").c_str(), &error);
  for (const char *list : {"SELECTED", "MULTISEL"}) {
    hmkcre(f8("").c_str(), f8("LIST").c_str(), f8(list).c_str(), &error);
    hmkatt(f8("INDEX").c_str(), (f8("STOIDLST") + std::string(72, ' ')).c_str(), &len, &error);
  }
  hmkcre(f8("SELECTED").c_str(), f8("COLUMN").c_str(), f8("MODELLST").c_str(), &error);
  hmkcre(f8("SELECTED").c_str(), f8("COLUMN").c_str(), f8("STOIDLST").c_str(), &error);
  int sel = id_of("SELECTED"), multi = id_of("MULTISEL"), col = id_of("MODELLST");
  int ids = id_of("STOIDLST"), field = id_of("SEARCH");
  for (const char *row : {"gear", "shaft", "cover"}) add_line(col, row);
  for (const char *key : {"11", "12", "13"}) add_line(ids, key);

  int pointer = -1, lines = -1, index = -1, v = -1;
  gmiptr(&sel, &pointer, &lines, &error);
  EXPECT_EQ(3, lines);
  gmiqva(&sel, &v, &error);
  EXPECT_EQ(0, v);  // nothing marked
  EXPECT_EQ(1, gmikch(&sel, &one, &index, std::string(80, ' ').data(), &error));

  // Without a pointer the first marked row is the chosen one, read through
  // the key column.
  EXPECT_EQ(1, catstand_dialog_select("SELECTED", 1, 1));
  EXPECT_EQ(1, catstand_dialog_select("SELECTED", 1, 0));
  EXPECT_EQ(1, catstand_dialog_select("SELECTED", 3, 1));
  EXPECT_EQ(0, catstand_dialog_select("SELECTED", 4, 1));
  gmiqva(&sel, &v, &error);
  EXPECT_EQ(1, v);
  EXPECT_EQ("13", read_choice(sel, &index));
  EXPECT_EQ(3, index);
  // Several marks stay.
  catstand_dialog_select("MULTISEL", 1, 1);
  catstand_dialog_select("MULTISEL", 3, 1);
  std::vector<int> marked;
  for (int n = 1; n <= 3; ++n) {
    gmoptr(&multi, &n, &error);
    gmiqva(&multi, &v, &error);
    if (v) marked.push_back(n);
  }
  EXPECT_EQ(marked, (std::vector<int>{1, 3}));
  // The rows go with the key column, their marks with them.
  gmoral(&ids, &error);
  add_line(ids, "21");
  gmiqva(&sel, &v, &error);
  EXPECT_EQ(0, v);

  // What the user typed, its length without trailing blanks, leading blanks
  // kept; gmoral empties the field.
  EXPECT_EQ(1, catstand_dialog_type("SEARCH", "  ge"));
  EXPECT_EQ(0, catstand_dialog_type("NOSUCH", "x"));
  int kind = 1, work = 0, length = -1, last = 1;
  std::string typed(80, '?');
  EXPECT_EQ(0, gmikey(&field, &one, &kind, &v, &length, &work, typed.data(), &error, &last));
  EXPECT_EQ(4, length);
  EXPECT_EQ("  ge" + std::string(76, ' '), typed);
  gmoral(&field, &error);
  gmikey(&field, &one, &kind, &v, &length, &work, typed.data(), &error, &last);
  EXPECT_EQ(0, length);
}

TEST_F(Dialog, ButtonsChoicesAndKeys) {
  catstand_dialog_declare("SAVE", "CHOICE");
  catstand_dialog_declare("BBOXCHK", "CHOICE");
  catstand_dialog_declare("STOIDLST", "LIST");
  int error = 0, save = id_of("SAVE"), box = id_of("BBOXCHK"), ids = id_of("STOIDLST");
  int index = -1, v = -1;

  // The user presses SAVE; the module releases it, reads and resets it.
  catstand_dialog_choose("SAVE", "YES", 1);
  EXPECT_EQ(0, hmkhlt(f8("SAVE").c_str(), &error));
  EXPECT_EQ("YES", read_choice(save, &index));
  EXPECT_EQ(0, index);
  gmoraz(&save, &error);
  EXPECT_EQ("", read_choice(save, &index));
  gmomdr(&save, &error);
  EXPECT_EQ(1, catstand_dialog_object("SAVE")->highlights);
  EXPECT_EQ(1, catstand_dialog_object("SAVE")->redraws);

  gmiqva(&box, &v, &error);
  EXPECT_EQ(0, v);
  gmoevt(&box, &error);
  gmiqva(&box, &v, &error);
  EXPECT_EQ(1, v);

  int one = 1, two = 2, w1 = 0, w2 = 0, len = -1;
  char text[80];
  for (int key : {17, 42})
    EXPECT_EQ(0, gmokey(&ids, &one, &two, &key, &w1, &w2, text, &error, &one));
  gmoptr(&ids, &two, &error);
  EXPECT_EQ(0, gmikey(&ids, &one, &two, &v, &len, &w1, text, &error, &one));
  EXPECT_EQ(42, v);
  gmiqva(&ids, &v, &error);  // a value written into a list is a selected one
  EXPECT_EQ(1, v);
  // As text: a switch's chosen value and its length.
  catstand_dialog_choose("SAVE", "NO", 0);
  EXPECT_EQ(0, gmikey(&save, &one, &one, &v, &len, &w1, text, &error, &one));
  EXPECT_EQ(f8("NO") + std::string(72, ' '), std::string(text, 80));
  EXPECT_EQ(2, len);

  // An injected failure answers 1 with the code.
  catstand_fail("GMIQID", 4711);
  int id = 0;
  EXPECT_EQ(1, gmiqid(f8("SAVE").c_str(), &id, &error));
  EXPECT_EQ(4711, error);
}

TEST_F(Dialog, MessagesShowTheirParametersAndZeroShowsNothing) {
  int number = 20641, one = 1, zero = 0, ints[1] = {3}, lens[2] = {5, 2}, width = 8;
  double reals[1] = {0.5};
  const char texts[] = "MODELA  B       ";
  EXPECT_EQ(0, guepar(&number, &one, ints, &one, reals, &one, lens, texts, &width));
  gueror(&zero);  // recorded, shows nothing; the parameters wait
  EXPECT_EQ(1, catstand_call_count("GUEROR"));
  EXPECT_TRUE(catstand_shown().empty());
  gueror(&number);
  int again = 20650;
  gueror(&again);
  ASSERT_EQ(2u, catstand_messages().size());
  const catstand_message &m = catstand_messages()[0];
  EXPECT_EQ(20641, m.number);
  EXPECT_EQ(std::vector<int>{3}, m.ints);
  EXPECT_EQ(std::vector<double>{0.5}, m.reals);
  EXPECT_EQ(std::vector<std::string>{"MODEL"}, m.texts);
  EXPECT_TRUE(catstand_messages()[1].ints.empty());  // used once
  EXPECT_EQ((std::vector<int>{20641, 20650}), catstand_shown());

  int work = -1, error = -1;
  std::string line = "PLOT SHEET WAS CREATED" + std::string(13, ' ');
  giistp(line.c_str(), &zero, &zero, &zero, &work, &error);
  giistp((std::string("NO PLOTFORMAT WAS FOUND") + std::string(12, ' ')).c_str(), &zero, &zero,
         &zero, &work, &error);
  EXPECT_EQ((std::vector<std::string>{"PLOT SHEET WAS CREATED", "NO PLOTFORMAT WAS FOUND"}),
            catstand_message_line());
}

TEST_F(Dialog, StacksKeepWholeEntriesAndCountFromOne) {
  int size = 4, stack = 0, error = -1, count = 0;
  ASSERT_EQ(0, gusini(&size, &stack, &error));
  // Entries of 30 on a stack made with size 4: kept whole.
  const std::string a = "COMPONENT-A" + std::string(19, ' '),
                    b = "COMPONENT-B" + std::string(19, ' ');
  int len = 30;
  guspus(&stack, &len, a.data(), &count, &error);
  guspus(&stack, &len, b.data(), &count, &error);
  EXPECT_EQ(2, count);
  int n = -1;
  gusinf(&stack, &n, &error);
  EXPECT_EQ(2, n);
  std::string out(30, '?');
  int first = 1, second = 2, third = 3;
  EXPECT_EQ(0, gusrea(&stack, &second, &len, out.data(), &error));
  EXPECT_EQ(b, out);
  EXPECT_EQ(0, gusrea(&stack, &first, &len, out.data(), &error));
  EXPECT_EQ(a, out);
  EXPECT_EQ(1, gusrea(&stack, &third, &len, out.data(), &error));
  EXPECT_EQ(CATSTAND_ERR_NO_LINE, error);

  // Integers pop from the first pushed; the end is flagged, no failure.
  int ints = 0, four = 4;
  gusini(&size, &ints, &error);
  for (int v : {7, 8}) guspus(&ints, &four, &v, &count, &error);
  int entry = 0, end = -1;
  for (int expected : {7, 8}) {
    EXPECT_EQ(0, guspop(&ints, &entry, &end, &error));
    EXPECT_EQ(expected, entry);
    EXPECT_EQ(0, end);
  }
  EXPECT_EQ(0, guspop(&ints, &entry, &end, &error));
  EXPECT_EQ(1, end);
  EXPECT_EQ(0, error);
  EXPECT_EQ(8, entry);

  EXPECT_EQ(0, gusend(&ints, &error));
  EXPECT_EQ(1, guspop(&ints, &entry, &end, &error));
  EXPECT_EQ(CATSTAND_ERR_NO_STACK, error);
  EXPECT_EQ(-1, catstand_stack_count(ints));
  EXPECT_EQ(2, catstand_stack_count(stack));
}

// --- At the edges: numbers out of range, empty entries, full and all-zero
// name fields.

TEST_F(Dialog, StackNumbersLengthsAndEndedIds) {
  int size = 4, stack = 0, error = 0, count = 0;
  ASSERT_EQ(0, gusini(&size, &stack, &error));
  int zero = 0, negative = -1;
  const char entry[] = "ABCD";
  EXPECT_EQ(0, guspus(&stack, &zero, entry, &count, &error));  // an empty entry is an entry
  EXPECT_EQ(1, guspus(&stack, &negative, entry, &count, &error));
  EXPECT_EQ(CATSTAND_ERR_ARGUMENT, error);
  EXPECT_EQ(1, catstand_stack_count(stack));
  // Read back blank-padded; number 0 and past the end are no line.
  std::string out(4, '?');
  int four = 4, first = 1, none = 0, past = 2;
  EXPECT_EQ(0, gusrea(&stack, &first, &four, out.data(), &error));
  EXPECT_EQ("    ", out);
  for (int *n : {&none, &past, &negative}) {
    EXPECT_EQ(1, gusrea(&stack, n, &four, out.data(), &error)) << *n;
    EXPECT_EQ(CATSTAND_ERR_NO_LINE, error);
  }
  // Popping the empty entry writes nothing into the caller's buffer.
  char popped[4] = {'x', 'x', 'x', 'x'};
  int end = -1;
  EXPECT_EQ(0, guspop(&stack, popped, &end, &error));
  EXPECT_EQ(0, end);
  EXPECT_EQ('x', popped[0]);
  // An ended stack's id is not handed out again.
  ASSERT_EQ(0, gusend(&stack, &error));
  int again = 0;
  ASSERT_EQ(0, gusini(&size, &again, &error));
  EXPECT_NE(stack, again);
  EXPECT_EQ(1, gusinf(&stack, &count, &error));
}

TEST_F(Dialog, FullAndZeroNameFields) {
  int error = 0, id = 0;
  // A name filling its field of 8 has no blank to end it.
  const char full[] = "PANELXYZmore";
  EXPECT_EQ(0, hmkcre("        ", "PANEL   ", full, &error));
  EXPECT_EQ(0, gmiqid("PANELXYZ", &id, &error));
  char name[8];
  EXPECT_EQ(0, gminam(&id, name, &error));
  EXPECT_EQ("PANELXYZ", std::string(name, 8));
  // An all-zero name is no name.
  const char zeros[8] = {};
  EXPECT_EQ(1, hmkcre("        ", "PANEL   ", zeros, &error));
  EXPECT_EQ(CATSTAND_ERR_ARGUMENT, error);
  // Negative lengths are refused, zero lengths give empty texts.
  int negative = -1, zero = 0, one = 1;
  EXPECT_EQ(1, gmokch(&id, &one, &negative, "X", &error));
  EXPECT_EQ(0, gmokch(&id, &one, &zero, "X", &error));
  EXPECT_EQ(1, gmopro(&id, "T", &negative, &error));
  int line = 0;
  EXPECT_EQ(1, gmoptr(&id, &line, &error));
  EXPECT_EQ(CATSTAND_ERR_NO_LINE, error);
}

}  // namespace
