// The editor as editor scripts and a script's LoadMap reach it: installed
// for the editor's lifetime. The terrain calls go to the terrain tool's
// scripting side (nothing, and mode Lower, without one); the heightmap is
// the scene's; undo steps are groups of the history; placement and map
// loading are the editor's own.
#pragma once

#include "Scripting/commands/ScriptEditorServices.h"
#include "Scripting/game/ScriptGame.h"

class EEditor;

class EEditorScriptServices final : public ScriptEditorServices {
 public:
  // Installs itself and its map loader.
  explicit EEditorScriptServices(EEditor* editor);
  // Uninstalls itself where it is still installed.
  ~EEditorScriptServices() override;
  EEditorScriptServices(const EEditorScriptServices&) = delete;
  EEditorScriptServices& operator=(const EEditorScriptServices&) = delete;

  bool IsEditorRunning() const override { return true; }
  void SetTerrainMode(ToolMode mode) override;
  ToolMode GetTerrainMode() const override;
  void SetBrushStrength(int strength) override;
  void SetBrushSize(int size) override;
  bool SetBrush(const char* name) override;
  void BeginUndoStep(const char* name) override;
  void EndUndoStep() override;
  void Paint(int x, int y) override;
  // The scene's heightmap; outside it a read gives 0 and a write nothing.
  int GetHeightMapWidth() const override;
  int GetHeightMapHeight() const override;
  uint16_t GetHeight(int x, int y) const override;
  void SetHeight(int x, int y, uint16_t height) override;
  void ReplaceObjects(int x, int y, int w, int h) override;
  void* GetPlacementPrototype() const override;
  void SetPlacementPrototype(void* prototype) override;
  EActor* GetPreviewObject() const override;
  void LoadMap(const char* map) override;

 private:
  // A script's LoadMap while no game runs.
  class Maps final : public ScriptEditorMaps {
   public:
    explicit Maps(EEditor* editor) : m_editor(editor) {}
    bool LoadMap(const char* path) override;

   private:
    EEditor* m_editor;
  };

  EEditor* m_editor;
  Maps m_maps;
};
