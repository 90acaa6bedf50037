// The dialog program and its texts: a table per command, assembled once at
// load into the words and texts the declaration hands over.
#include <utility>

#include "catbind/dialog_program.h"
#include "dialogs/module/gii_catalog.h"

namespace {

using namespace dp;

// --- Panels -----------------------------------------------------------------------------

dp_object button(std::string name, std::string label) {
  return object(DP_BUTTON, std::move(name), std::move(label));
}

std::vector<dp_object> status_panel() {
  return {object(
      DP_PANEL, "STATPAN", "Show Status", 0, 0,
      {object(DP_LIST, "STATLST", "", 0, 0, {object(DP_COLUMN, "STATCOL", "", 100, DP_KEY_TEXT)}),
       object(DP_COMMAND_AREA, "COMMAND", "", 0, 0, {button("STATCNL", "  OK  ")})})};
}

dp_object update_options() {
  return object(DP_GROUP, "UPDOPT", "Update Options", 0, 0,
                {object(DP_CHECK, "BBOXCHK", "Create Bounding Box for Models")});
}

std::vector<dp_object> with_status(std::vector<dp_object> objects) {
  for (dp_object &o : status_panel()) objects.push_back(std::move(o));
  return objects;
}

std::vector<dp_object> update_panel() {
  return with_status(
      {object(DP_PANEL, "PANEL", "UPDATE", 0, 0,
              {object(DP_LIST, "SELECTED", "List of Parts", 0, DP_MULTIPLE,
                      {object(DP_COLUMN, "PARTLIST", "", 170),
                       object(DP_COLUMN, "FRSTLINE", "PARTLISTFRSTLINE", 0, DP_KEY_TEXT),
                       object(DP_COLUMN, "STOIDLST", "", 0, DP_KEY_TEXT)}),
               object(DP_COMMAND_AREA, "UPD_CMD", "", 0, 0,
                      {button("SAVE", " OK   "), button("CANCEL", "CANCEL")}),
               update_options(), object(DP_COMMAND_AREA, "COMMAND")})});
}

std::vector<dp_object> multi_creation_panel() {
  return with_status({object(
      DP_PANEL, "PANEL", "UPDATE", 0, 0,
      {object(DP_LIST, "SELECTED", "List of Parts", 0, 0,
              {object(DP_COLUMN, "PARTLIST", "", 170),
               object(DP_COLUMN, "GESLST", "", 170, DP_KEY_TEXT),
               object(DP_COLUMN, "FRSTLINE", "PARTLISTFRSTLINE"), object(DP_COLUMN, "STOIDLST")}),
       object(DP_COMMAND_AREA, "UPD_CMD", "", 0, 0,
              {button("SAVE", "  CREATE  "), button("CANCEL", "  CANCEL  "),
               button("SELALL", "SELECT ALL")}),
       update_options(), object(DP_COMMAND_AREA, "COMMAND")})});
}

dp_object ok_cancel() {
  return object(DP_COMMAND_AREA, "COMMAND", "", 0, 0,
                {button("OK", "  OK  "), button("CANCEL", "Cancel")});
}

std::vector<dp_object> model_list_panel() {
  return {object(DP_PANEL, "PANEL", "Select Model ...", 0, 0,
                 {object(DP_FIELD, "SEARCH", "Filter on Model :", 30),
                  object(DP_LIST, "SELECTED", "List of Models"),
                  object(DP_LIST, "MULTISEL", "List of Parts", 0, DP_MULTIPLE,
                         {object(DP_COLUMN, "STOIDLST"), object(DP_COLUMN, "MODELLST", "", 170),
                          object(DP_COLUMN, "FRSTLINE", "MODELLSTFRSTLINE")}),
                  ok_cancel()})};
}

// The part list (DROP, REPLACE) and the workplane panel differ in the title.
std::vector<dp_object> part_list_panel(std::string title) {
  return {object(
      DP_PANEL, "PANEL", std::move(title), 0, 0,
      {object(DP_FIELD, "SEARCH", "Filter on Part :", 30),
       object(DP_LIST, "SELECTED", "List of Parts", 0, 0,
              {object(DP_COLUMN, "PARTLIST", "", 170),
               object(DP_COLUMN, "FRSTLINE", "PARTLISTFRSTLINE"), object(DP_COLUMN, "STOIDLST")}),
       ok_cancel()})};
}

std::vector<dp_object> drop_panels() {
  std::vector<dp_object> objects = part_list_panel("Select subass to drop ...");
  objects.push_back(object(DP_PANEL, "DRPPANEL", "Update Drop in EDM", 0, 0,
                           {object(DP_TEXT, "INFO", "Do you want register the drop in EDB system?"),
                            object(DP_COMMAND_AREA, "DRPCMD", "", 0, 0,
                                   {button("YES", "  YES "), button("NO", "  NO  ")})}));
  return objects;
}

std::vector<dp_object> info_panel() {
  return {object(
      DP_PANEL, "INFOPAN", "Show Model Info", 0, 0,
      {object(DP_LIST, "INFOLST", "", 0, 0, {object(DP_COLUMN, "INFOCOL", "", 100, DP_KEY_TEXT)}),
       object(DP_COMMAND_AREA, "COMMAND", "", 0, 0, {button("INFOCNL", "Cancel")})})};
}

std::vector<dp_object> default_panel() {
  return {
      object(DP_PANEL, "PANEL", "", 0, 0,
             {object(DP_SWITCH, "WPTYPE", "Workplane Type", 0, 0,
                     {object(DP_SWITCH_CHOICE, "TYPEASS"), object(DP_SWITCH_CHOICE, "TYPEDEF"),
                      object(DP_SWITCH_CHOICE, "TYPEMUL"), object(DP_SWITCH_CHOICE, "TYPEGEO")})})};
}

// --- Steps shared by several commands ------------------------------------------------------

// Skipped when ISSTAT answers 1; otherwise the status panel waits for its OK.
dp_step status(std::string no = {}) {
  return guard("ISSTAT", {wait({bind("STATCNL", {"STATCN"}, DP_GO)}, std::move(no))});
}

dp_step update_panel_wait() {
  return wait({bind("SELECTED", {"UPDLIST"}), bind("PARTLIST", {"UPDLIST"}),
               bind("CANCEL", {"UPDCAN", "STATLI"}, DP_END),
               bind("SAVE", {"UPDOK", "STATLI"}, DP_GO)});
}

// The model list: MULTISEL is bound where the panel offers several models;
// beside the panel the model may still be picked (the pick's branch).
dp_step model_list_wait(bool multiple, std::vector<dp_step> pick = {}) {
  std::vector<dp_bind> binds = {bind("SEARCH", {"OVMPSR"}), bind("SELECTED", {"OVMPLS"})};
  if (multiple) binds.push_back(bind("MULTISEL", {"OVMPLS"}));
  binds.push_back(bind("CANCEL", {"OVMPCN"}, DP_END));
  binds.push_back(bind("OK", {"OVMPOK"}, DP_GO));
  return wait(std::move(binds), multiple ? "OVHLN" : "HLTWN", std::move(pick));
}

// The part list (DROP, REPLACE, MOVE WP SET): its OK runs OVMWOK and then
// what a pick would; beside the panel the part may still be picked.
dp_step part_list_wait(std::vector<std::string> after_ok, dp_step pick) {
  after_ok.insert(after_ok.begin(), "OVMWOK");
  return wait({bind("SEARCH", {"OVMWSR"}), bind("SELECTED", {"OVMWLS"}),
               bind("CANCEL", {"OVMPCN"}, DP_END), bind("OK", std::move(after_ok), DP_GO)},
              {}, {std::move(pick)});
}

// DROP and REPLACE: the sub-assembly picked and checked, at the start and
// beside the part list; the check is the command's own.
dp_step subassembly_pick(const char *check) {
  return branch("", {sel("SEL ELEM", {"OVHLA", "OVTPOP", check}, "OVHLN")});
}
dp_step subassembly_choice(const char *check) {
  return either({subassembly_pick(check), branch("", {yes("YES:PART LIST", {"OVMWLI"}, "OVMPNO"),
                                                      part_list_wait({"OVHLA", "OVTPOP", check},
                                                                     subassembly_pick(check))})});
}

// MOVE WP SET: the new workplane picked, at the start and beside the list.
dp_step workplane_pick() {
  return branch("", {sel("MODEL: SEL ELEM", {"WPSEL"})});
}

// HL IN WB: the model picked where VMSEL lets it be offered, at the start
// and beside the model list.
dp_step show_pick() {
  return branch("VMSEL", {sel("MODEL: SEL ELEM", {"HLTWB"}, "HLTWN")});
}

dp_step drop_confirm() {
  return yes("YES:DROP", {"ASSDRP", "OPTDLG"});
}
dp_step drop_option_wait() {
  return wait({bind("NO", {"OPTDLN", "ASSREM"}, DP_GO), bind("YES", {"OPTDEL", "ARTDEL"}, DP_GO)});
}

// The direction step: a picked vector or ENTER, as often as the user likes.
dp_step direction(std::string pick_text, std::string pick, std::string enter_routine) {
  return repeat(
      {either({branch("", {sel(std::move(pick_text), {std::move(pick)})}),
               branch("", {enter("ENTER:CHANGE DIRECTION", {std::move(enter_routine)})})})});
}

// An axis system of MOVE AXIS: picked, or built from three elements; the
// guard (V0NSEA for axis system 1, V0SEA for 2) stands before both.
dp_step axis_system(const char *guard_name, const char *pick_text, const char *pick,
                    const char *no) {
  return either({
      branch(guard_name, {sel(pick_text, {pick}, no)}),
      branch(guard_name, {sel("SEL POINT1", {"VSEP1"}, "VSEP1N"),
                          sel("SEL POINT2/LINE/PLANE", {"VSEP2"}, "VSEP2N"),
                          repeat({enter("ENTER:CHANGE DIRECTION", {"CDIR2"})}),
                          sel("SEL POINT3/LINE/PLANE", {"VSEP3"}, "VSEP3N"),
                          repeat({enter("ENTER:CHANGE DIRECTION", {"CDIR3"})}),
                          yes("YES", {"MKAXI"}, "MKAXIN")}),
  });
}

// ROTATE's angle: keyed, or (unless the guard skips them) given by two
// picks, with the direction of rotation. A rotation about two points comes
// back to them; about a line, to the model choice, but after the picked
// angle only when the list is not in use (MLTPOSN).
// `guarded`: the direction step only while V0SA3 lets it (not so about a
// picked line when the models were picked).
dp_step rotation_angle(const char *picks_guard, bool about_line, bool guarded) {
  std::vector<dp_step> keyed = {key("ROTATION ANGLE: KEY ANGLE", {"VGETR8"}),
                                confirmation("YES:ROTATE", {"VSLTRA"}, "VSLTRN")};
  dp_step change = direction("CHANGE DIRECTION: SEL VECT", "CNRDIA", "CNRDIN");
  std::vector<dp_step> picked = {guarded ? guard("V0SA3", {std::move(change)}) : std::move(change),
                                 confirmation("YES:ROTATE", {"VSLTRA"}, "VSLTRN")};
  if (about_line) {
    keyed.push_back(restart());
    picked.push_back(guard("MLTPOSN", {restart()}));
  }
  return either({branch("", std::move(keyed)),
                 branch(picks_guard, {sel("ANGLE: SEL PT1/LN1/PLN1", {"OVRS1"}, "OVRS1N"),
                                      sel("ANGLE: SEL PT2/LN2/PLN2", {"OVRS2"}, "OVRS2N"),
                                      loop(std::move(picked))})});
}

// Variant 1 of the positioning frame also runs OVTPOP after a picked model.
constexpr int kWithTop = 1;

// The model pick of the positioning commands, where VMSEL lets it be
// offered; also beside the model list's panel.
dp_step model_pick() {
  return branch("VMSEL",
                {sel("MODEL: SEL ELEM", {"OVHLA"}, "OVHLN"), only(kWithTop, {call("OVTPOP")})});
}
// The model pick of the commands that always run OVTPOP after it (REUSE,
// and ROTATE, whose model choice is written out).
dp_step reuse_pick() {
  return branch("VMSEL", {sel("MODEL: SEL ELEM", {"OVHLA", "OVTPOP"}, "OVHLN")});
}

// ROTATE's steps after the models were chosen; `picked` when they were
// picked in the geometry (way 2 of the model choice).
dp_step rotate_steps(bool picked) {
  return loop({either(
      {branch("", {sel("SEL PT1", {"SLPT1Y"}, "SLPT1N"), sel("SEL PT2", {"SLPT2Y", "VSEL"}, "VSNO"),
                   rotation_angle("LSTUSE", false, true)}),
       // About a picked line the angle picks are offered
       // whatever the list (LSTUSE only ever allows them).
       branch("", {sel("SEL LN", {"VSEL"}, "VSNO"), rotation_angle("", true, !picked)})})});
}

// The model choice of the positioning frame written out, each way
// followed by its own copy of the command's steps: ROTATE's differ by the
// way.
dp_step model_choice_then(dp_step (*steps)(bool picked)) {
  return either(
      {branch("MLTPOS", {yes("YES:Use Multi Position List", {"USELST"}, "USELSTN"), steps(false)}),
       branch("VMSEL", {sel("MODEL: SEL ELEM", {"OVHLA", "OVTPOP"}, "OVHLN"), steps(true)}),
       branch("MLTPOSN", {yes("YES:LIST", {"OVMPLI"}, "OVMPNO"),
                          model_list_wait(true, {reuse_pick()}), steps(false)})});
}

// --- The commands ---------------------------------------------------------------------------

dp_part_source command(const char *code, int number, const char *init, const char *exit,
                       std::vector<dp_object> objects, std::vector<dp_step> steps) {
  return {code, number, init, exit, std::move(objects), std::move(steps)};
}

std::vector<dp_part_source> commands() {
  auto reread = [](const char *code, int number, const char *init, const char *text) {
    return command(code, number, init, "COMEXI", status_panel(),
                   {yes(text, {"DBSASS", "DBRRAS", "STATLI"}, "STATNO"), status()});
  };
  auto update = [](const char *code, int number, const char *init, const char *text) {
    return command(code, number, init, "UPDEXI", update_panel(),
                   {yes(text, {"DBUASS", "STATLI"}), status(), update_panel_wait()});
  };
  auto confirm = [](const char *code, int number, const char *init, const char *exit,
                    const char *text, std::vector<std::string> calls) {
    return command(code, number, init, exit, {}, {yes(text, std::move(calls))});
  };
  return {
      command("CASRRE", 1, "REAINI", "COMEXI", status_panel(),
              {yes("YES:READ", {"DBRAKT", "DBRASS", "STATLI"}, "STATNO"), status()}),
      update("CASUPD", 2, "UPDINI", "YES:UPDATE ALL"),
      command("DBUEXE", 3, "DBUINI", "COMEXI", status_panel(),
              {yes("YES:UPDATE ACTIVE", {"DBUPDT", "STATLI"}, "STATNO"), status()}),
      command("CASUPP", 4, "UPPINI", "COMEXI", status_panel(),
              {yes("YES:UPDATE POSITION", {"DBUASS", "STATLI"}), status("STATNO")}),
      update("CASUPG", 5, "UPGINI", "YES:UPDATE GEOMETRY"),
      reread("CASRRA", 6, "RRAINI", "YES:REREAD ALL"),
      reread("CASRRG", 7, "RRGINI", "YES:REREAD ASSEMBLY GEOMETRIES"),
      reread("CASRRP", 8, "RRPINI", "YES:REREAD ASSEMBLY POSITIONS"),
      reread("CASRRS", 9, "RRSINI", "YES:RESYNC WITH WORKBENCH"),
      command("DBCEXE", 10, "DBCINI", "COMEXI", status_panel(),
              {yes("YES:CREATE", {"DBWRIT", "STATLI"}, "STATNO"), status()}),
      command("DBSEXE", 11, "DBSINI", "COMEXI", status_panel(),
              {yes("YES:SAVE AS", {"DBWRIT", "STATLI"}, "STATNO"), status()}),
      command("DBMCRE", 12, "MUCINI", "MUCEXI", multi_creation_panel(),
              {yes("YES", {"MULCRE"}),
               wait({bind("SELALL", {"MUSELA"}), bind("CANCEL", {"MUCCAN"}, DP_END),
                     bind("SAVE", {"MUCROK"}, DP_GO)}),
               status()}),
      command("CHLTWB", 13, "HWBINI", "COMEXI", model_list_panel(),
              {either({show_pick(), branch("", {yes("YES:LIST", {"OVMPLI"}, "OVMPNO"),
                                                model_list_wait(false, {show_pick()})})})}),
      command("CMINFO", 14, "INFINI", "COMEXI", info_panel(),
              {either({branch("", {sel("MODEL: SEL ELEM", {"MODINF"}, "INFONO")}),
                       branch("", {yes("ACTIVE MODEL", {"ACTINF"}, "INFONO")})}),
               wait({bind("INFOCNL", {"INFOCN"}, DP_GO)})}),
      command("CASDRP", 15, "OVDINI", "COMEXI", drop_panels(),
              {subassembly_choice("CHKDR"), drop_confirm(), drop_option_wait()}),
      command("CASRPL", 16, "ASRPIN", "COMEXI", drop_panels(),
              {subassembly_choice("ASSRPL"), yes("YES:REPLACE", {"ASREPL"})}),
      command("CASRDT", 17, "ADDINI", "COMEXI", status_panel(),
              {yes("YES:ADD TEMPORARY", {"ASSRDT", "STATLI"}, "STATNO"), status()}),
      command(
          "CASSSP", 18, "WPMOVI", "COMEXI", part_list_panel("Select work plane ..."),
          {either({workplane_pick(), branch("", {yes("YES:PART LIST", {"OVMWLI"}, "OVMPNO"),
                                                 part_list_wait({"WPSEL"}, workplane_pick())})})}),
      confirm("CASSWP", 19, "WPMOVI", "COMEXI", "YES:CHANGE WORKPLANE", {"WPSET"}),
      confirm("CASMWU", 20, "WPMOVI", "COMEXI", "YES:MOVE WORKPLANE UP", {"WPMOVU"}),
      confirm("CASMWD", 21, "WPMOVI", "COMEXI", "YES:MOVE WORKPLANE DOWN", {"WPMOVD"}),
      command(
          "COVTRA", 22, "OVTRIN", "COMEXI", model_list_panel(),
          {graph(), frame(GII_FRAME_PART, kWithTop),
           either({branch("", {sel("SEL PT1", {"SLPT1Y"}, "SLPT1N"),
                               sel("SEL PT2", {"SLPT2Y"}, "SLPT2N"),
                               guard("V0SEP", {direction("CHANGE DIRECTION: SEL VECT1", "CNGDIP",
                                                         "CNGDPN")}),
                               guard("V0SEP", {confirmation("YES:MOVE", {"VSPMOV"}, "VSPMON")})}),
                   branch("", {sel("SEL LN", {"VSEL"}, "VSNO"), key("KEY LENGTH", {"VGETR8"}),
                               confirmation("YES:TRANSLATE", {"VSLTRA"}, "VSLTRN")})})}),
      command("COVROT", 23, "OVROIN", "COMEXI", model_list_panel(),
              {graph(), model_choice_then(rotate_steps)}),
      // V0SA3 skips the direction step, V0SA2 the move.
      command(
          "COVMOA", 24, "OVMOIN", "COMEXI", model_list_panel(),
          {graph(), frame(GII_FRAME_PART, 0), axis_system("V0NSEA", "SEL AXIS1", "VSEA", "VSNOA"),
           axis_system("V0SEA", "SEL AXIS2", "VSEA2", "VSNO2A"),
           guard("V0SA3", {direction("CHANGE DIRECTION: SEL VECT", "CNGDIA", "CNGDIN")}),
           guard("V0SA2", {confirmation("YES:MOVE", {"VSAMOV"}, "VSAMON")})}),
      command(
          "CSYMM", 25, "SYMINI", "COMEXI", model_list_panel(),
          {graph(), frame(GII_FRAME_PART, 0), sel("SYMM ELEM: SEL PT/LN/PLN", {"SLSY1Y"}, "SLSY1N"),
           either({branch("", {confirmation("YES:SYMMETRY", {"ASSSYM"}, "ASSSYN")}),
                   branch("S0SY1", {sel("LINIE: SEL LN", {"SLSY2Y"}, "SLSY2N"),
                                    confirmation("YES:SYMMETRY", {"ASSSYM"}, "ASSSYN")})})}),
      command("COVMOL", 26, "OVMOIN", "COMEXI", model_list_panel(),
              {graph(), frame(GII_FRAME_PART, kWithTop), sel("SEL LN", {"VSEL"}, "VSNO"),
               sel("SEL LN", {"VSEL2"}, "VSNO2"), confirmation("YES:MOVE", {"VSLMOV"}, "VSLMON")}),
      // STORE and REUSE go on at their first step after each confirmation,
      // as the moves do.
      command("COVTRS", 27, "ASTOIN", "COMEXI", {},
              {graph(), confirmation("YES:STORE LAST TRANSFOR", {"ASSTOR"}, "ASSTON")}),
      command("COVTRU", 28, "ASTRIN", "COMEXI", model_list_panel(),
              {graph(),
               either({reuse_pick(), branch("", {yes("YES:LIST", {"OVMPLI"}, "OVMPNO"),
                                                 model_list_wait(true, {reuse_pick()})})}),
               confirmation("YES:TRANSFOR", {"ASRUSE"}, "POSMON")}),
      confirm("CDPRINT", 29, "PRTINI", "PANEXI", "YES:PRINT", {"PLOTUT"}),
      confirm("CDEPLO", 30, "EPLINI", "EPLEXI", "YES:EPLOT", {"EPLOT"}),
      command("CDEFLT", 31, "DEFINI", "", default_panel(),
              {wait({bind("WPTYPE", {"DEFSEL"}, DP_GO)})}),
      confirm("CHLPGN", 32, "", "", "YES:HELP", {"HELPER"}),
  };
}

// The models the positioning commands move: the stored multi-position
// list, a picked model or the model list, as the predicates allow.
dp_part_source positioning_frame() {
  return {"$POSITION",
          0,
          "",
          "",
          {},
          {either({branch("MLTPOS", {yes("YES:Use Multi Position List", {"USELST"}, "USELSTN")}),
                   model_pick(),
                   branch("MLTPOSN", {yes("YES:LIST", {"OVMPLI"}, "OVMPNO"),
                                      model_list_wait(true, {model_pick()})})})}};
}

dp_catalogue assemble() {
  std::vector<std::string> routines;
  for (int i = 0; i < GII_ROUTINES; ++i) routines.push_back(gii_routine_name(i));
  std::vector<dp_part_source> parts = commands();
  parts.push_back(positioning_frame());
  // Every code with a menu keyword: all but E-PLOT.
  dp_catalog_source catalog;
  for (const dp_part_source &p : parts)
    if (p.code && p.name != "CDEPLO") catalog.codes.push_back({p.code, p.name});
  for (int m = 1; m <= GII_MENUS; ++m) catalog.menus.push_back("$M" + std::to_string(m));
  return dp_assemble(routines, "HMKMOT", "DBINIT", "FUNEXI", parts, &catalog);
}

const dp_catalogue &built() {
  static const dp_catalogue catalogue = assemble();
  return catalogue;
}

}  // namespace

const std::vector<int> gii_program = built().program;
const std::vector<int> gii_program_index = built().program_index;
const std::vector<char> gii_texts(built().texts.begin(), built().texts.end());
const std::vector<int> gii_text_index = built().text_index;

const char *gii_program_error() {
  return built().error.c_str();
}
