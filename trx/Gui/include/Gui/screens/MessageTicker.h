// MessageTicker: the strip of the in-game screen through which short
// messages (hints, reports) run from right to left, separated by
// "   +++   ". Its box slides down into view when the first message arrives
// and up again once the last one has left. Times are the Game controller's
// timer (UIGameServices::GameGetTime); widths are UI units measured with the
// running text's font, text height and character spacing.
//
// States: 4 hidden (asleep) -> 2 a message arrived -> 3 opening (waits while
// a cutscene runs) -> 5 shown and running -> 1 the last message left -> 0
// closing -> 4. One ticker exists while the in-game interface does; the GUI
// manager makes and opens it. Its state goes into save games (SaveState,
// LoadState). Main thread only.
#pragma once

#include <list>

#include "Gui/controls/UIWindow.h"
#include "baselib/text/BLWString.h"

class ESerializer;
class UIStaticText;

struct TickerMessage {
  BLWString text;
  // UI units.
  float width = 0;
  // Already appended to the running text.
  bool shown = false;
  // The rest of a message that was split.
  bool continuation = false;
  int id = 0;
};

class MessageTicker : public UIDialog {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/MessageTicker/message.xml";
  static constexpr const char16_t* kSeparator = u"   +++   ";
  // Limits of a saved record: messages, and 16-bit units of one text.
  static constexpr unsigned kMaxSavedMessages = 256;
  static constexpr int kMaxSavedTextLength = 4096;

  MessageTicker();
  ~MessageTicker() override;

  // The ticker made last that still lives; null when there is none.
  static MessageTicker* Get();

  // The file and its four elements ("messagetext", "messagebackground",
  // "textarea", "message"); false when one is missing. The box goes up by
  // its height, the state becomes 4, the running text is reset and set to
  // one line.
  bool LoadLayout() override;
  // The children, then the scroll step while running, then the slide.
  void Update() override;
  // Forgets the four elements, then the dialog's Clear.
  void Clear() override;
  // Paused set, then the element's Sleep; WakeUp clears both.
  void Sleep() override;
  void WakeUp() override;

  // -1 for an empty text, else the new message's id.
  int AddMessage(const BLWString& text);
  // The localised text of the key (the key itself without an entry); -1
  // for an empty key.
  int AddMessageKey(const char* key);
  int AddMessageKey(const char16_t* key);
  bool IsMessageShown(int id) const;
  // Only a message not yet shown is removed.
  bool RemoveMessage(int id);
  // Every message gone, the running text emptied and reset, the box up,
  // state 4.
  void ClearMessages();

  // The record of save games. LoadState clears first; a damaged record
  // (a short read, more than kMaxSavedMessages messages, a text longer than
  // kMaxSavedTextLength, a state the ticker does not know) fails and leaves
  // the ticker cleared.
  bool SaveState(ESerializer& serializer) const;
  bool LoadState(ESerializer& serializer);

  int GetState() const { return m_state; }
  bool IsPaused() const { return m_paused; }
  bool IsRunning() const { return m_running; }
  float GetSpeed() const { return m_speed; }
  float GetBoxOffset() const { return m_boxOffset; }
  const std::list<TickerMessage>& GetMessages() const { return m_messages; }
  UIStaticText* GetRunningText() const { return m_text; }
  UIElement* GetBox() const { return m_box; }
  // The program-wide counter the ids come from.
  static int GetMessageCounter();

  // The width of text in the running text's style; 0 without the layout.
  float MeasureText(const BLWString& text) const;

 private:
  void ResetRunningText();
  void ScrollStep(double now);
  // One step of a slide towards hidden (-1) or shown (+1); false while the
  // step is still below one unit.
  bool SlideStep(double now, int direction);
  // Cuts m so that it fits width: the tail as a new continuation record
  // (returned), or nothing.
  bool Split(TickerMessage& m, float width, TickerMessage& tail);
  float ResetX() const;
  float BoxHeight() const;

  bool m_paused = false;
  UIElement* m_box = nullptr;
  UIElement* m_background = nullptr;
  UIElement* m_textArea = nullptr;
  UIStaticText* m_text = nullptr;
  std::list<TickerMessage> m_messages;
  bool m_running = false;
  float m_speed = 40.0f;
  double m_textTime = 0;
  float m_textStartX = 0;
  int m_state = 4;
  float m_slideTime = 1.0f;
  float m_boxOffset = 0;
  double m_slideClock = 0;
};
