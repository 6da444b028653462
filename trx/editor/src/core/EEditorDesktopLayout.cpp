// "base:/UI/desktop.xml": where the editor's top-level windows were, read
// at the start and written at the end.
#include <strings.h>

#include <algorithm>

#include "baselib/xml/XmlDocument.h"
#include "editor/core/EEditor.h"
#include "xgui/desktop/XDesktop.h"

namespace {

constexpr int kDefaultSize = 64;
// What stays on the screen of a window placed by the file: its top edge
// and this much of its title bar's width.
constexpr float kVisibleTitle = 32.0f;

// The file's whole numbers stay within what a window's float rectangle holds
// exactly and converts back: the largest float below 2^31.
constexpr int kLargestWhole = 2147483520;

// A rectangle's value as the file's whole number, truncated toward zero.
int FileInt(float value) {
  if (value != value) return 0;
  constexpr float kLargest = static_cast<float>(kLargestWhole);
  return static_cast<int>(std::clamp(value, -kLargest, kLargest));
}

int IntAttribute(const XmlElement& element, const char* name, int fallback) {
  int value = 0;
  if (element.Attribute(name, &value) == nullptr) return fallback;
  return std::clamp(value, -kLargestWhole, kLargestWhole);
}

}  // namespace

void EEditor::ReadDesktopLayout() {
  if (XDesktop* desktop = XGetDesktop()) ReadDesktopLayoutFile(*desktop, m_layoutPath.GetText());
}

bool EEditor::WriteDesktopLayout() {
  XDesktop* desktop = XGetDesktop();
  return desktop != nullptr && WriteDesktopLayoutFile(*desktop, m_layoutPath.GetText());
}

bool ReadDesktopLayoutFile(XDesktop& desktop, const char* path) {
  XmlDocument document;
  if (path == nullptr || !document.LoadFile(path)) return false;
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) return false;
  const XRect screen = desktop.GetRect();
  for (const XmlElement* e = root->FirstChildElement("window"); e != nullptr;
       e = e->NextSiblingElement("window")) {
    const char16_t* wideName = e->Attribute("name");
    if (wideName == nullptr) continue;
    const BLString name = XmlString(wideName).ToNarrow();
    if (strcasecmp(name.GetText(), "_XMenuBar_") == 0) continue;
    XControl* window = desktop.FindChildByCaption(name.GetText());
    if (window == nullptr) continue;
    int w = IntAttribute(*e, "w", kDefaultSize);
    int h = IntAttribute(*e, "h", kDefaultSize);
    // A size below 1 counts as missing.
    if (w < 1) w = kDefaultSize;
    if (h < 1) h = kDefaultSize;
    if (!window->IsFixedSize()) window->ResizeTo(static_cast<float>(w), static_cast<float>(h));
    const XRect r = window->GetRect();
    // The title bar stays on the screen, so the window can be fetched back.
    float x = static_cast<float>(IntAttribute(*e, "x", 0));
    float y = static_cast<float>(IntAttribute(*e, "y", 0));
    x = std::min(std::max(x, screen.x + kVisibleTitle - r.w), screen.x + screen.w - kVisibleTitle);
    y = std::min(std::max(y, screen.y), screen.y + screen.h - kVisibleTitle);
    window->MoveTo(x, y);
  }
  return true;
}

bool WriteDesktopLayoutFile(const XDesktop& desktop, const char* path) {
  if (path == nullptr) return false;
  XmlDocument document;
  XmlElement root("desktop");
  for (int i = 0; i < desktop.GetChildCount(); ++i) {
    const XControl* child = desktop.GetChild(i);
    if (child == nullptr || child->GetCaption().Length() == 0) continue;
    const XRect r = child->GetRect();
    XmlElement window("window");
    window.SetAttribute("name", child->GetCaption().GetText());
    window.SetAttribute("x", FileInt(r.x));
    window.SetAttribute("y", FileInt(r.y));
    window.SetAttribute("w", FileInt(r.w));
    window.SetAttribute("h", FileInt(r.h));
    root.InsertEndChild(window);
  }
  document.InsertEndChild(root);
  return document.SaveFile(path);
}
