/*
 * Takes a snapshot of the names of the registered commands, so that a script can list them by
 * index. The default constructor walks the registry once, and commands registered later do not
 * show up in an existing list. Each list owns its own copies of the strings: Assign makes them,
 * Clear frees them, and copying a list copies the strings again.
 */
#include "Scripting/game/CommandList.h"

#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"

#include <cstring>
#include <vector>

namespace {

char* CopyName(const char* name) {
  const size_t size = std::strlen(name) + 1;
  char* copy = new char[size];
  std::memcpy(copy, name, size);
  return copy;
}

}  // namespace

CommandList::CommandList() : m_count(0), m_names(nullptr) {
  std::vector<const char*> names;
  const auto& commands = GetCommandRegistry()->GetCommands();
  for (auto* node = commands.GetFirst(); node != nullptr; node = commands.GetNext(node)) {
    if (node->GetValue() != nullptr) names.push_back(node->GetValue()->GetName().GetText());
  }
  Assign(names.data(), static_cast<int>(names.size()));
}

CommandList::CommandList(const CommandList& other) : m_count(0), m_names(nullptr) {
  Assign(other.m_names, other.m_count);
}

CommandList::~CommandList() {
  Clear();
}

CommandList& CommandList::operator=(const CommandList& other) {
  if (this != &other) {
    Clear();
    Assign(other.m_names, other.m_count);
  }
  return *this;
}

int CommandList::GetNumCommands() const {
  return m_count;
}

const char* CommandList::GetCommand(int Index_) const {
  return Index_ >= 0 && Index_ < m_count ? m_names[Index_] : nullptr;
}

// Expects an empty list, since it overwrites m_names without freeing it; operator= therefore calls
// Clear first.
void CommandList::Assign(const char* const* names, int count) {
  if (count <= 0) return;
  m_names = new char*[static_cast<size_t>(count)];
  for (int i = 0; i < count; ++i) m_names[i] = CopyName(names[i]);
  m_count = count;
}

void CommandList::Clear() {
  for (int i = 0; i < m_count; ++i) delete[] m_names[i];
  delete[] m_names;
  m_names = nullptr;
  m_count = 0;
}
