// The devices on scripted backends: names, control naming, the change
// reports of keys, buttons and axes, modes, overflow and loss, the ring.
#include <gtest/gtest.h>

#include <cmath>

#include "../manager/InputFixture.h"
#include "input/devices/DeviceGameController.h"
#include "input/devices/KeyNames.h"

namespace {

using input_test::FakeNowMs;
using input_test::InputFixture;
using inputbackend::ScriptedInputBackend;

struct KeyNameCase {
  int code;
  const char* name;
};
// Unnamed codes are shown in two hex digits: 84 is 0x54 and 238 is 0xEE. 28 and 156 differ by 128
// and are told apart as "Return" and "Enter"; 237 and 238 are a named and an unnamed neighbour.
constexpr KeyNameCase kKeyNameCases[] = {
    {0, "unknown00"}, {84, "unknown54"},    {255, "unknownFF"}, {57, "Space"},
    {28, "Return"},   {156, "Enter"},       {201, "PgUp"},      {43, "\\"},
    {42, "LShift"},   {237, "MediaSelect"}, {238, "unknownEE"},
};

TEST(KeyNames, NamedCodesAndUpperCaseHexForTheRest) {
  for (const KeyNameCase& c : kKeyNameCases) {
    SCOPED_TRACE(c.code);
    EXPECT_STREQ(GetKeyName(c.code).GetText(), c.name);
  }
}

// Devices get their ids in the order they are added here: the keyboard 0, the mice 1 and 2, and
// the pad 3 when game devices are on.
class TwoMiceAndAGamepad : public InputFixture {
 protected:
  void Describe(ScriptedInputBackend& backend) override {
    keyboard = &backend.AddKeyboard("Keyboard A");
    mouse = &backend.AddMouse("Mouse A");
    second = &backend.AddMouse("Mouse B");
    pad = &backend.AddGamepad("Pad");
    // A type that the input system does not support, so it has to be logged and skipped without
    // using up an id.
    backend.AddDevice(0x42, "Odd");
  }
  Scripted* second = nullptr;
  Scripted* pad = nullptr;
};

TEST_F(TwoMiceAndAGamepad, DevicesAreNamedByTypeAndTheFirstMouseIsTheSystemMouse) {
  Start(false);
  // Five devices are described, but the pad is switched off and the odd one is unsupported, which
  // leaves three.
  ASSERT_EQ(manager->GetDevices().size(), 3u);
  EXPECT_STREQ(manager->FindDevice(0)->GetName().GetText(), "Keyboard0");
  EXPECT_STREQ(manager->FindDevice(1)->GetName().GetText(), "Mouse0");
  EXPECT_STREQ(manager->FindDevice(2)->GetName().GetText(), "Mouse1");
  EXPECT_EQ(manager->GetSystemMouse(), manager->FindDevice(1));
  EXPECT_EQ(manager->GetSystemKeyboard(), manager->FindDevice(0));
  EXPECT_TRUE(SawLine("Device 1 (\"Mouse A\") registered (system mouse)"));
  EXPECT_TRUE(SawLine("Device 2 (\"Mouse B\") registered"));
  EXPECT_TRUE(SawLine("Device 0 (\"Keyboard A\") registered (system keyboard)"));
  // Game devices off: the pad is only reported.
  EXPECT_TRUE(SawLine("Found controller \"Pad\": gamepad"));
  EXPECT_TRUE(SawLine("Unsupported controller \"Odd\""));
  EXPECT_EQ(manager->FindControl("Game0.X0-"), nullptr);
  // Without a main window: the warning once for all devices.
  EXPECT_EQ(console.Count("?InputDevice::Init(): WARNING: cannot set coop level due to missing "
                          "parent window"),
            1);
  EXPECT_EQ(console.Count("?(This warning will only appear once, but applies to all input "
                          "devices)"),
            1);
  // The device asks the backend for a buffer of exactly the size it is built to read.
  EXPECT_EQ(keyboard->bufferSize, DeviceKeyboard::kBufferItems);
}

TEST_F(TwoMiceAndAGamepad, GameDevicesOnMakeTheGamepadWithHalvesSharingTheIndex) {
  Start(true);
  // The pad takes id 3 after the keyboard and the two mice.
  InputDevice* game = manager->FindDevice(3);
  ASSERT_NE(game, nullptr);
  EXPECT_STREQ(game->GetName().GetText(), "Game0");
  const char* const names[] = {"Game0.X0-",   "Game0.X0+",   "Game0.Y0-",    "Game0.Y0+",
                               "Game0.POV0-", "Game0.POV0+", "Game0.Button0"};
  // Each axis gives two neighbouring controls, the minus half first, and both carry the axis
  // index: controls 0 and 1 are X0- and X0+. The buttons start at 6, after three such pairs.
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(names[i]);
    ASSERT_NE(game->GetControl(i), nullptr);
    EXPECT_STREQ(game->GetControl(i)->controlName.GetText(), names[i]);
  }
  // The name is written in lower case on purpose, since the lookup ignores case.
  const InputControl* xPos = manager->FindControl("game0.x0+");
  ASSERT_NE(xPos, nullptr);
  EXPECT_EQ(xPos->kind, kControlXPos);
  // The plus half runs from the midpoint to the upper end: 65535 / 2 is 32767 when rounded down.
  EXPECT_EQ(xPos->low, 32767);
  EXPECT_EQ(xPos->high, 65535);
  EXPECT_TRUE(BLWString(u"X+") == xPos->displayName);
  EXPECT_EQ(pad->bufferSize, DeviceGameController::kBufferItems);
  EXPECT_TRUE(SawLine("Device prefix Game0"));
  EXPECT_TRUE(SawLine("Device has 16 controls"));

  // An axis reports its change against the midpoint, on the half it moves to.
  Record("Right");
  Record("Left");
  ASSERT_TRUE(manager->Bind(BLString("Game0.X0+"), BLString("Right")));
  ASSERT_TRUE(manager->Bind(BLString("Game0.X0-"), BLString("Left")));
  // 16383 steps above the midpoint on a half of 65535 - 32767 = 32768 steps give about 0.5. The
  // next value returns to the midpoint, a change of -0.5, which X0- reports as a positive 0.5.
  ScriptedInputBackend::Push(*pad, inputbackend::kJoyAxis0, 32767 + 16383);
  ScriptedInputBackend::Push(*pad, inputbackend::kJoyAxis0, 32767);
  Frame();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].first, "Right");
  EXPECT_NEAR(received[0].second, 0.5f, 1e-4f);
  EXPECT_EQ(received[1].first, "Left");
  EXPECT_NEAR(received[1].second, 0.5f, 1e-4f);
}

TEST_F(InputFixture, AKeyPressedAndReleasedInOneFrameReportsBoth) {
  Start();
  Record("Forward");
  ASSERT_TRUE(manager->Bind(BLString("Keyboard0.W"), BLString("Forward")));
  // 17 is the scan code of W, the key bound above.
  Key(17, true);
  Key(17, false);
  Key(17, false);  // no change: nothing
  Key(84, true);   // a code without a name still has a control
  Frame();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_FLOAT_EQ(received[0].second, 1.0f);
  EXPECT_FLOAT_EQ(received[1].second, -1.0f);
  // W is up again and key 84 is still held, so the unnamed key is the active control. It also
  // makes the kind check below find a key and no button.
  EXPECT_EQ(manager->GetActiveControl(), manager->FindControl("Keyboard0.unknown54"));
  EXPECT_TRUE(manager->IsControlOfKindPressed(ActionInput::kControlKey));
  EXPECT_FALSE(manager->IsControlOfKindPressed(ActionInput::kControlButton));
}

// Follows one mouse through several frames. A movement report is the difference between this
// frame's scaled sum and the last one's, so steady motion reports once and stopping reports the
// decrease.
TEST_F(InputFixture, MouseMovementReportsOnlyChangesOfTheScaledSum) {
  Start();
  Record("X+");
  Record("X-");
  Record("Z-");
  ASSERT_TRUE(manager->Bind(BLString("Mouse0.X0+"), BLString("X+")));
  ASSERT_TRUE(manager->Bind(BLString("Mouse0.X0-"), BLString("X-")));
  ASSERT_TRUE(manager->Bind(BLString("Mouse0.Z0-"), BLString("Z-")));
  const float k = 1.0f / 8.2f;  // speed 60
  // Two events in one frame show that the device adds them up: 4 + 6 = 10.
  auto pushX = [this](int a, int b) {
    ScriptedInputBackend::Push(*mouse, inputbackend::kMouseX, a);
    ScriptedInputBackend::Push(*mouse, inputbackend::kMouseX, b);
  };
  pushX(4, 6);
  Frame();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, "X+");
  // The sum rises from 0 to 10, which gives 10 / 8.2, about 1.22.
  EXPECT_NEAR(received[0].second, 10 * k, 1e-4f);
  pushX(4, 6);  // the same sum again: nothing
  FakeNowMs() += 16;
  Frame();
  EXPECT_EQ(received.size(), 1u);
  FakeNowMs() += 16;
  Frame();  // no movement: the decrease on the other half
  // The sum falls from 10 to 0. The drop arrives as a positive value on X-, not as a negative one
  // on X+.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].first, "X-");
  EXPECT_NEAR(received[1].second, 10 * k, 1e-4f);
  // A two-second frame doubles the sum.
  pushX(4, 6);
  FakeNowMs() += 2000;
  Frame();
  ASSERT_EQ(received.size(), 3u);
  // The sum before this frame was 0, so the whole doubled sum, 2 * 10 = 20, is the change.
  EXPECT_NEAR(received[2].second, 20 * k, 1e-4f);
  const DeviceMouse* m = manager->GetSystemMouse();
  EXPECT_EQ(m->GetScaledDeltaX(), 40);
  // The wheel reports every frame it turns.
  ScriptedInputBackend::Push(*mouse, inputbackend::kMouseWheel, -120);
  FakeNowMs() += 16;
  Frame();
  // Two more reports: the movement of the long frame ends, which X- reports, and the wheel turns,
  // which Z- reports after it.
  ASSERT_EQ(received.size(), 5u);
  EXPECT_EQ(received[3].first, "X-");
  EXPECT_EQ(received[4].first, "Z-");
  // 120 / 8.2 = 14.634: the wheel uses the same divisor as the movement.
  EXPECT_NEAR(received[4].second, 14.634f, 1e-3f);
  EXPECT_EQ(m->GetLastWheel(), -120);
}

TEST_F(InputFixture, ModeChangesReleaseExceptBetweenActionsAndQueueAndActions) {
  Start();
  Record("Forward");
  ASSERT_TRUE(manager->Bind(BLString("Keyboard0.W"), BLString("Forward")));
  Key(17, true);
  Frame();
  // W is held while the mode goes to queue-and-actions and back. Actions work in both modes, so no
  // release may be sent and the count stays at 1.
  manager->SetMode(kInputModeQueueAndActions);
  manager->SetMode(kInputModeActions);
  ASSERT_EQ(received.size(), 1u);
  // In this mode actions no longer fire, so the held key is released on the way in; otherwise
  // "Forward" would stay pressed.
  manager->SetMode(kInputModeQueue);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_FLOAT_EQ(received[1].second, -1.0f);
  // In mode 1 no action fires, the hard binding does.
  float hard = 0.0f;
  ASSERT_TRUE(manager->HardBind("Keyboard0.W", [&hard](float v) { hard = v; }));
  // The mode change has already released W, so this press counts as a change and not as a repeat.
  Key(17, true);
  Frame();
  // The count is still 2: the bound action stayed silent while the hard binding received the
  // press.
  EXPECT_EQ(received.size(), 2u);
  EXPECT_FLOAT_EQ(hard, 1.0f);
}

// When the buffer overflows, events are lost and the held state can no longer be relied on, so the
// device lets go of everything.
TEST_F(InputFixture, AnOverflowReleasesEverythingHeld) {
  Start();
  Record("Forward");
  ASSERT_TRUE(manager->Bind(BLString("Keyboard0.W"), BLString("Forward")));
  Key(17, true);
  Frame();
  // One event more than the buffer holds, alternating press and release of another key. None of
  // them concerns W, so the release of "Forward" can only come from the overflow.
  for (int i = 0; i < DeviceKeyboard::kBufferItems + 1; ++i) Key(30, (i % 2) == 0);
  Frame();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_FLOAT_EQ(received[1].second, -1.0f);
  EXPECT_TRUE(manager->NoControlActive());
}

// A failed read is followed by one attempt to acquire the device and read again. If that fails as
// well, the device stays unacquired until the window is activated.
TEST_F(InputFixture, LostInputIsAcquiredAgainOnce) {
  Start();
  Record("Forward");
  ASSERT_TRUE(manager->Bind(BLString("Keyboard0.W"), BLString("Forward")));
  Key(17, true);
  // The read fails once while the press is waiting, and the press still has to arrive in the same
  // frame.
  keyboard->loseNextRead = true;
  Frame();
  ASSERT_EQ(received.size(), 1u);  // read again after acquiring
  keyboard->loseNextRead = true;
  // Now the new attempt fails too, so the keyboard is expected to be left unacquired.
  keyboard->failAcquire = true;
  Frame();
  EXPECT_FALSE(manager->GetSystemKeyboard()->IsAcquired());
  // Activation takes the devices again; deactivation releases what is held.
  keyboard->failAcquire = false;
  InputManager::OnWindowActivate(true);
  EXPECT_TRUE(manager->GetSystemKeyboard()->IsAcquired());
  InputManager::OnWindowActivate(false);
  // Only one more report in all since the press: the held W is released a single time across the
  // failed read, the activation and the deactivation.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_FLOAT_EQ(received[1].second, -1.0f);
}

TEST_F(InputFixture, ControlLookupsOfADevice) {
  Start();
  const InputDevice* m = manager->GetSystemMouse();
  EXPECT_STREQ(m->FindControlOfKind(kControlButton)->controlName.GetText(), "Mouse0.Button0");
  // The search starts after the given index. Controls 0 to 5 are the axis halves and 6 is Button0,
  // so starting from 6 finds Button1 at 7.
  EXPECT_STREQ(m->FindControlOfKind(kControlButton, 6)->controlName.GetText(), "Mouse0.Button1");
  EXPECT_EQ(m->FindControlOfKind(kControlKey), nullptr);
  EXPECT_EQ(m->FindControlByName("MOUSE0.z0+"), m->GetControl(5));
  // Three axes with two halves each and five buttons make 11 controls, so 10 is the last valid
  // index and 11 gives null.
  EXPECT_EQ(m->GetControl(11), nullptr);
  EXPECT_TRUE(BLWString(u"BUTTON1") == m->GetControl(7)->displayName);
  // The hardware cursor shares the mouse: taken again for shared use.
  manager->GetSystemMouse()->SetExclusive(false);
  EXPECT_TRUE(mouse->coopLevelSet);
  EXPECT_FALSE(mouse->exclusive);
  EXPECT_TRUE(mouse->acquired);
  EXPECT_TRUE(manager->GetSystemMouse()->IsAcquired());
}

// Ring entries are 32-bit values. A character has 0xFFFF in its upper half; a key has its code in
// the lower part and the top bit set when pressed.
TEST_F(InputFixture, TheRingKeepsSixteenEntriesOnlyWhileTextIsCaptured) {
  Start();
  DeviceKeyboard* k = manager->GetSystemKeyboard();
  InputManager::OnWindowCharacter('a');
  EXPECT_EQ(k->HasEvents(), 0);  // mode 0: nothing stored
  manager->SetMode(kInputModeQueue);
  // Three entries of alternating kind: a character, a key press and another character. They have
  // to come out in the same order.
  InputManager::OnWindowCharacter(0xE4);
  InputManager::OnWindowKey(0x41, 1);
  InputManager::OnWindowCharacter(0x80);
  EXPECT_TRUE(k->IsCharacterNext());
  // 0xE4 has the same value in UTF-16, so only the mark in the upper half is added.
  EXPECT_EQ(k->PopInputEvent(), 0xFFFF00E4u);
  EXPECT_TRUE(k->IsKeyEventNext());
  // The key entry yields 0 but is still taken out, which is why the next call reaches the
  // character behind it.
  EXPECT_EQ(k->PopCharacter(), 0);  // a key entry
  // 0x80 in Windows-1252 is the euro sign, U+20AC.
  EXPECT_EQ(k->PopCharacter(), 0x20AC);
  // An empty ring gives 0 instead of waiting or failing.
  EXPECT_EQ(k->PopInputEvent(), 0u);
  EXPECT_EQ(k->HasEvents(), 0);
  EXPECT_FALSE(k->IsCharacterNext());
  // Seventeen releases go into sixteen places, so the oldest, key 0, is pushed out and 1 to 16
  // remain. Key 1 is therefore the next to come out.
  for (int i = 0; i < 17; ++i) InputManager::OnWindowKey(i, 0);
  EXPECT_EQ(k->HasEvents(), 16);
  EXPECT_EQ(k->PopInputEvent(), 1u);  // the first went
  InputManager::OnWindowKey(0x41, 1);
  // Takes out 2 to 16, fifteen entries, so that the press stored last is the only one left.
  for (int i = 0; i < 15; ++i) k->PopInputEvent();
  // Code 0x41 with the top bit set, which marks a press; the releases above came out as the bare
  // code.
  EXPECT_EQ(k->PopInputEvent(), 0x80000041u);
}

// A device that fails at any step of opening is dropped whole, and it must not use up an id or a
// name index.
TEST_F(InputFixture, DevicesThatFailToOpenAreLeftOut) {
  Input::SetBackendFactory([this] {
    auto backend = std::make_unique<ScriptedInputBackend>();
    // The two devices fail at different points: this one when the buffer size is set, the next
    // when the device is created. The working mouse comes last, so leftovers of either would show
    // in its name or in the counts.
    backend->AddKeyboard("Broken").failBufferSize = true;
    backend->AddMouse("Gone").failCreate = true;
    mouse = &backend->AddMouse("Fine");
    return backend;
  });
  Start();
  EXPECT_TRUE(SawLine("?DeviceKeyboard::Init(): SetProperty() failed"));
  EXPECT_TRUE(SawLine("?InputDevice::Init(): could not create device"));
  ASSERT_EQ(manager->GetDevices().size(), 1u);
  // The broken keyboard's controls went with it; the mouse is Mouse0.
  EXPECT_EQ(manager->FindControl("Keyboard0.W"), nullptr);
  // Exactly the 11 controls of the one mouse; any more would be left over from the keyboard.
  EXPECT_EQ(manager->GetControls().size(), 11u);
  // The mouse that failed was never counted, so the second one still gets index 0.
  EXPECT_NE(manager->FindControl("Mouse0.Button4"), nullptr);
}

}  // namespace

namespace {

// A stick with the object kinds that the gamepad tests do not cover, followed by two keyboards
// that compete to be the system keyboard.
class EveryObjectKind : public InputFixture {
 protected:
  void Describe(ScriptedInputBackend& backend) override {
    using inputbackend::ObjectKind;
    Scripted& stick = backend.AddDevice(inputbackend::kTypeJoystick, "Stick");
    for (ObjectKind kind :
         {ObjectKind::RxAxis, ObjectKind::RyAxis, ObjectKind::RzAxis, ObjectKind::ZAxis,
          ObjectKind::Slider, ObjectKind::Other, ObjectKind::Slider}) {
      // Every object is given index 0 and the range -100 to 100, so the numbers in the control
      // names cannot come from the objects themselves.
      stick.objects.push_back({kind, 0, "object", true, -100, 100});
    }
    keyboard = &backend.AddKeyboard("First");
    backend.AddKeyboard("Second");
  }
};

struct ControlCase {
  // Object n of the stick makes controls 2n and 2n + 1, the minus half first.
  int index;
  const char* name;
  int kind;
  const char16_t* display;
};

TEST_F(EveryObjectKind, EachKindHasItsNameKindAndDisplayName) {
  Start(true);
  const InputDevice* stick = manager->FindDevice(0);
  ASSERT_NE(stick, nullptr);
  // The two sliders are objects 4 and 6, so their plus halves are controls 9 and 13. The second is
  // named Slider1 although another object lies between them: the index counts objects of the same
  // kind.
  const ControlCase kCases[] = {
      {0, "Game0.RX0-", kControlRxNeg, u"RX-"},
      {1, "Game0.RX0+", kControlRxPos, u"RX+"},
      {3, "Game0.RY0+", kControlRyPos, u"RY+"},
      {4, "Game0.RZ0-", kControlRzNeg, u"RZ-"},
      {7, "Game0.Z0+", kControlZPos, u"Z+"},
      {8, "Game0.Slider0-", kControlSliderNeg, u"SLIDER-"},
      {9, "Game0.Slider0+", kControlSliderPos, u"SLIDER+"},
      {10, "Game0.Unknown0-", kControlUnknownNeg, u"?-"},
      {11, "Game0.Unknown0+", kControlUnknownPos, u"?+"},
      {13, "Game0.Slider1+", kControlSliderPos, u"SLIDER+"},
  };
  for (const ControlCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const InputControl* control = stick->GetControl(c.index);
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->controlName.GetText(), c.name);
    EXPECT_EQ(control->kind, c.kind);
    EXPECT_TRUE(BLWString(c.display) == control->displayName);
  }
  // Midpoint from both ends shifted: -50 + 50.
  EXPECT_EQ(stick->GetControl(0)->low, -100);
  EXPECT_EQ(stick->GetControl(0)->high, 0);
  // Both keyboards carry the system keyboard's mark: the later one wins.
  EXPECT_EQ(manager->GetSystemKeyboard(), manager->FindDevice(2));
  EXPECT_STREQ(manager->FindDevice(2)->GetName().GetText(), "Keyboard1");
  // Both lines carry the mark because RegisterDevice logs it each time it sets the system
  // keyboard, the first time included.
  EXPECT_TRUE(SawLine("Device 1 (\"First\") registered (system keyboard)"));
  EXPECT_TRUE(SawLine("Device 2 (\"Second\") registered (system keyboard)"));
}

}  // namespace
