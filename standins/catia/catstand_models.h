// Model files, DD names and declarations of the stand-in session, as tests
// set them up and read them back.
//
// Model files live in directories under the session's temporary root. A
// DD name stands for a data set: a "/" path (the directory itself) or a DL
// name, whose directory is the one a declaration value pairs it with. A
// declaration value reads "<directory>" "<DLNAME>" (quotes optional). In a
// directory the model of a title is "<directory>/<file name>.model", the
// file name being the title with blank turned into 0xB1 and '/' into 0xB4.
//
// A model file holds a header (a version text and the element count) and
// one record per element (its data). Its sizes, as gimsiz reports them, are
// in bytes and whole blocks of 128: the index one block for the header and
// one per element, the data the elements' data rounded up to blocks each. A
// model without elements has data size 0; a new model (g7mrea "INIT") holds
// one element, its axis system, of 128 bytes.
//
// DD names are kept without trailing blanks; file types are 8 characters,
// blank-padded ("MODEL   ", "SHEET   "). A dynamic allocation is a DD name
// entry marked dynamic: gifdyn lists them per file type as entries of 68
// characters: the data set in upper case (44), the DD name (8), the file
// type (8) and 8 blanks.
#pragma once

#include <string>
#include <vector>

#include "standins/catia/catstand_reads.h"

enum {
  CATSTAND_ERR_FILE_MISSING = 1994,  // no model file under that name
  CATSTAND_ERR_NO_DD = 7021,         // the DD name is not known (for that file type)
  CATSTAND_ERR_NO_DIRECTORY = 7022,  // the DD name's DL name has no declared directory
  CATSTAND_ERR_BAD_FILE = 7023,      // the model file is not one of ours
  CATSTAND_ERR_WRITE = 7024,         // the model file could not be written
  CATSTAND_ERR_NO_DATASET = 7025,    // no DD name is allocated to the data set
};

// The session's temporary directory, made on first use; catstand_reset
// removes it with everything in it, unless a saved session holds it
// (catstand_save).
std::string catstand_root();
// The directory root/name, made when missing; "" when it cannot be.
std::string catstand_directory(const char *name);

// The elements of a loaded model: count elements of `bytes` data each.
// A model starts with four (512, 512, 300 and 1000 bytes).
void catstand_model_elements_set(int handle, int count, int bytes);
std::string catstand_model_ddname(int handle);
// Where the loaded model sits (12 numbers, as g7mmat gives them).
void catstand_model_placement_set(int handle, const double *placement);
// The same read back, without a call in the log; 0 when no such model.
int catstand_model_placement(int handle, double *placement);
std::string catstand_model_title(int handle);
// The file of a model title under a DD name, as g7mrea, g7mwri and gimsiz
// find it; "" when the DD name has no directory.
std::string catstand_model_path(const char *ddname, const char *title);
// Writes a model file of `count` elements of `bytes` each (0: an empty
// model) for the title under the DD name; 1 when written.
int catstand_model_file_make(const char *ddname, const char *title, int count, int bytes);
// The same at a path of the caller's (a generated assembly's exchange
// directory); 1 when written.
int catstand_model_file_write(const char *path, int count, int bytes);

// A DD name for the data set, of the file type (blank-padded to 8 here);
// dynamic: listed by gifdyn. A DD name set again is replaced.
void catstand_dd_add(const char *ddname, const char *dataset, const char *type, int dynamic = 1);
// The data set of a DD name; "" when it is not known.
std::string catstand_dd_dataset(const char *ddname);
// How many DD names g7adec has allocated since the reset.
int catstand_dd_declared();

// The declaration's values, in order (catstand_declare sets one value).
void catstand_declare_values(const char *name, const std::vector<std::string> &values);
std::vector<std::string> catstand_declare_values_of(const char *name);

// The next `times` calls of the routine (upper case) do their work and then
// fail with the code (every call when times is below 0). G7ADEC takes it:
// a failure that still returns the DD name it allocated.
void catstand_fail_late(const char *routine, int code, int times = 1);

// Models and DD names visited by the listings of the whole session (g7mlso,
// gifdyn) since the reset: every other routine looks its model up, so this
// stays put however many calls of those at however large a session.
long catstand_models_walked();
