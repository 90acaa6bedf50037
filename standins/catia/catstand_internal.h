// The stand-in session as its routines and binder see it.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "standins/catia/catstand.h"
#include "standins/catia/catstand_declare.h"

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
  std::map<std::string, std::string> declarations;
  double unit = 1.0;
  int error_mode = 1;
  std::vector<catstand_call> calls;
  std::vector<int> shown;
  std::map<std::string, Failure> failures;
  std::map<int, std::deque<int>> stacks;
  int next_stack = 1;
  long binder_asked = 0;
  catstand_declaration declaration;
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
// The declaration routine or hmkmot of that name (catstand_declare.cpp);
// null for another name.
cat_routine declaration_routine(const char *name);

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
void guspop(const int *stack, int *handle, int *value, int *error);
void gionam(const int *kind, const int *element, char *ddname, char *title, int *value, int *error);
void g7mren(const int *group, const char *what, const int *len, const char *name, int *error);
void g7aquv(const char *owner, const char *name, const char *type, const int *len, char *value,
            const int *zero, int *error);
void giruni(const int *zero, double *unit, int *error);
void giover(const int *kind, const int *element, int *values, char *version, int *error);
void gumat4(const double *a, const double *b, double *c);
void gumin3(const double *a, const int *zero, double *inverse, int *error);

}  // namespace catstand_routines
