/*
 * Loads pages and dialogs from XML layout files, shows them and clears them again. The version
 * attribute must be present before parsing starts; its value is compared when it comes up among
 * the attributes. Open goes on only when the layout has loaded, and Close hides the window before
 * it clears the contents. The modal dialog adds a background and ends hit tests, hover and focus
 * searches at itself, so they don't reach what lies behind.
 */
#include "Gui/controls/UIWindow.h"

#include "Gui/controls/UISensitiveArea.h"
#include "Gui/element/UIElementServices.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLWString.h"
#include "baselib/xml/XmlDocument.h"
#include "gfx/draw/Bitmap.h"

namespace {

// The version rule of page and dialog files.
constexpr int kLayoutVersion = 1;

// Tests presence up front, because CheckVersion runs only for attributes that exist: a file
// without a version would otherwise load with no complaint.
bool HasVersion(const UIBase& window, const XmlElement* element) {
  if (element->Attribute("version") != nullptr) return true;
  BLGetConsole()->PrintLog("?%s '%s': Version undefined\n", window.GetClassName(), window.GetId());
  return false;
}

// handled: whether the attribute was "version" at depth 0; the result is
// whether it holds the version this code reads.
bool CheckVersion(const UIBase& window, const NodePath& path, const char16_t* name,
                  const char16_t* value, bool& handled) {
  // Depth 0 is the window's own element. A version attribute on a nested node stays unhandled and
  // goes on to the base class.
  handled = path.GetDepth() == 0 && BLWcsICmp(name, u"version") == 0;
  if (!handled) return true;
  int version = UIBase::ParseInt(value);
  if (version == kLayoutVersion) return true;
  BLGetConsole()->PrintLog("?%s '%s': Invalid version %d\n", window.GetClassName(), window.GetId(),
                           version);
  return false;
}

// Reads the file and loads its first element, which must be rootName, into
// window.
bool LoadLayoutFile(UIBase& window, const char* path, const char16_t* rootName) {
  XmlDocument document;
  if (!document.LoadFile(path)) {
    BLGetConsole()->PrintLog("?UIPage: Could not load '%s'\n", path);
    return false;
  }
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) {
    BLGetConsole()->PrintLog("?UIPage(%s): missing child element\n", path);
    return false;
  }
  if (BLWcsICmp(root->Value().C_Str(), rootName) != 0) {
    BLGetConsole()->PrintLog("?UIPage(%s): First XML element is not '%S'\n", path, rootName);
    return false;
  }
  return window.Load(root);
}

}  // namespace

const char* UIBox::GetClassName() const {
  return "UIBox";
}

const char* UIWindow::GetClassName() const {
  return "UIWindow";
}

void UIWindow::SetClientSize(float width, float height) {
  SetSize(width, height);
}

bool UIDialog::ParseWithId(const XmlElement* element) {
  return HasVersion(*this, element) && UIWindow::ParseWithId(element);
}

bool UIDialog::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  bool handled = false;
  bool ok = CheckVersion(*this, path, name, value, handled);
  return handled ? ok : UIWindow::ProcessAttribute(path, name, value);
}

const char* UIDialog::GetClassName() const {
  return "UIDialog";
}

void UIDialog::Open() {
  if (!LoadLayout()) return;
  Show();
  UIElementServices* services = UIElementServices::Get();
  // Sent after Show, so receivers find the dialog loaded; a failed layout returns above and sends
  // nothing.
  services->SendEvent(UIEvent(4, this));
  services->ClearFocus();
}

void UIDialog::Close() {
  Hide();
  // Goes out before Clear, while the dialog still has its contents for receivers to look at.
  UIElementServices::Get()->SendEvent(UIEvent(5, this));
  Clear();
}

bool UIDialog::LoadFile(const char* path) {
  return LoadLayoutFile(*this, path, u"dialog");
}

const char* UINonModalDialog::GetClassName() const {
  return "UINonModalDialog";
}

bool UIPage::ParseWithId(const XmlElement* element) {
  return HasVersion(*this, element) && UIWindow::ParseWithId(element);
}

bool UIPage::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  bool handled = false;
  bool ok = CheckVersion(*this, path, name, value, handled);
  return handled ? ok : UIWindow::ProcessAttribute(path, name, value);
}

const char* UIPage::GetClassName() const {
  return "UIPage";
}
bool UIPage::IsPage() const {
  return true;
}
UIPage* UIPage::AsPage() {
  return this;
}
const UIPage* UIPage::AsPage() const {
  return this;
}

void UIPage::Open() {
  if (!LoadLayout()) return;
  Show();
  UIElementServices::Get()->ClearFocus();
}

void UIPage::Close() {
  Hide();
  Clear();
}

bool UIPage::LoadFile(const char* path) {
  return LoadLayoutFile(*this, path, u"page");
}

UIModalDialog::~UIModalDialog() {
  ReleaseBackground();
}

bool UIModalDialog::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  if (path.GetDepth() == 0 && BLWcsICmp(name, u"bgimage") == 0) {
    BLString file = BLWString(value).ToNarrow();
    // Given up before the new file is tried, so after a failed load the member is null.
    ReleaseBackground();
    m_background = BitmapManager::GetInstance()->GetBitmap(file, Bitmap::kKindPlain, 2);
    if (m_background == nullptr) {
      BLGetConsole()->PrintLog("?UIDialog: Could not create background image '%s'\n", file);
      return false;
    }
    m_background->AddRef();
    m_background->SetWrapping(false, false);
    // One copy of the picture covers the whole UI space.
    m_background->SetImageSize(1024, 768);
    return true;
  }
  if (path.GetDepth() == 0 && BLWcsICmp(name, u"bgcolor") == 0) {
    m_backgroundColor.SetFromString(value);
    return true;
  }
  return UIDialog::ProcessAttribute(path, name, value);
}

const char* UIModalDialog::GetClassName() const {
  return "UIModalDialog";
}

void UIModalDialog::ReleaseBackground() {
  if (m_background == nullptr) return;
  Bitmap* old = m_background;
  m_background = nullptr;
  // Release gives up just this reference, so hide first: a bitmap with another holder could live
  // on and stay on screen.
  old->SetVis(false);
  old->Release();
}

void UIModalDialog::Clear() {
  ReleaseBackground();
  UIDialog::Clear();
}

int UIModalDialog::Draw(const UIPlacement& parent, int order) {
  if (IsSleeping()) return order;
  // Contents take their order numbers first and the background the next one, which puts it behind
  // them: if they use 10 to 14, it gets 15 and 16 is returned.
  order = UIDialog::Draw(parent, order);
  if (m_background != nullptr) {
    m_background->SetOrder(order);
    // Uses the parent's placement, not the dialog's, so the picture isn't limited to the window.
    UIPlacement screen = parent;
    screen.DrawMask(m_background, 0, 0, 1024, 768, m_backgroundColor, false);
    ++order;
  }
  return order;
}

void UIModalDialog::HideVisuals() {
  // The background is no child element, so the base class wouldn't hide it.
  if (m_background != nullptr) m_background->SetVis(false);
  UIDialog::HideVisuals();
}

// Claims each point, inside the window or not, so a container testing its children stops here. The
// element hit, or null, is in out; without out the answer is known and the base isn't asked.
bool UIModalDialog::HitTest(float x, float y, const UIPlacement& parent, UIElement** out) {
  UIElement* hit = nullptr;
  if (out != nullptr && !UIDialog::HitTest(x, y, parent, &hit)) hit = nullptr;
  if (out != nullptr) *out = hit;
  return true;
}

bool UIModalDialog::PickHover(float x, float y, const UIPlacement& parent, bool blocked,
                              UIElement** out) {
  UIElement* found = nullptr;
  // The blocker stands in when nothing inside is found. A container ends its hover search at a
  // non-null element, so elements behind the dialog aren't reached.
  if (!UIDialog::PickHover(x, y, parent, blocked, &found) || found == nullptr)
    found = UISensitiveArea::GetBlocker();
  if (out != nullptr) *out = found;
  return true;
}

// Returning 1 ends the search in the container above, candidate or not, which keeps focus stepping
// inside the dialog.
int UIModalDialog::FindNextFocus(int order, int& bestOrder, UIElement*& best) {
  UIDialog::FindNextFocus(order, bestOrder, best);
  return 1;
}

int UIModalDialog::FindPrevFocus(int order, int& bestOrder, UIElement*& best) {
  UIDialog::FindPrevFocus(order, bestOrder, best);
  return 1;
}
