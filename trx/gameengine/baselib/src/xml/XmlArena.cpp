#include "xml/XmlArena.h"

#include <cstdlib>

namespace bl_xml {

void* XmlArena::AllocateSlow(size_t size) {
  // A large request gets a block of its own behind the current one, so the
  // rest of the current block is not lost.
  const bool own = size > kBlockBytes / 4;
  const size_t bytes = kHeader + (own ? size : kBlockBytes);
  auto* block = static_cast<Block*>(std::malloc(bytes));
  if (block == nullptr) return nullptr;
  char* memory = reinterpret_cast<char*>(block) + kHeader;
  if (own && m_blocks != nullptr) {
    block->next = m_blocks->next;
    m_blocks->next = block;
    return memory;
  }
  block->next = m_blocks;
  m_blocks = block;
  m_cursor = memory + size;
  m_end = reinterpret_cast<char*>(block) + bytes;
  return memory;
}

void XmlArena::Release() {
  for (Block* block = m_blocks; block != nullptr;) {
    Block* next = block->next;
    std::free(block);
    block = next;
  }
  m_blocks = nullptr;
  m_cursor = m_end = nullptr;
}

}  // namespace bl_xml
