// The stand-in session as its routines and binder see it.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "standins/catia/catstand.h"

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

struct Session {
  std::unordered_map<int, Model> models;               // by handle
  std::map<int, std::vector<int>> groups;              // object number -> handles, in set-up order
  std::unordered_map<int, std::vector<int>> overlays;  // overlay number -> handles
  int active = 0;
  std::map<std::string, std::vector<std::string>> declarations;  // name -> its values
  double unit = 1.0;
  int error_mode = 1;
  std::vector<catstand_call> calls;
  std::vector<int> shown;
  std::map<std::string, Failure> failures;
  std::map<int, std::deque<int>> stacks;
  int next_stack = 1;
  long binder_asked = 0;
  std::map<std::string, DdEntry> dds;                   // by DD name (no trailing blanks)
  std::map<int, std::deque<std::string>> entry_stacks;  // gifdyn's stacks, ids from next_stack
  std::map<std::string, Failure> late_failures;
  int next_dd = 1;
  std::string root;  // the session's temporary directory; "" until used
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
// The code of an injected late failure that this call takes, or 0.
int late(const char *routine);
// Removes the session's temporary directory.
void root_remove();

}  // namespace catstand_internal

// The routines, under names no module symbol can be taken for.
namespace catstand_routines {

void gueact(const int *mode, int *previous);
void gueror(const int *number);
void g7mcjn(const int *kind, const int *direction, int *handle, int *element, int *error);
void g7mcjo(const int *handle, int *object, int *error);
void g7mdat(const int *object, int *value, int *swap, char *field6, char *field8, int *error);
void giodrp(const int *kind, const int *overlay, int *error);
void g7mlom(const int *group, int *stack, int *count, int *error);
void guspop(const int *stack, void *entry, int *value, int *error);
int gionam(const int *kind, const int *element, char *ddname, char *title, int *value, int *error);
int g7mren(const int *group, const char *what, const int *len, const char *name, int *error);
void g7aquv(const char *owner, const char *name, const char *type, const int *len, char *value,
            const int *zero, int *error);
void giruni(const int *zero, double *unit, int *error);
void giover(const int *kind, const int *element, int *values, char *version, int *error);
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

}  // namespace catstand_routines
