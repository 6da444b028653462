/*
 * Turns input into fly-camera movement, game speed, wireframe, cheats and editor camera keys.
 * RegisterDefaultActions ties action names to handlers and BindDefaultControls ties controls to
 * those names, while the two hard-bind functions tie keys straight to handlers. The camera
 * handlers add to one shared set of amounts, which GetFreeCameraAmounts gives out by reference;
 * none of them sets the sums back to zero.
 */
#include "DefaultActions.h"

#include "AppServices.h"
#include "AppVars.h"
#include "actions/base/ActionVars.h"
#include "editor/core/EEditor.h"
#include "gfx/engine/RendererVars.h"
#include "input/manager/InputManager.h"

namespace {

FreeCameraAmounts g_amounts;

void SetGameSpeed(float value, float speed) {
  // Values below 1 are ignored: 1.0 sets the speed, while 0.5 or 0 leaves it as it was.
  if (value >= 1.0f) tx_gamespeed.SetFloat(speed);
}

void Fast(float value) {
  if (value > 0.0f) {
    g_amounts.speed = 4.0f;
    // The sums already gathered are scaled too, so movement under way changes pace at once: a
    // forward sum of 2 becomes 8, and the 0.25 below brings it back to 2. The two factors must
    // stay reciprocals.
    g_amounts.forward *= 4.0f;
    g_amounts.sideways *= 4.0f;
  } else {
    g_amounts.speed = 1.0f;
    g_amounts.forward *= 0.25f;
    g_amounts.sideways *= 0.25f;
  }
}

void Wireframe(float value) {
  // Flips on each positive value; zero is ignored, so letting go of a key does not undo the
  // change.
  if (value > 0.0f) r_wireframe.SetBool(!r_wireframe.m_boolValue);
}

// The value is not looked at, so any call switches the cheats on, and a repeated call changes
// nothing.
void AllCheats(float) {
  cheat_alwaysclassified.SetBool(true);
  cheat_developerkeys.SetBool(true);
  cheat_mastermode.SetBool(true);
  cheat_endlessmoney.SetBool(true);
  cheat_dorvan.SetBool(true);
  cheat_sharpshooterphysic.SetBool(true);
}

// The editor's camera keys: Home gives the fly camera the game camera's
// pose, End the game camera the fly camera's position (the editor decides
// when they act).
void EditorHomeKey(float value) {
  // Without an editor the key does nothing, so the binding can stay in place outside it.
  if (EEditor* editor = EEditor::Get()) editor->OnHomeKey(value);
}
void EditorEndKey(float value) {
  if (EEditor* editor = EEditor::Get()) editor->OnEndKey(value);
}

}  // namespace

FreeCameraAmounts& GetFreeCameraAmounts() {
  // A reference to the live amounts, so what the caller writes is what the handlers add to next.
  return g_amounts;
}

void OnGameSpeed1(float value) {
  SetGameSpeed(value, 1.0f);
}

void OnGameSpeed2(float value) {
  SetGameSpeed(value, 2.0f);
}

void OnGameSpeed3(float value) {
  SetGameSpeed(value, 3.0f);
}

namespace {

struct GameSpeedKey {
  const char* control;
  void (*handler)(float);
};
// Both hard-bind functions below read this table, which keeps their speed keys the same.
constexpr GameSpeedKey kGameSpeedKeys[] = {
    {"Keyboard0.1", OnGameSpeed1}, {"Keyboard0.2", OnGameSpeed2}, {"Keyboard0.3", OnGameSpeed3}};

}  // namespace

void RegisterDefaultActions(AppInput* input) {
  // With speed 4 and v 0.5 this adds 4 * 0.5 * 2 = 4. Forward and left count as positive, backward
  // and right as negative; the look actions ignore the speed.
  input->RegisterAction("Forward",
                        [](float v) { g_amounts.forward += g_amounts.speed * v * 2.0f; });
  input->RegisterAction("Backward",
                        [](float v) { g_amounts.forward -= g_amounts.speed * v * 2.0f; });
  input->RegisterAction("Left", [](float v) { g_amounts.sideways += g_amounts.speed * v * 2.0f; });
  input->RegisterAction("Right", [](float v) { g_amounts.sideways -= g_amounts.speed * v * 2.0f; });
  input->RegisterAction("LookLeft", [](float v) { g_amounts.yaw += v; });
  input->RegisterAction("LookRight", [](float v) { g_amounts.yaw -= v; });
  input->RegisterAction("LookUp", [](float v) { g_amounts.pitch -= v; });
  input->RegisterAction("LookDown", [](float v) { g_amounts.pitch += v; });
  input->RegisterAction("Wireframe", Wireframe);
  input->RegisterAction("Fast", Fast);
  input->RegisterAction("EAC", AllCheats);
}

void BindDefaultControls(AppInput* input) {
  static const char* const kBindings[][2] = {
      {"Keyboard0.RShift", "Fast"}, {"Keyboard0.LShift", "Fast"},   {"Keyboard0.W", "Forward"},
      {"Keyboard0.S", "Backward"},  {"Keyboard0.A", "Left"},        {"Keyboard0.D", "Right"},
      {"Keyboard0.Up", "Forward"},  {"Keyboard0.Down", "Backward"}, {"Keyboard0.Left", "Left"},
      {"Keyboard0.Right", "Right"}, {"Mouse0.X0-", "LookLeft"},     {"Mouse0.X0+", "LookRight"},
      {"Mouse0.Y0-", "LookUp"},     {"Mouse0.Y0+", "LookDown"},
  };
  // Controls meet handlers only through the action name, so the names here must match the
  // registered ones exactly. "Wireframe" and "EAC" are registered but get no control in this
  // table.
  for (const auto& binding : kBindings) input->Bind(binding[0], binding[1]);
}

void HardBindDefaultControls(AppInput* input) {
  input->HardBind("Keyboard0.Home", EditorHomeKey);
  input->HardBind("Keyboard0.End", EditorEndKey);
  for (const GameSpeedKey& key : kGameSpeedKeys) input->HardBind(key.control, key.handler);
}

// Binds just the speed keys, without the editor keys, and takes the input manager directly instead
// of an AppInput.
void HardBindGameSpeedKeys(InputManager& input) {
  for (const GameSpeedKey& key : kGameSpeedKeys) input.HardBind(key.control, key.handler);
}
