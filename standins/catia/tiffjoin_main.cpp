// Stand-in of an installation's TIFF join tool, as option
// "tiffconcatcommand" names it ("qel_tiffcp -a %s,0  %s"): appends the page
// file (the -a argument less its ",<page number>") to the joined file, made
// when missing.
//
// When CATSTAND_PLOT_DIR names a directory, each join n (from 1) keeps its
// arguments there in join-n.argv (one a line), and line n of join.plan
// saying "fail" makes it end with status 1 without touching anything.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string slurp(const std::string &path, bool *ok = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (ok) *ok = static_cast<bool>(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char **argv) {
  if (const char *d = std::getenv("CATSTAND_PLOT_DIR"); d && *d) {
    const std::string dir = d;
    const int n = std::atoi(slurp(dir + "/joins").c_str()) + 1;
    std::ofstream(dir + "/joins") << n << "\n";
    std::string args;
    for (int i = 0; i < argc; ++i) args += std::string(argv[i]) + "\n";
    std::ofstream(dir + "/join-" + std::to_string(n) + ".argv", std::ios::binary) << args;
    std::istringstream plan(slurp(dir + "/join.plan"));
    std::vector<std::string> planned;
    for (std::string line; std::getline(plan, line);) planned.push_back(line);
    if (static_cast<size_t>(n) <= planned.size() && planned[n - 1] == "fail") return 1;
  }
  if (argc != 4 || std::string(argv[1]) != "-a") {
    std::fprintf(stderr, "usage: qel_tiffcp -a PAGE,N JOINED\n");
    return 2;
  }
  std::string page = argv[2];
  // Only a ",<digits>" ending is the page number; a comma elsewhere belongs
  // to the path.
  const size_t comma = page.rfind(',');
  if (comma != std::string::npos && comma + 1 < page.size() &&
      page.find_first_not_of("0123456789", comma + 1) == std::string::npos)
    page.erase(comma);
  bool ok = false;
  const std::string bytes = slurp(page, &ok);
  if (!ok) return 1;
  std::ofstream out(argv[3], std::ios::binary | std::ios::app);
  out << bytes;
  return out ? 0 : 1;
}
