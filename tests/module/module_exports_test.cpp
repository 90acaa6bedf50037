// What the built module and the exit library export: only what CATIA and
// the module look up by name. Read from the files' dynamic symbol tables.
#include <elf.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "dialogs/module/module_test_util.h"

namespace {

// The names a 64-bit shared library defines in its dynamic symbol table
// (any binding but local); empty when the file is no such library.
std::set<std::string> defined_exports(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  if (file.size() < sizeof(Elf64_Ehdr)) return names;
  const auto *eh = reinterpret_cast<const Elf64_Ehdr *>(file.data());
  if (eh->e_shoff + size_t{eh->e_shnum} * sizeof(Elf64_Shdr) > file.size()) return names;
  const auto *sections = reinterpret_cast<const Elf64_Shdr *>(file.data() + eh->e_shoff);
  for (int i = 0; i < eh->e_shnum; ++i) {
    const Elf64_Shdr &s = sections[i];
    if (s.sh_type != SHT_DYNSYM || s.sh_link >= eh->e_shnum) continue;
    const Elf64_Shdr &strings = sections[s.sh_link];
    if (s.sh_offset + s.sh_size > file.size() || strings.sh_offset + strings.sh_size > file.size())
      return names;
    const auto *symbols = reinterpret_cast<const Elf64_Sym *>(file.data() + s.sh_offset);
    for (size_t k = 0; k < s.sh_size / sizeof(Elf64_Sym); ++k) {
      const Elf64_Sym &sym = symbols[k];
      if (sym.st_shndx == SHN_UNDEF || ELF64_ST_BIND(sym.st_info) == STB_LOCAL ||
          sym.st_name >= strings.sh_size)
        continue;
      names.insert(file.data() + strings.sh_offset + sym.st_name);
    }
  }
  return names;
}

TEST(ModuleExports, OnlyWhatIsLookedUpByName) {
  EXPECT_EQ(defined_exports(kxtest::build_path("dialogs/wbsync.so")),
            (std::set<std::string>{"cathead", "lmfonc", "mtgii"}));
  EXPECT_EQ(defined_exports(kxtest::build_path("userexit/libuserexit.so")),
            (std::set<std::string>{"qel_custom_create", "qel_custom_update"}));
}

}  // namespace
