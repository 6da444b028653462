/*
 * Implements buttons whose appearance is a table of looks, one per selectable state plus a
 * blinking one, each with its own picture, text, colours and sound. Attributes of a depth 1 sub
 * node fill the look that the node names; SetDefaults then completes missing sizes, and Draw picks
 * the look for the current state. What a look lacks is borrowed from the normal look while
 * drawing. Pictures stay visible until hidden, so a change of state, value or blink phase has to
 * hide the picture it leaves behind. The toggle button adds two looks for its value and draws one
 * of them along with the state look.
 */
#include "Gui/controls/UIGeneralButton.h"

#include <cmath>

#include "Gui/element/UIElementServices.h"
#include "Gui/services/UIAudioServices.h"
#include "baselib/console/BLConsole.h"
#include "baselib/xml/StringTableManager.h"
#include "gfx/draw/Bitmap.h"

ButtonLook::~ButtonLook() {
  ReleaseImage();
}

// Lets go of the old picture before asking for the new one, so a failed load leaves the look
// without a picture and returns null. On success the look holds one reference, which ReleaseImage
// gives back.
Bitmap* ButtonLook::SetImage(const char* file) {
  ReleaseImage();
  image = BitmapManager::GetInstance()->GetBitmap(file, Bitmap::kKindPlain, 2);
  if (image != nullptr) {
    image->AddRef();
    image->SetWrapping(false, false);
  }
  return image;
}

void ButtonLook::ReleaseImage() {
  if (image == nullptr) return;
  // Release only gives up this look's reference, and another holder may keep the bitmap alive, so
  // it is hidden explicitly first.
  image->SetVis(false);
  Bitmap* old = image;
  image = nullptr;
  old->Release();
}

void ButtonLook::Hide() const {
  if (image != nullptr) image->SetVis(false);
}

// Blinking is not a selectable state, so it is tested before the state names. A null name counts
// as empty, and callers take a negative result as no look at all.
int UIGeneralButton::LookFromName(const char16_t* name) {
  if (BLWcsICmp(name != nullptr ? name : u"", u"blinking") == 0) return kBlinking;
  return StateFromName(name);
}

UIGeneralButton::~UIGeneralButton() = default;

// Two results are reported: handled says whether the name belongs to a look, and the return value
// whether the value was usable. A bad picture or text height gives handled true with false
// returned, so the caller fails instead of trying the base class. Toggle looks pass withButtonOnly
// as false, which leaves "imageFullSize" and "sound" unhandled for them.
bool UIGeneralButton::ProcessLookAttribute(ButtonLook& look, const char16_t* name,
                                           const char16_t* value, bool withButtonOnly,
                                           bool& handled) {
  auto is = [name](const char16_t* attribute) { return BLWcsICmp(name, attribute) == 0; };
  handled = true;
  if (is(u"x")) {
    look.x = ParseFloat(value);
  } else if (is(u"y")) {
    look.y = ParseFloat(value);
  } else if (is(u"width")) {
    look.width = ParseFloat(value);
  } else if (is(u"height")) {
    look.height = ParseFloat(value);
  } else if (is(u"image")) {
    BLString file = BLWString(value).ToNarrow();
    if (look.SetImage(file) == nullptr) {
      BLGetConsole()->PrintLog("?Could not create bitmap '%s'\n", file);
      return false;
    }
  } else if (is(u"imagecolor")) {
    look.imageColor.SetFromString(value);
  } else if (withButtonOnly && is(u"imageFullSize")) {
    look.imageFullSize = ParseBool(value);
  } else if (is(u"imagewidth")) {
    look.imageWidth = ParseFloat(value);
  } else if (is(u"imageheight")) {
    look.imageHeight = ParseFloat(value);
  } else if (is(u"text")) {
    // The key is kept beside the looked-up string because ParseWithId uses it to tell that the
    // layout asked for a text.
    look.textKey = value;
    look.text = StringTableManager::GetInstance().GetString(value);
  } else if (is(u"font")) {
    look.font = BLWString(value).ToNarrow();
  } else if (is(u"textHeight")) {
    float height = ParseFloat(value);
    // Also refuses NaN.
    if (!(height >= 0.001f)) {
      BLGetConsole()->PrintLog("?Invalid textHeight %f in %s '%s'\n", static_cast<double>(height),
                               GetClassName(), GetId());
      return false;
    }
    look.textHeight = height;
  } else if (is(u"charSpaceH")) {
    look.charSpacing = ParseFloat(value);
  } else if (is(u"textColor")) {
    look.textColor.SetFromString(value);
  } else if (is(u"textHAlign")) {
    look.textAlignH = ParseAlign(value);
  } else if (is(u"textVAlign")) {
    look.textAlignV = ParseAlign(value);
  } else if (is(u"textMarginLeft")) {
    look.marginLeft = ParseFloat(value);
  } else if (is(u"textMarginTop")) {
    look.marginTop = ParseFloat(value);
  } else if (is(u"textMarginRight")) {
    look.marginRight = ParseFloat(value);
  } else if (is(u"textMarginBottom")) {
    look.marginBottom = ParseFloat(value);
  } else if (is(u"textMarginX")) {
    // Sets both sides at once, so between this and a single-side margin the attribute processed
    // last wins.
    look.marginLeft = look.marginRight = ParseFloat(value);
  } else if (is(u"textMarginY")) {
    look.marginTop = look.marginBottom = ParseFloat(value);
  } else if (withButtonOnly && is(u"sound")) {
    look.sound = BLWString(value).ToNarrow();
  } else {
    handled = false;
  }
  return true;
}

bool UIGeneralButton::ProcessAttribute(NodePath& path, const char16_t* name,
                                       const char16_t* value) {
  // Only a direct sub node can name a look. Names that the look does not know fall through to the
  // base class with the path unchanged.
  if (path.GetDepth() == 1) {
    int index = LookFromName(path.Get(0));
    if (index >= 0) {
      bool handled = false;
      bool ok = ProcessLookAttribute(m_looks[index], name, value, true, handled);
      if (handled) return ok;
    }
  }
  return UISelectable::ProcessAttribute(path, name, value);
}

bool UIGeneralButton::CheckSubNode(NodePath& path) {
  if (path.GetDepth() == 1 && LookFromName(path.GetLast()) == kBlinking) return true;
  return UISelectable::CheckSubNode(path);
}

bool UIGeneralButton::ParseWithId(const XmlElement* element) {
  if (!UISelectable::ParseWithId(element)) return false;
  // The check waits until the element is parsed, since the font may follow the text in the layout.
  // It only warns, and stops at the first state concerned.
  for (int state = 0; state < kNumStates; ++state) {
    const ButtonLook& look = m_looks[state];
    if (look.textKey.Length() > 0 && look.font.Length() == 0) {
      BLGetConsole()->PrintLog("!Text without font in state '%s' of %s '%s'\n", StateName(state),
                               GetClassName(), GetId());
      break;
    }
  }
  return true;
}

const char* UIGeneralButton::GetClassName() const {
  return "UIGeneralButton";
}
bool UIGeneralButton::IsGeneralButton() const {
  return true;
}
UIGeneralButton* UIGeneralButton::AsGeneralButton() {
  return this;
}
const UIGeneralButton* UIGeneralButton::AsGeneralButton() const {
  return this;
}

// The order matters: the normal picture may first give the button its size, and the looks then
// inherit that size. With a 64 x 32 texture, no sizes given and an unsized button, the button
// becomes 64 x 32, and so do the looks without a size of their own.
bool UIGeneralButton::SetDefaults() {
  ButtonLook& normal = m_looks[kNormal];
  if (normal.image != nullptr) {
    int tw = 0, th = 0;
    normal.image->GetTextureSize(tw, th);
    // An explicit image size wins over the texture size, separately for each axis.
    float w = normal.imageWidth > 0 ? normal.imageWidth : static_cast<float>(tw);
    float h = normal.imageHeight > 0 ? normal.imageHeight : static_cast<float>(th);
    if (GetWidth() < 1) GetPlacement().SetWidth(w);
    if (GetHeight() < 1) GetPlacement().SetHeight(h);
    // When the button already had a size, an unset image size follows the button, not the texture:
    // a 64 wide texture on a 100 wide button gets an image width of 100.
    if (normal.imageWidth < 1) normal.imageWidth = GetWidth();
    if (normal.imageHeight < 1) normal.imageHeight = GetHeight();
    if (!normal.imageFullSize) normal.image->SetImageSize(normal.imageWidth, normal.imageHeight);
  }
  for (int state = 0; state < kNumStates; ++state) {
    ButtonLook& look = m_looks[state];
    if (look.width < 1) look.width = GetWidth();
    if (look.height < 1) look.height = GetHeight();
    if (look.imageWidth < 1) look.imageWidth = look.width;
    if (look.imageHeight < 1) look.imageHeight = look.height;
    if (look.image != nullptr) look.image->SetImageSize(look.imageWidth, look.imageHeight);
  }
  return UISelectable::SetDefaults();
}

void UIGeneralButton::StopBlinking() {
  m_blinking = false;
}

// Draws nothing and uses up no order number when text or font is missing. Margins shrink the box
// from both sides: a 200 wide button with margins 10 left and 20 right gets a text box 170 wide,
// starting 10 from its left edge.
int UIGeneralButton::DrawTextOf(const ButtonLook& look, UIPlacement& placement, int order) const {
  if (look.text.Length() == 0 || look.font.Length() == 0) return order;
  const UIPlacement& own = GetPlacement();
  placement.DrawText(look.text, look.font, look.textHeight, look.charSpacing, look.textColor, order,
                     own.GetLeft() + look.marginLeft, own.GetTop() + look.marginTop,
                     GetWidth() - look.marginLeft - look.marginRight,
                     GetHeight() - look.marginTop - look.marginBottom, look.textAlignH,
                     look.textAlignV);
  return order + 1;
}

// The fallback takes the normal look as a whole: a state without its own text or font also uses
// the normal text's colour, height, margins and alignment.
int UIGeneralButton::DrawLookText(const ButtonLook& look, UIPlacement& placement, int order) const {
  bool own = look.text.Length() > 0 && look.font.Length() > 0;
  return DrawTextOf(own ? look : m_looks[kNormal], placement, order);
}

// Returns the next free order number. Starting at 10 with both text and picture, the text gets 10,
// the picture 11, and 12 is returned.
int UIGeneralButton::DrawLook(const ButtonLook& look, const UIPlacement& parent, int order, float x,
                              float y, float width, float height) {
  UIPlacement placement = GetPlacement();
  placement.Combine(parent);
  order = DrawLookText(look, placement, order);
  // A borrowed normal picture brings its own colour along, but position and size stay those the
  // caller passed for the current look.
  const ButtonLook& source = look.image != nullptr ? look : m_looks[kNormal];
  if (source.image != nullptr) {
    source.image->SetOrder(order);
    placement.DrawMask(source.image, x, y, width, height, source.imageColor, false);
    ++order;
  }
  return order;
}

int UIGeneralButton::Draw(const UIPlacement& parent, int order) {
  if (IsSleeping()) return order;
  // A blink is on for the first 0.7 of each whole unit of time and off for the remaining 0.3. It
  // derives from the shared clock, so blinking buttons stay in step.
  bool phase = m_blinking && std::fmod(UIElementServices::Get()->GetTime(), 1.0) < 0.7;
  const ButtonLook& blink = m_looks[kBlinking];
  const ButtonLook* current = &m_looks[GetState()];
  // With a blinking picture, that look is drawn in addition to the state look and takes the
  // earlier order numbers. Without one, the button blinks by switching from its normal to its
  // highlighted look.
  if (blink.image != nullptr) {
    if (phase)
      order = DrawLook(blink, parent, order, blink.x, blink.y, blink.width, blink.height);
    else
      blink.Hide();
  } else {
    // Either of these two may have been shown in the previous phase. Both are hidden before one is
    // drawn, or the other would remain visible after the switch.
    m_looks[kNormal].Hide();
    m_looks[kHighlighted].Hide();
    // Only the normal state is swapped, so a button in another state keeps its own look while
    // blinking.
    if (GetState() == kNormal && phase) current = &m_looks[kHighlighted];
  }
  return DrawLook(*current, parent, order, current->x, current->y, current->width, current->height);
}

void UIGeneralButton::HideVisuals() {
  for (const ButtonLook& look : m_looks) look.Hide();
}

// Runs while GetState still gives the old state. It repeats the picture choice of DrawLook,
// because a state without its own picture was showing the normal one; the two must stay in step.
void UIGeneralButton::OnBeforeStateChange() {
  const ButtonLook& look = m_looks[GetState()];
  (look.image != nullptr ? look : m_looks[kNormal]).Hide();
}

void UIGeneralButton::OnStateChanged(int oldState) {
  UISelectable::OnStateChanged(oldState);
  int state = GetState();
  // The sound plays only on a move to a higher state number, so falling back to a lower state is
  // silent.
  if (state > oldState && m_looks[state].sound.Length() > 0)
    UIAudioServices::Get()->PlaySample(m_looks[state].sound);
  // Being pressed ends the blinking, whatever started it.
  if (state == kPressed) m_blinking = false;
}

// In restricted mode a press gets through only for a button that is blinking or was expressly
// allowed; others ignore it.
void UIGeneralButton::Press(int button) {
  if (UIElementServices::Get()->IsRestricted() && !m_blinking && !m_allowedWhenRestricted) return;
  UISelectable::Press(button);
}

// Only mouse buttons 0 and 1 undo a press; the release of another button changes nothing.
void UIGeneralButton::Release(int button) {
  if (button == 0 || button == 1) Unpress();
}

void UIGeneralButton::SetLookImage(ButtonLook& look, const char* file) {
  // Naming the same file again, in whatever letter case, keeps the loaded picture and avoids a
  // needless release and reload.
  if (look.image != nullptr && BLStrICmp(look.image->GetName(), file) == 0) return;
  look.SetImage(file);
}

void UIGeneralButton::SetImage(const char* file) {
  for (int state = 0; state < kNumStates; ++state) {
    ButtonLook& look = m_looks[state];
    SetLookImage(look, file);
    // Sizes can still be unset before SetDefaults has run; the picture is then left alone here and
    // sized there.
    if (look.image != nullptr && look.imageWidth > 0 && look.imageHeight > 0)
      look.image->SetImageSize(look.imageWidth, look.imageHeight);
  }
}

void UIGeneralButton::SetStateImage(const char* file, int state) {
  if (state < 0 || state >= kNumStates) return;
  ButtonLook& look = m_looks[state];
  // Remembered to notice whether SetLookImage really replaced the picture. A replaced picture is
  // stretched to the button's size, not to the look's image size as in SetImage, and a kept one
  // retains its size.
  Bitmap* before = look.image;
  SetLookImage(look, file);
  if (look.image != nullptr && look.image != before)
    look.image->SetImageSize(GetWidth(), GetHeight());
}

// Reports the texture's own size, not the drawn size. Without a normal picture it returns false
// and leaves both outputs untouched.
bool UIGeneralButton::GetNormalImageSize(int& width, int& height) const {
  const ButtonLook& normal = m_looks[kNormal];
  if (normal.image == nullptr) return false;
  normal.image->GetTextureSize(width, height);
  return true;
}

const char* UIButton::GetClassName() const {
  return "UIButton";
}

UIToggleButton::~UIToggleButton() = default;

bool UIToggleButton::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  if (path.GetDepth() == 1) {
    const char16_t* node = path.Get(0);
    int index = BLWcsICmp(node, u"false") == 0 ? 0 : BLWcsICmp(node, u"true") == 0 ? 1 : -1;
    if (index >= 0) {
      bool handled = false;
      bool ok = ProcessLookAttribute(m_toggleLooks[index], name, value, false, handled);
      if (handled) return ok;
      // Goes straight to UIBase, since the node names a toggle value and the general button's
      // lookup of state names has nothing to add.
      return UIBase::ProcessAttribute(path, name, value);
    }
  }
  return UIGeneralButton::ProcessAttribute(path, name, value);
}

bool UIToggleButton::CheckSubNode(NodePath& path) {
  if (path.GetDepth() == 1 &&
      (BLWcsICmp(path.GetLast(), u"false") == 0 || BLWcsICmp(path.GetLast(), u"true") == 0))
    return true;
  return UIGeneralButton::CheckSubNode(path);
}

const char* UIToggleButton::GetClassName() const {
  return "UIToggleButton";
}

bool UIToggleButton::SetDefaults() {
  for (ButtonLook& look : m_toggleLooks) {
    if (look.width < 1) look.width = GetWidth();
    if (look.height < 1) look.height = GetHeight();
    if (look.image != nullptr) {
      if (look.imageWidth < 1) look.imageWidth = look.width;
      if (look.imageHeight < 1) look.imageHeight = look.height;
      look.image->SetImageSize(look.imageWidth, look.imageHeight);
    }
  }
  return UIGeneralButton::SetDefaults();
}

// Toggle looks have no fallback: a missing text or picture is simply not drawn. The state look
// follows on the next order numbers, so a toggle text and picture at 5 and 6 put it at 7.
int UIToggleButton::Draw(const UIPlacement& parent, int order) {
  if (IsSleeping()) return order;
  const ButtonLook& look = m_toggleLooks[m_value ? 1 : 0];
  UIPlacement placement = GetPlacement();
  placement.Combine(parent);
  order = DrawTextOf(look, placement, order);
  if (look.image != nullptr) {
    look.image->SetOrder(order);
    placement.DrawMask(look.image, look.x, look.y, look.width, look.height, look.imageColor, false);
    ++order;
  }
  return UIGeneralButton::Draw(parent, order);
}

void UIToggleButton::HideVisuals() {
  UIGeneralButton::HideVisuals();
  for (const ButtonLook& look : m_toggleLooks) look.Hide();
}

void UIToggleButton::Press(int button) {
  // The picture of the old value is hidden before the flip, because Draw afterwards touches only
  // the look of the new value.
  m_toggleLooks[m_value ? 1 : 0].Hide();
  m_value = !m_value;
  UIGeneralButton::Press(button);
}

// Sets the value without going through Press. An unchanged value returns early, so the visible
// picture is not hidden for nothing.
void UIToggleButton::SetValue(bool value) {
  if (value == m_value) return;
  m_toggleLooks[m_value ? 1 : 0].Hide();
  m_value = value;
}

// The caption is taken literally, without a string table lookup, and the key is cleared because it
// no longer describes the text. All looks get it, so the caption stays the same across states,
// including those that borrow the normal look for want of a font. Null clears the caption.
void UIGeneralButton::SetCaption(const char16_t* text) {
  for (ButtonLook& look : m_looks) {
    look.textKey = BLWString();
    look.text = text != nullptr ? text : u"";
  }
}
