// EObjectPropertiesView: the object properties dialog's 3D preview, the
// object's prototype with its children. The dialog says which children show
// (the enabled ones and the selected one, which is highlighted) and whether
// an enterable house's ceiling is hidden; once a frame, while the view is
// visible, the set is shown far outside the map just for the view's render
// into its texture. Main thread only.
#pragma once

#include "editor/preview/EPreviewView.h"
#include "editor/preview/EPrototypePreviewSet.h"

class EGenericObject;
class EPrototypeChild;

class EObjectPropertiesView : public EPreviewView {
 public:
  // Where the set stands for the render.
  static constexpr float kOriginX = 50000.0f;
  static constexpr float kOriginY = 50000.0f;

  // x, y relative to the client origin of the window it is added to.
  EObjectPropertiesView(int x, int y, int width, int height, const char* texturePath);

  // The set rebuilt from the object's prototype with its children (or
  // cleared for none), no child highlighted, the camera reset.
  void SetObject(EGenericObject* object);
  EGenericObject* GetObject() const { return m_object; }
  // The child drawn highlighted; null for none.
  void SetHighlightedChild(const EPrototypeChild* child);
  const EPrototypeChild* GetHighlightedChild() const { return m_highlighted; }
  void SetChildVisible(const EPrototypeChild* child, bool visible);

  // While visible and with a prototype: the base distance the set's box
  // diagonal, the target the box's centre at the origin, the set shown
  // there for RenderToTexture and hidden again.
  void Update();

  EPrototypePreviewSet& GetPreviewSet() { return m_set; }
  const EPrototypePreviewSet& GetPreviewSet() const { return m_set; }

 private:
  EGenericObject* m_object = nullptr;
  const EPrototypeChild* m_highlighted = nullptr;
  EPrototypePreviewSet m_set;
};
