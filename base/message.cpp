/*
 * Reports messages by type. The id is looked up in a catalogue of format texts, and the id itself
 * is used when it is absent. The message is formatted once, echoed to stdout when echo is on, kept
 * in a bounded history, written to the log stream, and followed by an optional trigger hook. Fatal
 * messages always reach stdout and end the process, and internal errors end it at once. A second
 * table maps id path prefixes to replacements, and sys_message_state_reset puts all this
 * file-level state back to its initial values.
 */
#include "base/message.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/form.h"
#include "base/htab.h"
#include "base/mem.h"
#include "base/path.h"
#include "base/state_internal.h"
#include "base/strutil.h"
#include "base/systime.h"
#include "base/tmpstr.h"

// One history entry: serial comes from the module-wide counter and time from sys_time_actual. id
// and text are duplicates owned by the record and freed with it.
struct sys_err_history_rec {
  unsigned serial;
  int type;
  long time;
  char *id;
  char *text;
};

namespace {

// Module-wide state; a loaded module has its own copy of all of it.
FILE *log_stream = nullptr;
int echo_on = 0;
sys_err_trigger_fn trigger_hook = nullptr;
// Created at the first sys_err_message_define; the texts are copies owned by the table.
sys_htab_gen *catalogue = nullptr;  // message id -> format text
sys_htab_gen *prefixes = nullptr;

// The history: `slots` is the array (its room never shrinks), `size` the
// number of places in use, `held` the records held. Made at the first record
// or the first sys_err_message_max_set. Plain heap memory: it lives as long
// as the module, and exit handlers must still find it reachable.
constexpr unsigned kDefaultHistory = 50;
bool history_made = false;
sys_err_history_rec **slots = nullptr;
unsigned slots_room = 0;
unsigned history_size = 0;
unsigned history_held = 0;
unsigned serial_counter = 0;

// Indexed by type from 0 to SYS_ERR_TRACE; sys_err_type checks that range before indexing.
// kTypeKeywords runs parallel to it and is used by sys_err_type_string.
const char *const kTypeNames[] = {"Undefined Type", "Error", "Fatal error", "Exception", "Warning",
                                  "Info",           "Help",  "Debug",       "Trace"};
const char *const kTypeKeywords[] = {"Undef", "Error", "FatalError", "Exception", "Warning",
                                     "Info",  "Help",  "Debug",      "Trace"};

void put_blanks(FILE *f, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    std::fputc(' ', f);
    std::fflush(f);
  }
}

void put_text(FILE *f, std::string_view s) {
  if (!s.empty()) std::fwrite(s.data(), 1, s.size(), f);
}

// Calls fn(line, first) for each line of text; a text ending in a newline
// has a last, empty line.
template <class Fn>
void for_each_line(std::string_view text, Fn fn) {
  // For example, "a\nb\n" gives "a" (first), "b" and "".
  size_t start = 0;
  bool first = true;
  for (;;) {
    size_t nl = text.find('\n', start);
    fn(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start),
       first);
    first = false;
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
}

// Writes a finished message: a header with the type's name, then the message
// line by line, further lines indented under the first. Never formats the
// text again.
void log_write(int type, std::string_view text) {
  // An unknown type ends the process here before anything is written.
  const char *name = sys_err_type(type);
  bool fatal = type == SYS_ERR_FATAL;
  // Without a log stream, non-fatal messages are dropped.
  if (!fatal && !log_stream) return;
  FILE *dst = log_stream ? log_stream : stdout;
  std::fprintf(dst, "%s: ", name);
  std::fflush(dst);
  // The indent puts later lines under the text after "name: ", so "Error: " gives an indent of 7.
  size_t indent = std::strlen(name) + 2;
  for_each_line(text, [&](std::string_view line, bool first) {
    if (!first) put_blanks(dst, indent);
    if (log_stream) {
      // A fatal message with a log stream is also copied to stdout line by line, with no header or
      // indent.
      if (fatal) {
        put_text(stdout, line);
        std::fputc('\n', stdout);
        std::fflush(stdout);
      }
      put_text(log_stream, line);
      std::fflush(log_stream);
      std::fputc('\n', log_stream);
      std::fflush(log_stream);
    } else {
      put_text(stdout, line);
      std::fputc('\n', stdout);
    }
  });
  if (log_stream) std::fflush(log_stream);
  std::fflush(stdout);
  // The process ends only after both streams are flushed.
  if (fatal) std::exit(-1);
}

void echo_write(int type, std::string_view text) {
  const char *name = sys_err_type(type);
  std::fprintf(stdout, " %s: ", name);
  // The indent is one more than in the log because of the leading blank.
  size_t indent = std::strlen(name) + 3;
  for_each_line(text, [&](std::string_view line, bool first) {
    if (!first) put_blanks(stdout, indent);
    put_text(stdout, line);
    std::fputc('\n', stdout);
  });
  std::fflush(stdout);
}

std::string format_message(const char *id, va_list ap) {
  std::string text;
  // The format is the catalogue's text for the id, or the id itself when it has none.
  sys_vform_append(text, sys_err_message_get(id), ap);
  return text;
}

}  // namespace

void sys_err_internal(const char *place, const char *text) {
  // A null place or text prints as "0".
  std::fprintf(stdout, "\n\nInternal Error in %s\n", place ? place : "0");
  std::fprintf(stdout, "    %s\n\n", text ? text : "0");
  std::fflush(stdout);
  std::exit(-1);
}

const char *sys_err_type(int type) {
  if (type < 0 || type > SYS_ERR_TRACE) {
    std::fprintf(stdout, "\n xxx err_type = %d xxx \n", type);
    sys_err_internal("sys_err_type", "No such sys_err_type");
  }
  return kTypeNames[type];
}

int sys_err_type_string(const char *keyword) {
  // A null keyword matches nothing, so it falls through to the internal error, which ends the
  // process; that is why no return follows.
  for (int i = 0; i <= SYS_ERR_TRACE; ++i)
    if (keyword && std::strcmp(keyword, kTypeKeywords[i]) == 0) return i;
  sys_err_internal("An undefined error type (%s) was used.", keyword);
}

void sys_err_message(int type, const char *id, ...) {
  sys_err_type(type);  // an unknown type is an internal error before anything else
  va_list ap;
  va_start(ap, id);
  std::string text = format_message(id, ap);
  va_end(ap);
  // The history is recorded before log_write, so even a fatal message, which exits inside
  // log_write, is kept; the trigger hook runs only for messages that return.
  if (echo_on) echo_write(type, text);
  sys_err_history_record(type, id, text.c_str());
  log_write(type, text);
  if (trigger_hook) trigger_hook();
}

void sys_err_log(int type, const char *id, ...) {
  sys_err_type(type);
  // Formatting is skipped when nothing would be written.
  if (type != SYS_ERR_FATAL && !log_stream) return;
  va_list ap;
  va_start(ap, id);
  std::string text = format_message(id, ap);
  va_end(ap);
  log_write(type, text);
}

void sys_err_logfile_set(FILE *stream) {
  log_stream = stream;
}
FILE *sys_err_logfile() {
  return log_stream;
}

void sys_err_message_output_set(int flag) {
  echo_on = flag != 0;
}
int sys_err_message_output() {
  return echo_on;
}

void sys_err_message_trigger(sys_err_trigger_fn hook) {
  trigger_hook = hook;
}
int sys_err_message_trigger_is_set() {
  return trigger_hook ? 1 : 0;
}

// --- Catalogue and id prefixes ------------------------------------------------

void sys_err_message_define(const char *id, const char *text) {
  // A null id is ignored, and a null text is stored as an empty text by the table.
  if (!id) return;
  if (!catalogue) catalogue = sys_htab_str_str_create();
  char *old = nullptr;
  sys_htab_str_str_entry_ins(catalogue, id, text, &old);
  // Redefining an id frees the text it replaced.
  sys_string_free(&old);
}

const char *sys_err_message_get(const char *id) {
  const char *text = catalogue && id ? sys_htab_str_str_entry_get(catalogue, id) : nullptr;
  return text ? text : id;
}

void sys_err_path_define(const char *prefix, const char *replacement) {
  if (!prefix) return;
  if (!prefixes) prefixes = sys_htab_str_str_create();
  char *old = nullptr;
  sys_htab_str_str_entry_ins(prefixes, prefix, replacement, &old);
  sys_string_free(&old);
}

char *sys_err_path_get(const char *id, int *found) {
  // `found` is 1 whenever the table exists and the id is non-empty, even if no prefix matches.
  bool usable = id && *id && prefixes;
  if (found) *found = usable ? 1 : 0;
  if (!usable) return sys_tmpstr_create(id);
  // Shorten the id directory by directory until a prefix is known.
  std::string current = id;
  std::string result;
  for (;;) {
    if (const char *rep = sys_htab_str_str_entry_get(prefixes, current.c_str())) {
      result = rep;
      break;
    }
    const char *dir = sys_pathfile_path(current.c_str());
    // The search stops when the path call gives null or nothing shorter, and the whole id then
    // stands as it is.
    if (!dir || std::strlen(dir) >= current.size()) {
      result = current;
      break;
    }
    current = dir;
  }
  // The replacement is followed by the rest of the id after the matched prefix. For instance, if
  // the id "a/b/c" is shortened to "a/b" and that maps to "X", the result is "X/c".
  result.append(id + current.size());
  return sys_tmpstr_create(result.c_str());
}

// --- History -------------------------------------------------------------------

void sys_err_history_record_free(sys_err_history_rec **rec) {
  if (!rec || !*rec) return;
  sys_string_free(&(*rec)->id);
  sys_string_free(&(*rec)->text);
  sys_malloc_free(rec);
}

void sys_err_message_max_set(unsigned size) {
  // Far more than anyone reads back; keeps the array's byte size in range.
  constexpr unsigned kMostRecords = 1u << 20;
  // Clamping keeps size * sizeof *slots within the uint32_t that sys_malloc_realloc takes.
  if (size > kMostRecords) size = kMostRecords;
  history_made = true;
  // The array only grows, and the new places start null.
  if (size > slots_room) {
    slots = static_cast<sys_err_history_rec **>(
        sys_malloc_realloc(slots, static_cast<uint32_t>(size * sizeof *slots)));
    for (unsigned i = slots_room; i < size; ++i) slots[i] = nullptr;
    slots_room = size;
  }
  // Shrinking frees the records beyond the new size but keeps the room.
  for (unsigned i = size; i < history_size; ++i) sys_err_history_record_free(&slots[i]);
  history_size = size;
  if (history_held > size) history_held = size;
}

unsigned sys_err_message_max() {
  return history_size;
}
unsigned sys_err_message_number() {
  return history_held;
}

void sys_err_history_record(int type, const char *id, const char *text) {
  // The first record makes a history of kDefaultHistory places.
  if (!history_made) sys_err_message_max_set(kDefaultHistory);
  if (history_size == 0) return;  // a history of no places records nothing
  // Place 0 is the newest. The record in the last place is freed and every other moves down one,
  // so with 50 places the 51st record drops the oldest.
  sys_err_history_record_free(&slots[history_size - 1]);
  for (unsigned i = history_size - 1; i > 0; --i) slots[i] = slots[i - 1];
  auto *rec = static_cast<sys_err_history_rec *>(sys_malloc(sizeof(sys_err_history_rec)));
  *rec = {++serial_counter, type, sys_time_actual(), sys_string_dup(id), sys_string_dup(text)};
  slots[0] = rec;
  if (history_held < history_size) ++history_held;
}

int sys_err_message_storage(int pos, unsigned *serial, int *type, long *time, char **id,
                            char **text) {
  // Out-of-range positions give serial 0, type -1, time 0, null texts and a return of 0.
  const sys_err_history_rec *rec =
      pos >= 0 && static_cast<unsigned>(pos) < history_size ? slots[pos] : nullptr;
  if (serial) *serial = rec ? rec->serial : 0;
  if (type) *type = rec ? rec->type : -1;
  if (time) *time = rec ? rec->time : 0;
  if (id) *id = rec ? sys_tmpstr_create(rec->id) : nullptr;
  if (text) *text = rec ? sys_tmpstr_create(rec->text) : nullptr;
  return rec ? 1 : 0;
}

int sys_err_message_storage_pos(unsigned serial) {
  for (unsigned i = 0; i < history_held; ++i)
    if (slots[i] && slots[i]->serial == serial) return static_cast<int>(i);
  // An unknown serial gives the oldest held place, or -1 when the history is empty.
  return static_cast<int>(history_held) - 1;
}

void sys_err_message_dump() {
  for (unsigned i = 0; i < history_held; ++i) {
    const sys_err_history_rec *rec = slots[i];
    if (rec)
      std::fputs(sys_form("%d: %s / %s\n", static_cast<int>(i), rec->id, rec->text), stdout);
    else
      std::fprintf(stdout, "%d: NULL / NULL\n", static_cast<int>(i));
  }
  std::fflush(stdout);
}

// --- Module state (state.h) ----------------------------------------------------

// The log stream is the caller's: it is let go, not closed.
void sys_message_state_reset() {
  log_stream = nullptr;
  echo_on = 0;
  trigger_hook = nullptr;
  sys_htab_str_str_rm(&catalogue);
  sys_htab_str_str_rm(&prefixes);
  // Frees over the whole room, not only the places in use.
  for (unsigned i = 0; i < slots_room; ++i) sys_err_history_record_free(&slots[i]);
  sys_malloc_free(&slots);
  slots_room = 0;
  history_made = false;
  history_size = 0;
  history_held = 0;
  serial_counter = 0;
}

// True only when every field matches what sys_message_state_reset leaves.
bool sys_message_state_is_initial() {
  return !log_stream && !echo_on && !trigger_hook && !catalogue && !prefixes && !history_made &&
         !slots && slots_room == 0 && history_size == 0 && history_held == 0 && serial_counter == 0;
}
