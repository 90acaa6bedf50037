/*
 * Decides whether CATIA V5 files can be handled. The answer is read from option "v5support" if
 * set; otherwise the "CATIA.ENVTV5" declaration is queried through g7aquv and its file checked,
 * and the 0 or 1 result is stored in the option.
 */
#include "workbench/get_catv5_envir.h"

#include <string>

#include "base/field.h"
#include "base/file.h"
#include "base/message.h"
#include "base/strutil.h"
#include "catbind/catia_routines.h"
#include "store/conf.h"

int get_catv5_envir_f() {
  const char *known = cst_conf_edb_opt_get("v5support");
  // Any non-empty value is converted by sys_atoi and returned as it is, not only "0" or "1".
  if (known && *known) return sys_atoi(known);

  // The query's fields are blank-padded to fixed widths, and the result field is 255 blanks.
  std::string owner = sys_field_padded(27, "CATIA");
  std::string name = sys_field_padded(64, "CATIA.ENVTV5");
  std::string type = sys_field_padded(64, "STRING");
  const int len = 255;
  std::string value(len, ' ');
  const int zero = 0;
  int error = 0;
  g7aquv(owner.data(), name.data(), type.data(), &len, value.data(), &zero, &error);
  if (error != 0) {
    sys_err_message(SYS_ERR_ERROR, "CATIA.ENVTV5 not found in the CATIA environment");
    cst_conf_edb_opt_set("v5support", "0");
    return 0;
  }
  std::string path = sys_field_text(&len, value.data());
  if (sys_file_exists(path.c_str())) {
    cst_conf_edb_opt_set("v5support", "1");
    return 1;
  }
  sys_err_message(SYS_ERR_ERROR, "FILE %s does not exist", path.c_str());
  cst_conf_edb_opt_set("v5support", "0");
  return 0;
}
