#include "gfx/text/TextFont.h"

#include <algorithm>
#include <new>
#include <vector>

#include "baselib/console/BLConsole.h"
#include "baselib/core/BLError.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/text/BLAllocFailure.h"
#include "gfx/text/TextMaskSurface.h"

namespace {

constexpr int kRecordBytes = 10;

int16_t Field(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

}  // namespace

TextMask::TextMask(TextMaskSource* source, TextMaskSurface* surface, int order)
    : m_source(source), m_surface(surface), m_order(order) {
  if (m_surface) m_surface->SetOrder(order);
}

TextMask::~TextMask() {
  if (m_surface && m_source) m_source->Release(m_surface);
}

void TextMask::SetOrder(int order) {
  m_order = order;
  if (m_surface) m_surface->SetOrder(order);
}

void TextMask::AddFrame(const OstMaskFrame_t& frame) {
  std::vector<OstMaskFrame_t>& frames = m_frames[m_current];
  if (frames.size() == frames.capacity()) frames.reserve(frames.size() + kGrowth);
  frames.push_back(frame);
}

void TextMask::SwitchArrays() {
  m_current ^= 1;
  m_frames[m_current].clear();
  m_list[m_current].clear();
}

void TextMask::Commit() {
  if (!m_surface) return;
  std::vector<OstMaskFrame_t>& frames = m_frames[m_current];
  if (frames.empty()) {
    m_surface->DeleteFrames();
    m_surface->SetVis(false);
    return;
  }
  // The entries point into the frame array, which no longer grows until the
  // next recycle, so they are made here rather than as each frame arrives.
  std::vector<OstMaskFrameList_t>& list = m_list[m_current];
  list.resize(frames.size());
  for (size_t i = 0; i < frames.size(); ++i) list[i] = OstMaskFrameList_t{1, &frames[i]};
  m_surface->SetFrames(list.data(), static_cast<int>(list.size()));
  m_surface->SetVis(true);
}

TextFont::TextFont(const char* name) : m_name(name) {
  UpdateLookup();
}

TextFont::~TextFont() {
  DeleteAllMasks();
}

bool TextFont::Load() {
  BLString path = m_name;
  path += ".def";
  BLFileSystem* fs = BLFileSystem::GetInstance();
  BLFile* file = fs->Open(path, BLFM_READ, true);
  if (file == nullptr || file->HasError()) {
    if (file) fs->Close(file);
    BLGetConsole()->PrintLog("?Could not open font '%s.def'", m_name.GetText());
    return false;
  }
  // The small reads below come from one copy of the file (when it has any
  // bytes) rather than from the device each time.
  file->LoadIntoMemory();
  std::vector<uint8_t> records;
  uint8_t record[kRecordBytes];
  for (;;) {
    // A record is read field by field; the first short field ends the file.
    int got = 0;
    for (int field = 0; field < kRecordBytes / 2; ++field) {
      if (file->Read(record + field * 2, 2) != 2) break;
      got += 2;
    }
    if (got != kRecordBytes) break;
    records.insert(records.end(), record, record + kRecordBytes);
  }
  ReadRecords(records.data(), records.size());
  fs->Close(file);
  return true;
}

void TextFont::ReadRecords(const uint8_t* bytes, size_t size) {
  for (size_t at = 0; at + kRecordBytes <= size; at += kRecordBytes) {
    const uint8_t* r = bytes + at;
    const char16_t code = static_cast<char16_t>(static_cast<uint16_t>(Field(r)));
    const float x1 = Field(r + 2), y1 = Field(r + 4), x2 = Field(r + 6), y2 = Field(r + 8);
    const TextGlyphRect glyph{x1, y1, x2 - x1, y2 - y1};
    m_glyphs.emplace(code, glyph);  // the first record of a code wins
    m_nativeHeight = std::max(m_nativeHeight, glyph.h);
    if (code == 32) m_spaceWidth = glyph.w;  // the last record of the space counts
  }
  UpdateLookup();
}

void TextFont::UpdateLookup() {
  if (m_glyphs.empty()) {
    m_fallback = TextGlyphRect{0, 0, 1, 1};
  } else {
    const auto zero = m_glyphs.find(0);
    m_fallback = zero != m_glyphs.end() ? zero->second : m_glyphs.begin()->second;
  }
  for (char16_t c = 0; c < kFastCodes; ++c) {
    const auto it = m_glyphs.find(c);
    m_fast[c] = it != m_glyphs.end() ? it->second : m_fallback;
  }
}

TextMask* TextFont::GetMask(int order, TextMaskSource* source) {
  for (TextMask* mask : m_active) {
    if (mask->GetOrder() == order) return mask;
  }
  if (!m_free.empty()) {
    // Vectors, not deques: a deque frees and takes blocks as masks go
    // round between the lists each frame; a vector keeps its capacity.
    TextMask* mask = m_free.front();
    m_free.erase(m_free.begin());
    mask->SetOrder(order);
    m_active.push_back(mask);
    return mask;
  }
  // The allocation comes before the initialiser, so a failed one acquires
  // no surface.
  TextMask* mask = BLAllocFails(sizeof(TextMask))
                       ? nullptr
                       : new (std::nothrow) TextMask(source, source->Acquire(m_name), order);
  if (mask == nullptr) {
    BLError("Out of memory", 1, __FILE__, __LINE__);
    return nullptr;
  }
  m_active.push_back(mask);
  return mask;
}

void TextFont::Recycle() {
  for (TextMask* mask : m_active) {
    mask->SwitchArrays();
    m_free.push_back(mask);
  }
  m_active.clear();
}

void TextFont::CommitMasks() {
  for (TextMask* mask : m_active) mask->Commit();
  for (TextMask* mask : m_free) mask->Commit();
}

void TextFont::DeleteFreeMasks() {
  for (TextMask* mask : m_free) delete mask;
  m_free.clear();
}

void TextFont::DeleteAllMasks() {
  for (TextMask* mask : m_active) delete mask;
  m_active.clear();
  DeleteFreeMasks();
}
