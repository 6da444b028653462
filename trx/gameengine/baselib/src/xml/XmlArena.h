// The memory a loaded document's nodes, attributes and texts come from, and
// the writer that copies a name or value into place once.
//
// A document reads thousands of small nodes and texts and drops them all at
// once. Taken one by one from the heap they cost an allocation each, and
// freeing them leaves the heap's small-block lists full, which the next
// large allocation then has to walk. The arena hands out memory from blocks
// it releases together.
#pragma once

#include "baselib/xml/XmlString.h"

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace bl_xml {

// Releasing a document's arena at once must not lose memory that its nodes
// took from the heap after they were read: a text changed (and so copied out
// of the arena) or a node or attribute from the heap linked under them. Each
// such change counts here; a document whose load saw no change since can
// drop its tree with the arena, any other walks it and destroys every node.
// Process-wide and conservative: a change in one document makes the others
// walk too.
extern std::atomic<uint64_t> g_arenaChanges;
inline void NoteArenaChange() {
  g_arenaChanges.fetch_add(1, std::memory_order_relaxed);
}
inline uint64_t ArenaChanges() {
  return g_arenaChanges.load(std::memory_order_relaxed);
}
// The empty text of strings that live in an arena; never written.
extern char16_t g_emptyText[1];

class XmlArena {
 public:
  XmlArena() = default;
  XmlArena(const XmlArena&) = delete;
  XmlArena& operator=(const XmlArena&) = delete;
  ~XmlArena() { Release(); }

  // size bytes aligned for any node; null when memory runs out. Lives until
  // Release.
  void* Allocate(size_t size) {
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > static_cast<size_t>(m_end - m_cursor)) return AllocateSlow(size);
    void* memory = m_cursor;
    m_cursor += size;
    return memory;
  }
  // Hands back the end of the last allocation, which began at memory and
  // took size bytes, keeping its first keep bytes.
  void Shrink(void* memory, size_t size, size_t keep) {
    size = (size + kAlign - 1) & ~(kAlign - 1);
    keep = (keep + kAlign - 1) & ~(kAlign - 1);
    if (static_cast<char*>(memory) + size == m_cursor) m_cursor = static_cast<char*>(memory) + keep;
  }
  // Frees every block at once; whatever was allocated is gone.
  void Release();

 private:
  static constexpr size_t kAlign = alignof(std::max_align_t);
  // Below the C library's threshold for mapping blocks of their own, so that
  // blocks come from the heap and a reread document reuses them.
  static constexpr size_t kBlockBytes = 64 << 10;
  struct Block {
    Block* next;
  };
  static constexpr size_t kHeader = (sizeof(Block) + kAlign - 1) & ~(kAlign - 1);

  void* AllocateSlow(size_t size);

  Block* m_blocks = nullptr;
  char* m_cursor = nullptr;
  char* m_end = nullptr;
};

// Writes the texts the reader copies out of a document: into the arena when
// there is one (the string then borrows the units), else into the string's
// own buffer.
class TextBuilder {
 public:
  explicit TextBuilder(XmlArena* arena) : m_arena(arena) {}

  XmlArena* Arena() const { return m_arena; }
  // Makes a string that lives in the arena borrow from the start (empty),
  // so that any later change to it counts (see g_arenaChanges).
  static void Adopt(XmlString* text) {
    text->m_data = g_emptyText;
    text->m_capacity = 1;
    text->m_length = 0;
    text->m_borrowed = true;
  }
  // Room for maxUnits units and a terminator, for out's new text; null when
  // memory runs out (out then keeps what it had).
  char16_t* Begin(XmlString* out, size_t maxUnits) {
    // The limit of the string's own appends.
    if (maxUnits > static_cast<size_t>(INT_MAX / 2 - 2)) {
      out->m_failed = true;
      return nullptr;
    }
    if (m_arena == nullptr) {
      if (!out->Grow(static_cast<int>(maxUnits) + 1)) return nullptr;
      return out->m_data;
    }
    auto* units = static_cast<char16_t*>(m_arena->Allocate((maxUnits + 1) * sizeof(char16_t)));
    if (units == nullptr) out->m_failed = true;
    return units;
  }
  // Ends the text begun at units with numUnits written (at most the
  // maxUnits asked for).
  void End(XmlString* out, char16_t* units, size_t maxUnits, size_t numUnits) {
    units[numUnits] = 0;
    if (m_arena == nullptr) {
      out->m_length = static_cast<int>(numUnits);
      return;
    }
    if (numUnits < maxUnits) {
      m_arena->Shrink(units, (maxUnits + 1) * sizeof(char16_t), (numUnits + 1) * sizeof(char16_t));
    }
    if (!out->m_borrowed) std::free(out->m_data);
    out->m_data = units;
    out->m_length = static_cast<int>(numUnits);
    out->m_capacity = static_cast<int>(numUnits) + 1;
    out->m_borrowed = true;
  }

 private:
  XmlArena* m_arena;
};

}  // namespace bl_xml
