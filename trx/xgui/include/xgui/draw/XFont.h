// XFont: a bitmap font read from an ".xff" file, one texture with the glyph
// images and a rectangle per character code (Windows-1252). Text is measured
// and drawn in screen pixels; a single "&" marks the next character as a
// mnemonic (underlined), "&&" is a literal ampersand.
//
// The ".xff" layout, little-endian: a 7-byte header (not interpreted), the
// texture width W, height H and glyph count N (int32 each), N character
// codes (a byte each), N rectangles x, y, w, h (int32 each, texels), then
// W x H pixel words. A word rotated left by 8 bits gives the bytes R, G, B,
// A in memory order. A file shorter than its counts require, or with N < 0,
// W < 1 or H < 1, is refused and leaves the font empty.
#pragma once

#include <cstddef>
#include <cstdint>

// Where a font's texture goes: GL by default, a recording one in tests.
class XFontTextures {
 public:
  virtual ~XFontTextures() = default;
  // A texture of w x h RGBA8 pixels (rows top first); its name, 0 for none.
  virtual uint32_t Create(int w, int h, const uint8_t* rgba) = 0;
  virtual void Destroy(uint32_t name) = 0;
  // 2D texturing on, the texture bound, modulated, nearest filtering.
  virtual void Begin(uint32_t name) = 0;
  // 2D texturing off.
  virtual void End() = 0;
};

// The GL textures of the current context.
XFontTextures* XGetGLFontTextures();

// Text flags, combinable.
enum XTextFlags : int {
  XTF_IGNORETABS = 1,  // a tab is a character like the others
  XTF_MULTILINE = 2,   // a new line starts a new line
  XTF_LITERALAMP = 4,  // ampersands are literal (no mnemonic marker)
};

class XFont {
 public:
  // textures null: the GL textures.
  explicit XFont(XFontTextures* textures = nullptr);
  XFont(const XFont&) = delete;
  XFont& operator=(const XFont&) = delete;
  ~XFont();

  // Reads the file through the game's file system: "Font loaded: %s" or
  // "?Font load failed: %s" printed and logged.
  bool Load(const char* path);
  // The same on bytes already read; path names them in the messages.
  bool LoadFromMemory(const uint8_t* bytes, size_t size, const char* path);

  void SetColor(uint32_t argb) { m_color = argb; }
  uint32_t GetColor() const { return m_color; }
  // 13 while nothing is loaded.
  float GetLineHeight() const { return m_lineHeight; }
  float GetCharWidth(unsigned char c) const { return m_glyphs[c].advance; }
  // The advance of W times 8, plus 1.
  float GetTabWidth() const;
  float GetTextWidth(const char* text, int flags) const;
  // The same over the first count characters.
  float GetTextWidthN(const char* text, int count, int flags) const;
  // One line height, plus one per new line with XTF_MULTILINE.
  float GetTextHeight(const char* text, int flags) const;
  // Through the program's renderer at the pixel nearest (x, y), in the font
  // colour after the skin's alpha. The number of glyphs drawn (underlines
  // not counted).
  int DrawText(float x, float y, const char* text, int flags);

  struct Glyph {
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    float advance = 0.0f;
  };
  const Glyph& GetGlyph(unsigned char c) const { return m_glyphs[c]; }
  uint32_t GetTexture() const { return m_texture; }

 private:
  void Clear();
  bool Parse(const uint8_t* bytes, size_t size);
  float NextTabStop(float offset) const;

  XFontTextures* m_textures;
  uint32_t m_texture = 0;
  Glyph m_glyphs[256];
  float m_lineHeight = 13.0f;
  uint32_t m_color = 0xffffffffu;
};
