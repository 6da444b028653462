// Where the scripts' Input functions read the mouse and the world points:
// the editor toolkit's input state, the floor pick under the mouse and the
// popup command menu's point. Each owner installs its part while it exists;
// without one the answers are zeros and false.
#pragma once

class ScriptInputSource {
 public:
  virtual ~ScriptInputSource() = default;
  // Screen pixels; button 0 left, 1 right, 2 middle.
  virtual int GetMouseX() const = 0;
  virtual int GetMouseY() const = 0;
  virtual bool IsButtonDown(int button) const = 0;
  // False when there is no point (nothing under the mouse, no command).
  virtual bool GetFloorPoint(float* x, float* y, float* z) const = 0;
  virtual bool GetCommandPoint(float* x, float* y, float* z) const = 0;

  // Not owned; null: none.
  static void Set(const ScriptInputSource* source);
  static const ScriptInputSource* Get();
};
