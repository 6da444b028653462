// UICursor: the one mouse cursor of the UI manager. The hardware cursor is
// the desktop's, shown by giving the system mouse back (shared mode); the
// software cursor is a screen mask the UI moves itself from the system
// mouse's scaled movement while the mouse stays exclusive. Positions are
// screen pixels of the client area.
#pragma once

#include "baselib/text/BLString.h"

class Bitmap;

class UICursor {
 public:
  // Make the cursor visible or invisible; what they answer becomes (or, for
  // DoHide, clears) the visible flag.
  virtual bool DoShow() = 0;
  virtual bool DoHide() = 0;
  virtual ~UICursor();
  // visible = DoShow(); true.
  virtual bool Init();
  virtual void Shutdown();
  virtual void GetPosition(int& x, int& y) = 0;
  // Per frame, last in the UI manager's update.
  virtual void Update();
  // false here.
  virtual bool SetImage(const char* file, int hotSpotX, int hotSpotY);
  virtual void Freeze();
  virtual void Unfreeze();

  // When not visible: visible = DoShow(). When visible: visible = !DoHide().
  void Show();
  void Hide();
  bool IsVisible() const { return m_visible; }

 protected:
  bool m_visible = false;
};

class UIHardwareCursor : public UICursor {
 public:
  // False without a system mouse; else the mouse is shared and the desktop
  // cursor shown.
  bool DoShow() override;
  // With a system mouse: exclusive again, the desktop cursor hidden.
  bool DoHide() override;
  void GetPosition(int& x, int& y) override;
};

class UISoftwareCursor : public UICursor {
 public:
  static constexpr const char* kDefaultImage = "base:UI/Game/cursor/cursor_default01.dds";
  // Over every UI mask and the tooltip.
  static constexpr int kOrder = -39999;

  UISoftwareCursor() = default;
  ~UISoftwareCursor() override;

  bool DoShow() override;
  bool DoHide() override;
  // At the screen's centre, the mask made when it can be, then shown.
  bool Init() override;
  // Gives the mask back.
  void Shutdown() override;
  void GetPosition(int& x, int& y) override;
  // Nothing while frozen, without a system mouse or a mask, or invisible;
  // else moved by the mouse's scaled movement, kept on the screen.
  void Update() override;
  // False (nothing changes) for the file it shows already; else the new
  // image and hot spot, the mask made again.
  bool SetImage(const char* file, int hotSpotX, int hotSpotY) override;
  void Freeze() override { m_frozen = true; }
  void Unfreeze() override { m_frozen = false; }
  // The mask follows at the next Update.
  void SetPosition(int x, int y) { m_x = x, m_y = y; }

  Bitmap* GetMask() const { return m_mask; }
  bool IsFrozen() const { return m_frozen; }

 private:
  // The mask, made once the engine has a video mode; a missing image is
  // reported once and not tried again until SetImage.
  Bitmap* EnsureMask();
  void ReleaseMask();

  int m_x = 0, m_y = 0;
  BLString m_file{kDefaultImage};
  Bitmap* m_mask = nullptr;
  bool m_created = false;
  int m_hotSpotX = 0, m_hotSpotY = 0;
  bool m_frozen = false;
};
