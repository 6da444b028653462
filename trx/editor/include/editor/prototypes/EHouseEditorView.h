// EHouseEditorView: the house editor's 3D view of an enterable house with
// its ceiling, walls, doors and child objects, shown at the house preview
// origin far below the map. It highlights the part the dialog selects,
// hides the parts the dialog's visibility asks for, hides the ceiling on
// request and shows the jump pad marker, made from the jump pad prototype
// when the prototype manager knows it; the marker's position and rotation
// are relative to the house. The dialog renders the view each frame. Main
// thread only.
#pragma once

#include "editor/preview/EPreviewView.h"
#include "editor/preview/EPrototypePreviewSet.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class EHousePrototype;
class EPrototype;
class EPrototypeChild;

class EHouseEditorView : public EPreviewView {
 public:
  static constexpr const char* kTexture = "base:/textures/previews/HouseEditorView_512_RGB.tga";
  static constexpr const char* kMarkerPrototype = "mod:Prototypes/Objects/Equipment/jumppad02.txp";

  // x, y relative to the client origin of the window it is added to.
  EHouseEditorView(int x, int y, int width, int height, const char* caption);
  ~EHouseEditorView() override;

  // The house shown (null for none): the set built with every part, no
  // highlight, the marker at the house's jump pad target.
  void SetPrototype(EHousePrototype* house);
  // The set built again after parts were added or removed; the marker
  // takes the prototype's jump pad target.
  void Rebuild();
  // The part highlighted (null for none); the marker is deselected.
  void SelectPart(EPrototypeChild* part);
  void SelectJumppad();
  void SetPartVisible(EPrototypeChild* part, bool visible);
  void SetCeilingHidden(bool hidden);
  void SetJumppadVisible(bool visible);
  void SetObjectSnap(bool on) { m_objectSnap = on; }
  void SetAngleSnap(bool on) { m_angleSnap = on; }

  // True when the marker prototype was found and the marker made.
  bool HasMarker() const { return m_marker != nullptr; }
  bool IsJumppadVisible() const { return m_jumppadVisible; }
  bool IsJumppadSelected() const { return m_jumppadSelected; }
  bool IsCeilingHidden() const { return m_ceilingHidden; }
  bool GetObjectSnap() const { return m_objectSnap; }
  bool GetAngleSnap() const { return m_angleSnap; }
  EPrototypeChild* GetSelectedPart() const { return m_selected; }
  EHousePrototype* GetPrototype() const { return m_house; }
  EPrototypePreviewSet& GetPreviewSet() { return m_set; }
  const OstVector_cl& GetJumppadPosition() const { return m_jumppadPosition; }
  const OstMatrix3x3_cl& GetJumppadRotation() const { return m_jumppadRotation; }
  void SetJumppad(const OstVector_cl& position, const OstMatrix3x3_cl& rotation);

  // While a prototype is shown: the set and, while its flag is set, the
  // marker at the origin, the render, then hidden again.
  void Update();

 private:
  void FindMarker();

  EHousePrototype* m_house = nullptr;
  EPrototypePreviewSet m_set;
  EPrototype* m_marker = nullptr;
  bool m_markerLooked = false;
  EPrototypeChild* m_selected = nullptr;
  bool m_jumppadSelected = false;
  bool m_jumppadVisible = false;
  bool m_ceilingHidden = false;
  bool m_objectSnap = false;
  bool m_angleSnap = false;
  OstVector_cl m_jumppadPosition{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_jumppadRotation;
  OstVector_cl m_origin{-30000.0f, 30000.0f, -30000.0f};
};
