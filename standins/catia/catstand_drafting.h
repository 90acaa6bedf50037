// The stand-in's drafting: texts of a model, with an anchor point, a string
// and attributes, numbered as elements from 101 on across the session. The
// drafting routines take model 1 for the active model; a text erased with
// gieras leaves every selection but keeps its record for tests to read.
//
// Selection masks gumsel knows: "*TXTD", every text of the model; any other
// mask is a pattern of element names and selects the model's geometry
// (catstand_geometry.h). A selection of nothing answers error 188 with
// stack 0. Failures are injected as for every routine
// (catstand_fail).
#pragma once

#include <map>
#include <string>
#include <vector>

// Error of a selection that found nothing.
constexpr int CATSTAND_ERR_NOTHING_SELECTED = 188;

// A text of the model (type 98 or 99) anchored at (x, y); its element
// number, 0 when no such model is loaded.
int catstand_text_add(int handle, int type, double x, double y, const char *text,
                      const std::map<std::string, std::string> &attributes = {});
// The model's texts not erased, in element order.
std::vector<int> catstand_texts(int handle);
// 1 when the element was erased, 0 when not, -1 when there is no such text.
int catstand_text_erased(int element);
// The show mode gicsho set last for the element; -1 when none.
int catstand_text_show(int element);
