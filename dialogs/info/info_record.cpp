// The model information record: collection, descriptors, comment export.
#include "dialogs/info/info_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/field.h"
#include "base/message.h"
#include "base/objset.h"
#include "base/strlist.h"
#include "base/strutil.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "dialogs/info/bbox.h"
#include "dialogs/module/diagnostics.h"
#include "dialogs/module/dialog_internal.h"
#include "dialogs/module/dialog_state.h"
#include "dialogs/info/model_weight.h"
#include "dialogs/module/field_widths.h"
#include "store/catu.h"
#include "store/conf.h"
#include "store/docfile.h"
#include "store/dialog_field.h"
#include "store/docfile_info.h"
#include "store/model_info.h"
#include "store/storage.h"

namespace {

// The one gumsel error that descriptors_into lets pass; the empty stack then skips the element
// type.
constexpr int kNoneSelected = 188;
// Width of gibrea's text field; the reported lengths are clamped to it.
constexpr int kCommentWidth = 70;
// Room given to girmat; the count goes in as this room and is clamped on the way out.
constexpr int kMatrixRoom = 14;

// Converts through unsigned char, since toupper and tolower take no negative char values.
std::string upper(std::string t) {
  for (char &c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

std::string lower(std::string t) {
  for (char &c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

// Gives an empty vector for a null list or a failed split; a null item becomes "".
std::vector<std::string> split(const char *list) {
  std::vector<std::string> items;
  int argc = 0;
  char **argv = nullptr;
  if (!list || !sys_strlist_split(list, &argc, &argv)) return items;
  for (int i = 0; i < argc; ++i) items.emplace_back(argv[i] ? argv[i] : "");
  sys_strlist_split_free(argc, argv);
  return items;
}

// Characters a list slot could not carry plainly become blanks; true when
// the word had any.
bool regular_char_test(char *word) {
  bool changed = false;
  // Scrubs exactly eight bytes in place; callers pass a slot inside a buffer that holds nw·8 + 8
  // bytes.
  for (int i = 0; i < 8; ++i) {
    unsigned char c = static_cast<unsigned char>(word[i]);
    // Control characters, bytes above 126, quotes, the backquote and braces are turned into
    // blanks.
    if (c < 32 || c > 126 || std::strchr("\"'`{}", c)) {
      word[i] = ' ';
      changed = true;
    }
  }
  return changed;
}

// The kept applications: those of the model that the option lists, in the
// model's order.
std::vector<std::string> kept_applications() {
  // Upper-cases the option's names so that they match the upper-cased names the model reports; an
  // empty option asks CATIA nothing.
  std::vector<std::string> wanted;
  for (const std::string &a : split(cst_conf_info_applist())) wanted.push_back(upper(a));
  if (wanted.empty()) return {};
  int one = 1, stack = 0, error = 0, count = 0;
  if (gmapps(&one, &stack, &error) != 0 || error != 0) return {};
  if (gusinf(&stack, &count, &error) != 0 || error != 0) return {};
  std::vector<std::string> kept;
  // Reads the stack's entries from 1 to count; a read error keeps what was matched so far.
  for (int i = 1; i <= count; ++i) {
    char field[8];
    int eight = 8;
    if (gusrea(&stack, &i, &eight, field, &error) != 0 || error != 0) break;
    std::string name = upper(sys_field_trimmed(8, field, SYS_FIELD_ZERO_BLANK));
    if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) kept.push_back(name);
  }
  return kept;
}

// One descriptor of one element into the record; false on a CATIA error.
bool descriptor_into(sys_obj *record, const std::string &element_name, const std::string &app,
                     int element, int number, int &counter) {
  // gmdrdl reports whether the descriptor is present and how many ints, singles, doubles and words
  // it holds.
  int one = 1, error = 0, present = 0, ni = 0, nf = 0, nd = 0, nw = 0;
  if (gmdrdl(&one, &element, &number, &present, &ni, &nf, &nd, &nw, &error) != 0 || error != 0)
    return false;
  // Treats negative counts as zero, so the sizes below cannot wrap.
  ni = std::max(ni, 0);
  nf = std::max(nf, 0);
  nd = std::max(nd, 0);
  nw = std::max(nw, 0);
  std::vector<int> ints;
  std::vector<float> singles;
  std::vector<double> doubles;
  std::string words;
  try {
    // One spare each, so an empty kind still hands CATIA an address.
    ints.assign(static_cast<size_t>(ni) + 1, 0);
    singles.assign(static_cast<size_t>(nf) + 1, 0.0f);
    doubles.assign(static_cast<size_t>(nd) + 1, 0.0);
    words.assign(static_cast<size_t>(nw) * 8 + 8, ' ');
  } catch (const std::bad_alloc &) {
    sys_err_message(SYS_ERR_INFO, "Allocation faild ");
    return true;  // this descriptor is left out; its values were never read
  }
  // An absent descriptor is not a failure: nothing is read and the counter does not move.
  if (present != 1) return true;
  // The room goes in as the counts; what CATIA wrote comes back, never more.
  int room[4] = {ni, nf, nd, nw};
  if (gmdrdv(&one, &element, &number, &present, &ni, ints.data(), &nf, singles.data(), &nd,
             doubles.data(), &nw, words.data(), &error) != 0 ||
      error != 0)
    return false;
  ni = std::clamp(ni, 0, room[0]);
  nf = std::clamp(nf, 0, room[1]);
  nd = std::clamp(nd, 0, room[2]);
  nw = std::clamp(nw, 0, room[3]);
  double matrix[kMatrixRoom] = {};
  int count = kMatrixRoom;
  if (girmat(&one, &element, &count, matrix, &error) != 0 || error != 0) return false;
  count = std::clamp(count, 0, kMatrixRoom);
  // The counter moves only for a stored descriptor, so n numbers the occurrences of this
  // descriptor number across the type's elements and applications, from 1.
  int n = ++counter;
  const char *name = element_name.c_str(), *application = app.c_str();
  cst_model_info_xmat_set(record, name, application, number, n, matrix, count);
  {
    // Errors from girtex stay quiet; a missing text leaves the descriptor without a text, not
    // failed.
    CatiaErrorsQuiet quiet;
    char text[80];
    int length = 0, a = 0, b = 0, c = 0;
    std::memset(text, ' ', sizeof text);
    if (girtex(&one, &element, &one, &length, text, &a, &b, &c, &error) == 0 && error == 0 &&
        length > 0) {
      // Takes at most the 80 characters of the field.
      std::string t(text, static_cast<size_t>(std::min(length, 80)));
      cst_model_info_desc_txt_set(record, name, application, number, n, t.c_str());
    }
  }
  if (ni > 0) cst_model_info_desc_int_set(record, name, application, number, n, ints.data(), ni);
  if (nf > 0)
    cst_model_info_desc_float_set(record, name, application, number, n, singles.data(), nf);
  if (nd > 0)
    cst_model_info_desc_double_set(record, name, application, number, n, doubles.data(), nd);
  if (nw > 0) {
    // Scrubs each eight-byte word before storing; the message appears only when option debug is
    // above 45.
    for (int w = 0; w < nw; ++w)
      if (regular_char_test(&words[static_cast<size_t>(w) * 8]) && cst_conf_debug_opt() > 45)
        sys_err_message(SYS_ERR_INFO, "String contains illegal Character: Set to blanc \n");
    // Drops the eight spare bytes and hands on only the nw words CATIA wrote.
    std::string text = words.substr(0, static_cast<size_t>(nw) * 8);
    cst_model_info_desc_char_set(record, name, application, number, n, text.c_str(), nw);
  }
  return true;
}

void descriptors_into(const std::string &record_id) {
  // Looks the record up in the storage by id; an unknown id, or no kept application, adds nothing.
  sys_obj *record = sys_objset_obj_get(cst_storage(), record_id.c_str());
  if (!record) return;
  std::vector<std::string> apps = kept_applications();
  if (apps.empty()) return;
  std::vector<std::string> descriptions = split(cst_conf_info_desclist());
  char *elements_list = cst_conf_info_elemlist();
  std::vector<std::string> elements = split(elements_list);
  sys_string_free(&elements_list);
  // Pairs the lists by position: the i-th element type gets the numbers in the i-th description
  // item; lists of different lengths add nothing.
  if (descriptions.empty() || descriptions.size() != elements.size()) return;

  int one = 1, three = 3, zero = 0;
  for (size_t i = 0; i < elements.size(); ++i) {
    std::vector<int> numbers;
    // Clamped, not wrapped: a number beyond int must not name another descriptor.
    for (const std::string &d : split(descriptions[i].c_str()))
      numbers.push_back(static_cast<int>(
          std::clamp<long>(std::strtol(d.c_str(), nullptr, 10), INT_MIN, INT_MAX)));
    // A counter per descriptor number, however many the option lists.
    std::vector<int> counters(numbers.size(), 0);
    // Builds the selection mask from "*" and the element type in lower case.
    std::string mask = "*" + lower(elements[i]);
    int len = static_cast<int>(mask.size()), stack = 0, error = 0, count = 0;
    {
      CatiaErrorsQuiet quiet;
      gumsel(&one, &len, mask.c_str(), &three, &zero, &one, &zero, &stack, &error);
    }
    // The let-pass error is cleared, so only other errors, or an empty stack, skip the type.
    if (error == kNoneSelected) error = 0;
    if (error != 0 || stack == 0) continue;
    if (gusinf(&stack, &count, &error) != 0 || error != 0) continue;
    std::string element_name = upper(elements[i]);
    for (const std::string &app : apps) {
      char field[8];
      std::memset(field, ' ', sizeof field);
      // Pads the application name with blanks to CATIA's eight characters and cuts a longer name.
      std::memcpy(field, app.data(), std::min<size_t>(app.size(), 8));
      // An application gmappl rejects is skipped; the others still run over the same elements.
      if (gmappl(field, &error) != 0 || error != 0) continue;
      bool failed = false;
      // A CATIA error from one descriptor stops this application's elements; the next application
      // starts again with failed cleared.
      for (int e = 1; e <= count && !failed; ++e) {
        int element = 0, four = 4;
        if (gusrea(&stack, &e, &four, &element, &error) != 0 || error != 0) break;
        for (size_t j = 0; j < numbers.size() && !failed; ++j)
          failed = !descriptor_into(record, element_name, app, element, numbers[j], counters[j]);
      }
    }
  }
}

// The current model's title, as gionam gives it; "" when CATIA cannot say.
std::string model_title() {
  // Blanks the title field first, so that the trimmed result is "" when gionam writes nothing.
  int one = 1, element = 0, value = 0, error = 0;
  char ddname[8], title[80];
  std::memset(title, ' ', sizeof title);
  if (gionam(&one, &element, ddname, title, &value, &error) != 0 || error != 0) return {};
  return sys_field_trimmed(sizeof title, title, SYS_FIELD_ZERO_BLANK);
}

// The comment export. `name` names the file (mapped) and the Info; a
// component id sets COMMENT through the component, else record_id is set.
void comments_export(const std::string &name, const std::string &record_id,
                     const std::string &component_id) {
  // With no comment lines, only the Info is given and no file is touched; this check comes before
  // the name check, so an empty name still gets the Info.
  int one = 1, count = 0, error = 0;
  if (gibnbl(&one, &count, &error) != 0 || error != 0 || count <= 0) {
    sys_err_message(SYS_ERR_INFO, "No Comments in %s \n", name.c_str());
    return;
  }
  if (name.empty()) return;  // no title to name the file after
  const char *exmap = cst_conf_edbexmap_opt();
  char *file = catu_title_to_filename_create(name.c_str());
  // Builds the file name from the title with catu_title_to_filename_create; that string is freed
  // once the path holds it.
  std::string path = std::string(exmap ? exmap : "") + "/" + (file ? file : "") + ".comment";
  sys_string_free(&file);
  // Replaces an earlier export; a link planted under the name is not followed.
  // Without an exchange directory the path would start at the root: not opened.
  int fd = exmap && *exmap
               ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666)
               : -1;
  // fdopen takes over the descriptor; when fdopen fails, the descriptor is closed here instead.
  FILE *out = fd < 0 ? nullptr : fdopen(fd, "w");
  if (!out) {
    if (fd >= 0) ::close(fd);
    sys_err_message(SYS_ERR_ERROR, "failed to open comment file <%s>", path.c_str());
    return;
  }
  // The COMMENT reference is set only once the file is open.
  if (!component_id.empty())
    cst_docfile_info_comment_slot(component_id.c_str());
  else
    cst_model_info_set(record_id.c_str(), "COMMENT", path.c_str());
  for (int i = 1; i <= count; ++i) {
    char text[kCommentWidth], tag[6];
    int length = 0;
    std::memset(text, ' ', sizeof text);
    std::memset(tag, ' ', sizeof tag);
    // A read error stops with the lines written so far; the file is still closed below.
    if (gibrea(&one, &i, &length, text, tag, &error) != 0 || error != 0) break;
    // CATIA may report more than the field holds: the field is all there is.
    length = std::clamp(length, 0, kCommentWidth);
    // Writes each line as the six tag characters, a blank, the text and a trailing blank.
    std::fprintf(out, "%.*s %.*s \n", 6, tag, length, text);
  }
  std::fclose(out);
}

// Turns a fixed-width id field into a string through sys_field_id.
std::string id_of(const int *len, const char *field) {
  return sys_field_id(len, field);
}

void show_message(char *message) {
  // Fetches the text of message number edbglo.nextMsgNo at width 35 into message, which must hold
  // 35 characters, then shows it with giistp, its errors quiet.
  int number = edbglo.nextMsgNo, width = 35, zero = 0, work = 0, error = 0;
  cst_conf_message_f(&number, &width, message);
  CatiaErrorsQuiet quiet;
  giistp(message, &zero, &zero, &zero, &work, &error);
}

}  // namespace

void info_by_infoid_descr_set(const char *info_id) {
  if (info_id) descriptors_into(info_id);
}

void info_by_infoid_descr_set_f(const int *len, const char *id) {
  info_by_infoid_descr_set(id_of(len, id).c_str());
}

// Finds the component's info record; a component without one gets no descriptors.
void info_by_comid_descr_set(const char *component_id) {
  if (!component_id) return;
  char record[CST_ID_BUFLEN];
  if (cst_docfile_info_record(component_id, record)) descriptors_into(record);
}

void info_by_comid_descr_set_f(const int *len, const char *id) {
  info_by_comid_descr_set(id_of(len, id).c_str());
}

// Names the comment file after the model's title and records its path as the record's COMMENT.
void info_infoid_comment_create(const char *info_id) {
  if (info_id) comments_export(model_title(), info_id, "");
}

void info_infoid_comment_create_f(const int *len, const char *id) {
  info_infoid_comment_create(id_of(len, id).c_str());
}

// Names the comment file after the component's docfile id; a null or empty component id exports
// nothing.
void info_comment_create(const char *component_id) {
  if (!component_id || !*component_id) return;
  const char *wbid = cst_docfile_id(component_id);
  comments_export(wbid ? wbid : "", "", component_id);
}

void info_comment_create_f(const int *len, const char *id) {
  info_comment_create(id_of(len, id).c_str());
}

namespace {

// The collection after the sizes; "INFO" traces it.
void describe(const std::string &id, bool dash_blank_cog) {
  using dialog_internal::trace;
  // rgewa's result: only a result of 0 or more stores the weight and centre of gravity.
  int result = 0;
  if (cst_conf_smdweight_support_opt() > 0) {
    char weight[8], thick[8], code[16], name[72], x[23], y[23], z[23], message[35];
    std::memset(message, ' ', sizeof message);
    int selector = 1;
    {
      CatiaErrorsQuiet quiet;
      rgewa(&selector, weight, thick, code, name, x, y, z, message, &result);
    }
    trace(45, "INFO", "RETURN of RGEWA " + std::to_string(result));
    if (result >= 0) {
      // Turns a blank field into "-".
      auto text = [](const char *field, size_t width) {
        std::string t = sys_field_trimmed(width, field, SYS_FIELD_ZERO_BLANK);
        return t.empty() ? std::string("-") : t;
      };
      cst_model_info_smd_weight_set(id.c_str(), text(weight, 8).c_str(), text(thick, 8).c_str(),
                                    text(code, 16).c_str(), text(name, 72).c_str());
      auto coordinate = [&](const char *field) {
        // Only info_describe passes true: its blank coordinates become "-", while info stores them
        // as "".
        return dash_blank_cog ? text(field, 23)
                              : sys_field_trimmed(23, field, SYS_FIELD_ZERO_BLANK);
      };
      std::string sx = coordinate(x), sy = coordinate(y), sz = coordinate(z);
      cst_model_info_smd_cog_set(id.c_str(), sx.c_str(), sy.c_str(), sz.c_str());
      trace(45, "INFO", "SPNTX = " + sx);
      trace(45, "INFO", "SPNTY = " + sy);
      trace(45, "INFO", "SPNTZ = " + sz);
    }
    // The message number follows rgewa's result, and the message is shown even when the result is
    // negative.
    edbglo.nextMsgNo = 84 + result;
    show_message(message);
  }
  // The comment export, the box and the descriptors each follow their own option, in this order.
  if (cst_conf_comment_support_opt() > 0) info_infoid_comment_create(id.c_str());
  int bbox_support = cst_conf_bbox_support_opt();
  trace(45, "INFO", "ISBBOX = " + std::to_string(bbox_support));
  // Stores the box only for bbox support 1 or 3, in millimetres as bbox_f gives it.
  if (bbox_support == 1 || bbox_support == 3) {
    double lower[3], upper[3];
    bbox_f(lower, upper);
    int idlen = static_cast<int>(id.size());
    cst_model_info_bbox_set_f(&idlen, id.c_str(), lower, upper);
  }
  char *elements = cst_conf_info_elemlist();
  // Reads the element list only to count it; descriptors are collected only when it names at least
  // one type.
  int element_count = elements ? sys_strlist_len(elements) : 0;
  sys_string_free(&elements);
  trace(45, "INFO", "DESCSUPP = " + std::to_string(element_count));
  if (element_count > 0) info_by_infoid_descr_set(id.c_str());
}

}  // namespace

void info(const char *id_field, const int *index_size, const int *data_size) {
  using dialog_internal::trace;
  std::string id = id_of(&dialog_fields::kIdWidth, id_field);
  int time_word = 0, name_length = 4;
  trace(45, "INFO", "START");
  // Trace level 87 times the collection at its start and its end.
  if (ctest.trace_level == 87) timediff(&time_word, "INFO", &name_length);

  // Removes the command status before anything is stored.
  cst_storage_cmd_status_rm();
  // A null size pointer stores 0.
  cst_model_info_size_set(id.c_str(), index_size ? *index_size : 0, data_size ? *data_size : 0);
  describe(id, false);
  trace(45, "INFO", "END IER = 0");
  if (ctest.trace_level == 87) timediff(&time_word, "INFO", &name_length);
}

// Runs the same collection without the sizes, the status removal or the START and END traces, with
// blank coordinates stored as "-".
void info_describe(const char *id_field) {
  describe(id_of(&dialog_fields::kIdWidth, id_field), true);
}
