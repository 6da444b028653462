// What the liquids and detail polygons ask of the map editor: its tools'
// lists, which every liquid and detail polygon read from a map joins while
// the editor runs. One class with a static Get/Set; until the editor
// installs its own, the default lists nothing. Main thread only.
#pragma once

class EDetailPolygon;
class ELiquid;

class ESurfaceEditorList {
 public:
  virtual ~ESurfaceEditorList() = default;

  virtual void AddLiquid(ELiquid* liquid) { (void)liquid; }
  virtual void AddDetailPolygon(EDetailPolygon* polygon) { (void)polygon; }

  // Never null; Set(nullptr) installs the default again.
  static ESurfaceEditorList* Get();
  static void Set(ESurfaceEditorList* list);
};
