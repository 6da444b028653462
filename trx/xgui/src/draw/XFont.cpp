/*
 * Turns a font file of glyph rectangles and one picture into a texture plus a table of 256 glyphs,
 * then measures and draws text from that table. Load reads the file and hands its bytes to
 * LoadFromMemory, which empties the font before Parse fills it. Measuring needs only the table;
 * drawing also needs the texture and goes through the current renderer, with the skin's alpha on
 * the colour. Both walk the text byte by byte and share the tab stops and the line height.
 */
#include "xgui/draw/XFont.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "xgui/draw/XRenderer.h"
#include "xgui/draw/XSkin.h"

namespace {

constexpr size_t kXffHeaderBytes = 7;
constexpr size_t kXffCountsEnd = 19;
constexpr size_t kXffRectBytes = 16;
constexpr unsigned char kXffFallbackUnderscore = '_';

// Assembles the value from single bytes, lowest first, so it works at odd offsets such as 7 and on
// a machine of either byte order.
int32_t XffInt(const uint8_t* p) {
  const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(v);
}

}  // namespace

XFont::XFont(XFontTextures* textures) : m_textures(textures ? textures : XGetGLFontTextures()) {}

XFont::~XFont() {
  Clear();
}

void XFont::Clear() {
  if (m_texture != 0) m_textures->Destroy(m_texture);
  m_texture = 0;
  for (Glyph& g : m_glyphs) g = Glyph();
  m_lineHeight = 13.0f;
}

// A file that cannot be opened leaves the font as it was, while one that opens but fails to parse
// leaves it empty, because LoadFromMemory clears first.
bool XFont::Load(const char* path) {
  BLFileSystem* fs = BLFileSystem::GetInstance();
  BLFile* file = fs->Open(path, BLFM_READ, true);
  if (file == nullptr || file->HasError()) {
    if (file) fs->Close(file);
    BLGetConsole()->PrintLog("?Font load failed: %s", path);
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  for (;;) {
    const int got = file->Read(chunk, static_cast<int>(sizeof chunk));
    if (got <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  fs->Close(file);
  return LoadFromMemory(bytes.data(), bytes.size(), path);
}

bool XFont::LoadFromMemory(const uint8_t* bytes, size_t size, const char* path) {
  Clear();
  if (!Parse(bytes, size)) {
    Clear();
    BLGetConsole()->PrintLog("?Font load failed: %s", path);
    return false;
  }
  BLGetConsole()->PrintLog("Font loaded: %s", path);
  return true;
}

bool XFont::Parse(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < kXffCountsEnd) return false;
  const int32_t w = XffInt(bytes + kXffHeaderBytes);
  const int32_t h = XffInt(bytes + kXffHeaderBytes + 4);
  const int32_t n = XffInt(bytes + kXffHeaderBytes + 8);
  if (w <= 0 || h <= 0 || n < 0) return false;
  // In 64 bits: 4 * W * H stays below 2^64 for positive 32-bit sizes.
  const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
  const uint64_t glyphBytes = static_cast<uint64_t>(n) * (1 + kXffRectBytes);
  const uint64_t pixelBytes = pixels * 4;
  const uint64_t rest = size - kXffCountsEnd;
  // The glyph block is tested first so that the subtraction cannot wrap below zero. Bytes after
  // the pixels are accepted.
  if (glyphBytes > rest || pixelBytes > rest - glyphBytes) return false;

  const uint8_t* codes = bytes + kXffCountsEnd;
  const uint8_t* rects = codes + n;
  const uint8_t* words = rects + static_cast<size_t>(n) * kXffRectBytes;
  std::vector<uint8_t> rgba(static_cast<size_t>(pixelBytes));
  for (size_t i = 0; i < static_cast<size_t>(pixels); ++i) {
    const uint8_t* p = words + i * 4;
    uint8_t* out = rgba.data() + i * 4;
    // Each word is rotated by one byte: 1 2 3 4 in the file becomes 4 1 2 3 in the texture data.
    out[0] = p[3];
    out[1] = p[0];
    out[2] = p[1];
    out[3] = p[2];
  }
  m_texture = m_textures->Create(w, h, rgba.data());

  int first[256];
  for (int& f : first) f = -1;
  // Running from the last entry to the first lets the earliest one win when a code appears twice.
  for (int j = n - 1; j >= 0; --j) first[codes[j]] = j;
  // With no glyphs the load still succeeds, and the default glyphs and the line height of 13 set
  // by Clear stay.
  if (n == 0) return true;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  float lineHeight = 0.0f;
  bool anyHeight = false;
  for (int c = 0; c < 256; ++c) {
    // A code the font lacks takes the rectangle of the first entry.
    const int j = first[c] >= 0 ? first[c] : 0;
    const uint8_t* r = rects + static_cast<size_t>(j) * kXffRectBytes;
    const float x = static_cast<float>(XffInt(r)), y = static_cast<float>(XffInt(r + 4));
    const float gw = static_cast<float>(XffInt(r + 8)), gh = static_cast<float>(XffInt(r + 12));
    Glyph& g = m_glyphs[c];
    g.u0 = x / fw;
    g.v0 = y / fh;
    g.u1 = (x + gw) / fw;
    g.v1 = (y + gh) / fh;
    g.advance = gw;
    // A space keeps its advance but gets an empty texture area, and its height does not count for
    // the line.
    if (c == ' ') {
      g.u1 = g.u0;
      g.v0 = g.v1;
      continue;
    }
    if (!anyHeight || gh > lineHeight) lineHeight = gh;
    anyHeight = true;
  }
  m_lineHeight = lineHeight;
  return true;
}

float XFont::GetTabWidth() const {
  return m_glyphs[static_cast<unsigned char>('W')].advance * 8.0f + 1.0f;
}

float XFont::NextTabStop(float offset) const {
  const float tab = GetTabWidth();
  if (tab <= 0.0f) return offset;
  // The stop lies beyond the offset, not on it: with a tab of 81, offset 80 gives 81 and offset 81
  // gives 162.
  return (std::floor(offset / tab) + 1.0f) * tab;
}

float XFont::GetTextWidth(const char* text, int flags) const {
  return GetTextWidthN(text, text ? static_cast<int>(std::strlen(text)) : 0, flags);
}

float XFont::GetTextWidthN(const char* text, int count, int flags) const {
  if (text == nullptr) return 0.0f;
  float running = 0.0f;
  float widest = 0.0f;
  for (int i = 0; i < count && text[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const float advance = m_glyphs[c].advance;
    running += advance;
    if (c == '\t') {
      // The tab's own advance is taken off first, so the stop is found from where the tab begins.
      if ((flags & XTF_IGNORETABS) == 0) running = NextTabStop(running - advance);
    } else if (c == '&') {
      // A single ampersand marks the next letter and has no width; in a doubled one the first
      // keeps its advance and the second gives it up, so the pair counts once.
      if ((flags & XTF_LITERALAMP) == 0 && text[i + 1] != '&') running -= advance;
    } else if (c == '\n' && (flags & XTF_MULTILINE) != 0) {
      const float line = running - advance;
      if (line > widest) widest = line;
      running = 0.0f;
    }
  }
  if ((flags & XTF_MULTILINE) != 0 && widest > running) return widest;
  return running;
}

float XFont::GetTextHeight(const char* text, int flags) const {
  float height = m_lineHeight;
  if (text == nullptr || (flags & XTF_MULTILINE) == 0) return height;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n') height += m_lineHeight;
  }
  return height;
}

// Returns the number of characters drawn as glyphs, spaces included; hotkey underscores, tabs and
// line breaks do not count.
int XFont::DrawText(float x, float y, const char* text, int flags) {
  if (text == nullptr || text[0] == '\0') return 0;
  const float x0 = std::floor(x + 0.5f), y0 = std::floor(y + 0.5f);
  XRenderer* renderer = XGetRenderer();
  const XSkin* skin = XGetSkin();
  const uint32_t colour = skin ? skin->ApplyAlpha(m_color) : m_color;
  m_textures->Begin(m_texture);
  float penX = x0, penY = y0;
  int count = 0;
  auto quad = [&](unsigned char c, float width) {
    const Glyph& g = m_glyphs[c];
    if (renderer) {
      renderer->DrawTexturedRect(penX, penY, penX + width, penY + m_lineHeight, g.u0, g.v0, g.u1,
                                 g.v1, colour);
    }
  };
  for (size_t i = 0; text[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      if ((flags & XTF_MULTILINE) != 0) {
        penX = x0;
        penY += m_lineHeight;
      }
      continue;
    }
    if (c == '\t') {
      if ((flags & XTF_IGNORETABS) == 0) penX = x0 + NextTabStop(penX - x0);
      continue;
    }
    if (c == '&' && (flags & XTF_LITERALAMP) == 0) {
      if (text[i + 1] != '&') {
        // The underscore is drawn without moving the pen, so the next character lands above it at
        // the same place.
        quad(kXffFallbackUnderscore, m_glyphs[kXffFallbackUnderscore].advance);
        continue;
      }
      ++i;  // the doubled ampersand draws as one, below
    }
    if (c < 32) continue;
    quad(c, m_glyphs[c].advance);
    penX += m_glyphs[c].advance;
    ++count;
  }
  m_textures->End();
  return count;
}
