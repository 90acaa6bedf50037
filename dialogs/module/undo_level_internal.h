// The undo level of the last placement update, which the positioning
// routines record and take back (positioning_internal.h). It stands here,
// beside the shared dialog records, so that dialog_state_reset puts it back
// as at load; only the positioning routines read or change it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace positioning {

// Which store a move was made on. The generation moves on whenever the
// store is cleared, swapped with its copy, removed, reloaded from an image
// or loses an object (READ, REREAD, DROP, REPLACE, MULT CRE, a claim that
// takes over another module's image); the number of objects tells an
// addition (ADD TMP), which moves no generation. Both kept in the store's
// own functions, so no command that replaces or extends the store has to
// remember the undo.
struct StoreMark {
  unsigned long generation = 0;
  int objects = -1;
  bool operator==(const StoreMark &) const = default;
};

// The undo level of the last placement update: which update ran and what
// it reached, so that the undo takes back exactly that (an update that
// stopped early changed only part of the selection, and TRAFO REUSE may
// have chosen the update by the mode alone), and on which store. Ids are
// fields of 30.
enum class UndoPath { kNone, kRelation, kMultiPosition, kGeometry, kMultiselection };

struct UndoLevel {
  UndoPath path = UndoPath::kNone;
  // The store the update ran on: its saved copies belong to that one.
  StoreMark store;
  // The confirmation the update ran under.
  unsigned long confirmation = 0;
  // The picked component (geometry: its model goes back by the inverse).
  std::string picked;
  // The components whose models the update moved by the transformation.
  std::vector<std::string> moved;
  // Relation paths: per listed relation (blank outside the multi-position
  // list) the documents whose relation above was updated. Multiselection:
  // one entry, the occurrences updated.
  struct Entry {
    std::string relation;
    std::vector<std::string> documents;
  };
  std::vector<Entry> entries;
  // Geometry: the components whose MATRIX was replaced, with the UPDPOS
  // each had before (a position change not yet sent must survive the undo).
  std::vector<std::pair<std::string, int>> components;

  // Nothing the update changed is recorded: no path, or an update that
  // reached no model, relation or component.
  bool empty() const;
};

UndoLevel &undo_level();

// The confirmations of moves, numbered. Each YES routine that confirms a
// move opens the next as it starts, before it checks anything; the undo
// level records the one its update ran under. Stepping back over a
// confirmation takes back only a level made under it: one that moved
// nothing (refused, failed before its update, its update refused) finds
// the level of an earlier confirmation and takes nothing back, and the
// move confirmed before stays, its level as it was.
void confirmation_begin();
unsigned long confirmation();

}  // namespace positioning
