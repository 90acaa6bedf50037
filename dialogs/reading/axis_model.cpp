// The temporary axis model.
#include "dialogs/reading/axis_model.h"

#include <cstring>
#include <string>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/declarations.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/module/field_widths.h"
#include "dialogs/module/model_write.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/fieldutil.h"
#include "store/storage.h"

namespace {

using dialog_internal::Timing;
using dialog_internal::trace;

using dialog_fields::kDdWidth;
using dialog_fields::kDeclWidth;
using dialog_fields::kDirWidth;
using dialog_fields::kDlWidth;
using dialog_fields::kModelNameWidth;
using dialog_fields::kTitleWidth;
// The INIT record create_model builds: an 8-byte double scale at offset 0, an 8-byte double factor
// at 8 and a 4-byte int kind at 16, so 8 + 8 + 4 = 20 bytes.
constexpr int kInitLength = 20;
// Lines written whatever the trace level.
constexpr int kAlways = -2147483647 - 1;
// The routine name put on each trace line of this file.
constexpr char kMe[] = "CREAXI";

// Blanks the field when the option's value is longer than it.
void unusable(const char *name, const char *value, char *field, int width) {
  // A null option, or one that fits, keeps the field; with width 8, a 9-character value blanks all
  // 8 places.
  if (!value || std::strlen(value) <= static_cast<size_t>(width)) return;
  trace(kAlways, kMe, std::string("option ") + name + " longer than " + std::to_string(width));
  std::memset(field, ' ', static_cast<size_t>(width));
}

// The DD name of the configured data set, found or declared; blank when
// none is configured. A declaration that gave no DD name: false, its error
// in *error.
bool configured_ddname(char *ddname, int *error) {
  // The three options are read into fixed-width, blank-padded fields first, then checked against
  // their raw values, so an option cut to fit is blanked rather than used.
  char dlname[kDlWidth], dataset[kDirWidth];
  cst_conf_tmpax_ddn_f(&kDdWidth, ddname);
  cst_conf_edbtmpax_dln_opt_f(&kDlWidth, dlname);
  cst_conf_edbtmpax_dsn_opt_f(&kDirWidth, dataset);
  // A name cut to its field names something else: it counts as not set.
  unusable("tmpaxis-ddname", cst_conf_tmpax_ddn(), ddname, kDdWidth);
  unusable("tmpaxis-dlname", cst_conf_edbtmpax_dln_opt(), dlname, kDlWidth);
  unusable("tmpaxis-dsname", cst_conf_edbtmpax_dsn_opt(), dataset, kDirWidth);
  trace(45, kMe, " DDNAME = " + sys_field_trimmed(kDdWidth, ddname));
  trace(45, kMe, " DLNAME = " + sys_field_trimmed(kDlWidth, dlname));
  trace(45, kMe, " DSNAME = " + sys_field_trimmed(kDirWidth, dataset));
  const std::string type = sys_field_padded(kDdWidth, "MODEL");
  // A configured DD name is checked with gifdsn; when CATIA rejects it, the name is blanked so the
  // search and the declaration below run as if none had been set.
  if (!sys_field_is_blank(kDdWidth, ddname)) {
    char field[6];
    int err = 0;
    catia_quietly([&] { gifdsn(type.data(), ddname, dataset, field, &err); });
    if (err != 0) {
      trace(kAlways, kMe, "ERROR " + std::to_string(err) + " IN GIFDSN");
      std::memset(ddname, ' ', kDdWidth);
    }
  }
  if (!sys_field_is_blank(kDdWidth, ddname)) return true;
  // With neither a DL name nor a data set, the DD name stays blank, which tells load_axis_model to
  // make an empty model instead of reading one.
  if (sys_field_is_blank(kDlWidth, dlname) && sys_field_is_blank(kDirWidth, dataset)) return true;

  const std::string declaration = sys_field_padded(kDeclWidth, "CATIA.MODEL");
  // Without a DL name, dlncds derives one from the data set under the CATIA.MODEL declaration, so
  // the search below has a name to look for.
  if (sys_field_is_blank(kDlWidth, dlname)) dlncds(dataset, dlname, declaration.data(), error);
  // vrumap upper-cases what it searches for: it gets a copy.
  char search[kDirWidth], found[kDirWidth];
  std::memset(search, ' ', sizeof search);
  if (!sys_field_is_blank(kDlWidth, dlname))
    std::memcpy(search, dlname, kDlWidth);
  else
    std::memcpy(search, dataset, kDirWidth);
  // vrumap looks for a DD name already mapped to the name; when it finds one, the data set it
  // found replaces the configured one.
  vrumap(search, found, ddname, type.data(), error);
  if (*error != 0) trace(kAlways, kMe, "ERROR " + std::to_string(*error) + " IN VRUMAP");
  trace(45, kMe, "RESULT OF VRUMAP :" + sys_field_trimmed(kDdWidth, ddname));
  if (!sys_field_is_blank(kDdWidth, ddname)) {
    std::memcpy(dataset, found, kDirWidth);
    return true;
  }
  *error = 0;
  const int one = 1, flag = 0;
  catia_quietly([&] { g7adec(&one, declaration.data(), dataset, dlname, &flag, ddname, error); });
  if (*error != 0) {
    trace(kAlways, kMe, "ERROR " + std::to_string(*error) + " IN G7ADEC");
    // An error that still left a DD name does not stop the load; the error stays in *error.
    if (sys_field_is_blank(kDdWidth, ddname)) return false;
  }
  // The declared DL name and data set are written back to the options.
  cst_conf_edbtmpax_dln_opt_set_f(&kDlWidth, dlname);
  cst_conf_edbtmpax_dsn_opt_set_f(&kDirWidth, dataset);
  return true;
}

// A new empty model; false when CATIA cannot make one.
bool create_model(int *handle, int *error) {
  unsigned char record[kInitLength];
  const double scale = 2000.0, factor = 1.0;
  const int kind = 1;
  std::memcpy(record, &scale, sizeof scale);
  std::memcpy(record + 8, &factor, sizeof factor);
  std::memcpy(record + 16, &kind, sizeof kind);
  const int one = 1, zero = 0, length = kInitLength, sizes[3] = {0, 0, 0}, mode = -1, draw = 0;
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  char returned[kTitleWidth];
  std::memset(returned, ' ', sizeof returned);
  int unused = 0;
  // g7mrea returns 1 on failure; with the storage INIT, mode -1 and the identity placement, it
  // makes an empty model from the record rather than reading a file.
  return g7mrea(&one, "INIT", &length, reinterpret_cast<const char *>(record), &zero, sizes,
                identity, &draw, &mode, &zero, handle, &unused, returned, error) != 1;
}

// The road of creaxi: true when the error is to be handed to gueror.
bool load_axis_model(int *error_out) {
  int &error = *error_out;
  char ddname[kDdWidth];
  std::memset(ddname, ' ', sizeof ddname);
  Timing naming("GETNAM ");
  naming.mark();
  const bool named = configured_ddname(ddname, &error);
  naming.mark();
  // The declaration failed, and its error goes to gueror.
  if (!named) return true;

  int handle = 0;
  if (sys_field_is_blank(kDdWidth, ddname)) {
    if (!create_model(&handle, &error)) return false;
  } else {
    // The DD name found or declared is kept in the options.
    cst_conf_tmpax_ddn_set_f(&kDdWidth, ddname);
    char title[kTitleWidth];
    cst_conf_edbtmpax_name_opt_f(&kTitleWidth, title);
    unusable("tmpaxis-name", cst_conf_edbtmpax_name_opt(), title, kTitleWidth);
    // With no usable tmpaxis-name option, the title is the name creaxi set: TMPAXIS padded to
    // kTitleWidth.
    if (sys_field_is_blank(kTitleWidth, title))
      std::memcpy(title, edbglo.tmp_axis_name, kTitleWidth);
    catu_filename_to_title_f(&kTitleWidth, title);
    trace(45, kMe, "TMPAXIS Model:" + sys_field_trimmed(kTitleWidth, title));
    // The first size is set to 2 here; gimsiz fills the other two, and the read below passes all
    // three to g7mrea.
    int sizes[3] = {2, 0, 0};
    catia_quietly([&] { gimsiz(ddname, title, &sizes[1], &sizes[2], &error); });
    // A model that cannot be sized is treated as missing: after two trace lines, an empty model is
    // made in its place.
    if (error != 0) {
      char dataset[kDirWidth];
      cst_conf_edbtmpax_dsn_opt_f(&kDirWidth, dataset);
      trace(kAlways, kMe, "unable to read tmp axis model " + sys_field_trimmed(kTitleWidth, title));
      trace(kAlways, "", "in " + sys_field_trimmed(kDirWidth, dataset));
      if (!create_model(&handle, &error)) return false;
    } else {
      // The model is named by the DD name field followed by the title field, both blank-padded.
      const std::string reference = std::string(ddname, kDdWidth) + std::string(title, kTitleWidth);
      const int one = 1, zero = 0, length = kModelNameWidth, mode = -1, draw = 0;
      const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
      char returned[kTitleWidth];
      std::memcpy(returned, title, kTitleWidth);
      int unused = 0;
      if (g7mrea(&one, "FILE", &length, reference.data(), &zero, sizes, identity, &draw, &mode,
                 &zero, &handle, &unused, returned, &error) == 1)
        return true;
    }
  }

  int object = 0;
  // Every way of getting the model joins here: its object is taken, a failure going to gueror; the
  // object is then named in the exchange directory, written there and made the swap model.
  if (g7mcjo(&handle, &object, &error) == 1) return true;
  char exchange[kDdWidth];
  std::memset(exchange, ' ', sizeof exchange);
  cst_conf_exmap_ddname_f(&kDdWidth, exchange);
  // Without an exchange DD name nothing can be written; returning false keeps the error from
  // gueror.
  if (sys_field_is_blank(kDdWidth, exchange)) {
    trace(kAlways, kMe, "DDNAME not found");
    return false;
  }
  trace(45, kMe, "DDNAME= " + sys_field_trimmed(kDdWidth, exchange));
  trace(45, kMe, "ORIGIN=" + sys_field_trimmed(kTitleWidth, edbglo.tmp_axis_name));
  const std::string name =
      std::string(exchange, kDdWidth) + std::string(edbglo.tmp_axis_name, kTitleWidth);
  const std::string file = sys_field_padded(4, "FILE");
  Timing rename("G7MREN ");
  rename.mark();
  const int length = kModelNameWidth;
  // The object is renamed as a FILE model under the exchange DD name followed by tmp_axis_name.
  const int failed = g7mren(&object, file.data(), &length, name.data(), &error);
  rename.mark();
  if (failed == 1) return true;
  trace(45, kMe, "nach G7MREN");
  // A failed write is shown by modwri; the model is loaded and renamed and
  // serves as the swap model without its file.
  int index_size = 0, data_size = 0, written = 0;
  modwri(exchange, edbglo.tmp_axis_name, &object, &index_size, &data_size, &written);
  cst_storage_swap_model_set_f(&handle);
  // Clearing the error makes creaxi report nothing more and trace IER= 0.
  error = 0;
  return true;
}

}  // namespace

int creaxi() {
  Timing whole("CREAXI ");
  whole.mark();
  trace(45, kMe, " START ");
  // tmp_axis_name is set before the load, which uses it as the fallback title and as the name
  // written to the exchange directory.
  const std::string name = sys_field_padded(kTitleWidth, "TMPAXIS");
  std::memcpy(edbglo.tmp_axis_name, name.data(), kTitleWidth);
  int error = 0;
  if (load_axis_model(&error)) gueror(&error);
  trace(45, kMe, "END IER= " + std::to_string(error));
  whole.mark();
  // The result is always 0; failures reach the user only through gueror or modwri.
  return 0;
}
