// UIGeneralButton: a selectable drawn from one look per state (image, text,
// sound), with a fifth look for blinking. UIButton (tag "Button") is one;
// UIToggleButton (tag "ToggleButton") adds a value with a look for each.
#pragma once

#include "Gui/controls/UISelectable.h"
#include "baselib/math/BLColor.h"

class Bitmap;

// What a look shows: an image in its rectangle and a text in the element's
// rectangle less the margins. The image is counted (released when the look
// goes or changes).
struct ButtonLook {
  float x = 0, y = 0;
  float width = -1, height = -1;
  Bitmap* image = nullptr;
  BLColor imageColor{255, 255, 255, 255};
  bool imageFullSize = false;
  float imageWidth = -1, imageHeight = -1;
  BLWString textKey;
  BLWString text;
  BLString font;
  float textHeight = 1.0f;
  float charSpacing = 0;
  BLColor textColor{255, 255, 255, 255};
  int textAlignH = 1, textAlignV = 1;
  float marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
  BLString sound;

  ButtonLook() = default;
  ~ButtonLook();
  ButtonLook(const ButtonLook&) = delete;
  ButtonLook& operator=(const ButtonLook&) = delete;

  // Sets the image from the bitmap manager (wrapping off); the old one goes
  // back. Null when the file cannot be loaded (the look has none then).
  Bitmap* SetImage(const char* file);
  void ReleaseImage();
  void Hide() const;
};

class UIGeneralButton : public UISelectable {
 public:
  static constexpr const char* kClassName = "UIGeneralButton";
  // The fifth look.
  static constexpr int kBlinking = 4;
  static constexpr int kNumLooks = 5;

  UIGeneralButton() = default;
  ~UIGeneralButton() override;

  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  bool CheckSubNode(NodePath& path) override;
  // The base's, then a warning for the first state look with a text but no
  // font.
  bool ParseWithId(const XmlElement* element) override;
  const char* GetClassName() const override;
  bool IsGeneralButton() const override;
  UIGeneralButton* AsGeneralButton() override;
  const UIGeneralButton* AsGeneralButton() const override;
  bool SetDefaults() override;
  void StopBlinking() override;
  int Draw(const UIPlacement& parent, int order) override;
  void HideVisuals() override;
  // Hides the current look's image (the normal one's when it has none).
  void OnBeforeStateChange() override;
  // Event 7; the new look's sound when the state rose; pressed stops
  // blinking.
  void OnStateChanged(int oldState) override;
  // Ignored while the UI is restricted, unless blinking or allowed.
  void Press(int button) override;
  // 0 and 1: Unpress.
  void Release(int button) override;
  // Draws a look (text, then image) and returns one past the last order
  // used. x, y, width, height: the image's rectangle, local.
  virtual int DrawLook(const ButtonLook& look, const UIPlacement& parent, int order, float x,
                       float y, float width, float height);

  void SetBlinking(bool on) { m_blinking = on; }
  bool IsBlinking() const { return m_blinking; }
  void AllowWhenRestricted() { m_allowedWhenRestricted = true; }
  bool IsAllowedWhenRestricted() const { return m_allowedWhenRestricted; }
  // The same image for the four states, each keeping its look's image size.
  void SetImage(const char* file);
  // The new bitmap gets the element's size as its image size.
  void SetStateImage(const char* file, int state);
  // The normal look's texture size; false without a bitmap.
  bool GetNormalImageSize(int& width, int& height) const;
  const ButtonLook& GetLook(int index) const { return m_looks[index]; }
  // Every look's text, as it stands (the looks' keys dropped).
  void SetCaption(const char16_t* text);

  // "blinking" for the fifth look, else the state names.
  static int LookFromName(const char16_t* name);

 protected:
  // Sets one look attribute; false (with its line) for a bad value, and
  // handled = false when name is no look attribute. withButtonOnly: the
  // attributes a toggle look lacks (full size, sound).
  bool ProcessLookAttribute(ButtonLook& look, const char16_t* name, const char16_t* value,
                            bool withButtonOnly, bool& handled);
  // Keeps a look's bitmap when file is the one it has.
  void SetLookImage(ButtonLook& look, const char* file);
  // The look's text when it has text and font, else the normal look's.
  int DrawLookText(const ButtonLook& look, UIPlacement& placement, int order) const;
  // The look's text, when it has text and font, in the element's rectangle
  // less the margins; returns the next order.
  int DrawTextOf(const ButtonLook& look, UIPlacement& placement, int order) const;

 private:
  ButtonLook m_looks[kNumLooks];
  bool m_blinking = false;
  bool m_allowedWhenRestricted = false;
};

class UIButton : public UIGeneralButton {
 public:
  static constexpr const char* kClassName = "UIButton";
  const char* GetClassName() const override;
};

class UIToggleButton : public UIGeneralButton {
 public:
  static constexpr const char* kClassName = "UIToggleButton";
  UIToggleButton() = default;
  ~UIToggleButton() override;

  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  bool CheckSubNode(NodePath& path) override;
  const char* GetClassName() const override;
  bool SetDefaults() override;
  int Draw(const UIPlacement& parent, int order) override;
  void HideVisuals() override;
  // Hides the current toggle look and flips the value, then the button's
  // press.
  void Press(int button) override;

  // Hides the image of the look being left.
  void SetValue(bool value);
  bool GetValue() const { return m_value; }
  const ButtonLook& GetToggleLook(bool value) const { return m_toggleLooks[value ? 1 : 0]; }

 private:
  bool m_value = false;
  // The toggle looks have no full-size flag and no sound.
  ButtonLook m_toggleLooks[2];
};

// Registers the element types after the define and the style sheet, in the
// order the layouts' types come: UIBox, UIStaticBitmap, UIStaticText,
// UIStaticVideo, UIButton, UIToggleButton, UISlider, UITextEdit.
void UIRegisterControlTypes();
