// The module loader, standing in for CATIA's.
#include "standins/catia/catstand_loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "standins/catia/catstand.h"

namespace {

// The attribute lets the compiler check the arguments against the format; vsnprintf cuts any text
// beyond 1023 characters.
std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char *fmt, ...) {
  char text[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  return text;
}

bool all_zero(const char *bytes, int count) {
  for (int i = 0; i < count; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// The size of the object a module symbol names; 0 when unknown.
size_t symbol_size(const void *address) {
  // RTLD_DL_SYMENT makes dladdr1 hand back the ELF symbol entry; its st_size is 0 when the symbol
  // records no size.
  Dl_info info;
  void *symbol = nullptr;
  if (!dladdr1(address, &info, &symbol, RTLD_DL_SYMENT) || !symbol) return 0;
  return static_cast<const ElfW(Sym) *>(symbol)->st_size;
}

// Where the loaded segment holding an address ends, and whether the module
// may be written there (its read-only part after relocation does not count).
struct Span {
  const char *end = nullptr;  // null: in no loaded segment
  bool writable = false;
};

Span mapped_span(const void *address) {
  struct Search {
    uintptr_t at;
    Span span;
  } search{reinterpret_cast<uintptr_t>(address), {}};
  // The callback returns 1 to stop the walk at the first loaded object holding the address, or 0
  // to go on to the next object.
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *data) -> int {
        auto *s = static_cast<Search *>(data);
        const ElfW(Phdr) *load = nullptr;
        for (int i = 0; i < info->dlpi_phnum && !load; ++i) {
          const ElfW(Phdr) &p = info->dlpi_phdr[i];
          const uintptr_t low = info->dlpi_addr + p.p_vaddr;
          // The unsigned difference tests the upper bound once the lower one holds: with low
          // 0x1000 and p_memsz 0x200, address 0x11ff is inside and 0x1200 is not.
          if (p.p_type == PT_LOAD && s->at >= low && s->at - low < p.p_memsz) load = &p;
        }
        if (!load) return 0;
        s->span.end =
            reinterpret_cast<const char *>(info->dlpi_addr + load->p_vaddr + load->p_memsz);
        s->span.writable = (load->p_flags & PF_W) != 0;
        // A PT_GNU_RELRO range is made read-only after relocation, so an address inside it counts
        // as not writable even in a writable PT_LOAD segment.
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr) &p = info->dlpi_phdr[i];
          const uintptr_t low = info->dlpi_addr + p.p_vaddr;
          if (p.p_type == PT_GNU_RELRO && s->at >= low && s->at - low < p.p_memsz)
            s->span.writable = false;
        }
        return 1;
      },
      &search);
  return search.span;
}

// The checks of the header and its block, whose record is size bytes (0:
// unknown); "" when the module passes them.
std::string check_header(const char *path, const cat_header *head, size_t size) {
  // A size of 0 skips every size check, and only the zero bytes and the header word are tested.
  if ((size != 0 && size < sizeof(cat_header)) || !all_zero(head->zero, sizeof head->zero) ||
      head->word != CAT_HEADER_WORD)
    return format("module %s: cathead is no module header", path);
  // The block follows the header, or one entry record (count 1) after it.
  const auto *after = reinterpret_cast<const cat_binder_block *>(head + 1);
  // after and record both point just past the header; the header's own block pointer decides which
  // of the two layouts the module uses.
  const auto *record = reinterpret_cast<const cat_entry_record *>(head + 1);
  const size_t with_record = sizeof(cat_header) + sizeof(cat_entry_record);
  // With an entry record between header and block, the record must hold exactly one entry with a
  // non-null routine.
  if (head->block != after &&
      head->block == reinterpret_cast<const cat_binder_block *>(record + 1)) {
    if ((size != 0 && size < with_record + sizeof(cat_binder_block)) || record->count != 1 ||
        !record->entry)
      return format("module %s: no entry record after cathead", path);
  } else if (head->block != after ||
             (size != 0 && size < sizeof(cat_header) + sizeof(cat_binder_block))) {
    return format("module %s: no binder block after cathead", path);
  }
  const cat_binder_block *b = head->block;
  // The tag is compared over all eight bytes, trailing blanks included.
  if (b->zero != 0 || std::memcmp(b->name, "BINDER  ", sizeof b->name) != 0)
    return format("module %s: binder block without its tag \"BINDER  \"", path);
  if (b->length != CAT_BINDER_LENGTH || b->flags != CAT_BINDER_FLAGS)
    return format("module %s: binder block of length %u, flags 0x%08x", path, b->length, b->flags);
  if (!b->entry) return format("module %s: binder block without entry routine", path);
  return "";
}

// The name field need not end in a zero byte, so reading stops at the first zero or at the field's
// full width.
std::string entry_name(const cat_routine_entry &e) {
  size_t n = 0;
  while (n < sizeof e.name && e.name[n]) ++n;
  return std::string(e.name, n);
}

// Closes the library when there is one and returns 0, so each refusal in catstand_open is a single
// return.
int refuse(void *handle, std::string *message, const std::string &text) {
  if (handle) dlclose(handle);
  if (message) *message = text;
  return 0;
}

}  // namespace

// On success returns 1 and fills the module; on any refusal returns 0 with the message set and the
// library closed, leaving the module untouched.
int catstand_open(const char *path, catstand_module *module, std::string *message, int bound) {
  if (!path || !module) return 0;
  // RTLD_NOW resolves every symbol at load, so an unresolved one refuses the module here rather
  // than at its first call.
  void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char *why = dlerror();
    return refuse(nullptr, message, format("cannot load module %s: %s", path, why ? why : "?"));
  }
  auto *head = static_cast<cat_header *>(dlsym(handle, "cathead"));
  if (!head) return refuse(handle, message, format("module %s has no cathead", path));
  // The three records are one: the table may take what is left of the
  // record after the header and the block. Never past the module's segment,
  // whatever the symbol claims or when it claims no size.
  size_t size = symbol_size(head);
  const Span span = mapped_span(head);
  if (span.end) {
    const size_t room = static_cast<size_t>(span.end - reinterpret_cast<const char *>(head));
    if (size == 0 || size > room) size = room;
  }
  std::string fault = check_header(path, head, size);
  if (!fault.empty()) return refuse(handle, message, fault);
  cat_binder_block *block = head->block;
  const bool has_record = block != reinterpret_cast<cat_binder_block *>(head + 1);
  // Bytes taken before the routine table: the header, the entry record if there is one, and the
  // binder block.
  const size_t records =
      sizeof(cat_header) + (has_record ? sizeof(cat_entry_record) : 0) + sizeof(cat_binder_block);
  // The loader writes the binder slot further on, so a slot in a read-only segment or in the
  // relocation-read-only part refuses the module first.
  if (!mapped_span(&block->binder).writable)
    return refuse(
        handle, message,
        format("module %s: cathead is read-only, its binder slot cannot be filled", path));
  auto *const *word = static_cast<cat_routine_entry *const *>(dlsym(handle, "lmfonc"));
  if (!word) return refuse(handle, message, format("module %s has no lmfonc", path));
  const size_t word_size = symbol_size(word);
  if (word_size != 0 && word_size < sizeof *word)
    return refuse(handle, message, format("module %s: lmfonc is no address", path));
  // lmfonc must hold the address just past the binder block, where the routine table begins.
  if (*word != reinterpret_cast<cat_routine_entry *>(block + 1))
    return refuse(handle, message,
                  format("module %s: lmfonc does not point after the binder block", path));
  long limit = bound > 0 ? bound : 0;
  if (size != 0) {
    // The table can have at most (size - records) / entry size whole entries: with 400 bytes, 100
    // of them records and 40-byte entries, that is 7.
    const size_t room = size > records ? (size - records) / sizeof(cat_routine_entry) : 0;
    if (room < static_cast<size_t>(limit)) limit = static_cast<long>(room);
  }

  // Before anything of the module runs: its stubs bind through this slot.
  block->binder = catstand_binder;

  std::vector<std::string> names;
  std::vector<cat_routine> routines;
  const cat_routine_entry *entry = *word;
  bool closed = false;
  // The end entry itself is not kept, so names and routines stay the same length and share their
  // indexes.
  for (long i = 0; i < limit; ++i) {
    std::string name = entry_name(entry[i]);
    if (name == CAT_TABLE_END) {
      closed = true;
      break;
    }
    names.push_back(name);
    routines.push_back(entry[i].address);
  }
  if (!closed) {
    // The slot set just above is cleared again before the library is closed.
    block->binder = nullptr;
    return refuse(handle, message,
                  format("module %s: no FINTABLE within %ld table entries", path, limit));
  }

  module->path = path;
  module->handle = handle;
  module->head = head;
  module->block = block;
  module->entry_name.clear();
  if (has_record) {
    const auto *r = reinterpret_cast<const cat_entry_record *>(head + 1);
    // The name is copied at the field's full width, padding included.
    module->entry_name.assign(r->name, sizeof r->name);
  }
  module->names = std::move(names);
  module->routines = std::move(routines);
  if (message) message->clear();
  return 1;
}

int catstand_load(const char *path, catstand_module *module, std::string *message, int bound) {
  if (!catstand_open(path, module, message, bound)) return 0;
  // The entry routine runs once, right after the binder slot and the table are in place; its
  // result is kept in the module.
  module->entry_result = reinterpret_cast<cat_dialog_routine>(module->block->entry)();
  return 1;
}

cat_dialog_routine catstand_module_routine(const catstand_module &module, const char *name) {
  if (!name) return nullptr;
  // An exact match on the whole name; the first entry of that name wins, and null means no entry
  // has it.
  for (size_t i = 0; i < module.names.size(); ++i)
    if (module.names[i] == name) return reinterpret_cast<cat_dialog_routine>(module.routines[i]);
  return nullptr;
}

int catstand_module_enter(const catstand_module &module) {
  // A result of 0 stands both for a module without a block or entry and for an entry routine that
  // returned 0.
  if (!module.block || !module.block->entry) return 0;
  return reinterpret_cast<cat_dialog_routine>(module.block->entry)();
}
