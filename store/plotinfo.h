// The plot run record: the one store object "PLOTINFO", holding the
// parameters of the current plot run (the model, its directories and files,
// the plot type, the CATIA DD names of its maps and the list of plot ids).
// It lives and goes with the store like the plot file records (plotfile.h).
//
// Slots: MODELNAME, MAPPATH, SHEETPATH, PLOTPATH, PLOTFILENAME, PLOTATTRFILE,
// PLOTCONFFILE (only when given non-empty), CGMPATH, TIFFPATH, PLOTTYPE;
// DFUPDATE, INFLISEXT, MAKEPLFL (booleans "TRUE"/"FALSE"); MDDNAME, SDDNAME,
// CGMDDNAME, TIFFDDNAME; FRAME, VIEW, DRAFT, XVAL, YVAL (written by no
// operation here; read as none or 0.0 when absent); IDLIST (string list of
// plot ids).
//
// Every operation works on "PLOTINFO": without it getters give null (0,
// blanks, 0.0) and setters change nothing; only cst_plotinfo_create makes it.
// Booleans store "TRUE" for the flag 1 and "FALSE" for any other, and read
// true for "TRUE" in any letter case; the setter twins store true for 1 or
// more.
#pragma once

// Creates "PLOTINFO" anew (an existing one is replaced) and sets MODELNAME,
// MAPPATH, SHEETPATH, PLOTPATH, PLOTFILENAME, PLOTATTRFILE, CGMPATH,
// TIFFPATH, PLOTTYPE in this order, then PLOTCONFFILE when the configuration
// file is not empty, then DFUPDATE from the flag.
void cst_plotinfo_create(const char *model_name, const char *map_path, const char *sheet_path,
                         const char *plot_path, const char *plot_file_name,
                         const char *plot_attr_file, const char *plot_conf_file,
                         const char *cgm_path, const char *tiff_path, const char *plot_type,
                         int update_flag);
// XVAL and YVAL as doubles (absent or empty: 0.0).
void cst_plotinfo_xyval(double *x, double *y);

const char *cst_plotinfo_frame();
const char *cst_plotinfo_view();
const char *cst_plotinfo_draft();
const char *cst_plotinfo_plotpath();
const char *cst_plotinfo_plotfilename();
const char *cst_plotinfo_sheetpath();
const char *cst_plotinfo_cgmpath();
const char *cst_plotinfo_tiffpath();
const char *cst_plotinfo_plottype();
const char *cst_plotinfo_mappath();
const char *cst_plotinfo_modnam();
const char *cst_plotinfo_conffile();
const char *cst_plotinfo_plotattrfile();
const char *cst_plotinfo_model_ddname();
const char *cst_plotinfo_sheet_ddname();
const char *cst_plotinfo_cgm_ddname();
const char *cst_plotinfo_tiff_ddname();
void cst_plotinfo_model_ddname_set(const char *text);
void cst_plotinfo_sheet_ddname_set(const char *text);
void cst_plotinfo_cgm_ddname_set(const char *text);
void cst_plotinfo_tiff_ddname_set(const char *text);

void cst_plotinfo_plotinfile_ext_set(int flag);  // INFLISEXT
void cst_plotinfo_plotfilecre_set(int flag);     // MAKEPLFL
int cst_plotinfo_plotinfile_ext();
int cst_plotinfo_plotfilecre();
int cst_plotinfo_updatedf();  // DFUPDATE

// IDLIST: appended as "{id}" after a blank.
void cst_plotinfo_plotid_add(const char *id);
int cst_plotinfo_plotid_count_get();
// The element at the 0-based index (-1: the last), at most 9 characters,
// into the 10-character buffer; "" when there is none.
void cst_plotinfo_plotid_by_index(int index, char *buffer);

// --- Dialog twins ----------------------------------------------------------------
void cst_plotinfo_frame_f(const int *len, char *field);
void cst_plotinfo_view_f(const int *len, char *field);
void cst_plotinfo_draft_f(const int *len, char *field);
void cst_plotinfo_plotpath_f(const int *len, char *field);
void cst_plotinfo_plotfilename_f(const int *len, char *field);
void cst_plotinfo_sheetpath_f(const int *len, char *field);
void cst_plotinfo_cgmpath_f(const int *len, char *field);
void cst_plotinfo_tiffpath_f(const int *len, char *field);
void cst_plotinfo_plottype_f(const int *len, char *field);
void cst_plotinfo_mappath_f(const int *len, char *field);
void cst_plotinfo_modnam_f(const int *len, char *field);
void cst_plotinfo_conffile_f(const int *len, char *field);
void cst_plotinfo_plotattrfile_f(const int *len, char *field);
void cst_plotinfo_model_ddname_f(const int *len, char *field);
void cst_plotinfo_sheet_ddname_f(const int *len, char *field);
void cst_plotinfo_cgm_ddname_f(const int *len, char *field);
void cst_plotinfo_tiff_ddname_f(const int *len, char *field);
void cst_plotinfo_model_ddname_set_f(const int *len, const char *text);
void cst_plotinfo_sheet_ddname_set_f(const int *len, const char *text);
void cst_plotinfo_cgm_ddname_set_f(const int *len, const char *text);
void cst_plotinfo_tiff_ddname_set_f(const int *len, const char *text);
void cst_plotinfo_plotinfile_ext_set_f(const int *flag);
void cst_plotinfo_plotfilecre_set_f(const int *flag);
void cst_plotinfo_plotinfile_ext_f(int *value);  // 1 true, 0 false
void cst_plotinfo_plotfilecre_f(int *value);
void cst_plotinfo_updatedf_f(int *value);
void cst_plotinfo_plotid_add_f(const int *len, const char *id);  // the id cut to 9
int cst_plotinfo_plotid_count_get_f();
void cst_plotinfo_plotid_by_index_f(const int *index, const int *len, char *field);
