// EditorScript: the base class of the editor tool scripts. Its constructor
// makes the editor twin (EEditorScriptCallback, kind 2: OnThink and the
// editor's placement and floor-click callbacks while the editor runs);
// the destructor deletes it. The terrain, placement and occupancy services
// go to the editor (ScriptEditorServices) and do nothing, or give null or
// an empty Actor, while no editor runs (LoadMap excepted). Not copyable:
// the twin has one owner.
//
// Main thread only.
#pragma once

#include "Scripting/handles/Actor.h"

class EEditorScriptCallback;

enum ETEditMode : int { TERRAIN_RAISE = 0, TERRAIN_LOWER = 1, TERRAIN_SOFTEN = 2, TERRAIN_SET = 3 };

class TRXSCRIPT_API EditorScript {
 public:
  EditorScript(const char* Class_, const char* Object_);
  virtual ~EditorScript();
  EditorScript(const EditorScript&) = delete;
  EditorScript& operator=(const EditorScript&) = delete;

  // Any other value than the four modes changes nothing.
  void ChangeTerrainMode(ETEditMode Mode);
  // Clamped to 0 .. 65535.
  void SetTerrainBrushStrength(int Value);
  // Clamped to 1 .. 512.
  void SetTerrainBrushSize(int Size);
  void SetTerrainBrush(const char* Name);
  // One undo step per painting, named after the mode.
  void BeginTerrainPaint();
  void TerrainPaint(int X, int Y);
  // While painting: the w_ x h_ block of heights, row by row, replaces,
  // raises or lowers the height map's cells at (x_, y_); only cells inside
  // the map are read or written. A null block, a width or height below 1
  // or a block too large to count changes nothing; sums stay in 0 .. 65535.
  void CopyTerrainBitmap(int x_, int y_, int w_, int h_, const unsigned short* bitmap_);
  void AddTerrainBitmap(int x_, int y_, int w_, int h_, const unsigned short* bitmap_);
  void SubtractTerrainBitmap(int x_, int y_, int w_, int h_, const unsigned short* bitmap_);
  void EndTerrainPaint();
  void* GetMousePrototype();
  void SetMousePrototype(void* proto_);
  // Null: prototypes are not handed out by name.
  void* GetPrototype(const char* name_);
  Actor GetMouseObject();
  Actor PlaceObject(void* prototype_, float x, float y, float z, float yaw = 0.0f,
                    float pitch = 0.0f, float roll = 0.0f);
  bool IsObjectInRadius(const Actor& object_, float radius_);
  bool IsObjectInRadius(float x_, float y_, float z_, float radius_);
  void LoadMap(const char* Map_);

  // --- The host's ---
  EEditorScriptCallback* GetCallback() const { return m_callback; }
  // Whether a terrain painting is open (one flag for every editor script).
  static bool IsPainting();

 private:
  EEditorScriptCallback* m_callback;
};
