/*
 * Shows queued messages as one line of text that scrolls left through a box sliding in and out at
 * the top. AddMessage queues a message and starts the slide, Update drives the state machine, and
 * ScrollStep joins waiting messages to the running text and drops those that have left. m_state is
 * 4 while hidden, 2 while waiting for a cutscene to end, 3 sliding in, 5 scrolling, 1 about to
 * slide out and 0 sliding out. Shown messages always form the front of the queue, and their texts
 * in order make up the running text.
 */
#include "Gui/screens/MessageTicker.h"

#include <cmath>
#include <iterator>

#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/element/UIPlacement.h"
#include "Gui/services/UIGameServices.h"
#include "baselib/xml/StringTableManager.h"
#include "gfx/text/TextManager.h"
#include "world/serializer/ESerializer.h"

namespace {

// Shared by all tickers and not reset by ClearMessages, so an id held from before a clear does not
// match a newer message.
int g_tickerMessageCounter = 0;
MessageTicker* g_currentTicker = nullptr;

// A stall longer than this (timer seconds) does not move the text: the
// clock is taken up again.
constexpr double kTickerMaxStallSeconds = 2.0;
// Room that must stay after a fed message, in UI units.
constexpr float kTickerFeedMargin = 50.0f;
constexpr const char16_t* kTickerFillerPiece = u"  ";

bool StartsWithFiller(const BLWString& text) {
  return text.Length() >= 2 && text[0] == u' ' && text[1] == u' ';
}

double TickerNow() {
  return UIGameServices::Get()->GameGetTime();
}

}  // namespace

MessageTicker::MessageTicker() {
  g_currentTicker = this;
}

MessageTicker::~MessageTicker() {
  // Only the current ticker clears the pointer. If a newer one was built before this one is
  // deleted, the newer one stays reachable.
  if (g_currentTicker == this) g_currentTicker = nullptr;
  m_messages.clear();
}

MessageTicker* MessageTicker::Get() {
  return g_currentTicker;
}

int MessageTicker::GetMessageCounter() {
  return g_tickerMessageCounter;
}

bool MessageTicker::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_text = FindElement<UIStaticText>(*this, "messagetext");
  m_background = FindElement<UIElement>(*this, "messagebackground");
  m_textArea = FindElement<UIElement>(*this, "textarea");
  m_box = FindElement<UIElement>(*this, "message");
  if (m_text == nullptr || m_background == nullptr || m_textArea == nullptr || m_box == nullptr) {
    // All four or none: after a failure no pointer remains to a part of an incomplete layout.
    m_text = nullptr, m_background = nullptr, m_textArea = nullptr, m_box = nullptr;
    return false;
  }
  // One box height above the top edge, just out of sight. An offset of 0 is fully slid in.
  m_boxOffset = -BoxHeight();
  m_box->SetPosY(m_boxOffset);
  m_state = 4;
  // Must be read before ResetRunningText moves the text, or the layout's own start position would
  // be lost.
  m_textStartX = m_text->GetPlacement().GetPivotX();
  ResetRunningText();
  m_text->SetSingleLine(true);
  return true;
}

void MessageTicker::Clear() {
  m_text = nullptr;
  m_background = nullptr;
  m_textArea = nullptr;
  m_box = nullptr;
  UIDialog::Clear();
}

void MessageTicker::Sleep() {
  // Read by ScrollStep, which holds the text still while the flag is set.
  m_paused = true;
  UIDialog::Sleep();
}

void MessageTicker::WakeUp() {
  m_paused = false;
  UIDialog::WakeUp();
}

float MessageTicker::BoxHeight() const {
  return m_box != nullptr ? m_box->GetHeight() : 0.0f;
}

float MessageTicker::ResetX() const {
  // Puts the start of the text at the right edge of the visible area. With an area 400 wide and a
  // start position of 5 this is 405.
  return (m_textArea != nullptr ? m_textArea->GetWidth() : 0.0f) + m_textStartX;
}

void MessageTicker::ResetRunningText() {
  m_running = false;
  // Zero is fine as a placeholder, because Update sets the time again before it turns scrolling
  // on.
  m_textTime = 0;
  if (m_text != nullptr) m_text->SetPosX(ResetX());
}

float MessageTicker::MeasureText(const BLWString& text) const {
  if (m_text == nullptr || text.Length() == 0) return 0.0f;
  TextManager* manager = TextManager::GetInstance();
  // Changes the shared text manager's font, height and spacing and does not put them back. Height
  // goes in as screen pixels and the width is converted back to UI units.
  manager->SetFont(m_text->GetFont());
  manager->SetTextPixelHeight(UIToScreenY(m_text->GetTextHeight()));
  manager->SetCharSpacing(m_text->GetCharSpacing());
  return UIFromScreenX(manager->GetTextWidth(text.GetText()));
}

int MessageTicker::AddMessage(const BLWString& text) {
  if (text.Length() == 0) return -1;
  TickerMessage message;
  message.text = text;
  message.id = g_tickerMessageCounter++;
  message.width = MeasureText(text);
  m_messages.push_back(message);
  // Only the first message in an empty queue starts the box. From hidden it goes through state 2,
  // which waits for cutscenes; otherwise the box is still out or on its way, and state 3 brings it
  // back from where it is.
  if (m_messages.size() == 1) m_state = m_state == 4 ? 2 : 3;
  return message.id;
}

int MessageTicker::AddMessageKey(const char16_t* key) {
  if (key == nullptr || key[0] == 0) return -1;
  return AddMessage(StringTableManager::GetInstance().GetString(key));
}

int MessageTicker::AddMessageKey(const char* key) {
  if (key == nullptr || key[0] == 0) return -1;
  BLString narrow(key);
  return AddMessageKey(narrow.ToWide());
}

bool MessageTicker::IsMessageShown(int id) const {
  if (id < 0 || id > g_tickerMessageCounter) return false;
  for (const TickerMessage& message : m_messages)
    if (message.id == id) return message.shown;
  return false;
}

bool MessageTicker::RemoveMessage(int id) {
  for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
    if (it->id != id) continue;
    // The text is already part of the running line, and ScrollStep later cuts exactly this
    // message's length off it, so it can no longer be taken out.
    if (it->shown) return false;
    m_messages.erase(it);
    return true;
  }
  return false;
}

void MessageTicker::ClearMessages() {
  m_messages.clear();
  if (m_text != nullptr) m_text->SetText(u"");
  ResetRunningText();
  if (m_box != nullptr) {
    m_boxOffset = -BoxHeight();
    m_box->SetPosY(m_boxOffset);
  }
  m_state = 4;
}

bool MessageTicker::SlideStep(double now, int direction) {
  const float height = BoxHeight();
  const float step = static_cast<float>(height / m_slideTime * (now - m_slideClock));
  // Less than one unit is not moved, and the clock stays put so that the time adds up. With height
  // 40 and slide time 2, 0.03 s gives 0.6 and waits, and 0.06 s gives 1.2 and moves. The negated
  // test also rejects NaN.
  if (!(step >= 1.0f)) return false;
  m_slideClock = now;
  if (direction < 0) {
    if (m_boxOffset > -height && m_boxOffset <= 0)
      m_boxOffset = std::fmax(m_boxOffset - step, -height);
  } else if (m_boxOffset <= 0) {
    m_boxOffset = std::fmin(m_boxOffset + step, 0.0f);
  }
  if (m_box != nullptr) m_box->SetPosY(m_boxOffset);
  return true;
}

void MessageTicker::Update() {
  UIDialog::Update();
  const double now = TickerNow();
  // Runs before the switch, so the state 1 it sets for an empty queue is handled in the same
  // frame.
  if (m_running) ScrollStep(now);
  switch (m_state) {
    case 0:
      if (SlideStep(now, -1) && m_boxOffset <= -BoxHeight()) {
        Sleep();
        m_state = 4;
      }
      break;
    case 1:
      m_state = 0;
      // Starts the slide's clock afresh; otherwise the first step would cover all the time since
      // the slide-in and the box would jump away.
      m_slideClock = now;
      break;
    case 2:
      if (UIGameServices::Get()->EMissionIsCutsceneRunning()) break;
      WakeUp();
      m_state = 3;
      m_slideClock = now;
      break;
    case 3:
      if (SlideStep(now, +1) && m_boxOffset >= 0) {
        m_state = 5;
        m_running = true;
        // Scrolling time starts when the box has arrived, so the text does not move for the time
        // spent sliding.
        m_textTime = now;
      }
      break;
    default:
      break;
  }
}

// Cuts m to the part that fits into width and puts the rest in tail. On false both are unchanged,
// which includes the case that m already fits.
bool MessageTicker::Split(TickerMessage& m, float width, TickerMessage& tail) {
  const int length = m.text.Length();
  if (length == 0 || width <= 0 || !(width / m.width <= 1.0f)) return false;
  // First guess in proportion to the width: 300 of 400 units with 40 characters gives 30. Since
  // letters differ in width, the loop then drops characters until the measured head fits.
  int k = static_cast<int>(width / m.width * static_cast<float>(length));
  if (k <= 0) return false;
  float headWidth = MeasureText(m.text.Left(k));
  while (k > 0 && headWidth > width) {
    --k;
    headWidth = MeasureText(m.text.Left(k));
  }
  if (k <= 0) return false;
  tail = TickerMessage();
  tail.text = m.text.Mid(k, length - k);
  tail.continuation = true;
  // The rest gets its own id, so the caller's id follows the head only.
  tail.id = g_tickerMessageCounter++;
  tail.width = MeasureText(tail.text);
  m.text = m.text.Left(k);
  m.width = headWidth;
  return true;
}

void MessageTicker::ScrollStep(double now) {
  if (m_paused) {
    // Keeps the clock current during a pause, so the text does not jump when it resumes.
    m_textTime = now;
    return;
  }
  if (m_messages.empty()) {
    ResetRunningText();
    m_state = 1;
    return;
  }
  if (m_text == nullptr || m_textArea == nullptr) return;
  float x = m_text->GetPlacement().GetPivotX();
  const float areaWidth = m_textArea->GetWidth();
  const float textWidth = m_text->GetWidth();

  // The first message has left the strip.
  TickerMessage& first = m_messages.front();
  // The left side is how far the text has scrolled past its start. With start 5, x at -210 and a
  // width of 200, 215 exceeds 200: the message is cut off and x becomes -10, so the rest stays
  // where it was on screen.
  if (m_textStartX - x > first.width) {
    const BLWString& running = m_text->GetText();
    // Cutting by length works only if the message's text matches what it added to the running
    // line. That is why fillers and separators are also stored in the message itself.
    const int firstLength = first.text.Length();
    if (running.Length() <= firstLength) {
      m_text->SetText(u"");
      x = ResetX();
    } else {
      m_text->SetText(running.Mid(firstLength, running.Length() - firstLength).GetText());
      x += first.width;
    }
    m_messages.pop_front();
  }

  // The shown messages at the front, and the first one not shown.
  float shownWidth = 0;
  auto last = m_messages.end();
  auto next = m_messages.begin();
  for (; next != m_messages.end() && next->shown; ++next) {
    shownWidth += next->width;
    last = next;
  }
  if (next != m_messages.end()) {
    if (last != m_messages.end()) {
      // Right end of the running text, measured from the left of the visible area.
      float end = shownWidth + x - m_textStartX;
      // The gap up to the strip's right edge, filled with blanks.
      if (end < areaWidth) {
        // Whole pieces are added until the gap is closed, so the filler may overshoot: a gap of 25
        // with pieces of 10 takes three, 30 wide.
        const float pieceWidth = MeasureText(kTickerFillerPiece);
        BLWString filler;
        float fillerWidth = 0;
        // A font without a blank's width would never fill the gap.
        for (float gap = areaWidth - end; pieceWidth > 0 && gap > 0; gap -= pieceWidth) {
          filler += kTickerFillerPiece;
          fillerWidth += pieceWidth;
        }
        if (fillerWidth > 0) {
          if (shownWidth + fillerWidth <= textWidth) {
            last->text += filler;
            last->width += fillerWidth;
            BLWString running = m_text->GetText();
            running += filler;
            m_text->SetText(running.GetText());
            shownWidth += fillerWidth;
            end += fillerWidth;
          } else if (!StartsWithFiller(next->text)) {
            // Once: the message waits here frame after frame, and its text
            // would grow by a filler each time.
            next->text.Insert(filler, 0);
            next->width += fillerWidth;
          }
        }
      }
      // Feeding the next message once the last one entered the strip.
      if (end - last->width < areaWidth && end <= areaWidth + 4 * m_speed) {
        // Space left in the text element, which counts shown messages even beyond the visible
        // area. With 300 left, a message 200 wide goes in whole, as 100 exceeds the margin, while
        // one 400 wide is split. With little room left it waits until the front message is
        // dropped.
        const float room = textWidth - shownWidth;
        if (room - next->width > kTickerFeedMargin) {
          next->shown = true;
          if (!next->continuation) {
            // The separator becomes part of the message, and the width is measured again to
            // include it. The rest of a split message gets none, since it continues the text
            // before it.
            BLWString text(kSeparator);
            text += next->text;
            next->text = text;
            next->width = MeasureText(next->text);
          }
          BLWString running = m_text->GetText();
          running += next->text;
          m_text->SetText(running.GetText());
        } else if (room > 4 * m_speed) {
          TickerMessage tail;
          const bool split = Split(*next, room, tail);
          next->shown = true;
          BLWString running = m_text->GetText();
          running += next->text;
          m_text->SetText(running.GetText());
          // Placed directly behind its head and not yet shown, so the text keeps its order and the
          // shown messages stay in front.
          if (split) m_messages.insert(std::next(next), tail);
        }
      }
    } else {
      // The strip is empty: the first message enters without separator.
      TickerMessage tail;
      const bool split = next->width > textWidth && Split(*next, textWidth, tail);
      next->shown = true;
      BLWString running = m_text->GetText();
      running += next->text;
      m_text->SetText(running.GetText());
      if (split) m_messages.insert(std::next(next), tail);
    }
  }

  // Movement.
  if (now - m_textTime > kTickerMaxStallSeconds) m_textTime = now;
  // Speed is in units per timer second: at speed 50, a frame of 0.02 s moves the text by 1.
  x -= static_cast<float>((now - m_textTime) * m_speed);
  m_textTime = now;
  m_text->SetPosX(x);
}

// The order and types of the writes must match the reads in LoadState. The text and box blocks
// each follow a flag byte, because they exist only with a loaded layout.
bool MessageTicker::SaveState(ESerializer& serializer) const {
  serializer.WriteUChar(m_paused ? 1 : 0);
  serializer.WriteInt(g_tickerMessageCounter);
  serializer.WriteUChar(m_running ? 1 : 0);
  serializer.WriteFloat(m_speed);
  serializer.WriteFloat(m_textStartX);
  serializer.WriteInt(m_state);
  serializer.WriteFloat(m_slideTime);
  serializer.WriteFloat(m_boxOffset);
  serializer.WriteFloat(static_cast<float>(m_slideClock));
  serializer.WriteUInt(static_cast<uint32_t>(m_messages.size()));
  for (const TickerMessage& message : m_messages) {
    serializer.WriteUChar(message.shown ? 1 : 0);
    serializer.WriteBLWString(message.text);
    serializer.WriteInt(message.id);
    serializer.WriteUChar(message.continuation ? 1 : 0);
    serializer.WriteFloat(message.width);
  }
  serializer.WriteUChar(m_text != nullptr ? 1 : 0);
  if (m_text != nullptr) {
    serializer.WriteFloat(m_text->GetPlacement().GetPivotX());
    serializer.WriteFloat(m_text->GetPlacement().GetPivotY());
    serializer.WriteBLWString(m_text->GetText());
  }
  serializer.WriteUChar(m_box != nullptr ? 1 : 0);
  if (m_box != nullptr) {
    serializer.WriteFloat(m_box->GetPlacement().GetPivotX());
    serializer.WriteFloat(m_box->GetPlacement().GetPivotY());
  }
  return !serializer.Failed();
}

// Reads everything into locals and takes it over only after the last check, so a bad record leaves
// an empty, hidden ticker and not a half-loaded one.
bool MessageTicker::LoadState(ESerializer& serializer) {
  ClearMessages();
  // The smallest message record: shown, the text's length, id,
  // continuation, width.
  constexpr int kMinMessageBytes = 1 + 4 + 4 + 1 + 4;
  auto fail = [this] {
    ClearMessages();
    return false;
  };
  uint8_t paused = 0, running = 0;
  int32_t counter = 0, state = 0;
  float speed = 0, startX = 0, slideTime = 0, offset = 0, slideClock = 0;
  uint32_t count = 0;
  serializer.ReadUChar(&paused);
  serializer.ReadInt(&counter);
  serializer.ReadUChar(&running);
  serializer.ReadFloat(&speed);
  serializer.ReadFloat(&startX);
  serializer.ReadInt(&state);
  serializer.ReadFloat(&slideTime);
  serializer.ReadFloat(&offset);
  serializer.ReadFloat(&slideClock);
  serializer.ReadUInt(&count);
  // The state must be one that Update knows. The count is checked against the bytes left before
  // the loop: 10 messages need at least 140 bytes at 14 each. The 64-bit product keeps a huge
  // count from overflowing.
  if (serializer.Failed() || counter < 0 || state < 0 || state > 5 || count > kMaxSavedMessages ||
      static_cast<int64_t>(count) * kMinMessageBytes > serializer.GetBytesLeft())
    return fail();
  std::list<TickerMessage> messages;
  for (uint32_t i = 0; i < count; ++i) {
    TickerMessage message;
    uint8_t shown = 0, continuation = 0;
    serializer.ReadUChar(&shown);
    serializer.ReadBLWString(&message.text);
    serializer.ReadInt(&message.id);
    serializer.ReadUChar(&continuation);
    serializer.ReadFloat(&message.width);
    if (serializer.Failed() || message.text.Length() > kMaxSavedTextLength) return fail();
    message.shown = shown != 0;
    message.continuation = continuation != 0;
    messages.push_back(message);
  }
  uint8_t hasText = 0, hasBox = 0;
  float textX = 0, textY = 0, boxX = 0, boxY = 0;
  BLWString text;
  serializer.ReadUChar(&hasText);
  // Read even when this ticker has no layout, so that the following fields are found at the right
  // place.
  if (hasText != 0) {
    serializer.ReadFloat(&textX);
    serializer.ReadFloat(&textY);
    serializer.ReadBLWString(&text);
  }
  serializer.ReadUChar(&hasBox);
  if (hasBox != 0) {
    serializer.ReadFloat(&boxX);
    serializer.ReadFloat(&boxY);
  }
  if (serializer.Failed() ||
      text.Length() > kMaxSavedTextLength * static_cast<int>(kMaxSavedMessages))
    return fail();

  m_paused = paused != 0;
  // Restored along with the messages so that new ids continue after the saved ones.
  g_tickerMessageCounter = counter;
  m_running = running != 0;
  m_speed = speed;
  m_textStartX = startX;
  m_state = state;
  m_slideTime = slideTime;
  m_boxOffset = offset;
  m_slideClock = slideClock;
  m_messages.swap(messages);
  if (hasText != 0 && m_text != nullptr) {
    m_text->SetPos(textX, textY);
    m_text->SetText(text.GetText());
  }
  if (hasBox != 0 && m_box != nullptr) m_box->SetPos(boxX, boxY);
  if (!m_paused) WakeUp();
  // The scroll clock is not saved. Starting from the present time lets the text go on from its
  // saved position.
  m_textTime = TickerNow();
  return true;
}
