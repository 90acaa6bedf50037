// The stand-in session as its routines and binder see it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "standins/catia/catstand.h"
#include "standins/catia/catstand_dialog.h"
#include "standins/catia/catstand_declare.h"
#include "standins/catia/catstand_geometry_internal.h"
#include "standins/catia/catstand_drafting.h"
#include "standins/catia/catstand_reads.h"

namespace catstand_internal {

struct Model {
  int handle = 0;
  int object = 0;
  int overlay = 0;
  int swap = 0;
  int data = 1;
  std::string ddname;
  std::string title;
  std::string version;
  std::string file;
  int space_index = 10000;  // what gimpla reports as still free
  int space_data = 100000;
  std::vector<int> elements = {512, 512, 300, 1000};  // data bytes of each element
  // Where the model sits in the session: rotation by rows, then the shift.
  double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

// A DD name's entry: its data set (a "/" path or a DL name), its file type
// (8, blank-padded) and whether it is a dynamic allocation.
struct DdEntry {
  std::string dataset;
  std::string type;
  bool dynamic = true;
};

struct Failure {
  int code = 0;
  int times = 0;  // below 0: every call
};

struct Stack {
  int size = 0;  // as made; entries keep their own length
  std::deque<std::string> entries;
};

// A drafting element of a model (catstand_drafting.cpp): texts so far.
struct DraftElement {
  int handle = 0;  // the model's
  int type = 0;    // 98 or 99 for a text
  double anchor[2] = {0.0, 0.0};
  std::string text;
  std::map<std::string, std::string> attributes;  // font, size, ... as set up
  bool erased = false;
  int show = -1;  // the mode gicsho set last; -1 none
  int view = 0;   // the view it lies in; 0 none
  int detail = 0;  // a ditto's detail
  std::map<std::string, int> data;  // "<application> <number>" -> words written
};

// A view of a draft; its plane is its own number.
struct DraftView {
  int number = 0;
  std::string name;
  double position[2] = {0.0, 0.0};
};

struct Draft {
  int handle = 0;
  int number = 0;
  std::string name;
  std::vector<DraftView> views;
};

struct Session {
  // Every per-model question is a lookup in one of these, never a walk over
  // the session; the ordered ones also give the highest number in use.
  std::unordered_map<int, Model> models;     // by handle
  std::set<int> handles;                     // the handles of models, in order
  std::map<int, std::vector<int>> groups;    // object number -> handles, in set-up order
  std::map<int, std::vector<int>> overlays;  // overlay number -> handles
  int active = 0;
  std::map<std::string, std::vector<std::string>> declarations;  // name -> its values
  double unit = 1.0;
  int error_mode = 1;
  std::vector<catstand_call> calls;
  std::vector<int> shown;
  std::vector<catstand_message> messages;
  catstand_message pending;  // guepar's parameters for the next message
  std::vector<std::string> message_line;
  std::map<std::string, Failure> failures;
  std::map<int, Stack> stacks;
  int next_stack = 1;
  std::map<int, catstand_object> objects;  // by id
  std::map<std::string, int> object_ids;   // by name
  int next_object = 1;
  int current_object = 0;  // created last: hmkati and hmkatt set its attributes
  int dialog_started = 0;
  long binder_asked = 0;
  catstand_declaration declaration;
  std::map<std::string, DdEntry> dds;                   // by DD name (no trailing blanks)
  // "<type> <DATA SET>" -> the DD names allocated to it, as gifddn looks up.
  std::unordered_map<std::string, std::set<std::string>> dds_by_dataset;
  std::map<std::string, Failure> late_failures;
  // catstand_on_call's actions, by routine.
  std::map<std::string, std::function<void()>> on_call;
  int next_dd = 1;
  std::string root;  // the session's temporary directory; "" until used
  // The dialog engine (catstand_engine.h).
  std::string refusal;
  std::vector<std::string> dialog_trace;
  int picked = 0;
  std::string keyed;
  // Drafting (catstand_drafting.cpp).
  std::map<int, DraftElement> drafting;  // by element number
  int next_drafting = 101;
  // Application data areas (catstand_areas.h): bytes by name, and failures
  // injected per routine and area ("GIAWRI EDMSTORA").
  std::map<std::string, std::string> areas;
  std::map<std::string, Failure> area_failures;
  // The bytes of the area deleted last, whose room the next written area
  // takes: a module rewrites its image (delete, write) at every command,
  // and fresh room for an image of hundreds of MB costs a page fault per
  // page each time, which CATIA's own pool does not.
  std::string area_room;
  Geometry geometry;  // the current model's elements (catstand_geometry.h)
  std::vector<Draft> drafts;               // in order, every model's
  std::map<int, std::string> details;      // by element number
  int current_draft = 0;
  int current_plane = 0;
  int session_mode = 0;
  std::string standard;     // gylinm's
  catstand_screen screen;
  std::vector<catstand_sheet> sheets;
  std::vector<catstand_read> reads;  // g7mrea's calls (catstand_models.h)
  int axis_system = 0;  // gircsa's value, as giccax set it last
  // Calls per routine and of all, kept whether the log is or not.
  std::unordered_map<std::string, long> routine_calls;
  long all_calls = 0;
  bool keep_log = true;  // calls and reads recorded one by one
  long walked = 0;       // models visited by walks over the whole session
};

Session &session();

// Logs the call; the code of an injected failure that this call takes, or 0.
int enter(const char *routine, const std::string &args);
// The model under the handle; null when none is loaded.
Model *model(int handle);
// The model an element stands for: 0 the active one, else the loaded model
// with that overlay number that is not active. Null when none.
Model *element(int element);
// Takes the model out of the session.
void drop(int handle);
// The declaration routine of that name (catstand_declare.cpp);
// null for another name.
cat_routine declaration_routine(const char *name);
// Why the engine cannot run the declared catalogue; empty when it can
// (catstand_engine.cpp).
std::string check_catalogue(const catstand_declaration &d);

// The field's text: up to its width or a zero byte, without trailing blanks.
std::string text_of(const char *field, int width);
// Writes the text cut to the width and blank-padded; a null field: nothing.
void put(char *field, int width, const std::string &text);
inline int value(const int *p) {
  return p ? *p : 0;
}
inline void set(int *p, int v) {
  if (p) *p = v;
}
// A routine's two failure signals: the error set, result 1.
inline int fail(int *error, int code) {
  set(error, code);
  return 1;
}
// Success: error 0, result 0.
inline int done(int *error) {
  set(error, 0);
  return 0;
}
// Blank-separated numbers, for the call log.
std::string args(std::initializer_list<long> values);

// A new empty stack; its id.
int stack_new(int size);
void stack_push_int(int stack, int entry);

// The code of an injected late failure that this call takes, or 0.
int late(const char *routine);
// Removes the session's temporary directory.
void root_remove();

}  // namespace catstand_internal

// The routines, under names no module symbol can be taken for.
namespace catstand_routines {

void gueact(const int *mode, int *previous);
void gueror(const int *number);
int gueini(const int *a, const int *b, const int *c, const int *d, const int *e, const int *f);
int guepar(const int *number, const int *int_count, const int *ints, const int *real_count,
           const double *reals, const int *text_count, const int *text_lengths, const char *texts,
           const int *text_width);
int gilerr(const int *number);
int giistp(const char *text, const int *a, const int *b, const int *c, int *work, int *error);
int gusini(const int *size, int *stack, int *error);
int guspus(const int *stack, const int *length, const void *entry, int *count, int *error);
int gusrea(const int *stack, const int *number, const int *length, void *entry, int *error);
int gusinf(const int *stack, int *count, int *error);
int gusend(const int *stack, int *error);
int guspop(const int *stack, void *entry, int *end, int *error);
int hmkmot();
int hmkcre(const char *parent, const char *type, const char *name, int *error);
int hmkati(const char *attribute, const int *value, int *error);
int hmkatt(const char *attribute, const char *text, const int *length, int *error);
int hmkobv(const char *name, const int *visible, int *error);
int hmkqee(const char *name, int *exists, int *error);
int hmkhlt(const char *name, int *error);
int gmiqid(const char *name, int *id, int *error);
int gminam(const int *id, char *name, int *error);
int gmopro(const int *id, const char *text, const int *length, int *error);
int gmoral(const int *id, int *error);
int gmokch(const int *id, const int *one, const int *length, const char *text, int *error);
int gmokey(const int *id, const int *one, const int *kind, const int *value, int *work1, int *work2,
           const char *text, int *error, const int *last);
int gmikey(const int *id, const int *one, const int *kind, int *value, int *length, int *work,
           char *text, int *error, const int *last);
int gmiptr(const int *id, int *pointer, int *lines, int *error);
int gmoptr(const int *id, const int *line, int *error);
int gmiqva(const int *id, int *value, int *error);
int gmikch(const int *id, const int *one, int *index, char *text, int *error);
int gmoraz(const int *id, int *error);
int gmomdr(const int *id, int *error);
int gmoevt(const int *id, int *error);
int g7mcjn(const int *kind, const int *direction, int *handle, int *element, int *error);
int g7mcjo(const int *handle, int *object, int *error);
void g7mdat(const int *object, int *value, int *swap, char *field6, char *field8, int *error);
void giodrp(const int *kind, const int *overlay, int *error);
void g7mlom(const int *group, int *stack, int *count, int *error);
int gionam(const int *kind, const int *element, char *ddname, char *title, int *value, int *error);
int g7mren(const int *group, const char *what, const int *len, const char *name, int *error);
void g7aquv(const char *owner, const char *name, const char *type, const int *len, char *value,
            const int *zero, int *error);
void giruni(const int *zero, double *unit, int *error);
int giover(const int *kind, const int *element, char *user, char *date, char *time,
           char *version, char *release, int *error);
void gumat4(const double *a, const double *b, double *c);
void gumin3(const double *a, const int *zero, double *inverse, int *error);
void gimpla(const int *model, int *index_words, int *data_words, int *error);
int g7mrea(const int *kind, const char *storage, const int *len, const char *reference,
           const int *flag, const int *sizes, const double *placement, const int *draw,
           const int *mode, const int *image, int *handle, int *value, char *text, int *error);
int g7mwri(const int *kind, const int *object, const char *storage, const int *len,
           const char *name, const int *flag, int *error);
int gimsiz(const char *ddname, const char *title, int *index_size, int *data_size, int *error);
int g7adec(const int *kind, const char *declaration, const char *path, const char *dlname,
           const int *flag, char *ddname, int *error);
int g7aqry(const char *owner, const char *name, const char *type, int *count, char *names,
           char *values, int *lengths, int *error);
int gifdsn(const char *type, const char *ddname, char *dataset, char *field, int *error);
int gifddn(const char *type, const char *dataset, char *ddname, char *field, int *error);
int gifdyn(const char *type, int *stack, int *count, int *error);
int girtol(const int *model, int *a, int *b, int *c, int *d, int *e, int *error);
int gumsel(const int *model, const int *len, const char *mask, const int *a, const int *b,
           const int *c, const int *d, int *stack, int *error);
int girtps(const int *model, const int *element, int *type, int *a, int *b, int *error);
int gyrptx(const int *model, const int *element, double *point, int *error);
int girtxd(const int *model, const int *element, double *anchor, int *length, char *text,
           int *error);
int gieras(const int *model, const int *element, int *error);
int gicsho(const int *model, const int *element, const int *mode, int *error);
int giaper(const char *name, int *error);
int giarea(const char *name, const int *length, const int *position, void *buffer, int *error);
int giawri(const char *name, const int *length, const void *data, int *error);
int giadel(const char *name, int *error);

int gircdr(const int *model, int *draft, int *error);
int gicdrf(const int *model, const int *draft, int *error);
int gisdrf(const int *model, int *cursor, int *end, int *error);
int gisvi1(const int *model, const int *draft, int *cursor, int *end, int *error);
int giride(const int *model, const int *element, char *name, int *error);
int girvie(const int *model, const int *view, int *r1, int *r2, int *r3, int *plane, double *r5,
           double *r6, double *r7, int *r8, double *position, int *r10, int *r11, int *error);
int gicbpl(const int *model, const int *plane, int *error);
int gicaxm(const int *mode, int *error);
int girddi(const int *model, const int *ditto, int *detail, int *error);
int gmdrds(const int *model, const int *element, int *count, const int *number, int *error);
int gmdwri(const int *model, const int *element, const int *number, const int *a, const int *b,
           const int *c, int *w1, const int *d, int *w2, const int *e, char *field8, int *error);
int girscr(const int *one, int *count, int *value, int *second, int *first, double *reals,
           double *arrays, int *error);
int gicscr(const int *one, const int *count, const int *value, const int *second, const int *first,
           const double *reals, const double *arrays, int *error);
int gylinm(const int *one, const char *standard, int *error);
int gycttc(const int *a, const int *b, const int *triple, const int *c, const double *d,
           const int *pair, const double *anchor, const double *e, const int *f, const int *len,
           const char *string, int *text, int *error);
int gymtap(const int *model, const int *text, const int *two, const int *justification, int *error);
int gyraxd(const int *model, const int *text, int *group, int *a, int *b, char *font, double *reals,
           int *height_mode, int *c, char *name, int *linetype, double *thickness, int *colour,
           int *error);
int gymaxd(const int *model, const int *text, const int *group, const int *a, const int *b,
           const char *font, const double *reals, const int *height_mode, const int *c,
           const char *name, const int *linetype, const double *thickness, const int *colour,
           int *error);
int gimnam(const int *model, char *ddname, char *name, int *error);
int gifres(const char *ddname, int *error);
int gifall(const char *ddname, const char *on, const char *disposition, const int *a, int *error);
int gishet(const char *ddname, int *r1, int *r2, int *error);
int giscre(const char *title, const int *a, const double *scale, const double *point, const int *b,
           const int *c, int *error);
int giswad(const int *model, const char *field, const double *size, const double *scale,
           const int *a, const double *corner, const double *point, const int *b, int *result,
           int *error);
int gisend(int *error);
int g7mswa(const int *kind, const int *handle, const int *a, const int *b, int *error);
int g7mlso(int *stack, int *count, int *error);
int g7mmat(const int *handle, double *placement, int *error);
int g7mmov(const int *handle, const int *current, const double *placement, const int *mode,
           int *error);
int gicwwf(const int *kind, const int *zero, int *error);
int gircsa(const int *mode, int *value, int *error);
int giccax(const int *mode, const int *value, int *error);
int girenv(int *creation, int *axis, int *environment, int *error);
int gionum(const int *kind, int *count, int *error);
}  // namespace catstand_routines
