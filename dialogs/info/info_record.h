// The model information record of the current model: the collection for
// CREATE and SAVE AS (info), the CATIA application descriptors of model
// elements, and the export of the model's comment lines into a comment file
// "%s/%s.comment" in the exchange directory.
//
// Ids: a ModelInfo record's or a component's store id; the _f forms take a
// length and a blank-padded field of 30. None answers anything.
#pragma once

// (ModelInfo id (30), index size, data size (bytes)): removes the status
// lines, stores the sizes / 128, and, as the options say, the weight
// reading ("smd-weight-support" > 0, with its message 84 + result on
// CATIA's message line), the comment export ("comment-support" > 0), the
// box ("bbox-support" 1 or 3) and the descriptors ("desc-info-elements").
void info(const char *id, const int *index_size, const int *data_size);
// (ModelInfo id (30)): what info collects of the current model besides the
// sizes, for the multi-creation: status lines and sizes are left alone, and
// a centre-of-gravity text that came back blank is stored as "-", as a
// blank weight text is.
void info_describe(const char *id);

// Descriptor slots "%s_%s_%d_<KIND>_%d" (element name, application,
// descriptor, count) into the record; the component form first finds or
// makes the component's record.
void info_by_infoid_descr_set(const char *info_id);
void info_by_infoid_descr_set_f(const int *len, const char *id);
void info_by_comid_descr_set(const char *component_id);
void info_by_comid_descr_set_f(const int *len, const char *id);

// The current model's comment lines into the comment file, one line
// "%s %s \n" each (the 6-character tag, the text), and COMMENT of the record
// set to its path. The ModelInfo form names the file after the model's
// title, the component form after the component's workbench id. Without
// lines: the Info "No Comments in %s \n" and no file.
void info_infoid_comment_create(const char *info_id);
void info_infoid_comment_create_f(const int *len, const char *id);
void info_comment_create(const char *component_id);
void info_comment_create_f(const int *len, const char *id);
