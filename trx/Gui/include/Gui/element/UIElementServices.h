// UIElementServices: what the element tree asks of the UI manager. The
// manager installs itself; until then (and in tests that install nothing)
// the default creates through the class registry, deletes, and shows
// nothing.
#pragma once

class UIBase;
class UIElement;
class UIEvent;

class UIElementServices {
 public:
  virtual ~UIElementServices() = default;

  // A new element of the registered type name ("UIButton"), owned by the
  // caller, or null: "?UIManager::CreateElement(): Could not create '%s'"
  // unless quiet.
  virtual UIBase* CreateElement(const char* type, bool quiet);
  // Forgets every reference to element, then deletes it. Null is ignored.
  virtual void DestroyElement(UIBase* element);
  // Shows element at the top level; takes it from there.
  virtual void ShowElement(UIElement* element);
  virtual void RemoveElement(UIElement* element);
  // No element keeps the focus. Nothing here.
  virtual void ClearFocus();
  // Every key and character goes to element until it releases the keyboard
  // (a release by another element changes nothing). Nothing here.
  virtual void CaptureKeyboard(UIElement* element);
  virtual void ReleaseKeyboard(UIElement* element);
  // The element under the mouse, or null. Null here.
  virtual UIElement* GetHovered();
  // Delivers event to the tree from its root until a handler accepts it;
  // whether one did. False here.
  virtual bool SendEvent(const UIEvent& event);
  // Whether the UI takes input only from blinking or allowed buttons (a
  // tutorial step). False here.
  virtual bool IsRestricted();
  // The UI timer's time in seconds. 0 here.
  virtual double GetTime();
  // The UI timer's seconds of the last frame. 0 here.
  virtual float GetFrameSeconds();

  // The installed services, or the default ones.
  static UIElementServices* Get();
  // Null puts the default back.
  static void Set(UIElementServices* services);
};

// A new element of the type registered as T::kClassName, owned by the
// caller; null (with the services' line) when none of that kind is made.
template <class T>
T* UICreateElement() {
  UIElementServices* services = UIElementServices::Get();
  UIBase* created = services->CreateElement(T::kClassName, false);
  T* element = dynamic_cast<T*>(created);
  if (element == nullptr) services->DestroyElement(created);
  return element;
}
