/*
 * Draws and measures marked-up text by turning glyphs into frames on the masks of their fonts. A
 * string is fed through a TextMarkup, whose released glyphs reach a sink that looks up the glyph's
 * texture rectangle, moves a pen and, when drawing, has Emit clip, turn and add the frame. Single
 * lines and word-wrapped blocks use separate sinks but share the manager's current font, height,
 * spacing and colours. Frames gather over many draws until ClearAll commits the masks of the
 * fonts, and the first draw after that recycles them. A font must be set first: without one,
 * drawing does nothing and widths are 0.
 */
#include "gfx/text/TextManager.h"

#include <cmath>
#include <cstdarg>
#include <limits>
#include <new>
#include <string>

#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLError.h"
#include "baselib/text/BLAllocFailure.h"
#include "baselib/text/BLArgList.h"
#include "gfx/text/TextKeyNames.h"
#include "gfx/text/TextMaskSurface.h"
#include "ostra71/render/OstRenderer.h"
#include "platform/Text.h"
#include "text/TextMarkup.h"

namespace {

BLSingletonGuard<TextManager> g_textManagerGuard;

constexpr const char* kDefaultFontName = "base:Fonts/default";
constexpr float kDegreesToRadians = 0.017453292f;
// A clip size below this stands for the screen's size in DrawTextBlock. The limit is far out so
// that an ordinary negative size keeps its own meaning, an empty clip rectangle.
constexpr float kScreenClip = -1.0e11f;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
float Snap(float v) {
  return std::floor(v + 0.5f);
}

// Texture pixels of a frame; values outside int (a hostile font or a huge
// text) are held at its ends rather than converted out of range.
int ToInt(float v) {
  // Only NaN differs from itself. It is caught first because both range checks below are false for
  // it and the cast would be undefined.
  if (!(v == v)) return 0;
  // The largest float below 2^31, so what passes both checks fits an int.
  if (v >= 2147483520.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483520.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Keeps the glyph's proportions at the wanted height: 12 wide and 24 high in the texture gives 8
// at height 16.
float GlyphWidth(const TextGlyphRect& g, float height) {
  // A glyph without height has no width; its ratio would not be a number.
  return g.h > 0 ? g.w / g.h * height : 0.0f;
}

// Null becomes empty text, so the char overloads never hand a null pointer to the char16_t ones.
std::u16string Widen(const char* text) {
  return text ? platform::Windows1252ToUtf16(text) : std::u16string();
}

bool PrecacheFontCommand(const BLString& line) {
  BLArgList args(line);
  if (args.GetCount() != 1) {
    BLGetConsole()->Print("?Usage: PrecacheFont [FontName]");
    return false;
  }
  TextManager::GetInstance()->PrecacheFont(args.GetArg(0));
  return true;
}

bool UncacheFontsCommand(const BLString& line) {
  BLArgList args(line);
  if (args.GetCount() != 0) {
    BLGetConsole()->Print("?Usage: UncacheFonts");
    return false;
  }
  TextManager::GetInstance()->UncacheFonts();
  return true;
}

BLCommand g_precacheFont("PrecacheFont", PrecacheFontCommand);
BLCommand g_uncacheFonts("UncacheFonts", UncacheFontsCommand);

}  // namespace

// How the glyphs of one text are placed: the point they turn about, the
// angle, the clip rectangle and the screen-mask order.
struct TextManager::LineRun {
  float px = 0, py = 0;
  float angle = 0, cosA = 1, sinA = 0;
  float cx = 0, cy = 0, cw = 0, ch = 0;
  int order = 0;

  // The angle stays in degrees for the frame's rotation, while sine and cosine are worked out once
  // per text for the corners Emit turns.
  void SetAngle(float degrees) {
    angle = degrees;
    cosA = std::cos(degrees * kDegreesToRadians);
    sinA = std::sin(degrees * kDegreesToRadians);
  }
};

// Input and result of LayoutBlock. The line count and height must start at 0 because the layout
// adds to them; with draw false the run is not used.
struct TextManager::Block {
  bool draw = false;
  TextPoint origin;
  float width = 0;
  LineRun run;
  int numLines = 0;
  float height = 0;
};

TextManager* TextManager::GetInstance() {
  return BLSingletonOf<TextManager>::Get();
}

void TextManager::DestroyInstance() {
  BLSingletonOf<TextManager>::Destroy();
}

// Key names and mask source are never null: both setters put the defaults back for null, so the
// drawing code uses them unchecked.
TextManager::TextManager() : m_keys(&GetNoTextKeyNames()), m_source(&GetDefaultTextMaskSource()) {
  for (uint32_t& c : m_colorTable) c = 0xFFFFFFFFu;
}

TextManager::~TextManager() {
  DeleteAllFonts();
}

void TextManager::SetKeyNames(const TextKeyNames* keys) {
  m_keys = keys ? keys : &GetNoTextKeyNames();
}

void TextManager::SetMaskSource(TextMaskSource* source) {
  m_source = source ? source : &GetDefaultTextMaskSource();
}

// The list owns the fonts, and a returned pointer stays valid until DeleteAllFonts. A null name is
// looked up as the empty name. Callers must expect null when memory runs out.
TextFont* TextManager::FindOrCreateFont(const char* name) {
  if (name == nullptr) name = "";
  for (TextFont* font : m_fonts) {
    if (BLStrICmp(font->GetName(), name) == 0) return font;
  }
  TextFont* font = BLAllocFails(sizeof(TextFont)) ? nullptr : new (std::nothrow) TextFont(name);
  if (font == nullptr) {
    BLError("Out of memory", 1, __FILE__, __LINE__);
    return nullptr;
  }
  font->Load();
  m_fonts.push_back(font);
  return font;
}

TextFont* TextManager::SetFont(const char* name) {
  // A failure leaves no current font rather than the former one.
  m_font = FindOrCreateFont(name);
  return m_font;
}

// Looked up when first needed, in practice by the first key glyph; after a failure the next call
// tries again.
TextFont* TextManager::GetDefaultFont() {
  if (m_defaultFont == nullptr) m_defaultFont = FindOrCreateFont(kDefaultFontName);
  return m_defaultFont;
}

void TextManager::PrecacheFont(const char* name) {
  // Going through SetFont means that precaching also changes the current font.
  TextFont* font = SetFont(name);
  if (font == nullptr) return;
  if (!font->HasMasks()) m_source->Precache(font->GetName());
  font->SetPrecached(true);
}

// The font objects stay in the list, so the current and default font pointers remain valid; fonts
// not marked as precached are left alone.
void TextManager::UncacheFonts() {
  for (TextFont* font : m_fonts) {
    if (!font->IsPrecached()) continue;
    font->DeleteFreeMasks();
    font->SetPrecached(false);
  }
}

void TextManager::DeleteAllFonts() {
  for (TextFont* font : m_fonts) delete font;
  m_fonts.clear();
  // Both pointers refer to fonts just deleted from the list.
  m_font = nullptr;
  m_defaultFont = nullptr;
}

void TextManager::SetColorTableEntry(int index, uint32_t argb) {
  if (index >= 0 && index < kNumColors) m_colorTable[index] = argb;
}

uint32_t TextManager::GetColor(int index) const {
  // Markup colour -1, the state at the start of a text, lands here and takes the manager's colour,
  // as does an index beyond the table.
  return index >= 0 && index < kNumColors ? m_colorTable[index] : m_color;
}

// A pixel height wins over the scale: with no pixel height, scale 1.5 on a native height of 20
// gives 30.
float TextManager::GetTextHeight() const {
  if (m_font == nullptr) return 1.0f;
  if (m_pixelHeight > 0) return m_pixelHeight;
  if (m_heightScale > 0) return m_heightScale * m_font->GetNativeHeight();
  return 1.0f;
}

float TextManager::GetFontHeight() const {
  return m_font ? m_font->GetNativeHeight() : 1.0f;
}

// The setting is a percentage of the space's width at the current text height. With 50, a space 8
// wide, native height 32 and text height 16 it gives 50 * 0.01 * 8 * 16 / 32 = 2 pixels.
float TextManager::GetCharSpacingPixels() const {
  if (m_font == nullptr || !(m_font->GetNativeHeight() > 0)) return 0.0f;
  return m_charSpacing * 0.01f * m_font->GetSpaceWidth() * GetTextHeight() /
         m_font->GetNativeHeight();
}

// Acts once per commit, on the first draw after ClearAll; later draws then add to the same masks.
// Drawing calls it before fetching a mask, so that frames are not added first and recycled
// afterwards.
void TextManager::RecycleIfCommitted() {
  if (!m_committed) return;
  for (TextFont* font : m_fonts) font->Recycle();
  m_committed = false;
}

// Clips before turning, so the clip rectangle applies to the unturned layout and in effect turns
// with the text. A null mask is accepted and draws nothing.
void TextManager::Emit(TextMask* mask, const TextGlyphRect& tex, float x, float y, float w, float h,
                       int colorIndex, const char16_t* link, const LineRun& run) {
  if (mask == nullptr || !(w > 0) || !(h > 0)) return;
  float tx = tex.x, ty = tex.y, tw = tex.w + 1, th = tex.h + 1;
  // Texture pixels per screen pixel, taken from the bare glyph size and not from the enlarged
  // frame size above.
  const float sx = tex.w / w, sy = tex.h / h;
  // A glyph 20 wide in the texture, drawn 10 wide at x 95 with the clip starting at 100, loses 5
  // pixels: tx grows by 10, tw falls from 21 to 11, w becomes 5 and x 100.
  if (x < run.cx) {
    const float d = run.cx - x;
    tx += d * sx, tw -= d * sx, w -= d, x = run.cx;
  }
  if (y < run.cy) {
    const float d = run.cy - y;
    ty += d * sy, th -= d * sy, h -= d, y = run.cy;
  }
  // Works on the x and w left by the first cut, so a glyph reaching over both sides is trimmed at
  // both.
  if (x + w > run.cx + run.cw) {
    const float d = x + w - (run.cx + run.cw);
    tw -= d * sx, w -= d;
  }
  if (y + h > run.cy + run.ch) {
    const float d = y + h - (run.cy + run.ch);
    th -= d * sy, h -= d;
  }
  // A glyph wholly outside ends with a size of 0 or less. The negated tests also drop NaN.
  if (!(w > 0) || !(h > 0) || !(tw > 0) || !(th > 0)) return;
  float sxOut = x, syOut = y;
  if (run.angle != 0) {
    // Only the corner is turned here; the frame carries the angle for its own rotation. At 90
    // degrees a corner 10 to the right of the pivot moves to 10 along positive y.
    const float dx = x - run.px, dy = y - run.py;
    sxOut = run.px + run.cosA * dx - run.sinA * dy;
    syOut = run.py + run.sinA * dx + run.cosA * dy;
  }
  OstMaskFrame_t frame;
  frame.texX = ToInt(tx);
  frame.texY = ToInt(ty);
  frame.texW1 = ToInt(tw);
  frame.texH1 = ToInt(th);
  frame.screenX = sxOut;
  frame.screenY = syOut;
  frame.screenW = w;
  frame.screenH = h;
  frame.argb = GetColor(colorIndex);
  frame.flag0 = 1;
  frame.flag1 = 1;
  frame.rotation = run.angle;
  frame.zero0 = 0;
  frame.zero1 = 0;
  mask->AddFrame(frame);
  // One rectangle is stored per visible glyph, after clipping, so parts cut away cannot be hit.
  if (m_linkRecording && link != nullptr && link[0] != 0) {
    TextLinkRect rect;
    for (int i = 0; i < 63 && link[i]; ++i) rect.name[i] = link[i];
    rect.corner = TextPoint{sxOut, syOut};
    rect.size = TextPoint{w, h};
    rect.order = run.order;
    m_links.push_back(rect);
  }
}

// Runs the same markup as DrawTextEx, so both agree on the width. Key glyphs come from the default
// font but at the current font's height. A line break is looked up as a glyph here, since only
// LayoutBlock breaks lines.
float TextManager::GetTextWidth(const char16_t* text) {
  if (m_font == nullptr || text == nullptr) return 0.0f;
  const float height = GetTextHeight();
  float width = 0;
  int spaced = 0;
  TextMarkup markup;
  markup.Begin();
  auto sink = [&](const TextMarkupGlyph& g) {
    TextFont* font = g.key ? GetDefaultFont() : m_font;
    if (font == nullptr) return;
    width += GlyphWidth(font->GetGlyph(g.ch), height);
    if (!g.key) ++spaced;
  };
  for (const char16_t* p = text; *p; ++p) markup.Feed(*p, *m_keys, sink);
  // Releases a sequence still open at the end of the text; its characters would otherwise be
  // missing from the width.
  markup.End(sink);
  // Spacing counts only between glyphs: three of width 8 with spacing 2 measure 24 + 2 * 2 = 28.
  if (spaced > 1) width += GetCharSpacingPixels() * static_cast<float>(spaced - 1);
  return width;
}

float TextManager::GetTextWidth(const char* text) {
  return GetTextWidth(Widen(text).c_str());
}

void TextManager::DrawText(float x, float y, int order, const char16_t* text) {
  const TextPoint screen{static_cast<float>(Ostra::Renderer.GetScreenWidth()),
                         static_cast<float>(Ostra::Renderer.GetScreenHeight())};
  DrawTextEx(TextPoint{x, y}, order, 0.0f, TextPoint{0, 0}, screen, text);
}

void TextManager::DrawText(float x, float y, int order, const char* text) {
  DrawText(x, y, order, Widen(text).c_str());
}

void TextManager::DrawTextEx(TextPoint position, int order, float angleDeg, TextPoint clipOrigin,
                             TextPoint clipSize, const char16_t* text) {
  if (m_font == nullptr || text == nullptr) return;
  RecycleIfCommitted();
  // Rounded before the run is filled, so that pivot and pen start from the same point.
  if (m_rounding) position = TextPoint{Snap(position.x), Snap(position.y)};
  LineRun run;
  run.px = position.x, run.py = position.y;
  run.SetAngle(angleDeg);
  run.cx = clipOrigin.x, run.cy = clipOrigin.y, run.cw = clipSize.x, run.ch = clipSize.y;
  run.order = order;

  const float height = GetTextHeight();
  const float spacing = GetCharSpacingPixels();
  TextMask* mask = m_font->GetMask(order, m_source);
  TextMask* keyMask = nullptr;
  float penX = position.x, width = 0;
  int spaced = 0;
  TextMarkup markup;
  markup.Begin();
  auto sink = [&](const TextMarkupGlyph& g) {
    TextFont* font = m_font;
    TextMask* target = mask;
    if (g.key) {
      // The default font's mask is taken when the first key glyph needs it.
      font = GetDefaultFont();
      if (font == nullptr) return;
      // If the default font is also the current one, its mask is shared instead of being fetched
      // twice.
      if (keyMask == nullptr) keyMask = font == m_font ? mask : font->GetMask(order, m_source);
      target = keyMask;
    }
    const TextGlyphRect& glyph = font->GetGlyph(g.ch);
    const float w = GlyphWidth(glyph, height);
    Emit(target, glyph, penX, position.y, w, height, g.color, markup.GetLink().c_str(), run);
    penX += w;
    width += w;
    // The pen moves on after every ordinary glyph, but the reported width must not include the
    // last gap, so the two are kept apart.
    if (!g.key) penX += spacing, ++spaced;
  };
  for (const char16_t* p = text; *p; ++p) markup.Feed(*p, *m_keys, sink);
  markup.End(sink);
  if (spaced > 1) width += spacing * static_cast<float>(spaced - 1);
  m_lastExtent = TextPoint{width, height};
}

void TextManager::DrawTextEx(TextPoint position, int order, float angleDeg, TextPoint clipOrigin,
                             TextPoint clipSize, const char* text) {
  DrawTextEx(position, order, angleDeg, clipOrigin, clipSize, Widen(text).c_str());
}

// Wraps words by holding glyphs in a buffer until a space, a line break or the end of the text,
// then placing them through flush. Drawing and measuring take the same path, so their line counts
// match. The caller must have checked that a current font is set.
void TextManager::LayoutBlock(const char16_t* text, Block& block) {
  struct WordGlyph {
    char16_t ch;
    bool key;
    int color;
    int link;
    float w;
  };
  WordGlyph word[kMaxWordGlyphs];
  int wordCount = 0;
  float wordWidth = 0;

  const float height = GetTextHeight();
  const float spacing = GetCharSpacingPixels();
  const float lineStep = height + GetLineSpacingPixels();
  const float left = block.origin.x, right = block.origin.x + block.width;
  float penX = left, penY = block.origin.y;
  bool lineHasGlyphs = false, overflow = false;

  // Glyphs are placed later than they are read, when the markup may already be in another link, so
  // each keeps an index to its name. Once the table is full, glyphs of further names are drawn
  // without a link.
  std::u16string links[kMaxBlockLinks];
  int numLinks = 0, link = -1;
  uint32_t linkSerial = 0;
  bool linkKnown = false;

  TextMask* mask = nullptr;
  TextMask* keyMask = nullptr;
  if (block.draw) mask = m_font->GetMask(block.run.order, m_source);

  auto flush = [&]() {
    for (int i = 0; i < wordCount; ++i) {
      const WordGlyph& g = word[i];
      // A line counts only once a glyph lands on it, so two breaks in a row act as one. With
      // height 20 and line spacing 4, three lines start at offsets 0, 24 and 48 and give a block
      // height of 72.
      if (!lineHasGlyphs) {
        ++block.numLines;
        if (block.numLines >= 2) penY += lineStep;
        block.height += lineStep;
        lineHasGlyphs = true;
      }
      if (block.draw) {
        TextFont* font = m_font;
        TextMask* target = mask;
        if (g.key) {
          font = GetDefaultFont();
          if (keyMask == nullptr && font != nullptr) {
            keyMask = font == m_font ? mask : font->GetMask(block.run.order, m_source);
          }
          target = keyMask;
        }
        if (font != nullptr) {
          Emit(target, font->GetGlyph(g.ch), penX, penY, g.w, height, g.color,
               g.link >= 0 ? links[g.link].c_str() : nullptr, block.run);
        }
      }
      penX += g.w;
      if (!g.key) penX += spacing;
    }
    wordCount = 0;
    wordWidth = 0;
  };
  // Leaves the buffered word and penY alone: the word moves to the new line, and flush steps down
  // when it places the first glyph.
  auto newLine = [&]() {
    penX = left;
    lineHasGlyphs = false;
    overflow = false;
  };

  TextMarkup markup;
  markup.Begin();
  auto sink = [&](const TextMarkupGlyph& g) {
    // Of the ordinary control characters only the line break has an effect; the others are
    // dropped. Characters of a control's name skip this test.
    if (!g.key && g.ch < 32) {
      if (g.ch == u'\n') {
        flush();
        newLine();
      }
      return;
    }
    // The serial spares a name search for each glyph while the link stays the same.
    if (!linkKnown || markup.GetLinkSerial() != linkSerial) {
      linkKnown = true;
      linkSerial = markup.GetLinkSerial();
      link = -1;
      for (int i = 0; i < numLinks; ++i) {
        if (links[i] == markup.GetLink()) link = i;
      }
      if (link < 0 && numLinks < kMaxBlockLinks) {
        links[numLinks] = markup.GetLink();
        link = numLinks++;
      }
    }
    TextFont* font = g.key ? GetDefaultFont() : m_font;
    if (font == nullptr) return;
    const float w = GlyphWidth(font->GetGlyph(g.ch), height);
    const bool space = !g.key && g.ch == u' ';
    while (!overflow && wordCount < kMaxWordGlyphs) {
      // The edge itself is out of bounds. With left 0, width 100 and no spacing, a pen at 70 and
      // 20 buffered, a glyph of 10 reaches 100 and fails; after newLine it ends at 30 and fits.
      if (penX + wordWidth + w < right) {
        word[wordCount++] = WordGlyph{g.ch, g.key, g.color, link, w};
        wordWidth += w;
        if (!g.key) wordWidth += spacing;
        break;
      }
      // On an empty line moving down would not help, so the word is cut. A space that does not fit
      // is dropped, and the word before it stays on this line. The loop therefore runs at most
      // twice per glyph.
      if (!lineHasGlyphs || space) {
        overflow = true;  // the rest of the word is dropped
        break;
      }
      newLine();  // the word moves down and the glyph is tried again
    }
    if (space) {
      flush();
      if (overflow) newLine();
    }
  };
  for (const char16_t* p = text; *p; ++p) markup.Feed(*p, *m_keys, sink);
  markup.End(sink);
  // The last word usually has no space or break after it to place it.
  flush();
}

void TextManager::DrawTextBlock(const char16_t* text, int order, TextPoint position, float width,
                                TextPoint clipOrigin, TextPoint clipSize, float angleDeg) {
  if (m_font == nullptr || text == nullptr) return;
  RecycleIfCommitted();
  if (m_rounding) position = TextPoint{Snap(position.x), Snap(position.y)};
  if (clipSize.x < kScreenClip) clipSize.x = static_cast<float>(Ostra::Renderer.GetScreenWidth());
  if (clipSize.y < kScreenClip) clipSize.y = static_cast<float>(Ostra::Renderer.GetScreenHeight());
  Block block;
  block.draw = true;
  block.origin = position;
  block.width = width;
  block.run.px = position.x, block.run.py = position.y;
  block.run.SetAngle(angleDeg);
  block.run.cx = clipOrigin.x, block.run.cy = clipOrigin.y;
  block.run.cw = clipSize.x, block.run.ch = clipSize.y;
  block.run.order = order;
  LayoutBlock(text, block);
  // The width reported is the wrap width passed in, not that of the longest line.
  m_lastExtent = TextPoint{width, block.height};
}

void TextManager::DrawTextBlock(const char* text, int order, TextPoint position, float width,
                                TextPoint clipOrigin, TextPoint clipSize, float angleDeg) {
  DrawTextBlock(Widen(text).c_str(), order, position, width, clipOrigin, clipSize, angleDeg);
}

// The block's draw flag stays false, so no mask is fetched and no frame added. Without a font or
// text both results are 0, and either pointer may be null.
void TextManager::MeasureTextBlock(const char16_t* text, float width, int* numLines,
                                   float* height) {
  Block block;
  if (m_font != nullptr && text != nullptr) {
    block.width = width;
    LayoutBlock(text, block);
  }
  if (numLines) *numLines = block.numLines;
  if (height) *height = block.height;
}

void TextManager::MeasureTextBlock(const char* text, float width, int* numLines, float* height) {
  MeasureTextBlock(Widen(text).c_str(), width, numLines, height);
}

// The lowest order wins, and among equal orders the rectangle recorded first. Edges count as
// inside. The call uses up the recorded links, so a second one finds nothing until more text is
// drawn with recording on.
BLWString TextManager::HitTestLink(TextPoint point) {
  const TextLinkRect* best = nullptr;
  for (const TextLinkRect& r : m_links) {
    if (r.order >= kNoHitOrder) continue;
    const float dx = point.x - r.corner.x, dy = point.y - r.corner.y;
    if (dx < 0 || dx > r.size.x || dy < 0 || dy > r.size.y) continue;
    if (best == nullptr || r.order < best->order) best = &r;
  }
  // Copied before the clear, because best points into m_links.
  BLWString name = best ? BLWString(best->name) : BLWString();
  m_links.clear();
  return name;
}

void TextManager::ClearAll() {
  // If nothing was drawn since the last ClearAll, the flag is still set and the masks are recycled
  // here before they are committed again.
  RecycleIfCommitted();
  for (TextFont* font : m_fonts) font->CommitMasks();
  m_committed = true;
}

namespace {

// Two overloads let FormattedText choose the formatter by its character type.
int FormatInto(char* buffer, size_t count, const char* format, va_list args) {
  return BLVsnprintf(buffer, count, format, args);
}
int FormatInto(char16_t* buffer, size_t count, const char16_t* format, va_list args) {
  return BLVsnwprintf(buffer, count, format, args);
}

// The text of a printf-style call, cut at kFormatChars characters.
template <class Char>
class FormattedText {
 public:
  FormattedText(const Char* format, va_list args) {
    FormatInto(m_text, TextManager::kFormatChars, format, args);
    // The buffer has one element more than the formatter is told of, so text that fills it
    // completely is still terminated.
    m_text[TextManager::kFormatChars] = 0;
  }
  const Char* Get() const { return m_text; }

 private:
  Char m_text[TextManager::kFormatChars + 1] = {};
};

}  // namespace

float TextManager::GetTextWidthChecked(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const FormattedText<char> text(format, args);
  va_end(args);
  return GetTextWidth(text.Get());
}

float TextManager::GetTextWidthChecked(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  const FormattedText<char16_t> text(format, args);
  va_end(args);
  return GetTextWidth(text.Get());
}

// The finished string goes through the markup, arguments included, so an argument containing
// "§(5)" changes the colour.
void TextManager::DrawTextChecked(float x, float y, int order, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const FormattedText<char> text(format, args);
  va_end(args);
  DrawText(x, y, order, text.Get());
}

void TextManager::DrawTextChecked(float x, float y, int order, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  const FormattedText<char16_t> text(format, args);
  va_end(args);
  DrawText(x, y, order, text.Get());
}
