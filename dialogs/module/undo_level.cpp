// The undo level of the last placement update.
#include "dialogs/module/undo_level_internal.h"

#include "dialogs/module/dialog_internal.h"

namespace positioning {

UndoLevel &undo_level() {
  static UndoLevel level;
  return level;
}

namespace {
unsigned long &confirmations() {
  static unsigned long count = 0;
  return count;
}
}  // namespace

// The count is 0 at load and after reset, so the first confirmation is numbered 1.
void confirmation_begin() {
  ++confirmations();
}

unsigned long confirmation() {
  return confirmations();
}

// Entries holding only a relation name count as nothing changed.
bool UndoLevel::empty() const {
  if (path == UndoPath::kNone) return true;
  if (!moved.empty() || !components.empty()) return false;
  for (const Entry &entry : entries)
    if (!entry.documents.empty()) return false;
  return true;
}

}  // namespace positioning

// The count is zeroed too, so numbering starts again at 1.
void dialog_internal::undo_level_reset() {
  positioning::undo_level() = positioning::UndoLevel{};
  positioning::confirmations() = 0;
}
