// Stand-in of CATIA's plot batch: catutil -l CATPLOT|CATPUB -i INPUT -o TRACE
// with the plot file's path in CATOUT.
//
// It writes the plot at $CATOUT (CATPLOT) or, for CATPUB, the page
// "<TIFF map>/<*MBE id>.tif" (the TIFF map is the directory of the input's
// "/ *DEFDSN <dd> "<dir>" TIFF" line), then the trace file with the line
// "CATUTIL EXECUTION : RC : <code> ****".
//
// When CATSTAND_PLOT_DIR names a directory, each run n (from 1) is kept
// there: run-n.in (the input as read), run-n.argv (one argument a line) and
// run-n.env (the environment, one variable a line, sorted); and line n of
// catutil.plan chooses the run's outcome:
//   rc N      the trace carries code N (the default: rc 0)
//   exit N    ends with status N at once: no plot, no trace
//   notrace   plots, writes no trace
//   trace F   plots, and the trace is a copy of the file F, byte for byte
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

std::string slurp(const std::string &path, bool *ok = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (ok) *ok = static_cast<bool>(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The run's number: one more than the count kept in DIR/runs.
int next_run(const std::string &dir, const char *counter) {
  const std::string path = dir + "/" + counter;
  int n = std::atoi(slurp(path).c_str()) + 1;
  put(path, std::to_string(n) + "\n");
  return n;
}

// The word after `key` on the input's line that starts with it.
std::string value_after(const std::vector<std::string> &lines, const std::string &key) {
  for (const std::string &l : lines)
    if (l.compare(0, key.size(), key) == 0) return l.substr(key.size());
  return "";
}

// The directory of the "/ *DEFDSN dd "dir" TIFF" line.
std::string tiff_map(const std::vector<std::string> &lines) {
  for (const std::string &l : lines) {
    if (l.compare(0, 10, "/ *DEFDSN ") != 0 || l.size() < 5 || l.substr(l.size() - 5) != " TIFF")
      continue;
    size_t open = l.find('"'), close = l.rfind('"');
    if (open != std::string::npos && close > open) return l.substr(open + 1, close - open - 1);
  }
  return "";
}

}  // namespace

int main(int argc, char **argv) {
  std::string mode, input, trace;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    if (opt == "-l") mode = argv[i + 1];
    if (opt == "-i") input = argv[i + 1];
    if (opt == "-o") trace = argv[i + 1];
  }
  if ((mode != "CATPLOT" && mode != "CATPUB") || input.empty() || trace.empty()) {
    std::fprintf(stderr, "usage: catutil -l CATPLOT|CATPUB -i INPUT -o TRACE\n");
    return 2;
  }
  bool readable = false;
  const std::string text = slurp(input, &readable);
  const std::vector<std::string> lines = lines_of(text);

  std::string plan = "rc 0";
  if (const char *d = std::getenv("CATSTAND_PLOT_DIR"); d && *d) {
    const std::string dir = d;
    const int n = next_run(dir, "runs");
    const std::string base = dir + "/run-" + std::to_string(n);
    put(base + ".in", text);
    std::string args;
    for (int i = 0; i < argc; ++i) args += std::string(argv[i]) + "\n";
    put(base + ".argv", args);
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) env.push_back(*e);
    std::sort(env.begin(), env.end());
    std::string envtext;
    for (const std::string &e : env) envtext += e + "\n";
    put(base + ".env", envtext);
    const std::vector<std::string> planned = lines_of(slurp(dir + "/catutil.plan"));
    if (static_cast<size_t>(n) <= planned.size() && !planned[n - 1].empty()) plan = planned[n - 1];
  }
  if (!readable) return 3;
  if (plan.compare(0, 5, "exit ") == 0) return std::atoi(plan.c_str() + 5);

  const std::string sheet = value_after(lines, "*MBI ");
  if (mode == "CATPLOT") {
    if (const char *out = std::getenv("CATOUT"); out && *out)
      put(out, "plot of sheet " + sheet + "\n");
  } else {
    const std::string map = tiff_map(lines), page = value_after(lines, "*MBE ");
    if (!map.empty() && !page.empty()) put(map + "/" + page + ".tif", "page " + page + "\n");
  }
  if (plan == "notrace") return 0;
  if (plan.compare(0, 6, "trace ") == 0) {
    put(trace, slurp(plan.substr(6)));
    return 0;
  }
  const int code = plan.compare(0, 3, "rc ") == 0 ? std::atoi(plan.c_str() + 3) : 0;
  put(trace, "CATUTIL START\nCATUTIL EXECUTION : RC : " + std::to_string(code) + " ****\n");
  return 0;
}
