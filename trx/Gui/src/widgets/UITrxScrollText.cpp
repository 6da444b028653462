/*
 * Shows a text inside a window and scrolls it with a slider. The layout supplies the three parts
 * through ProcessSubElement, and SetDefaults fails if one is absent. SetText measures how far the
 * text overflows the window, and Draw turns the slider value into a text position from that range.
 */
#include "Gui/widgets/UITrxScrollText.h"

#include "Gui/controls/UISlider.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/controls/UIWindow.h"
#include "Gui/element/UIElementServices.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLWString.h"
#include "baselib/xml/XmlDocument.h"

namespace {

// The part of kind T in container, loaded from node; null when it cannot be
// made or loaded.
template <class T>
T* MakePart(UIContainer& container, const XmlElement* node) {
  T* part = UICreateElement<T>();
  return part != nullptr && container.AddLoadedChild(part, node) ? part : nullptr;
}

}  // namespace

// The text becomes a child of the window, not of this container, so 'textwindow' has to come first
// in the layout. Tags are compared without regard to case, and deeper or unknown ones go to the
// base class.
bool UITrxScrollText::ProcessSubElement(NodePath& path, const XmlElement* node) {
  if (path.GetDepth() != 0) return UIContainer::ProcessSubElement(path, node);
  const char16_t* tag = node->Value().C_Str();
  if (BLWcsICmp(tag, u"textwindow") == 0) {
    m_window = MakePart<UIBox>(*this, node);
    return m_window != nullptr;
  }
  if (BLWcsICmp(tag, u"text") == 0) {
    if (m_window == nullptr) {
      BLGetConsole()->PrintLog(
          "?UITrxScrollText('%s'): 'textwindow' must be defined before 'text'\n", GetId());
      return false;
    }
    m_text = MakePart<UIStaticText>(*m_window, node);
    return m_text != nullptr;
  }
  if (BLWcsICmp(tag, u"slider") == 0) {
    m_slider = MakePart<UISlider>(*this, node);
    return m_slider != nullptr;
  }
  return UIContainer::ProcessSubElement(path, node);
}

const char* UITrxScrollText::GetClassName() const {
  return "UITrxScrollText";
}

bool UITrxScrollText::SetDefaults() {
  const struct {
    const void* part;
    const char* name;
  } kParts[] = {{m_window, "textwindow"}, {m_text, "text"}, {m_slider, "slider"}};
  for (const auto& part : kParts) {
    if (part.part != nullptr) continue;
    BLGetConsole()->PrintLog("UITrxScrollText('%s'): '%s' missing\n", GetId(), part.name);
    return false;
  }
  return UIContainer::SetDefaults();
}

void UITrxScrollText::SetText(const char16_t* text) {
  if (m_window == nullptr || m_text == nullptr || m_slider == nullptr) return;
  m_text->SetText(text);
  m_textHeight = m_text->GetWrappedHeight();
  // The range is the hidden height. A text of 500 in a window of 200 gives 300 and a knob of 0.4;
  // a text of 150 gives -50, a full knob and no scrolling.
  m_range = m_textHeight - m_window->GetHeight();
  m_slider->SetValue(0);
  m_slider->SetKnobFraction(m_range > 0 ? m_window->GetHeight() / m_textHeight : 1.0f);
  m_text->SetPosY(0);
}

// The position is worked out anew on every draw, so slider moves need no event. With a range of
// 300 and a slider at 0.5 the text sits at -150.
int UITrxScrollText::Draw(const UIPlacement& parent, int order) {
  if (m_text != nullptr && m_slider != nullptr && m_window != nullptr && m_range > 0)
    m_text->SetPosY(-(m_range * m_slider->GetValue()));
  return UIContainer::Draw(parent, order);
}

// The part pointers and the range are dropped together with the children, so a later SetText or
// Draw finds null and does nothing with them.
void UITrxScrollText::Clear() {
  m_window = nullptr;
  m_text = nullptr;
  m_slider = nullptr;
  m_range = 0;
  UIContainer::Clear();
}
