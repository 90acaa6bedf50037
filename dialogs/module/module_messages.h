// The module message numbers the dialog routines hand to CATIA (gueror, or
// as an error result a caller shows). CATIA's message catalogue holds their
// texts; each name says what the number tells the user. Completions are
// shown the same way as errors. The numbers the workbench layer shows
// itself come with workbench/module_messages.h.
#pragma once

#include "workbench/module_messages.h"

// Completions.
constexpr int MODMSG_DOCUMENT_CREATED = 20502;      // also when the workbench has it already
constexpr int MODMSG_DOCUMENT_UPDATED = 20503;      // the model's document, in the workbench
constexpr int MODMSG_ASSEMBLY_LOADED = 20504;       // READ and REREAD loaded every model
constexpr int MODMSG_TEMPORARY_ADDED = 20505;       // ADD TMP: the documents added and loaded
constexpr int MODMSG_SUB_ASSEMBLY_DROPPED = 20507;  // DROP: its models out of the session
constexpr int MODMSG_ASSEMBLY_UPDATED = 20506;      // the assembly update sent and done
constexpr int MODMSG_FIRST_START = 20600;           // in this CATIA session: the maps are set up
constexpr int MODMSG_MODULE_STARTED = 20605;
constexpr int MODMSG_MULTI_CREATE_DONE = 20998;  // MULT CRE done, or nothing to send

// The module start and the declarations.
constexpr int MODMSG_PERSONAL_OPTIONS_UNREADABLE = 20615;
constexpr int MODMSG_GENERAL_OPTIONS_UNREADABLE = 20616;
constexpr int MODMSG_LOG_NOT_OPENED = 20620;
constexpr int MODMSG_NO_DECLARATION_MATCH = 20922;  // no value names the directory or DL name
constexpr int MODMSG_MAP_WITHOUT_LOCATION = 20923;  // a map has neither directory nor DL name
constexpr int MODMSG_NO_DECLARATION_INPUT = 20924;  // neither directory nor DL name to look up

// What the session or the store lacks.
// No model in the CATIA session; the model list: no component below the
// document, the part list: its main part yields no entry; MOVE WP UP: no
// main part.
constexpr int MODMSG_NO_SESSION_MODEL = 20633;
constexpr int MODMSG_NO_ACTIVE_COMPONENT = 20636;  // the active model has no component
// No model entry for the component; MOVE WP: the store names no workplane,
// or one outside the root's tree.
constexpr int MODMSG_NO_MODEL_ENTRY = 20654;
constexpr int MODMSG_NO_ROOT_DOCUMENT = 20655;
constexpr int MODMSG_NO_DOCUMENT = 20960;  // the tree holds no document
// A list entry, or the store image in the application data, that cannot be
// read.
constexpr int MODMSG_UNREADABLE_ENTRY = 20974;
constexpr int MODMSG_NO_SUB_ASSEMBLY = 20632;     // no document below the root; no line to list
constexpr int MODMSG_ROOT_MODEL_PICKED = 20656;   // the model belongs to the root document
constexpr int MODMSG_NOT_SELECTABLE = 20940;      // the pick or line names no sub-assembly
constexpr int MODMSG_EMPTY_SUB_ASSEMBLY = 20973;  // the selection's sub-assembly list is empty
// The model and part lists.
constexpr int MODMSG_NO_MAIN_PART = 20630;    // no root, or a root without relations
constexpr int MODMSG_NOTHING_CHOSEN = 20638;  // no model line matches; OK without a choice
constexpr int MODMSG_NO_PART_LINE = 20660;    // multiselection: no part line matches
constexpr int MODMSG_NO_PART = 20661;         // multiselection: no part below the root
constexpr int MODMSG_NO_PART_CHOSEN = 20662;  // multiselection: OK without a chosen part

// The positioning commands.
constexpr int MODMSG_SYMMETRY_NOT_ALLOWED = 20634;  // option 0 and a mode other than geometry
constexpr int MODMSG_NO_STORED_TRAFO = 20965;       // TRAFO REUSE's start: none stored
constexpr int MODMSG_NO_TRAFO_TO_REUSE = 20966;     // REUSE confirmed with none stored
constexpr int MODMSG_NO_LAST_TRAFO = 20967;         // TRAFO STORE: no move yet

// MOVE WP and INFO.
constexpr int MODMSG_WORKPLANE_AT_END = 20910;   // UP at the top, DOWN at the last document
constexpr int MODMSG_WORKPLANE_NOT_SET = 20911;  // IN WORKB: the workbench set no workplane
constexpr int MODMSG_NO_MODEL_INFO = 20801;      // no information from the workbench to list

// Models read and written. 20641 carries the first five error numbers and
// descriptions as parameters, 20643 the model's title and data-set name.
constexpr int MODMSG_MODELS_NOT_LOADED = 20641;
constexpr int MODMSG_MODEL_NOT_READABLE = 20643;
constexpr int MODMSG_EXCHANGE_FILE_LOCKED = 20653;  // read-only, neither made writable nor removed
constexpr int MODMSG_MODEL_WRITE_FAILED = 20944;

// Updates and creations.
constexpr int MODMSG_NOTHING_CHANGED = 20508;  // UPDATE ACTIVE: the model is not swapped
constexpr int MODMSG_NO_POSITION_CHANGED = 20510;
constexpr int MODMSG_CREATE_FAILED = 20644;  // CREATE or SAVE AS; a warning counts as failure
constexpr int MODMSG_UPDATE_FAILED = 20645;  // the workbench failed UPDATE ACTIVE
// The model's document cannot be updated: the active model has no
// component, or one created in this session; the update after a frame fill
// failed.
constexpr int MODMSG_DOCUMENT_NOT_UPDATED = 20648;
constexpr int MODMSG_NOT_CHANGEABLE = 20942;  // a changed model may not be changed
// DROP and REPLACE: a relation of the sub-assembly has pending assembly
// updates, or a changeable model of it was swapped in.
constexpr int MODMSG_NOT_DROPPABLE = 20950;

// The workbench's answers to a request.
constexpr int MODMSG_EPLOT_SENT = 20759;           // E-PLOT: the sheets reported
constexpr int MODMSG_WORKBENCH_CANCELLED = 20760;  // the user cancelled in the workbench
constexpr int MODMSG_WORKBENCH_RESULT_2 = 20761;   // result 2, which no entry point gives
constexpr int MODMSG_WORKBENCH_WARNING = 20762;
constexpr int MODMSG_NO_CONNECTION = 20764;
// The workbench reported a failure; also a status line that cannot be
// taken from its list.
constexpr int MODMSG_WORKBENCH_FAILED = 20765;

// Drawings.
// PLOT: this number plus the plot result code (plot_run.h); this one alone
// for a plot that went well.
constexpr int MODMSG_PLOT_DONE = 20810;
constexpr int MODMSG_NO_PLOT_FILE_NAME = 20900;  // unknown plot format, or over 255 characters
constexpr int MODMSG_NO_SHEET_SIZE = 20901;

// HELP.
constexpr int MODMSG_NO_HELP_VIEWER = 20970;      // option "helper" empty
constexpr int MODMSG_HELP_VIEWER_FAILED = 20971;  // the shell could not start it

// Positioning.
constexpr int MODMSG_NOTHING_TO_MOVE = 20999;   // a listed relation has no component below it
constexpr int MODMSG_SAME_POINT = 20930;        // TRANSLAT: the second point is the first
constexpr int MODMSG_NOT_THE_VECTOR = 20931;    // the pick to change direction is not the vector
constexpr int MODMSG_NO_ANGLE = 20996;          // ROTATE: the two picks give no angle
constexpr int MODMSG_SAME_AXIS_SYSTEM = 20932;  // axis system 2 is axis system 1
// Building an axis system.
constexpr int MODMSG_ORIGIN_NOT_A_POINT = 20992;  // the first pick is no point
constexpr int MODMSG_PICKED_BEFORE = 20993;       // a pick of the same build again
constexpr int MODMSG_POINTS_ON_A_LINE = 20994;    // three points on one line
constexpr int MODMSG_POINTS_COINCIDE = 20995;     // the second or third point is the first
// No base for a line (a zero direction), or a move given by neither axis
// systems nor lines.
constexpr int MODMSG_NO_LINE_BASE = 51720;
