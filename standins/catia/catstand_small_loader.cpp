// The loader of the small modules, standing in for CATIA's.
#include "standins/catia/catstand_small_loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>

#include "standins/catia/catstand.h"

namespace {

// Closes the module's handle when there is one, sets the message when asked, and returns 0, the
// refusal value of catstand_load_small.
int refuse(void *handle, std::string *message, const std::string &text) {
  if (handle) dlclose(handle);
  if (message) *message = text;
  return 0;
}

// The size the module's symbol table gives the record; 0 when unknown.
size_t symbol_size(const void *address) {
  Dl_info info;
  void *symbol = nullptr;
  // With RTLD_DL_SYMENT, dladdr1 hands back the ELF symbol-table entry. Its st_size is the
  // record's size.
  if (!dladdr1(address, &info, &symbol, RTLD_DL_SYMENT) || !symbol) return 0;
  return static_cast<const ElfW(Sym) *>(symbol)->st_size;
}

// Returns an empty string when the image passes, otherwise the reason it fails. The entry record
// and the block are looked at only after the header has passed, and size 0 skips every size test.
std::string check(const cat_small_image *image, size_t size) {
  const cat_header &head = image->head;
  // An all-zero array of the header's zero field, to compare that field against.
  static const char zero[sizeof head.zero] = {};
  if ((size != 0 && size < sizeof(cat_header)) || std::memcmp(head.zero, zero, sizeof zero) != 0 ||
      head.word != CAT_HEADER_WORD)
    return "cathead is no module header";
  if (size != 0 && size < sizeof(cat_small_image)) return "cathead has no room for its records";
  if (image->entry.count != 1) return "the entry record does not hold one entry";
  if (!image->entry.entry) return "the entry record has no routine";
  // The header must point at this image's own binder block, not somewhere else.
  if (head.block != &image->block) return "no binder block after the entry record";
  const cat_binder_block &b = image->block;
  // The tag is compared over all its bytes, trailing blanks included.
  if (b.zero != 0 || std::memcmp(b.name, "BINDER  ", sizeof b.name) != 0)
    return "binder block without its tag \"BINDER  \"";
  if (b.length != CAT_BINDER_LENGTH || b.flags != CAT_BINDER_FLAGS)
    return "binder block of the wrong length or flags";
  return "";
}

}  // namespace

int catstand_load_small(const char *path, catstand_small_module *module, std::string *message) {
  if (!path || !module) return 0;
  // RTLD_NOW resolves every symbol at open, so a module with unresolved symbols is refused here.
  // RTLD_LOCAL keeps the module's symbols out of the global scope.
  void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char *why = dlerror();
    return refuse(nullptr, message,
                  std::string("cannot load module ") + path + ": " + (why ? why : "?"));
  }
  auto *image = static_cast<cat_small_image *>(dlsym(handle, "cathead"));
  if (!image) return refuse(handle, message, std::string("module ") + path + " has no cathead");
  // A size the symbol table does not give comes back as 0, and check then runs without size tests.
  const std::string fault = check(image, symbol_size(image));
  if (!fault.empty()) return refuse(handle, message, std::string("module ") + path + ": " + fault);

  // Before anything of the module runs: its stubs bind through this slot.
  image->block.binder = catstand_binder;
  module->path = path;
  module->handle = handle;
  module->image = image;
  // Takes all of the record's name characters, blanks included, without looking for a terminator.
  module->entry_name.assign(image->entry.name, sizeof image->entry.name);
  if (message) message->clear();
  return 1;
}

int catstand_small_enter(const catstand_small_module &module) {
  if (!module.image) return 0;
  // The entry pointer is called as a routine returning int. An unloaded module gives 0 without any
  // call.
  return reinterpret_cast<cat_dialog_routine>(module.image->entry.entry)();
}

void catstand_small_start(const catstand_small_module &module) {
  if (!module.image) return;
  // This calls the same entry pointer as catstand_small_enter, but as a routine with no result.
  reinterpret_cast<void (*)()>(module.image->entry.entry)();
}
