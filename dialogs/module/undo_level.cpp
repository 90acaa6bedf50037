// The undo level of the last placement update.
#include "dialogs/module/undo_level_internal.h"

#include "dialogs/module/dialog_internal.h"

namespace positioning {

UndoLevel &undo_level() {
  static UndoLevel level;
  return level;
}

bool UndoLevel::empty() const {
  if (path == UndoPath::kNone) return true;
  if (!moved.empty() || !components.empty()) return false;
  for (const Entry &entry : entries)
    if (!entry.documents.empty()) return false;
  return true;
}

}  // namespace positioning

void dialog_internal::undo_level_reset() {
  positioning::undo_level() = positioning::UndoLevel{};
}
