/*
 * Runs the docview help module. docview prints the banner and sets up the configuration; only when
 * that succeeds does it ask storar for a page and hand it to help_show. storar reads a
 * 10-character key from application data area "HELP_QEL", or uses "MAIN__HELP" when the area
 * cannot be read. It then looks the key up as a slot of object "ROOT" in docview.conf under the
 * data directory.
 */
#include "smallmods/docview.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/field.h"
#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "base/objset_file.h"
#include "base/tmpstr.h"
#include "catbind/catia_routines.h"
#include "smallmods/banner.h"
#include "store/conf.h"
#include "workbench/conf_configuration.h"
#include "workbench/help_show.h"

namespace {

constexpr int kKeyWidth = 10;
const char kArea[] = "HELP_QEL";
const char kDefaultKey[] = "MAIN__HELP";
const char kHelpFile[] = "docview.conf";

}  // namespace

char *storar() {
  const char *datadir = cst_conf_datadir_opt();
  const std::string path = std::string(datadir ? datadir : "") + "/" + kHelpFile;
  char field[kKeyWidth];
  // The field starts all blanks, so the trimmed key holds only what giarea wrote.
  std::fill(field, field + kKeyWidth, ' ');

  int ier = 0;
  // The area is opened before it is read. A non-zero code from either call selects the default
  // key.
  giaper(kArea, &ier);
  if (ier == 0) {
    const int length = kKeyWidth, position = 0;
    giarea(kArea, &length, &position, field, &ier);
  }
  std::string key;
  if (ier != 0) {
    key = kDefaultKey;
    sys_err_message(SYS_ERR_ERROR, "failed to get qel help data:  ERROR=%d, \n use default <%s>\n",
                    ier, key.c_str());
  } else {
    key = sys_field_trimmed(kKeyWidth, field);
  }

  std::string page;
  sys_objset *help = sys_objset_create();
  // A help file that cannot be read, or a key with no slot in ROOT, leaves the page empty.
  if (sys_objset_file_read1(help, path.c_str()) == 1) {
    const char *text = sys_obj_slotvalue_get(sys_objset_obj_get(help, "ROOT"), key.c_str());
    if (text) page = text;
  }
  // The object set is removed before returning; the page was already copied into a std::string.
  sys_objset_rm(&help);
  return sys_tmpstr_create(page.c_str());
}

int docview() {
  sys_err_logfile_set(stdout);
  smallmods_banner("DOCVIEW", "2.0.1");
  const int status = conf_configuration_setup();
  // A configuration that opens no log file (an empty "logfile", or one that
  // failed) leaves the messages on standard output.
  if (!sys_err_logfile()) sys_err_logfile_set(stdout);
  if (status != 0) {
    sys_err_message(SYS_ERR_ERROR, "initialisation failed, please check your environment");
    return status;
  }
  const std::string page = storar();
  const int result = help_show(page.c_str());
  // Results 1 and 2 are reported here and still returned; result 0 passes without a message.
  if (result == 1) sys_err_message(SYS_ERR_ERROR, "No help system defined in environment!");
  if (result == 2) sys_err_message(SYS_ERR_ERROR, "Failed to start context help!");
  std::fflush(stdout);
  return result;
}
