// The plot run: input file, configuration filter, catutil and its trace,
// the TIFF join.
#include "dialogs/plot/plot_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/field.h"
#include "base/lineread.h"
#include "base/message.h"
#include "base/shell.h"
#include "base/strlist_reader.h"
#include "catbind/catia_routines.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/field_widths.h"
#include "store/catu_system.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/plotfile.h"
#include "workbench/ctest.h"

namespace {

using dialog_fields::kMessageWidth;

// The message number of plot code 0; plotut reports this plus the code.
constexpr int kPlotBase = 20810;

std::string text(const char *value) {
  return value ? value : "";
}

// A code as read from a trace, kept where kPlotBase + code stays an int.
int code_of(const std::string &digits) {
  long value = std::strtol(digits.c_str(), nullptr, 10);
  if (value > INT_MAX - kPlotBase) value = INT_MAX - kPlotBase;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

// --- The plot configuration file -----------------------------------------------------

// Lines naming what the command writes itself: never copied from the file.
const char *const kOwnKeywords[] = {
    "*RUN",    "*PRJ",     "*GRP",    "*USR",    "*PWD",      "*ACC",     "*EXP",
    "*IMP",    "*DDI",     "*DEFDSN", "*DDE",    "*MBE",      "*REP",     "*MBI",
    "*MB_IMP", "*PROJECT", "*GROUP",  "*USER",   "*PASSWORD", "*ACCOUNT", "*IMPORT",
    "*EXPORT", "*DD_IMP",  "*DD_EXP", "*MB_EXP", "*REPLACE",
};

bool has(const std::string &line, const char *word) {
  return line.find(word) != std::string::npos;
}

// Reads the file's logical lines into the configuration; false when it
// cannot be opened.
bool read_configuration(const std::string &path, plot_configuration *conf) {
  FILE *in = path.empty() ? nullptr : std::fopen(path.c_str(), "r");
  if (!in) return false;
  plot_configuration_read(in, conf);
  std::fclose(in);
  return true;
}

// --- The plot input file -------------------------------------------------------------

// Opens the path for writing, emptied, without following a link planted at
// it: only a regular file with one link passes. Null otherwise, the file
// untouched.
FILE *open_fresh(const std::string &path) {
  if (path.empty()) return nullptr;
  // O_NONBLOCK: a FIFO planted there must not hang the open.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                  0666);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
      ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE *out = ::fdopen(fd, "w");
  if (!out) ::close(fd);
  return out;
}

struct Run {
  std::string format, exmap, plot_dd, tiff_dd, input;
  plot_configuration conf;
  bool tiff() const { return format == "TIFF"; }
};

std::string input_text(const Run &run, const std::string &sheet) {
  std::string t;
  auto line = [&t](const std::string &l) { t += l + "\n"; };
  line("*PRJ DEFAULT");
  line("*GRP ");
  line("*USR ");
  line("*PWD ");
  line("*ACC ");
  line("*EXP " + run.format);
  line("*IMP SHEET");
  line("*DDI " + run.plot_dd);
  line("/ *DEFDSN " + run.plot_dd + " \"" + run.exmap + "\" SHEET");
  if (run.tiff()) {
    line("*DDE " + run.tiff_dd);
    line("/ *DEFDSN " + run.tiff_dd + " \"" + run.exmap + "\" TIFF");
    line("*MBE " + sheet);
    line("*REP YES");
    line(run.conf.repetition);
  }
  for (const std::string &kept : run.conf.kept) line(kept);
  line("*MBI " + sheet);
  line("*RUN ");
  return t;
}

// False when the file could not be made (Error logged).
bool write_input(const Run &run, const std::string &sheet) {
  FILE *out = open_fresh(run.input);
  bool ok = out != nullptr;
  if (out) {
    const std::string t = input_text(run, sheet);
    ok = std::fwrite(t.data(), 1, t.size(), out) == t.size();
    if (std::fclose(out) != 0) ok = false;
  }
  if (!ok)
    sys_err_message(SYS_ERR_ERROR, "unable to create plot input file <%s>", run.input.c_str());
  return ok;
}

// --- The trace file ------------------------------------------------------------------

// The trace as a regular file, not through a link; null when it cannot be
// opened.
FILE *open_trace(const std::string &path) {
  int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  FILE *in = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::fdopen(fd, "r") : nullptr;
  if (!in) ::close(fd);
  return in;
}

// --- The TIFF join -------------------------------------------------------------------

// The join command: "<bindir>/<tiffconcatcommand>" with the option's first
// two "%s" filled with the page and the joined file, each one shell word.
// The option is a text, not a format: any other "%" stays as it is. Only the
// option is filled: a "%s" in the bin directory's name is part of that name.
std::string join_command(const std::string &page, const std::string &joined) {
  std::string command = text(cst_conf_plot_tiffcp_opt());
  size_t at = 0;
  for (const std::string &path : {page, joined}) {
    at = command.find("%s", at);
    if (at == std::string::npos) break;
    const std::string word = sys_shell_quote(path.c_str());
    command.replace(at, 2, word);
    at += word.size();
  }
  return std::string(sys_shell_quote(cst_conf_bindir_opt())) + "/" + command;
}

// A workbench id that names a file of the exchange directory and nothing
// outside it.
bool file_name_safe(const std::string &id) {
  return id.find('/') == std::string::npos && id.find("..") == std::string::npos;
}

std::string master_of(const std::string &comid) {
  sys_strlist_reader *reader =
      sys_strlist_reader_create(cst_docfile_get(comid.c_str(), "PLOTFILES"));
  std::string master;
  char *id = nullptr;
  while (master.empty() && sys_strlist_reader_next(reader, &id) == 1)
    if (id && cst_plotfile_master(id) == 1) master = id;
  sys_strlist_reader_free(&reader);
  return master;
}

}  // namespace

void plot_configuration_read(FILE *in, plot_configuration *conf) {
  std::string line;
  while (sys_stream_logicalline_get(in, line)) {
    bool own = false;
    for (const char *word : kOwnKeywords) own = own || has(line, word);
    if (own) continue;
    if (has(line, "*RTYPE") || has(line, "*RTY"))
      conf->repetition = line;
    else
      conf->kept.push_back(line);
  }
}

int plot_trace_code(FILE *in) {
  int code = 0;
  std::string line;
  while (sys_stream_logicalline_get(in, line)) {
    if (!has(line, "EXECUTION")) continue;
    size_t first = line.find(':');
    size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) {
      code = 0;
      continue;
    }
    std::string field = line.substr(second + 1);
    field = field.substr(0, field.find_first_of(":*"));
    code = code_of(field);
  }
  return code;
}

int plotutil_f(const int *len, const char *comid_field) {
  const std::string comid = sys_field_id(len, comid_field);
  int result = 0;
  Run run;
  run.format = text(cst_conf_plottyp_opt());
  run.exmap = text(cst_conf_edbexmap_opt());
  run.plot_dd = text(cst_conf_plotmap_ddname());
  run.tiff_dd = text(cst_conf_tiff_ddname());
  run.input = text(cst_conf_plotin_opt());
  const std::string conf_path = text(cst_conf_plot_conf_opt());

  if (!read_configuration(conf_path, &run.conf)) {
    sys_err_message(SYS_ERR_WARNING, "unable to open plot configure file %s", conf_path.c_str());
    result = 7;
  }
  if (cst_docfile_plotfile_count_get(comid.c_str()) <= 0) {
    sys_err_message(SYS_ERR_WARNING, "no plot sheet defined for this model");
    return 9;
  }

  std::string master, joined;
  if (run.tiff()) {
    const std::string wbid = text(cst_docfile_id(comid.c_str()));
    // The joined file is named by the id: one that would reach outside the
    // exchange directory plots nothing.
    if (run.exmap.empty() || !file_name_safe(wbid)) {
      sys_err_message(SYS_ERR_ERROR, "ID <%s> names no file of the exchange directory <%s>",
                      wbid.c_str(), run.exmap.c_str());
      return 6;
    }
    master = master_of(comid);
    if (master.empty()) {
      char id[SYS_ID_BUFLEN];
      cst_plotfile_create(id);
      cst_plotfile_master_set(id);
      cst_docfile_plotfile_add(comid.c_str(), id);
      master = id;
    }
    cst_plotfile_clear(master.c_str());
    joined = run.exmap + "/" + wbid + ".tif";
    ::unlink(joined.c_str());
    const std::string cls = text(cst_conf_plot_class_opt());
    cst_plotfile_format_set(master.c_str(), cls.empty() ? run.format.c_str() : cls.c_str());
    cst_plotfile_filename_set(master.c_str(), joined.c_str());
  }

  sys_strlist_reader *reader =
      sys_strlist_reader_create(cst_docfile_get(comid.c_str(), "PLOTFILES"));
  char *element = nullptr;
  while (sys_strlist_reader_next(reader, &element) == 1) {
    const std::string sheet = element ? element : "";
    if (cst_plotfile_master(sheet.c_str()) == 1) break;
    if (!write_input(run, sheet)) {
      result = 6;
      break;
    }
    sys_err_message(SYS_ERR_INFO, "PLOT IN PROGRESS");
    const int code = catplot(sheet.c_str());
    if (code != 0 && code != 3) {
      result = code;
      break;
    }
    if (!run.tiff()) continue;
    cst_plotfile_concat(master.c_str());
    cst_plotfile_created_set(1, master.c_str());
    cst_plotfile_created_set(0, sheet.c_str());
    const std::string page = run.exmap + "/" + sheet + ".tif";
    const std::string command = join_command(page, joined);
    if (cst_conf_debug_opt() > 45)
      sys_err_message(SYS_ERR_INFO, "Executing: %s\n", command.c_str());
    // The page goes only once it is in the joined file: a failed join
    // keeps it, so the sheet is not lost.
    if (catu_system("%s", command.c_str()) != 0)
      sys_err_message(SYS_ERR_ERROR, "failed to join TIFF page <%s> into <%s>", page.c_str(),
                      joined.c_str());
    else
      ::unlink(page.c_str());
  }
  sys_strlist_reader_free(&reader);
  return result;
}

int catplot(const char *sheet_id) {
  const std::string sheet = text(sheet_id);
  const std::string trace = text(cst_conf_plottrace_opt());
  const std::string format = text(cst_conf_plottyp_opt());
  const std::string input = text(cst_conf_plotin_opt());
  {
    std::string field = dialog_internal::message_field(16, "PLOT IN PROGRESS", kMessageWidth);
    const int one = 1, zero = 0;
    int work = 0, error = 0;
    giistp(field.data(), &one, &zero, &zero, &work, &error);
  }
  catu_no_abnormal_end();

  // catutil writes the trace anew: one left from an earlier run, or planted,
  // must not decide this sheet.
  const bool trace_cleared = ::unlink(trace.c_str()) == 0 || errno == ENOENT;
  const std::string command =
      "CATOUT=" + std::string(sys_shell_quote(cst_plotfile_filename(sheet.c_str()))) +
      ";export CATOUT;catutil -l " + (format == "TIFF" ? "CATPUB" : "CATPLOT") + " -i " +
      sys_shell_quote(input.c_str()) + " -o " + sys_shell_quote(trace.c_str());
  const int status = catu_system("%s", command.c_str());
  dialog_internal::message_line(std::string(kMessageWidth, ' '));

  int code = 1;
  if (status == 0) {
    FILE *in = trace_cleared ? open_trace(trace) : nullptr;
    if (!in) {
      sys_err_message(SYS_ERR_ERROR, "failed to open trace file <%s>", trace.c_str());
      code = 3;
    } else {
      code = plot_trace_code(in);
      std::fclose(in);
    }
  }
  if (code != 0 && code != 3) {
    sys_err_message(SYS_ERR_ERROR, "CATPLOT failed with error <%d>", kPlotBase + code);
    return code;
  }
  cst_plotfile_created_set(1, sheet.c_str());
  return code;
}

int catplot_f(int *result, const int *len, const char *sheet) {
  const std::string id = sys_field_id(len, sheet);
  const int code = catplot(id.c_str());
  if (result) *result = code;
  return 0;
}
