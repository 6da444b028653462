// ETerrainTool: the terrain mode of the map editor. It paints the scene's
// heightmap with the terrain dialog's brush, strength, size and mode in the
// 3D view (each stroke from a left press to the release is one undo group,
// each dab one step keeping the samples it overwrote), applies sample
// blocks and imported heightmaps, and carries every change of samples on
// to the engine's height field, the heightmap radar, the scene's grid and
// terrain mesh, the objects standing there and the detail polygons.
//
// It answers the editor's brush marker (ETerrainBrushState), the history's
// batch update (while undo and redo run, the engine upload waits and is
// made once for the union of their rectangles) and the editor scripts'
// terrain calls (ETerrainScripting). Main thread only.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "editor/core/ETerrainBrushState.h"
#include "editor/core/ETerrainScripting.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "xgui/core/XEvent.h"

class EHeightmapRadar;
class EPolygonEditor;
class ETerrainDialog;

// What the terrain dialog's commands ask of the editor around it; a hook
// left empty does nothing (false).
struct ETerrainEditorHooks {
  // The editor's scene mode.
  std::function<void()> enterSceneMode;
  // The raw heightmap files (".txtm").
  std::function<bool(const char* path)> loadHeightmapRaw;
  std::function<bool(const char* path)> saveHeightmapRaw;
  // The import texture dialog converts the image into the floor texture.
  std::function<void(const char* image, const char* target)> startTextureImport;
};

class ETerrainTool : public XEventHandler,
                     public ETerrainBrushState,
                     public ETerrainBatchUpdate,
                     public ETerrainScripting {
 public:
  // The block operations.
  enum BlockOperation : int { kSubtract = 0, kAdd = 1, kCopy = 2 };

  // The dialogs (hidden). None of the three is owned; the radar may be
  // null.
  ETerrainTool(EPolygonEditor* polygonEditor, EUndoHistoryDialog* history, EHeightmapRadar* radar);
  ~ETerrainTool() override;
  ETerrainTool(const ETerrainTool&) = delete;
  ETerrainTool& operator=(const ETerrainTool&) = delete;

  // Entering the mode: the terrain dialog shown, mask mode when "Masks" is
  // pressed, the polygon editor without a polygon. Leaving: hidden, mask
  // mode left.
  void Activate();
  void Deactivate();

  // The 3D view's events while the mode is active.
  bool OnEvent(const XEvent& event) override;

  // A stroke: the undo group named by the mode ("Lower Terrain", "Raise
  // Terrain", "Set Terrain", "Soften Terrain") and the stroke's extent.
  void BeginStroke();
  // One dab of size x size samples round the sample (x, y), clipped so that
  // the map's last column and row are never painted; one undo step, then
  // the region updated. A brush that could not be read paints nothing.
  void Paint(int x, int y) override;
  // Closes the group and rebuilds the detail polygons round the stroke.
  void EndStroke();
  bool IsStrokeActive() const { return m_strokeActive; }

  // Everything that follows a change of the rectangle's samples.
  void UpdateRegion(int x, int y, int w, int h);
  // Batch update off, then the region updated (the editor's terrain
  // refresh).
  void RefreshTerrain(int x, int y, int w, int h);
  void SetBatchUpdate(bool on) override;
  bool IsBatchUpdate() const { return m_batchUpdate; }
  // The detail polygons round the stroke's extent rebuild their meshes.
  void RefreshDetailPolygons();
  // Set by the terrain steps' undo and redo; served at the next frame.
  void RequestDetailRefresh() { m_detailRefreshPending = true; }

  // A block of w x h samples (row by row; count of them in samples)
  // copied over (kCopy), added to (kAdd) or subtracted from (kSubtract)
  // the heightmap modulo 65536, clipped as a dab is. No undo step. False,
  // nothing changed, for a count below w x h, a size that does not fit in
  // memory, another operation, or a block that misses the map.
  bool ApplyHeightBlock(int x, int y, int w, int h, const uint16_t* samples, size_t count,
                        int operation);
  // The picture (read at 24 bits) centred on the heightmap, each pixel's
  // byte mean x 257; the whole terrain refreshed. No undo step. False, with
  // the message box "Import failed", for a picture that does not load or is
  // larger than the heightmap.
  bool ImportHeightmap(const char* path);
  // Whether the masks let the brush change the sample.
  bool IsEditable(int x, int y) const;

  ETerrainDialog& GetDialog() { return *m_dialog; }
  const ETerrainDialog& GetDialog() const { return *m_dialog; }
  EHeightmapRadar* GetRadar() const { return m_radar; }
  void SetHooks(ETerrainEditorHooks hooks) { m_hooks = std::move(hooks); }
  const ETerrainEditorHooks& GetHooks() const { return m_hooks; }
  // The height field uploads to the engine so far.
  int GetUploadCount() const { return m_uploads; }

  // --- ETerrainBrushState ---
  bool IsMasksPressed() const override;
  int GetBrush() const override;
  const char* GetBrushTexture() const override;
  int GetTerrainMode() const override;
  int GetBrushSize() const override;

  // --- ETerrainScripting ---
  void SetTerrainMode(int mode) override;
  void SetBrushStrength(int strength) override;
  void SetBrushSize(int size) override;
  bool SetBrush(const char* name) override;
  void ReplaceObjects(int x, int y, int w, int h) override;

 private:
  void UploadHeightfield(int x, int y, int w, int h);
  // The samples x0 .. x1 - 1, y0 .. y1 - 1 changed by the mode's rule.
  void PaintDab(int x0, int y0, int x1, int y1);
  bool PickSample(float sx, float sy, int& x, int& y) const;

  EPolygonEditor* m_polygonEditor;
  EUndoHistoryDialog* m_history;
  EHeightmapRadar* m_radar;
  std::unique_ptr<ETerrainDialog> m_dialog;
  ETerrainEditorHooks m_hooks;
  bool m_batchUpdate = false;
  bool m_detailRefreshPending = false;
  bool m_strokeActive = false;
  int m_deferred[4] = {-1, -1, -1, -1};
  int m_extentX = INT_MAX;
  int m_extentY = INT_MAX;
  int m_extentW = 0;
  int m_extentH = 0;
  int m_uploads = 0;
};
