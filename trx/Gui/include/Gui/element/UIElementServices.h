// UIElementServices: what the element tree asks of the UI manager. The
// manager installs itself; until then (and in tests that install nothing)
// the default creates through the class registry, deletes, and shows
// nothing.
#pragma once

class UIBase;
class UIElement;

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

  // The installed services, or the default ones.
  static UIElementServices* Get();
  // Null puts the default back.
  static void Set(UIElementServices* services);
};
