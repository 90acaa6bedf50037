// Test support: the names a built 64-bit shared library exports, read from
// its dynamic symbol table.
#pragma once

#include <elf.h>

#include <set>
#include <string>

#include "tests/support/files.h"

namespace kxtest {

// The names the library defines in its dynamic symbol table (any binding
// but local); empty when the file is no such library.
inline std::set<std::string> defined_exports(const std::string &path) {
  const std::string file = slurp(path);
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

}  // namespace kxtest
