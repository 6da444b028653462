// The input actions, bindings and hard bindings the application sets up at
// start-up, and the amounts the editor's free camera collects from them.
#pragma once

class AppInput;
class InputManager;

// What the camera actions add up between two editor frames; the editor
// hands them to the active camera (turning) and takes the movement as its
// target velocity.
struct FreeCameraAmounts {
  float forward = 0.0f;
  float sideways = 0.0f;
  float yaw = 0.0f;
  float pitch = 0.0f;
  // 1, or 4 while "Fast" is held.
  float speed = 1.0f;
};

FreeCameraAmounts& GetFreeCameraAmounts();

// "Forward" .. "LookDown", "Wireframe", "Fast" and "EAC".
void RegisterDefaultActions(AppInput* input);
// Shift to "Fast", W A S D and the arrow keys to the movement, the mouse
// axes to the looking.
void BindDefaultControls(AppInput* input);
// Home and End (the editor's camera keys), 1, 2 and 3 (the game speed).
void HardBindDefaultControls(AppInput* input);
// 1, 2 and 3 to the game speed (the editor takes them while it runs).
void HardBindGameSpeedKeys(InputManager& input);

// The game-speed keys: at a value of 1.0 or more tx_gamespeed becomes 1, 2
// or 3; a release (below 1.0) changes nothing.
void OnGameSpeed1(float value);
void OnGameSpeed2(float value);
void OnGameSpeed3(float value);
