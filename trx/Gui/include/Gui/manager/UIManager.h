// UIManager: the top level of the game UI. It owns the root container of
// what is shown, the hovered and focused elements, the keyboard capture and
// the cursor, routes the system mouse and keyboard to the focused element
// each frame, updates and draws the tree, and receives the UI context's
// actions. It answers the element tree's services while it exists. A
// singleton (BLSingleton.h). Main thread only.
//
// An element destroyed while the manager delivers input, an action or an
// event (a handler closing the dialog that owns the sender) is hidden,
// taken out of the tree and forgotten at once, and deleted when the
// outermost delivery returns, so the sender's running operation never
// touches freed memory.
#pragma once

#include <memory>
#include <vector>

#include "Gui/element/UIContainer.h"
#include "Gui/element/UIElementServices.h"
#include "baselib/math/BLColor.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLWString.h"

class ActionContext;
class Bitmap;
class BLTimer;
class UIContext;
class UICursor;
class UISelectable;
class UISensitiveArea;

class UIManager : public BLSingleton, public UIElementServices {
 public:
  // Actions the manager handles itself.
  static constexpr int kActionNextControl = 4000;
  static constexpr int kActionClickControl = 4001;
  static constexpr int kActionPrevControl = 4002;
  // The first screen-mask order of the tree.
  static constexpr int kFirstOrder = -30000;

  // Made on first use; it installs itself as the element services.
  static UIManager* GetInstance();
  static UIManager* Existing();
  static void DestroyInstance();

  // The UI system: registers the element types, makes the UI timer (1000
  // ticks a second), the UI context, the manager and the HUD (hidden),
  // registers the three navigation actions and appends the per-frame
  // callback (timer, Update, HUD) to the update chain. True.
  static bool InitSystem();
  // Takes the callback out, stops the HUD, deletes the context and the timer.
  static void ShutdownSystem();
  static UIContext* GetContext();
  // The per-frame callback; 0.
  static int FrameCallback();

  // Its use: the notifier told event 32 (true), the cursor made by
  // ui_hardwarecursor, started and shown as needed, the current action
  // context remembered and the UI context made current.
  void Init();
  // Nothing when not initialised. Hides every top-level element, the cursor
  // goes, the given context (or the remembered one) is made current, input
  // mode 0, the notifier told event 32 (false).
  void Shutdown(ActionContext* restore);
  bool IsInitialised() const { return m_initialised; }
  // The UI timer's seconds (0 without the timer).
  double GetTime() override;

  UIBase* CreateElement(const char* type, bool quiet) override;
  // Forgets the element as hovered, focused, last page, last clicked and
  // capture element, then deletes it (later while delivering).
  void DestroyElement(UIBase* element) override;
  // Focus cleared; a page hides the other pages (the first one kept as the
  // last page); the element goes to the head of the root.
  void ShowElement(UIElement* element) override;
  // As ShowElement, at the tail of the root.
  void ShowElementBelow(UIElement* element);
  void RemoveElement(UIElement* element) override;
  bool SendEvent(const UIEvent& event) override;
  bool IsRestricted() override { return m_restricted; }

  // Takes the cursor (owned; null: none).
  void SetCursor(std::unique_ptr<UICursor> cursor);
  UICursor* GetCursor() const { return m_cursor.get(); }
  void UpdateCursorVisibility();

  void SetFocus(UISelectable* element);
  void ClearFocus() override;
  void FocusNext();
  void FocusPrevious();
  void Repick();
  void SetRestricted(bool on) { m_restricted = on; }
  void StopAllBlinking();
  // The cursor's position in UI units; (0, 0) without a cursor.
  void GetMousePosition(float& x, float& y) const;
  // Every action while the UI context is current.
  void OnAction(int action, float value);
  void CaptureKeyboard(UIElement* element) override;
  void ReleaseKeyboard(UIElement* element) override;

  // The tooltip's look: font, text colour, text height (UI units), spacing,
  // offset from the mouse (pixels), background picture tinted with the
  // colour (its alpha the background's opacity), margin (UI units). The
  // tooltip fades in from nothing.
  void SetTooltipStyle(const char* font, const BLColor& textColor, float textHeight, float spacing,
                       float offsetX, float offsetY, const char* background,
                       const BLColor& backgroundColor, float margin);
  float GetTooltipFade() const { return m_tipFade; }
  Bitmap* GetTooltipBackground() const { return m_tipBackground; }
  bool IsTooltipWrapped() const { return m_tipWrapped; }
  // The UI timer's seconds of the last frame.
  float GetFrameSeconds() override;
  // The mouse step's last part: the tooltip at the mouse (UI units) fades
  // toward shown or hidden by the frame's seconds over ui_tooltipfadetime.
  void UpdateTooltip(float x, float y, float seconds);

  // Per frame: the mouse (in the foreground, with a mouse), the keyboard
  // (while captured), the tree's update and draw, the cursor.
  void Update();

  UIContainer& GetRoot() { return m_root; }
  const UIPlacement& GetRootPlacement() const { return m_rootPlacement; }
  UISelectable* GetFocused() const { return m_focused; }
  // The hovered sensitive area.
  UIElement* GetHovered() override;
  UIElement* GetLastClicked() const { return m_lastClicked; }
  UIElement* GetLastPage() const { return m_lastPage; }
  bool IsKeyboardCaptured() const { return m_keyboardCaptured; }
  // Whether the root's hover pick claimed the mouse in the last Update.
  bool IsMouseOverInterface() const { return m_mouseOverInterface; }

 private:
  template <class T>
  friend class BLSingletonOf;
  UIManager();
  ~UIManager() override;

  // Counts one delivery; the last one out deletes what was destroyed during
  // them.
  class Delivery {
   public:
    explicit Delivery(UIManager& manager) : m_manager(manager) { ++m_manager.m_deliveries; }
    ~Delivery();
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

   private:
    UIManager& m_manager;
  };

  void Forget(UIBase* element);
  void ShowAt(UIElement* element, bool head);
  void PickFocus(float x, float y);
  void UpdateHover(float x, float y);
  void ProcessMouse();
  void ProcessKeyboard();
  UISelectable* FindFocus(bool next, int from);

  UIPlacement m_rootPlacement;
  UIContainer m_root;
  UISensitiveArea* m_hovered = nullptr;
  UISelectable* m_focused = nullptr;
  UIElement* m_lastPage = nullptr;
  std::unique_ptr<UICursor> m_cursor;
  int m_lastMouseX = -1, m_lastMouseY = -1;
  bool m_lastButtons[3] = {false, false, false};
  bool m_keyboardCaptured = false;
  UIElement* m_captureElement = nullptr;
  UIElement* m_lastClicked = nullptr;
  bool m_initialised = false;
  ActionContext* m_previousContext = nullptr;
  bool m_restricted = false;
  bool m_repick = true;
  bool m_mouseOverInterface = false;
  BLString m_tipFont;
  BLColor m_tipColor{255, 255, 255, 255};
  float m_tipHeight = 16, m_tipSpacing = 0;
  float m_tipOffsetX = 0, m_tipOffsetY = 0;
  Bitmap* m_tipBackground = nullptr;
  float m_tipBackgroundAlpha = 1;
  float m_tipMargin = 0;
  float m_tipFade = 0;
  BLWString m_tipText, m_tipLaidOut;
  bool m_tipWrapped = false;
  float m_tipBoxW = 0, m_tipBoxH = 0;
  int m_deliveries = 0;
  std::vector<UIBase*> m_doomed;
};
