#include "world/actors/EditorMode.h"

#include <strings.h>

namespace {

EditorExistsQuery g_editorExists = nullptr;

// The texts a bool variable stores as "1".
bool IsTrueText(const char* text) {
  for (const char* word : {"on", "enabled", "yes", "1"}) {
    if (strcasecmp(text, word) == 0) return true;
  }
  return false;
}

// The read-only flag keeps "set" away; this keeps every other caller (a
// script, a configuration line) from making the variable disagree with the
// editor's existence.
bool FollowEditor(BLConsoleVar*, int phase, const char* valueText) {
  if (phase != BLConsoleVar::kBeforeChange || g_editorExists == nullptr) return true;
  return IsTrueText(valueText != nullptr ? valueText : "") == g_editorExists();
}

}  // namespace

BLConsoleVar tx_ineditor("tx_ineditor", false, BLConsoleVar::kReadOnly, FollowEditor);

void SetEditorExistsQuery(EditorExistsQuery query) {
  g_editorExists = query;
}
