/*
 * Connects DocComponents in the session store with the models CATIA holds loaded for them. Each
 * callback reads the component's model handle from the store and asks CATIA about it through
 * catbind routines that take every argument by reference. Results go out through put, which skips
 * null outputs. comdrp builds on comovl for the handle and overlay. aktmod works the other way,
 * from CATIA's active handle back to the store object that holds it. Every step is traced through
 * the shared ctest record.
 */
#include "workbench/session_models.h"

#include <string>

#include "base/field.h"
#include "catbind/catia_errors.h"
#include "catbind/catia_routines.h"
#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/jobj.h"
#include "store/storage.h"
#include "workbench/ctest.h"

// Trace unit and level both start at 0, so no trace line is written until something sets them; the
// level has to reach 45.
ctest_record ctest = {0, 0};

namespace {

const int kIdLen = 30;  // the callbacks' id fields
// CATIA routines take even constant inputs by reference, so they need these addressable objects.
const int kOne = 1;
const int kZero = 0;

// The text of a 30-character blank-padded id, without its trailing blanks.
std::string id_text(const char *field) {
  return cst_field_text(&kIdLen, field);
}

void trace(const char *routine, const std::string &text) {
  ctest_trace(45, routine, text);
}

void trace(const char *routine, const char *label, int value) {
  trace(routine, label + std::to_string(value));
}

// gueror takes its number by reference, so it is given this local copy.
void show(int number) {
  gueror(&number);
}

// Output arguments may be null; a null one is skipped.
void put(int *out, int value) {
  if (out) *out = value;
}

}  // namespace

int comovl(const char *comid, int *jmdlo, int *numovl, int *ier) {
  const char *me = "COMOVL";
  put(ier, 0);
  trace(me, "START");
  trace(me, "COMID = " + id_text(comid));
  int handle = 0;
  // A component without a handle leaves handle 0. g7mcjn then fails quietly and overlay stays 0,
  // as for the unknown id "999" in the tests.
  cst_docfile_jmdlo_f(&kIdLen, comid, &handle);
  trace(me, "JMDLO = ", handle);
  put(jmdlo, handle);
  int overlay = 0, error = 0;
  // CATIA's error here is dropped: ier is reported as 0 on every path.
  catia_quietly([&] { g7mcjn(&kOne, &kZero, &handle, &overlay, &error); });
  put(numovl, overlay);
  put(ier, 0);
  trace(me, "NUMOVL = ", overlay);
  trace(me, "END IER=", 0);
  return 0;
}

int comdrp(const char *comid, int *ier) {
  const char *me = "COMDRP";
  int result = 0;
  trace(me, "START");
  trace(me, "COMID = " + id_text(comid));
  int handle = 0, overlay = 0, error = 0;
  // comovl always reports error 0, so only handle and overlay are used; error is reset before
  // g7mcjo writes into it.
  comovl(comid, &handle, &overlay, &error);
  int jobj = 0;
  error = 0;
  catia_quietly([&] { g7mcjo(&handle, &jobj, &error); });
  trace(me, "nach G7MCJO IER=", error);
  trace(me, "JMDLO  = ", handle);
  trace(me, "JOBJ   = ", jobj);
  trace(me, "NUMOVL = ", overlay);
  // Overlay 0 is the active model, and a g7mcjo error means CATIA no longer knows the handle. In
  // either case nothing is dropped and the group keeps the component.
  if (overlay == 0 || error != 0) {
    trace(me, "Can not drop active model");
    result = 2;
  } else {
    int dropped = 0;
    // The drop's result is only traced. The component leaves its group whether or not CATIA
    // dropped the model, and its JMDLO stays in the store.
    catia_quietly([&] { giodrp(&kOne, &overlay, &dropped); });
    trace(me, "nach G7MDRP IER=", dropped);
    cst_jobj_jmdlo_rm_f(&jobj, &kIdLen, comid);
  }
  put(ier, result);
  trace(me, "END IER=", result);
  return 0;
}

int wasact(const char *comid, int *swap, int *numovl, int *jmdlo, int *jobj, int *ier) {
  const char *me = "WASACT";
  int error = 0;
  trace(me, "START");
  int handle = 0;
  // The handle goes out before any check, so the caller sees 0 for a component that has none.
  cst_docfile_jmdlo_f(&kIdLen, comid, &handle);
  put(jmdlo, handle);
  if (handle <= 0) {
    trace(me, "JMDLO zu COMID=" + id_text(comid) + " existiert nicht");
    error = MODMSG_NO_MODEL_HANDLE;
    show(error);
  } else {
    int object = 0;
    catia_quietly([&] { g7mcjo(&handle, &object, &error); });
    if (error == 0) {
      put(jobj, object);
      int data = 0, state = 0;
      char field6[6], field8[8];
      // state is written before the data check, so a model without data still reports its swap
      // state.
      g7mdat(&object, &data, &state, field6, field8, &error);
      if (error != 0) {
        show(error);
      } else {
        put(swap, state);
        if (data == 0) {
          error = MODMSG_NO_MODEL_DATA;
          show(error);
        } else {
          int overlay = 0;
          // numovl is written only when all three CATIA calls have succeeded.
          g7mcjn(&kOne, &kZero, &handle, &overlay, &error);
          if (error != 0) {
            show(error);
          } else {
            put(numovl, overlay);
            trace(me, "NUMOVL=", overlay);
            trace(me, "SWAP  = ", state);
            trace(me, "JMDLO = ", handle);
            trace(me, "JOBJ  = ", object);
            trace(me, "COMID = " + id_text(comid));
          }
        }
      }
    }
  }
  put(ier, error);
  trace(me, "END IER = ", error);
  return 0;
}

int aktmod(char *descid, char *comid, int *jmdlo, int *ier) {
  const char *me = "AKTMOD";
  // Both fields are blanked first, so every early return leaves them blank.
  sys_field_clear(kIdLen, descid);
  sys_field_clear(kIdLen, comid);
  put(ier, 0);
  put(jmdlo, 0);
  trace(me, "START");
  int handle = 0, unused = 0, error = 0;
  // Unlike comovl's call, the second argument here is 1, and handle receives the session's active
  // model.
  g7mcjn(&kOne, &kOne, &handle, &unused, &error);
  if (error != 0) {
    show(error);
    put(ier, error);
    trace(me, "END, IER=", error);
    return 0;
  }
  put(jmdlo, handle);
  trace(me, "JMDLOActive = ", handle);
  // Recorded even when no store object holds the handle.
  cst_storage_active_model_set_f(&handle);
  char found[30];
  // Non-zero means no store object holds the handle; both fields stay blank and ier stays 0.
  if (cst_storage_descid_by_jmdlo_f(&handle, &kIdLen, found) != 0) {
    trace(me, "No storage entry for");
  } else {
    char type[30];
    cst_storage_type_f(&kIdLen, found, &kIdLen, type);
    // A DocComponent gives its Document as descid and its own id as comid; any other holder is
    // taken as an axis model and fills descid only.
    if (cst_field_text(&kIdLen, type) == "DocComponent") {
      cst_field_put(&kIdLen, comid, id_text(found).c_str());
      cst_docfile_document_get_f(&kIdLen, found, &kIdLen, descid);
      trace(me, "DESCID = " + id_text(descid));
      trace(me, "COMID  = " + id_text(comid));
    } else {
      trace(me, "Active M. is Axis");
      cst_field_put(&kIdLen, descid, id_text(found).c_str());
      trace(me, "DESCID = " + id_text(descid));
    }
  }
  trace(me, "END, IER=", 0);
  return 0;
}
