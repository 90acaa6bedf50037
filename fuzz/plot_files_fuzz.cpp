// Fuzz target for the two files the plot command reads but does not write:
// the plot configuration file (an installation's or a user's) and the trace
// the plot batch leaves. The input is read as each, through a memory file.
//
// Properties, beyond no crash, overrun, hang or leak:
// - the kept configuration lines are lines of the file (logical lines, in
//   file order), and none names what the command writes itself (a keyword
//   such as "*RUN" or "*PRJ") or a repetition ("*RTY"), nor holds a line
//   break: the input file keeps its own lines and ends with its own
//   "*RUN "; the repetition line is "*RTY 1" or a line of the file holding
//   "*RTY";
// - the trace's code is 0 when no line holds "EXECUTION", and the message
//   number made of it (20810 + code) is an int.
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/lineread.h"
#include "base/message.h"
#include "dialogs/plot/plot_run.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr char kTarget[] = "plot_files_fuzz";

void check(bool ok, const char *what) {
  if (!ok) fuzz_check::fail(kTarget, what);
}

const char *const kOwn[] = {
    "*RUN",    "*PRJ",     "*GRP",    "*USR",    "*PWD",      "*ACC",     "*EXP",
    "*IMP",    "*DDI",     "*DEFDSN", "*DDE",    "*MBE",      "*REP",     "*MBI",
    "*MB_IMP", "*PROJECT", "*GROUP",  "*USER",   "*PASSWORD", "*ACCOUNT", "*IMPORT",
    "*EXPORT", "*DD_IMP",  "*DD_EXP", "*MB_EXP", "*REPLACE",
};

// The input as a file opened for reading; null when it cannot be made.
FILE *as_file(const uint8_t *data, size_t size) {
  int fd = memfd_create("plotfile", 0);
  if (fd < 0) return nullptr;
  if (size && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return nullptr;
  }
  lseek(fd, 0, SEEK_SET);
  FILE *f = fdopen(fd, "r");
  if (!f) close(fd);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<std::string> lines;
  if (FILE *in = as_file(data, size)) {
    std::string line;
    while (sys_stream_logicalline_get(in, line)) lines.push_back(line);
    std::fclose(in);
  }

  if (FILE *in = as_file(data, size)) {
    plot_configuration conf;
    plot_configuration_read(in, &conf);
    std::fclose(in);
    size_t at = 0;
    for (const std::string &line : conf.kept) {
      for (const char *word : kOwn)
        check(line.find(word) == std::string::npos, "a kept line names the command's own");
      check(line.find("*RTY") == std::string::npos, "a repetition line kept");
      check(line.find('\n') == std::string::npos, "a kept line holds a line break");
      while (at < lines.size() && lines[at] != line) ++at;
      check(at < lines.size(), "a kept line is no line of the file, or out of order");
      ++at;
    }
    bool of_file = conf.repetition == "*RTY 1";
    for (const std::string &line : lines) of_file = of_file || line == conf.repetition;
    check(of_file && conf.repetition.find("*RTY") != std::string::npos,
          "the repetition line is not one of the file's");
  }

  if (FILE *in = as_file(data, size)) {
    const int code = plot_trace_code(in);
    std::fclose(in);
    bool execution = false;
    for (const std::string &line : lines)
      execution = execution || line.find("EXECUTION") != std::string::npos;
    if (!execution) check(code == 0, "a code without EXECUTION");
    const long long number = 20810LL + code;
    check(number >= INT_MIN && number <= INT_MAX, "the message number is no int");
  }
  return 0;
}
