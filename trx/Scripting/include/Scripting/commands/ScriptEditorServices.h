// ScriptEditorServices: what editor tool scripts need of the map editor:
// whether it runs, its terrain tool (mode, brush, strength, size, undo
// steps, painting and the height map) and its placement (the placement
// prototype and its preview object, loading a map). The editor installs
// its answer; until then no editor runs and every EditorScript service
// does nothing.
//
// The terrain tool's modes are its own numbering (ToolMode), not the
// scripts' ETEditMode; EditorScript maps one to the other.
//
// Main thread only.
#pragma once

#include <cstdint>

class EActor;

class ScriptEditorServices {
 public:
  enum ToolMode : int { kLower = 0, kRaise = 1, kSet = 2, kSoften = 3 };

  virtual ~ScriptEditorServices() = default;

  virtual bool IsEditorRunning() const = 0;

  // --- The terrain tool ---
  // The mode's own brush, strength and size come back with it.
  virtual void SetTerrainMode(ToolMode mode) = 0;
  virtual ToolMode GetTerrainMode() const = 0;
  // Of the current mode; the values arrive within their bounds.
  virtual void SetBrushStrength(int strength) = 0;
  virtual void SetBrushSize(int size) = 0;
  // False (nothing changes) for a name the tool has no brush of.
  virtual bool SetBrush(const char* name) = 0;
  virtual void BeginUndoStep(const char* name) = 0;
  virtual void EndUndoStep() = 0;
  // The current brush at a height-map cell.
  virtual void Paint(int x, int y) = 0;
  // The height map: its size in cells and its 16-bit heights.
  virtual int GetHeightMapWidth() const = 0;
  virtual int GetHeightMapHeight() const = 0;
  virtual uint16_t GetHeight(int x, int y) const = 0;
  virtual void SetHeight(int x, int y, uint16_t height) = 0;
  // The objects standing on the cells of the block are placed again.
  virtual void ReplaceObjects(int x, int y, int w, int h) = 0;

  // --- Placement ---
  virtual void* GetPlacementPrototype() const = 0;
  virtual void SetPlacementPrototype(void* prototype) = 0;
  // The placement prototype's preview object; null for none.
  virtual EActor* GetPreviewObject() const = 0;
  virtual void LoadMap(const char* map) = 0;

  static void Set(ScriptEditorServices* services);
  // Null while no editor has installed its answer.
  static ScriptEditorServices* Get();
};
