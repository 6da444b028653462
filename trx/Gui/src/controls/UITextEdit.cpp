/*
 * A one-line text field with a fixed prompt, a blinking cursor and sideways scrolling. Entering
 * the pressed state starts editing and captures the keyboard, and leaving it ends editing, unless
 * edit mode is held. Typed characters and keys change the text, then RebuildDisplay joins prompt
 * and text, and SetCursor measures that string to set the scroll and cursor position that Draw
 * uses. This order matters: a cursor placed before the rebuild would be measured against the old
 * string.
 */
#include "Gui/controls/UITextEdit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Gui/element/UIElementServices.h"
#include "baselib/console/BLConsole.h"
#include "baselib/xml/StringTableManager.h"
#include "gfx/draw/Bitmap.h"
#include "gfx/text/TextManager.h"
#include "ostra71/game/Ostra.h"

namespace {

int PieceFromName(const char16_t* name) {
  struct Name {
    const char16_t* name;
    int piece;
  };
  static const Name kNames[] = {{u"left", UIPieceLook::kStart},
                                {u"middle", UIPieceLook::kMiddle},
                                {u"center", UIPieceLook::kMiddle},
                                {u"right", UIPieceLook::kEnd}};
  for (const Name& n : kNames)
    if (BLWcsICmp(name != nullptr ? name : u"", n.name) == 0) return n.piece;
  return -1;
}

// Both strings must end at the same place: "ab" against "abc" stops at the end of the first and
// compares 0 with c, so they differ. The second string must not be null, which the callers see to.
bool SameText(const BLWString& a, const char16_t* b) {
  const char16_t* p = a.GetText();
  for (; *p != 0 && *p == *b; ++p, ++b) {
  }
  return *p == *b;
}

bool Contains(const BLWString& set, char16_t c) {
  for (const char16_t* p = set.GetText(); *p != 0; ++p)
    if (*p == c) return true;
  return false;
}

}  // namespace

UITextEdit::UITextEdit() {
  m_looks[kNormal].color = BLColor(255, 255, 255, 255);
}

UITextEdit::~UITextEdit() {
  // Gives the keyboard back, so the UI services are not left with a captured element that no
  // longer exists.
  if (m_editing) EndEdit();
  UIReleaseBitmap(m_cursorImage);
}

bool UITextEdit::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  auto is = [name](const char16_t* attribute) { return BLWcsICmp(name, attribute) == 0; };
  BLConsole* console = BLGetConsole();
  if (path.GetDepth() == 0) {
    if (is(u"font")) {
      m_font = BLWString(value).ToNarrow();
    } else if (is(u"maxtextlength")) {
      m_maxLength = ParseInt(value);
    } else if (is(u"textColor")) {
      m_textColor.SetFromString(value);
    } else if (is(u"textHeight")) {
      float height = ParseFloat(value);
      if (height < 0) {
        console->PrintLog("?%s '%s': Invalid textHeight %f\n", GetClassName(), GetId(),
                          static_cast<double>(height));
        return false;
      }
      m_textHeight = height;
    } else if (is(u"charSpaceH")) {
      m_charSpacing = ParseFloat(value);
    } else if (is(u"textHAlign")) {
      m_alignH = ParseAlign(value);
    } else if (is(u"textVAlign")) {
      m_alignV = ParseAlign(value);
    } else if (is(u"textMarginX")) {
      // Sets both sides at once; a textMarginLeft or textMarginRight that follows can still change
      // one of them.
      m_marginLeft = m_marginRight = ParseFloat(value);
    } else if (is(u"textMarginY")) {
      m_marginTop = m_marginBottom = ParseFloat(value);
    } else if (is(u"textMarginLeft")) {
      m_marginLeft = ParseFloat(value);
    } else if (is(u"textMarginTop")) {
      m_marginTop = ParseFloat(value);
    } else if (is(u"textMarginRight")) {
      m_marginRight = ParseFloat(value);
    } else if (is(u"textMarginBottom")) {
      m_marginBottom = ParseFloat(value);
    } else if (is(u"cursorimage")) {
      return UISetBitmapAttribute(*this, m_cursorImage, value);
    } else if (is(u"cursorwidth") || is(u"cursorheight")) {
      bool width = is(u"cursorwidth");
      float number = ParseFloat(value);
      // Also refuses NaN.
      if (!(number >= 1)) {
        console->PrintLog(
            width ? "?%s '%s': Invalid cursorWidth %f\n" : "?%s '%s': Invalid cursorHeight %f\n",
            GetClassName(), GetId(), static_cast<double>(number));
        return false;
      }
      (width ? m_cursorWidth : m_cursorHeight) = number;
    } else if (is(u"cursorcolor")) {
      m_cursorColor.SetFromString(value);
    } else if (is(u"prompt")) {
      m_prompt = value;
    } else {
      return UISelectable::ProcessAttribute(path, name, value);
    }
    return true;
  }
  int state = StateFromName(path.Get(0));
  if (path.GetDepth() == 1 && state >= 0) {
    if (is(u"image")) return UISetBitmapAttribute(*this, m_looks[state].whole, value);
    if (is(u"imagecolor")) {
      m_looks[state].color.SetFromString(value);
      return true;
    }
  }
  if (path.GetDepth() == 2 && state >= 0) {
    int piece = PieceFromName(path.Get(1));
    if (piece >= 0) {
      bool handled = false;
      // The return value counts only when handled comes back true; otherwise the name was not a
      // piece attribute and UIBase deals with it.
      bool ok = UIProcessPieceAttribute(*this, m_looks[state].pieces[piece], name, value, handled);
      if (handled) return ok;
      return UIBase::ProcessAttribute(path, name, value);
    }
  }
  return UISelectable::ProcessAttribute(path, name, value);
}

bool UITextEdit::CheckSubNode(NodePath& path) {
  if (path.GetDepth() == 1 && StateFromName(path.GetLast()) >= 0) return true;
  if (path.GetDepth() == 2 && StateFromName(path.Get(0)) >= 0 && PieceFromName(path.GetLast()) >= 0)
    return true;
  return UISelectable::CheckSubNode(path);
}

bool UITextEdit::ParseWithId(const XmlElement* element) {
  if (!UISelectable::ParseWithId(element)) return false;
  if (m_font.Length() == 0) {
    BLGetConsole()->PrintLog("?%s '%s': No font defined\n", GetClassName(), GetId());
    return false;
  }
  // Loading insists on a cursor image, although drawing and SetDefaults also cope without one.
  if (m_cursorImage == nullptr) {
    BLGetConsole()->PrintLog("?%s '%s': No cursor image specified\n", GetClassName(), GetId());
    return false;
  }
  return true;
}

const char* UITextEdit::GetClassName() const {
  return "UITextEdit";
}

bool UITextEdit::SetDefaults() {
  const UIPieceLook& normal = m_looks[kNormal];
  // Must run before the width and height are read below, since an element without a size takes
  // that of the normal image.
  if (normal.whole != nullptr) {
    float tw = 0, th = 0;
    UITextureSize(normal.whole, tw, th);
    if (GetWidth() < 0) GetPlacement().SetWidth(tw);
    if (GetHeight() < 0) GetPlacement().SetHeight(th);
  }
  const float w = GetWidth(), h = GetHeight();
  for (int state = 0; state < kNumStates; ++state) {
    UIPieceLook& look = m_looks[state];
    look.SetSizes(w, h, m_looks[kNormal]);
    const UIPiece& left = look.pieces[UIPieceLook::kStart];
    const UIPiece& right = look.pieces[UIPieceLook::kEnd];
    float lw = std::max(left.width, 0.0f), rw = std::max(right.width, 0.0f);
    // The left and right pieces keep their widths and the middle gets the rest: with a width of
    // 120 and ends of 8 and 12, it starts at 8 and is 100 wide.
    const UIRect areas[3] = {
        {0, 0, left.width, h}, {lw, 0, w - lw - rw, h}, {w - right.width, 0, right.width, h}};
    std::vector<std::unique_ptr<ActivationMask>> masks;
    if (!look.LoadMasks(*this, areas, masks)) return false;
    for (auto& mask : masks) AddMask(state, std::move(mask));
  }
  if (m_cursorImage != nullptr) {
    float tw = 0, th = 0;
    UITextureSize(m_cursorImage, tw, th);
    if (m_cursorWidth < 0) m_cursorWidth = tw;
    if (m_cursorHeight < 0) m_cursorHeight = th;
  }
  RebuildDisplay();
  // Forced, because the index has not changed but sizes and text are now known and the position
  // must be worked out.
  SetCursor(m_cursor, true);
  return UISelectable::SetDefaults();
}

void UITextEdit::ApplyMeasureStyle() const {
  TextManager* text = TextManager::GetInstance();
  text->SetFont(m_font);
  // Unconverted: measured in UI units.
  text->SetTextPixelHeight(m_textHeight);
  text->SetCharSpacing(m_charSpacing);
}

// Keeps the cursor's proportions: a cursor of 4 by 16 at a height of 24 becomes 6 wide. A height
// that is zero or not set gives 0 and avoids the division.
float UITextEdit::CursorWidth(float h) const {
  return m_cursorHeight > 0 ? m_cursorWidth / m_cursorHeight * h : 0.0f;
}

// Call after each change to the prompt or the text and before SetCursor, which measures this
// string.
void UITextEdit::RebuildDisplay() {
  m_display = m_prompt;
  m_display += m_text;
}

// The index counts characters of the text without the prompt. It is clamped, so key handlers can
// pass one too low or too high. Use force when the text or layout changed but the index may not
// have.
void UITextEdit::SetCursor(int index, bool force) {
  index = std::clamp(index, 0, m_text.Length());
  if (index == m_cursor && !force) return;
  m_cursor = index;
  // Restarts the blink so that the cursor is visible right after it moves.
  m_blinkStart = Ostra::Timer.GetTime();
  ApplyMeasureStyle();
  TextManager* text = TextManager::GetInstance();
  const float h = text->GetTextHeight();
  const float fullWidth = text->GetTextWidth(m_display);
  const float width = GetWidth(), height = GetHeight();
  UIRect box = UIAlignRect(m_marginLeft, m_marginTop, width - m_marginLeft - m_marginRight,
                           height - m_marginTop - m_marginBottom, fullWidth, h, m_alignH, m_alignV);
  // The prompt stands before the text in the measured string, so its length is added to the index.
  const int count = m_prompt.Length() + index;
  float x = text->GetTextWidth(m_display.Left(count)) + box.x + m_scroll;
  if (count > 0) x += text->GetCharSpacingPixels();
  m_cursorY = box.y;

  // Keeps one line height free left of the cursor so that some preceding text stays in view. With
  // a margin of 4 and a height of 16 the bound is 20, and a cursor at 12 scrolls the text right by
  // 8.
  const float leftBound = m_marginLeft + h;
  if (x < leftBound) {
    m_scroll += leftBound - x;
    x = leftBound;
  }
  float room = h;
  // Room on the right covers at least one line height, or the next character if that is wider.
  if (count < m_display.Length()) {
    const char16_t next[2] = {m_display[count], 0};
    room = std::max(h, text->GetTextWidth(next));
  }
  const float rightBound = width - m_marginRight;
  // With a width of 200, a right margin of 4 and room of 16, a cursor at 190 would need 206; the
  // text scrolls left by 10 and the cursor lands at 180.
  if (x + room > rightBound) {
    m_scroll -= x + room - rightBound;
    x = rightBound - room;
  }
  // Left-aligned text may not scroll right of its start. At index 0 the left bound above may push
  // the cursor from 4 to 20 with a scroll of 16; this takes both back, to 4 and 0.
  if (m_alignH == 0) {
    if (m_scroll > 0) {
      x -= m_scroll;
      m_scroll = 0;
    }
  } else if (m_alignH == 2) {
    // Right-aligned text may shift left by at most the cursor's width. With a width of 3 and a
    // scroll of -10, the scroll becomes -3 and the cursor moves right by the same 7.
    const float cw = CursorWidth(h);
    float s = m_scroll + cw;
    if (s < 0) {
      x -= s;
      s = 0;
    }
    m_scroll = s - cw;
  }
  m_cursorX = x;
}

int UITextEdit::Draw(const UIPlacement& parent, int order) {
  if (IsSleeping()) return order;
  UIPlacement placement = GetPlacement();
  placement.Combine(parent);
  const float w = GetWidth(), h = GetHeight();
  if (m_cursorImage != nullptr) {
    const double t = Ostra::Timer.GetTime();
    // The cursor shows during the first part of each blink period, counted from its last
    // placement.
    if (m_editing && std::fmod(t - m_blinkStart, kBlinkPeriod) <= kBlinkShown) {
      const float lineHeight = m_textHeight;
      const float cw = CursorWidth(lineHeight);
      m_cursorImage->SetImageSize(cw, lineHeight);
      // An order number is used up only while the cursor is shown, so the numbers of the text and
      // background shift with the blink.
      m_cursorImage->SetOrder(order++);
      placement.DrawMask(m_cursorImage, m_cursorX, m_cursorY, cw, lineHeight, m_cursorColor, false);
    } else {
      m_cursorImage->SetVis(false);
    }
  }
  // The text is clipped to the rectangle inside the margins.
  const float innerW = w - m_marginLeft - m_marginRight, innerH = h - m_marginTop - m_marginBottom;
  UIPlacement inner;
  inner.SetRect(m_marginLeft, m_marginTop, innerW, innerH);
  inner.Combine(placement);
  // The text is moved by the same scroll that SetCursor used for the cursor, which keeps the two
  // aligned.
  inner.DrawText(m_display, m_font, m_textHeight, m_charSpacing, m_textColor, order,
                 m_marginLeft + m_scroll, m_marginTop, innerW, innerH, m_alignH, m_alignV);
  ++order;
  return m_looks[GetState()].Draw(placement, m_looks[kNormal], w, h, true, true, order);
}

void UITextEdit::HideVisuals() {
  if (m_cursorImage != nullptr) m_cursorImage->SetVis(false);
  for (const UIPieceLook& look : m_looks) look.Hide();
  // A hidden field must not go on holding the keyboard.
  if (m_editing) EndEdit();
}

void UITextEdit::OnStateChanged(int oldState) {
  // While edit mode is held, state changes neither start nor end editing. Otherwise editing is
  // updated before the base sends its event, so a handler already sees the new mode.
  if (!m_holdEditMode) {
    if (GetState() == kPressed) {
      if (!m_editing) BeginEdit();
    } else if (m_editing) {
      EndEdit();
    }
  }
  UISelectable::OnStateChanged(oldState);
}

void UITextEdit::Press(int button) {
  // A held field ignores presses, so clicking it neither changes its state nor sends press events.
  if (m_holdEditMode) return;
  UISelectable::Press(button);
}

void UITextEdit::OnCharacter(char16_t c) {
  // The first character typed replaces the whole text. This comes before the length check, so a
  // full field still accepts the replacement; the flag is then cleared and later characters are
  // inserted.
  if (m_replaceOnType) {
    m_replaceOnType = false;
    m_text = u"";
    RebuildDisplay();
    SetCursor(0, true);
  }
  // Control characters such as backspace are not text; OnKeyDown does the editing keys.
  if (c < 32) return;
  // A maximum of zero or less means no limit.
  if (m_maxLength > 0 && m_text.Length() >= m_maxLength) return;
  if (Contains(m_forbidden, c)) return;
  const char16_t inserted[2] = {c, 0};
  m_text.Insert(inserted, m_cursor);
  RebuildDisplay();
  // Moves past the new character: typing b into "ac" at index 1 gives "abc" with the cursor at 2.
  SetCursor(m_cursor + 1, true);
  Send(2);
}

void UITextEdit::OnKeyDown(int key) {
  switch (key) {
    case kKeyBackspace:
      if (m_cursor == 0) {
        // There is nothing before the cursor to delete, but if the text is waiting to be replaced,
        // backspace clears all of it.
        if (m_replaceOnType) {
          m_text = u"";
          RebuildDisplay();
          SetCursor(0, true);
        }
        m_replaceOnType = false;
        return;
      }
      m_replaceOnType = false;
      m_text.Delete(m_cursor - 1, 1);
      RebuildDisplay();
      SetCursor(m_cursor - 1, true);
      Send(2);
      return;
    case kKeyEnter:
      // Unpressing ends the edit through OnStateChanged, so event 9 arrives with editing already
      // over. A held field stays in edit mode and just sends the event.
      if (!m_holdEditMode) Unpress();
      Send(9);
      return;
    case kKeyEnd:
      m_replaceOnType = false;
      SetCursor(m_text.Length());
      return;
    case kKeyHome:
      m_replaceOnType = false;
      SetCursor(0);
      return;
    case kKeyLeft:
      m_replaceOnType = false;
      SetCursor(m_cursor - 1);
      return;
    case kKeyRight:
      m_replaceOnType = false;
      SetCursor(m_cursor + 1);
      return;
    case kKeyDelete:
      m_replaceOnType = false;
      if (m_cursor < m_text.Length()) {
        m_text.Delete(m_cursor, 1);
        RebuildDisplay();
        // The index stays the same but the text after it has changed, so the position is worked
        // out again by force.
        SetCursor(m_cursor, true);
        Send(2);
      }
      return;
    default:
      return;
  }
}

void UITextEdit::SetText(const char16_t* text) {
  if (text == nullptr) text = u"";
  // Setting the same text again disturbs neither the scroll nor the blink.
  if (SameText(m_text, text)) return;
  m_text = text;
  RebuildDisplay();
  // Keeps the cursor where it was if it still fits: index 5 in a new text of three characters
  // becomes 3. No change event is sent, unlike typing.
  SetCursor(m_cursor, true);
}

void UITextEdit::SetTextKey(const char16_t* key) {
  SetText(StringTableManager::GetInstance().GetString(key != nullptr ? key : u""));
}

void UITextEdit::SetPrompt(const char16_t* prompt) {
  if (prompt == nullptr) prompt = u"";
  if (SameText(m_prompt, prompt)) return;
  m_prompt = prompt;
  // The prompt is part of the displayed string, so a new one shifts the cursor even though its
  // index in the text stays the same.
  RebuildDisplay();
  SetCursor(m_cursor, true);
}

void UITextEdit::BeginEdit() {
  UIElementServices::Get()->CaptureKeyboard(this);
  // Editing starts with the cursor before the first character of the text.
  SetCursor(0, true);
  m_editing = true;
}

void UITextEdit::EndEdit() {
  UIElementServices::Get()->ReleaseKeyboard(this);
  // Drops the scroll so that the text returns to its aligned position; the cursor index is kept.
  m_scroll = 0;
  m_editing = false;
}

UITextEdit::EditState UITextEdit::GetEditState() const {
  EditState state;
  state.text = m_text;
  state.cursor = m_cursor;
  state.replaceOnType = m_replaceOnType;
  state.editing = m_editing;
  return state;
}

void UITextEdit::SetEditState(const EditState& state) {
  // Comes first because BeginEdit puts the cursor at 0, which would undo a restored position.
  // Editing is switched directly here, without changing the pressed state.
  if (state.editing && !m_editing) BeginEdit();
  if (!state.editing && m_editing) EndEdit();
  SetText(state.text);
  // Must follow SetText, as the index is clamped to the length of the current text.
  SetCursor(state.cursor, true);
  m_replaceOnType = state.replaceOnType;
}
