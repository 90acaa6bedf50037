// The four option objects beside "general-options" in the configuration store
// (conf.h): "frame-option" (drawing sheets and frames), "plot-option" (plot
// batch, plot files, sizes), "useragent-object" (how this client names itself
// to the workbench's agent program) and "helper-object" (the help viewer).
//
// Each is made with its defaults on first access and then changed by option
// files and setters. Only the helper object reads the environment, once, when
// it is made: KALVEX_HELPERTOOL and KALVEX_HELPFILE, a set variable replacing
// the default even when empty. Integer options read as the leading number of
// their text (absent or empty: 0); string-list options (frame names, plot
// sizes) use the list syntax of strlist.h.
//
// Setter kinds, getters and twins as in conf.h. A useragent object made by
// an option file has only the slots the file gives: no defaults follow.
#pragma once

struct sys_obj;
struct sys_objset;

// --- Objects ------------------------------------------------------------------
// Each makes its object with the defaults when the store lacks it.
sys_obj *cst_conf_frame_options_get();
sys_obj *cst_conf_plot_options_get();
// 1 with *obj set; 0 and *obj null for a null store.
int cst_conf_useragent_object_get(sys_objset *store, sys_obj **obj);
int cst_conf_helper_object_get(sys_objset *store, sys_obj **obj);

// Generic slot access: the value text or null; setters copy key and value
// first, so the value may be the slot's own text. Null stores "".
const char *cst_conf_frame_opt_get(const char *key);
void cst_conf_frame_opt_set(const char *key, const char *value);
const char *cst_conf_plot_opt_get(const char *key);
void cst_conf_plot_opt_set(const char *key, const char *value);
const char *cst_conf_useragent_opt_get(const char *key);
void cst_conf_useragent_opt_set(const char *key, const char *value);
const char *cst_conf_helper_opt_get(const char *key);
void cst_conf_helper_opt_set(const char *key, const char *value);

// --- "frame-option" --------------------------------------------------------------
void cst_conf_framedraft_opt_set(const char *value);  // "indicatordraft"
void cst_conf_frameview_opt_set(const char *value);   // "indicatorview"
const char *cst_conf_framestdform_opt_get();          // "standard-format"
void cst_conf_framestdform_opt_set(const char *value);
// "redraw-default": 1 for "yes", 2 for "ALL", "all" or "All", else 0 (absent
// too). The setter stores "yes" for 1 and "no" for anything else, so only an
// option file can ask for redraw-all.
int cst_conf_framedefredraw_opt();
void cst_conf_framedefredraw_opt_set(int flag);
int cst_conf_frameupdpubmod_opt();  // "update-public-models"
void cst_conf_frameupdpubmod_opt_set(int value);
// Element `index` of the list "frames", from 0; -1 is the last. Null past the
// end or for an empty element (temporary).
const char *cst_conf_framefrname_opt(int index);
void cst_conf_framefrnames_opt_set(const char *list);   // the whole list
const char *cst_conf_frame_script_opt();                // "definition-script"
void cst_conf_frame_script_opt_set(const char *value);  // expand

// --- "plot-option" ---------------------------------------------------------------
const char *cst_conf_plotin_opt();                   // "plotinfile"
void cst_conf_plotin_opt_set(const char *value);     // expand
const char *cst_conf_plot_conf_opt();                // "plotconffile"
void cst_conf_plot_conf_opt_set(const char *value);  // expand
const char *cst_conf_plottrace_opt();                // "plottracefile"
void cst_conf_plottrace_opt_set(const char *value);  // expand
const char *cst_conf_plottyp_opt();                  // "plotformat"
void cst_conf_plottyp_opt_set(const char *value);
int cst_conf_plot_ori_opt();  // "orientation"
void cst_conf_plot_ori_opt_set(int value);
const char *cst_conf_plot_sizeX_opt();  // string list, one size per frame
void cst_conf_plot_sizeX_opt_set(const char *value);
const char *cst_conf_plot_sizeY_opt();
void cst_conf_plot_sizeY_opt_set(const char *value);
const char *cst_conf_plot_class_opt();  // "plotfileclass"
void cst_conf_plot_class_opt_set(const char *value);
const char *cst_conf_plot_tiffcp_opt();  // "tiffconcatcommand", a printf format
void cst_conf_plot_tiffcp_opt_set(const char *value);
int cst_conf_plot_batch_opt();  // "plotbatch"
void cst_conf_plot_batch_opt_set(int value);
int cst_conf_plot_width_opt();  // "width"
void cst_conf_plot_width_opt_set(int value);
// "create-plotfile": 1 when exactly "yes" ("YES" is 0). The setter stores
// "yes" for 1 and "no" for anything else.
int cst_conf_plot_create_opt();
void cst_conf_plot_create_opt_set(int flag);
// The plot sizes of a frame: the frame's position in "frames" (first equal
// element) picks the elements of "sizeX" and "sizeY". 1 when both were found.
// The x size is written as soon as it is found, so a frame with an x size
// and no y size gives 0 with *x written; a frame not in "frames" writes
// nothing.
int cst_conf_plot_size_found(const char *frame, double *x, double *y);

// --- "useragent-object" and "helper-object" ------------------------------------
const char *cst_conf_useragnthost_opt();  // "host", default the host name
void cst_conf_useragnthost_opt_set(const char *value);
const char *cst_conf_useragntuser_opt();  // "user", default the login name
void cst_conf_useragntuser_opt_set(const char *value);
const char *cst_conf_useragntapp_opt();  // "application", default "edbapp"
void cst_conf_useragntapp_opt_set(const char *value);
const char *cst_conf_hlphelper_opt();  // "helper": the help viewer command
void cst_conf_hlphelper_opt_set(const char *value);
const char *cst_conf_hlpalias_opt();  // "alias": the help file or page
void cst_conf_hlpalias_opt_set(const char *value);

// --- Dialog twins (order and results as in conf.h) ---------------------------
int cst_conf_framestdform_opt_f(const int *len, char *field);
int cst_conf_framedefredraw_opt_f(int *value);
int cst_conf_frmdefredraw_opt_set_f(const int *flag);  // 1 stays 1, anything else 0
int cst_conf_frameupdpubmod_opt_f(int *value);
int cst_conf_frmupdpubmod_opt_set_f(const int *value);
// The caller's index counts from 1: index 1 is the first name, index 0 the
// last (element -1). All blanks when there is none.
int cst_conf_framefrname_opt_f(const int *index, const int *len, char *field);
// The number of frame names, "indicatordraft" into field 1, "indicatorview"
// into field 2.
int cst_conf_framefrnum_opt_f(int *count, const int *len1, char *field1, const int *len2,
                              char *field2);
int cst_conf_frame_script_opt_f(const int *len, char *field);

int cst_conf_plotin_opt_f(const int *len, char *field);
int cst_conf_plotin_opt_set_f(const int *len, const char *field);
int cst_conf_plot_conf_opt_f(const int *len, char *field);
int cst_conf_plot_conf_opt_set_f(const int *len, const char *field);
int cst_conf_plottrace_opt_f(const int *len, char *field);
int cst_conf_plottrace_opt_set_f(const int *len, const char *field);
int cst_conf_plottyp_opt_f(const int *len, char *field);
int cst_conf_plottyp_opt_set_f(const int *len, const char *field);
int cst_conf_plot_ori_opt_f(int *value);
int cst_conf_plot_ori_opt_set_f(const int *value);
int cst_conf_plot_sizeX_opt_set_f(const int *len, const char *field);
int cst_conf_plot_sizeY_opt_set_f(const int *len, const char *field);
int cst_conf_plot_class_opt_set_f(const int *len, const char *field);
// The only twin without arguments: the width is its result.
int cst_conf_plot_width_opt_f();
int cst_conf_plot_create_opt_f(int *value);
int cst_conf_plot_create_opt_set_f(const int *flag);  // 1 stays 1, anything else 0
// The sizes as doubles; status 0 when both were found, else 1.
int cst_conf_plot_size_found_f(const int *len, const char *frame, double *x, double *y,
                               int *status);
