// The shared records of the dialog routines. CATIA calls the routines one by
// one as the user works through a command's prompts, so they hand their
// working state to each other here, not as arguments. Eleven records: the
// trace record `ctest` (workbench/ctest.h, since the workbench layer's
// callbacks trace by it too) and the ten below. There are no access
// functions: each routine reads and writes the fields it needs; a reset that
// several routines make is one named call (list_state_reset,
// selection_lists_reset below; status_record_reset of the status panel).
//
// Texts are blank-padded fields without terminator, as the dialog calling
// convention passes them; at load they hold zero bytes, like every field.
// The dynamic data handles start at -1, not 0: the store numbers handles
// from 0, so a zeroed field would name someone else's list. Fields stand in
// the order the routines expect them.
//
// Each loaded module has its own copy; nothing survives the process.
//
// The table is the list of record (rows as in base/state.h, checked the
// same way by build_state_lists and the layer's state test).
//
// clang-format off
// | file | variable | what it holds | at load, and after dialog_state_reset |
// |---|---|---|---|
// | dialog_state.cpp | edbglo | module-wide dialog state | zero; sameRelList and sameGeoList -1 |
// | dialog_state.cpp | edbsta | status panel | zero; status_lines_handle -1 |
// | dialog_state.cpp | edbupd | update and multi-creation panel | zero |
// | dialog_state.cpp | edbovm | model-list, part-list and DROP panels | zero; lstHandle and lstFlagsHandle -1 |
// | dialog_state.cpp | edbfrm | saved screen of the drawing-frame services | zero |
// | dialog_state.cpp | edbinf | INFO command | zero; infoLinesHandle -1 |
// | dialog_state.cpp | tracom | transformation state of the positioning commands | zero |
// | dialog_state.cpp | edbapt | axis-system builds of MOVE AXIS | zero |
// | dialog_state.cpp | edbovr | ROTATE's angle of two elements | zero |
// | dialog_state.cpp | trarue | the inverse of the last move, for its undo | zero |
// | undo_level.cpp | positioning::undo_level()::level | what the last placement update did and on which store, for its undo | empty: nothing to take back |
// | undo_level.cpp | positioning::confirmations()::count | the confirmations of moves so far; the undo level records the one its update ran under | 0 (with the undo level) |
// | timediff.cpp | time_source | the clock timediff reads | none: the system clock |
// | gii_catalog.cpp | gii_keywords | the menu keywords declared to CATIA, as the menu file left them | the built-in keywords (gii_module_state_reset, module_state.h) |
// | module_image.cpp | cathead | the header, binder block and routine table; CATIA fills the block's binder slot | no binder (gii_module_state_reset) |
// | module_image.cpp | work | the work areas handed over with the declaration | zeroed (gii_module_state_reset) |
// | gii_program.cpp | built()::catalogue | the dialog program and its texts as assembled from the command tables | kept: assembled once at load, never changed |
// | gii_program.cpp | gii_program | the dialog program handed to CATIA | kept: from the assembled catalogue |
// | gii_program.cpp | gii_program_index | per part its first word and length | kept: from the assembled catalogue |
// | gii_program.cpp | gii_texts | the texts handed to CATIA | kept: from the assembled catalogue |
// | gii_program.cpp | gii_text_index | per part its first character and length | kept: from the assembled catalogue |
// | module_image.cpp | mtgii::program_length | the program's length handed to CATIA | kept: set at the first declaration |
// | module_image.cpp | mtgii::text_length | the texts' length handed to CATIA | kept: set at the first declaration |
// clang-format on
#pragma once

#include <cstddef>
#include <type_traits>

#include "dialogs/module/field_widths.h"
#include "workbench/ctest.h"

// The values of edbglo.multiPosFlag: the multi-position list in the running
// positioning command. Only a positioning init routine sets it back to
// MULTI_POS_NOT_ASKED; no command end touches it.
enum multi_pos_flag : int {
  MULTI_POS_NOT_ASKED = -1,  // not offered yet
  MULTI_POS_DECLINED = 0,    // the user answered NO
  MULTI_POS_USED = 1,        // the moves apply to the listed models
};

// The values of edbovm.lstState: how far the list dialogs (model list, part
// list) have gone. The command's continuation reads it.
enum lst_state : int {
  LST_NONE = 0,       // no list in use
  LST_SHOWN = 1,      // a list panel is shown
  LST_CONFIRMED = 2,  // a line was confirmed with OK
};

// Module-wide dialog state. The fields carry the names the selection and
// assembly dialogs use; the module frame's earlier names, for readers of
// older notes: sel_doc_id curDocId, sel_comp_id curComId, function_code
// funcCode, root_doc_id rootDocId, list_count/list2_count
// sameRelCount/sameGeoCount, list_handle/list2_handle
// sameRelList/sameGeoList, message_number nextMsgNo, multi_position
// multiPosFlag, trafo_defined trafoDefined, sel_stack_id stackId.
struct edbglo_record {
  char curDocId[dialog_fields::kIdWidth];          // the document the running command works on
  char curComId[dialog_fields::kIdWidth];          // the component picked or chosen
  char funcCode[6];                                // written by the running command's init routine
  char rootDocId[dialog_fields::kIdWidth];         // as last fetched from the store
  char tmp_axis_name[dialog_fields::kTitleWidth];  // "TMPAXIS" from the module start on
  char frame_draw_name[80];
  char frame_view_name[80];
  char module_name[dialog_fields::kModuleNameWidth];  // option "module-name"
  int sameRelCount;  // documents of the selection in the assembly branch
  int sameGeoCount;  // components of the selection in the geometry branch
  int sameRelList;   // dynamic data handle of the sub-assembly list; -1: none
  int sameGeoList;   // dynamic data handle of the geometry list; -1: none
  int nextMsgNo;     // module message whose text is fetched next
  int multiPosFlag;  // multi_pos_flag: -1 not offered yet, 1 its models move, 0 declined
  int trafoDefined;
  int stackId;      // CATIA stack of the axis systems hidden at selection; 0: none
  int read_failed;  // READ's request step failed: its load step loads nothing
};

// Status panel.
struct edbsta_record {
  int status_state;
  int status_lines_handle;  // -1: none
  int status_line_count;
  int status_show;
};

// Update and multi-creation panel.
struct edbupd_record {
  int upd_comp_stack;
  int upd_line_stack;
  int upd_row_count;
  int upd_work_stack;
  int upd_select_stack;
  int upd_selected_count;
  int upd_panel_built;
  int upd_last_rel_flag;
  unsigned char upd_changed;  // one-byte logical
  int upd_type;               // the last UPDATE's type, kept for a function code naming none
};

// Model-list, part-list and DROP panels. Earlier names: drop_panel_built
// dropPanelBuilt, list_sub_handle lstHandle, list_sel_handle lstFlagsHandle,
// saved_wp_mode savedWpMode, list_entry_count lstCount, sel_model_state and
// list_panel_open both lstState, list_filter lstSelLine, list_sel_doc_id
// lstSelDocId, list_sel_comp_id lstSelComId; the selection dialogs' layout.
struct edbovm_record {
  int lstPanelBuilt;   // 1: "PANEL" and "SESSION" exist; the init routines clear it
  int dropPanelBuilt;  // 1: DROP's "DRPPANEL" exists
  int lstState;        // lst_state: 0 no list, 1 a list panel shown, 2 a line confirmed with OK
  int lstSelJmdlo;     // model handle chosen in the single-selection model list
  int lstHandle;       // dynamic data handle of the list entries; -1: none
  int lstFlagsHandle;  // selection flags of the same-part list; -1: none
  int lstCount;        // entries under lstHandle
  int lstHlModel;      // session model number the list highlighted; 0: none
  int savedWpMode;     // workplane mode saved by DROP's and REPLACE's init
  char lstSelLine[dialog_fields::kPanelLineWidth];  // the chosen line; its first 30: the key
  char lstSelDocId[dialog_fields::kIdWidth];
  char lstSelComId[dialog_fields::kIdWidth];
  // 1 when the drop check passed the current selection; DROP and REPLACE
  // act on none other.
  int drop_check_passed;
};

// Saved screen of the drawing-frame services. The screen values are kept in
// this order; girscr and gicscr take them in another (the integer, the
// second group, the first group, the reals, the arrays).
struct edbfrm_record {
  int view_saved;
  int view_restored;
  int view_count;
  struct {
    int value;
    int first[4];   // the standard single view has first[0] == 4
    int second[4];  // four words
    double reals[4];
    double arrays[4][12];
  } screen_parameters;
};

// INFO command. Earlier names: info_panel_id infoPanelBuilt,
// info_lines_handle infoLinesHandle, info_line_count infoLineCount,
// info_highlighted infoModelNum, info_panel_shown infoPanelShown,
// info_model_id infoCompId.
struct edbinf_record {
  int infoPanelBuilt;   // 1: the panel's objects exist in the running command
  int infoLinesHandle;  // dynamic data handle of the info lines; -1: none
  int infoLineCount;
  int infoModelNum;    // session number of the model INFO highlighted; 0: none
  int infoPanelShown;  // 1 after the lines were listed
  char infoCompId[dialog_fields::kIdWidth];  // the DocComponent shown
};

// Positioning state: the picks and keyed values of a positioning command,
// collected over its prompt steps and turned into one move. A flag is one
// byte, 0 or 1. A line record is 8 numbers (3-5 the direction, 6-8 a point)
// in a slot of 12; a point 3 numbers in a slot of 12; a placement 12 (the
// x, y and z axes, then the origin). Axis system 2 comes before axis system
// 1. Element ids of temporaries are 0 when there is none.
struct tracom_record {
  double rotAngle;           // degrees; 0.0 before one is keyed
  double trLength;           // shift along a line; 0.0 otherwise
  unsigned char dirFlag;     // direction of the move (1: axis 1 onto 2, point 2 - point 1)
  double line1[12];          // line record of the first line
  unsigned char lineFlag;    // the move is defined by two line records
  double line2[12];          // line record of the second line
  int elemLine1, elemLine2;  // the picked lines, or temporaries standing for them
  unsigned char axis1Set, axis2Set;
  double axis2[12];
  double axis1[12];
  int elemAxis1, elemAxis2, elemSymPlane, elemPoint1;
  double point1[12];    // 3 used: TRANSLAT's first point, or the symmetry point
  double symPlane[12];  // 9 used: the picked symmetry plane
  unsigned char pointSymFlag, planeSymFlag;
  double point2[12];  // 3 used: TRANSLAT's second point
  int tmpPoint1, tmpPoint2, tmpVector, tmpVecC1, tmpElem3, tmpArrow, tmpCircle;
  int sessionAxis;  // CATIA's axis setting, read at start, handed back at exit
  int tmpPointL;
  unsigned char transDefined;  // TRANSLAT's two points are defined
};

// Axis-system builds: the three picks of the system being built, those of
// axis system 1 kept while axis system 2 is built, the x and y directions,
// and the length of the temporary direction lines.
struct edbapt_record {
  int buildElem1, buildElem2, buildElem3;
  int savedElem1, savedElem2, savedElem3;
  double buildDir2[3], buildDir3[3];
  double arrowScale;
};

// ROTATE's angle of two elements.
struct edbovr_record {
  int angleElem1, angleElem2;
};

// The undo of the last move: the inverse of the transformation applied.
struct trarue_record {
  double undoTrafo[12];
  double spare[24];  // the record has room for 36
};

// The layout is fixed: every module with dialog routines declares the same
// named records and reads them by offset, so a field keeps its type and
// place (the state fields stay int; their enumerations only name values).
static_assert(std::is_same_v<decltype(edbglo_record::multiPosFlag), int>);
static_assert(std::is_same_v<decltype(edbovm_record::lstState), int>);

static_assert(offsetof(edbglo_record, curDocId) == 0);
static_assert(offsetof(edbglo_record, curComId) == 30);
static_assert(offsetof(edbglo_record, funcCode) == 60);
static_assert(offsetof(edbglo_record, rootDocId) == 66);
static_assert(offsetof(edbglo_record, tmp_axis_name) == 96);
static_assert(offsetof(edbglo_record, frame_draw_name) == 176);
static_assert(offsetof(edbglo_record, frame_view_name) == 256);
static_assert(offsetof(edbglo_record, module_name) == 336);
static_assert(offsetof(edbglo_record, sameRelCount) == 344);
static_assert(offsetof(edbglo_record, sameGeoCount) == 348);
static_assert(offsetof(edbglo_record, sameRelList) == 352);
static_assert(offsetof(edbglo_record, sameGeoList) == 356);
static_assert(offsetof(edbglo_record, nextMsgNo) == 360);
static_assert(offsetof(edbglo_record, multiPosFlag) == 364);
static_assert(offsetof(edbglo_record, trafoDefined) == 368);
static_assert(offsetof(edbglo_record, stackId) == 372);
static_assert(offsetof(edbglo_record, read_failed) == 376);
static_assert(sizeof(edbglo_record) == 380);

static_assert(offsetof(edbsta_record, status_state) == 0);
static_assert(offsetof(edbsta_record, status_lines_handle) == 4);
static_assert(offsetof(edbsta_record, status_line_count) == 8);
static_assert(offsetof(edbsta_record, status_show) == 12);
static_assert(sizeof(edbsta_record) == 16);

static_assert(offsetof(edbupd_record, upd_comp_stack) == 0);
static_assert(offsetof(edbupd_record, upd_line_stack) == 4);
static_assert(offsetof(edbupd_record, upd_row_count) == 8);
static_assert(offsetof(edbupd_record, upd_work_stack) == 12);
static_assert(offsetof(edbupd_record, upd_select_stack) == 16);
static_assert(offsetof(edbupd_record, upd_selected_count) == 20);
static_assert(offsetof(edbupd_record, upd_panel_built) == 24);
static_assert(offsetof(edbupd_record, upd_last_rel_flag) == 28);
static_assert(offsetof(edbupd_record, upd_changed) == 32);
static_assert(offsetof(edbupd_record, upd_type) == 36);
static_assert(sizeof(edbupd_record) == 40);

static_assert(offsetof(edbovm_record, lstPanelBuilt) == 0);
static_assert(offsetof(edbovm_record, dropPanelBuilt) == 4);
static_assert(offsetof(edbovm_record, lstState) == 8);
static_assert(offsetof(edbovm_record, lstSelJmdlo) == 12);
static_assert(offsetof(edbovm_record, lstHandle) == 16);
static_assert(offsetof(edbovm_record, lstFlagsHandle) == 20);
static_assert(offsetof(edbovm_record, lstCount) == 24);
static_assert(offsetof(edbovm_record, lstHlModel) == 28);
static_assert(offsetof(edbovm_record, savedWpMode) == 32);
static_assert(offsetof(edbovm_record, lstSelLine) == 36);
static_assert(offsetof(edbovm_record, lstSelDocId) == 206);
static_assert(offsetof(edbovm_record, lstSelComId) == 236);
static_assert(offsetof(edbovm_record, drop_check_passed) == 268);
static_assert(sizeof(edbovm_record) == 272);

static_assert(offsetof(edbfrm_record, view_saved) == 0);
static_assert(offsetof(edbfrm_record, view_restored) == 4);
static_assert(offsetof(edbfrm_record, view_count) == 8);
static_assert(offsetof(edbfrm_record, screen_parameters) == 16);
static_assert(offsetof(edbfrm_record, screen_parameters.first) == 20);
static_assert(offsetof(edbfrm_record, screen_parameters.second) == 36);
static_assert(offsetof(edbfrm_record, screen_parameters.reals) == 56);
static_assert(offsetof(edbfrm_record, screen_parameters.arrays) == 88);
static_assert(sizeof(edbfrm_record) == 472);

static_assert(offsetof(edbinf_record, infoPanelBuilt) == 0);
static_assert(offsetof(edbinf_record, infoLinesHandle) == 4);
static_assert(offsetof(edbinf_record, infoLineCount) == 8);
static_assert(offsetof(edbinf_record, infoModelNum) == 12);
static_assert(offsetof(edbinf_record, infoPanelShown) == 16);
static_assert(offsetof(edbinf_record, infoCompId) == 20);
static_assert(sizeof(edbinf_record) == 52);

static_assert(offsetof(tracom_record, rotAngle) == 0);
static_assert(offsetof(tracom_record, trLength) == 8);
static_assert(offsetof(tracom_record, dirFlag) == 16);
static_assert(offsetof(tracom_record, line1) == 24);
static_assert(offsetof(tracom_record, lineFlag) == 120);
static_assert(offsetof(tracom_record, line2) == 128);
static_assert(offsetof(tracom_record, elemLine1) == 224);
static_assert(offsetof(tracom_record, elemLine2) == 228);
static_assert(offsetof(tracom_record, axis1Set) == 232);
static_assert(offsetof(tracom_record, axis2Set) == 233);
static_assert(offsetof(tracom_record, axis2) == 240);
static_assert(offsetof(tracom_record, axis1) == 336);
static_assert(offsetof(tracom_record, elemAxis1) == 432);
static_assert(offsetof(tracom_record, elemAxis2) == 436);
static_assert(offsetof(tracom_record, elemSymPlane) == 440);
static_assert(offsetof(tracom_record, elemPoint1) == 444);
static_assert(offsetof(tracom_record, point1) == 448);
static_assert(offsetof(tracom_record, symPlane) == 544);
static_assert(offsetof(tracom_record, pointSymFlag) == 640);
static_assert(offsetof(tracom_record, planeSymFlag) == 641);
static_assert(offsetof(tracom_record, point2) == 648);
static_assert(offsetof(tracom_record, tmpPoint1) == 744);
static_assert(offsetof(tracom_record, tmpPoint2) == 748);
static_assert(offsetof(tracom_record, tmpVector) == 752);
static_assert(offsetof(tracom_record, tmpVecC1) == 756);
static_assert(offsetof(tracom_record, tmpElem3) == 760);
static_assert(offsetof(tracom_record, tmpArrow) == 764);
static_assert(offsetof(tracom_record, tmpCircle) == 768);
static_assert(offsetof(tracom_record, sessionAxis) == 772);
static_assert(offsetof(tracom_record, tmpPointL) == 776);
static_assert(offsetof(tracom_record, transDefined) == 780);
static_assert(sizeof(tracom_record) == 784);

static_assert(offsetof(edbapt_record, buildElem1) == 0);
static_assert(offsetof(edbapt_record, buildElem2) == 4);
static_assert(offsetof(edbapt_record, buildElem3) == 8);
static_assert(offsetof(edbapt_record, savedElem1) == 12);
static_assert(offsetof(edbapt_record, savedElem2) == 16);
static_assert(offsetof(edbapt_record, savedElem3) == 20);
static_assert(offsetof(edbapt_record, buildDir2) == 24);
static_assert(offsetof(edbapt_record, buildDir3) == 48);
static_assert(offsetof(edbapt_record, arrowScale) == 72);
static_assert(sizeof(edbapt_record) == 80);

static_assert(offsetof(edbovr_record, angleElem1) == 0);
static_assert(offsetof(edbovr_record, angleElem2) == 4);
static_assert(sizeof(edbovr_record) == 8);

static_assert(offsetof(trarue_record, undoTrafo) == 0);
static_assert(offsetof(trarue_record, spare) == 96);
static_assert(sizeof(trarue_record) == 288);

extern edbglo_record edbglo;
extern edbsta_record edbsta;
extern edbupd_record edbupd;
extern edbovm_record edbovm;
extern edbfrm_record edbfrm;
extern edbinf_record edbinf;
extern tracom_record tracom;
extern edbapt_record edbapt;
extern edbovr_record edbovr;
extern trarue_record trarue;

// Puts the ten records and timediff's clock back as at load. ctest is the
// workbench layer's to reset (docdesc_state_reset).
void dialog_state_reset();

// The list state of edbovm as an assembly command starts: no panel built
// (lstPanelBuilt 0), no list (lstState LST_NONE, lstCount 0, lstHandle and
// lstFlagsHandle -1), no choice (lstSelLine, lstSelDocId and lstSelComId
// blank), no model lit by a list (lstHlModel 0). dropPanelBuilt,
// drop_check_passed, lstSelJmdlo and savedWpMode stay. The lists the
// handles named are the caller's to free.
void list_state_reset();

// edbglo's selection lists forgotten once every list was freed
// (dyn_vlist_all_rm): sameRelCount and sameGeoCount 0, sameRelList and
// sameGeoList -1. A handle kept would name another list once handles count
// from 0 again.
void selection_lists_reset();
