/*
 * Edits detail polygons, the outlined surfaces that are either a closed area or an open path with
 * a width, a border, a blend mode and a texture. The base EOutlineToolDialog is given the list,
 * the name box and the actor type, and the overrides here supply what is particular to this kind
 * of actor. Button clicks and held buttons meet in Change, which applies bounds and rewrites the
 * boxes, while typed values and notices from the polygon editor arrive in OnChanged. Nearly all of
 * it works on the polygon GetSelected returns and does nothing without one.
 */
#include "editor/mapmodes/EDetailPolygonsDialog.h"

#include <algorithm>

#include "baselib/files/BLFileSystem.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "environment/surfaces/EDetailPolygon.h"
#include "world/geometry/EPolygon.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"

namespace {

// The index is the slot in m_typeButtons: slot 1, "Open", is the one OnClicked turns into
// kPathMode, and a new caption order would need a change there too.
constexpr const char* kDetailTypeCaptions[2] = {"Closed", "Open"};
// The buttons in their order and the blend mode each stands for.
struct BlendItem {
  const char* caption;
  int mode;
};
// The order here is the order on screen and differs from the mode numbers: "Modulate" is the
// second button but stands for mode 2. The modes must stay within 0 to 2, as they index
// m_blendButtons.
constexpr BlendItem kBlendItems[3] = {{"Blend", 0}, {"Modulate", 2}, {"Detail", 1}};

}  // namespace

EDetailPolygonsDialog::EDetailPolygonsDialog(EPolygonEditor* polygonEditor)
    : EOutlineToolDialog(polygonEditor, kLayout, "DetailPolygons", "Detailpolylist",
                         "Detailpolyname", ACTOR_DETAILPOLYGON, true) {
  m_new = m_dialog.GetControlOf<XButton>("New");
  m_delete = m_dialog.GetControlOf<XButton>("Delete");
  m_typeGroup = m_dialog.GetControlOf<XRadioGroup>("TypeGroup");
  m_blendGroup = m_dialog.GetControlOf<XRadioGroup>("Blendmode");
  m_widthPlus = m_dialog.GetControlOf<XButton>("WidthPlus");
  m_widthMinus = m_dialog.GetControlOf<XButton>("WidthMinus");
  m_widthEdit = m_dialog.GetControlOf<XEditbox>("WidthEdit");
  m_borderPlus = m_dialog.GetControlOf<XButton>("BorderWidthPlus");
  m_borderMinus = m_dialog.GetControlOf<XButton>("BorderWidthMinus");
  m_borderEdit = m_dialog.GetControlOf<XEditbox>("BorderWidthEdit");
  m_repeatPlus = m_dialog.GetControlOf<XButton>("R+");
  m_repeatMinus = m_dialog.GetControlOf<XButton>("R-");
  m_repeat = m_dialog.GetControl("Repeat");
  m_texture = m_dialog.GetControlOf<XDropList>("Texture");
  // The buttons are not fetched by name like the other controls but added to their groups here.
  // The pointers are kept so that a group's selected button can later be matched to its mode.
  if (m_typeGroup != nullptr) {
    for (int i = 0; i < 2; ++i)
      m_typeButtons[i] = m_typeGroup->AddRadioButton(kDetailTypeCaptions[i]);
  }
  if (m_blendGroup != nullptr) {
    for (const BlendItem& item : kBlendItems)
      m_blendButtons[item.mode] = m_blendGroup->AddRadioButton(item.caption);
  }
  FillTextures();
}

// A mode outside the table gives null instead of reading past the array, so callers can pass on
// whatever the polygon reports.
XRadiobutton* EDetailPolygonsDialog::GetTypeButton(int mode) const {
  return mode == 0 || mode == 1 ? m_typeButtons[mode] : nullptr;
}

XRadiobutton* EDetailPolygonsDialog::GetBlendButton(int blendMode) const {
  return blendMode >= 0 && blendMode < 3 ? m_blendButtons[blendMode] : nullptr;
}

// This is the checked test of an actor's type. OutlineOf, IsHitBy and ShowSelected cast without a
// check and so need an actor that would pass it.
bool EDetailPolygonsDialog::IsToolObject(const EActor* actor) const {
  return dynamic_cast<const EDetailPolygon*>(actor) != nullptr;
}

EPolygon* EDetailPolygonsDialog::OutlineOf(EActor& actor) const {
  return static_cast<EDetailPolygon&>(actor).GetEditableOutline();
}

// A null selection stays null through the cast, so callers have to test the result.
EDetailPolygon* EDetailPolygonsDialog::GetSelected() const {
  return static_cast<EDetailPolygon*>(GetSelectedActor());
}

void EDetailPolygonsDialog::AddDetailPolygon(EDetailPolygon* polygon) {
  AddObject(polygon);
}

void EDetailPolygonsDialog::Select(EDetailPolygon* polygon) {
  SelectObject(polygon);
}

// Offers each plain file of the texture folder, whatever its extension, sorted by name. FindFirst
// already stands on the first match, hence the do loop, and the search is closed only if one was
// opened.
void EDetailPolygonsDialog::FillTextures() {
  if (m_texture == nullptr) return;
  m_texture->Clear();
  BLFileSystem* files = BLFileSystem::GetInstance();
  if (BLFSFind* find =
          files->FindFirst(BLString("%s*.*", EDetailPolygon::kTextureFolder).GetText())) {
    do {
      if (!find->IsDirectory()) m_texture->AddItem(find->GetName(), 0);
    } while (files->FindNext(find));
    files->FindClose(find);
  }
  m_texture->Sort(1);
}

bool EDetailPolygonsDialog::IsHitBy(EActor& actor, const OstVector_cl& floor,
                                    const OstVector_cl& end) const {
  const auto& polygon = static_cast<const EDetailPolygon&>(actor);
  const EPolygon& outline = polygon.GetOutline();
  // A closed one by its inside, an open one by a point of its line near
  // the ray.
  if (polygon.GetMode() == EDetailPolygon::kAreaMode)
    return outline.IsPointInside(floor.x, floor.y);
  // Any mode other than area or path can't be hit. For a path the reach is the width plus the
  // border: a width of 40 and a border of 10 accept a line point within 50 of the segment.
  if (polygon.GetMode() != EDetailPolygon::kPathMode) return false;
  return outline.FindPointNearSegment(floor, end, polygon.GetWidth() + polygon.GetFade()) !=
         nullptr;
}

// Brings all controls in line with the polygon that was just selected, reading from it and
// changing nothing on it. Its blend mode is matched by number and its texture by name.
void EDetailPolygonsDialog::ShowSelected(EActor& actor) {
  auto& polygon = static_cast<EDetailPolygon&>(actor);
  ShowValues(polygon);
  if (m_typeGroup != nullptr) m_typeGroup->Select(GetTypeButton(polygon.GetMode()));
  if (m_blendGroup != nullptr) m_blendGroup->Select(GetBlendButton(polygon.GetBlendMode()));
  if (m_texture != nullptr) m_texture->SetSelected(m_texture->FindItem(polygon.GetTextureName()));
}

void EDetailPolygonsDialog::Destroy(EScene& scene, EActor& actor) {
  scene.DestroyDetailPolygon(&actor);
}

void EDetailPolygonsDialog::OnListCleared() {
  EOutlineToolDialog::OnListCleared();
  if (m_widthEdit != nullptr) m_widthEdit->SetCaption("");
}

void EDetailPolygonsDialog::ShowValues(const EDetailPolygon& polygon) {
  ShowValue(m_widthEdit, "%.f", polygon.GetWidth());
  ShowValue(m_borderEdit, "%.f", polygon.GetFade());
  ShowValue(m_repeat, "%.1f", polygon.GetTexScale());
}

void EDetailPolygonsDialog::OnClicked(XControl* sender) {
  // New and Delete are handled before the selection is tested, since a new polygon can be made
  // when none is selected. Everything below needs a selected one.
  if (sender == m_new) {
    NewPolygon();
    return;
  }
  if (sender == m_delete) {
    DeleteSelected();
    return;
  }
  EDetailPolygon* polygon = GetSelected();
  if (polygon == nullptr) return;
  if (sender == m_typeGroup) {
    const XRadiobutton* selected = m_typeGroup->GetSelected();
    // Without a selected button the polygon becomes an area; only the second button makes a path.
    polygon->SetMode(selected != nullptr && selected == m_typeButtons[1]
                         ? EDetailPolygon::kPathMode
                         : EDetailPolygon::kAreaMode);
  } else if (sender == m_blendGroup) {
    const XRadiobutton* selected = m_blendGroup->GetSelected();
    // The array is indexed by mode, so the loop index is the blend mode itself and not the
    // button's place on screen. With no button selected the mode stays as it was.
    for (int mode = 0; mode < 3; ++mode) {
      if (selected != nullptr && selected == m_blendButtons[mode]) polygon->SetBlendMode(mode);
    }
  } else if (sender == m_widthPlus || sender == m_widthMinus) {
    Change(sender == m_widthPlus ? 1.0f : -1.0f, 0.0f, 0.0f);
  } else if (sender == m_borderPlus || sender == m_borderMinus) {
    Change(0.0f, sender == m_borderPlus ? 1.0f : -1.0f, 0.0f);
  } else if (sender == m_repeatPlus || sender == m_repeatMinus) {
    Change(0.0f, 0.0f, sender == m_repeatPlus ? kRepeatStep : -kRepeatStep);
  }
}

// Handles a button that is held down. Width and border grow with the time passed, so their speed
// doesn't depend on how often the event comes; a negative time counts as 0 and changes nothing.
// The texture scale takes the same fixed step for each event as for a click.
void EDetailPolygonsDialog::OnRepeat(XControl* sender, int32_t milliseconds) {
  const float step = kRepeatRate * static_cast<float>(std::max(milliseconds, 0));
  if (sender == m_widthPlus || sender == m_widthMinus) {
    Change(sender == m_widthPlus ? step : -step, 0.0f, 0.0f);
  } else if (sender == m_borderPlus || sender == m_borderMinus) {
    Change(0.0f, sender == m_borderPlus ? step : -step, 0.0f);
  } else if (sender == m_repeatPlus || sender == m_repeatMinus) {
    Change(0.0f, 0.0f, sender == m_repeatPlus ? kRepeatStep : -kRepeatStep);
  }
}

// Adds the given amounts to the selected polygon, where 0 means "leave this value alone".
void EDetailPolygonsDialog::Change(float width, float borderWidth, float repeat) {
  EDetailPolygon* polygon = GetSelected();
  if (polygon == nullptr) return;
  // The lower bound is applied only to a value that is being changed. A typed width below
  // kMinWidth thus survives a click on a border button, and is lifted to kMinWidth at the earliest
  // by the next click on a width button.
  if (width != 0.0f) polygon->SetWidth(std::max(polygon->GetWidth() + width, kMinWidth));
  if (borderWidth != 0.0f)
    polygon->SetFade(std::max(polygon->GetFade() + borderWidth, kMinBorderWidth));
  if (repeat != 0.0f) polygon->SetTexScale(std::max(polygon->GetTexScale() + repeat, kMinRepeat));
  ShowValues(*polygon);
}

void EDetailPolygonsDialog::OnChanged(const XEvent& event) {
  XControl* sender = event.sender;
  // A change without a selected polygon is dropped, including notices from the polygon editor.
  EDetailPolygon* polygon = GetSelected();
  if (polygon == nullptr) return;
  if (sender == nullptr) {
    // The polygon editor's notice: the outline with its marks while a
    // button is held, the mesh once the change is done.
    if (event.a.Pointer() != polygon->GetEditableOutline()) return;
    if (event.b.Int() == 1) {
      polygon->GetEditableOutline()->Draw(true);
    } else {
      polygon->UpdateMesh();
    }
  } else if (sender == m_texture) {
    const char* text = m_texture->GetItemText(m_texture->GetSelected());
    // The item text is null when the list has no selected item, and the polygon then keeps its
    // texture.
    if (text != nullptr) polygon->SetTexture(text);
  } else if (sender == m_widthEdit) {
    // Typed values have no bounds; the box is rewritten at once.
    polygon->SetWidth(ENumericField::ReadNumber(m_widthEdit->GetCaption().GetText()));
    ShowValue(m_widthEdit, "%.f", polygon->GetWidth());
  } else if (sender == m_borderEdit) {
    polygon->SetFade(ENumericField::ReadNumber(m_borderEdit->GetCaption().GetText()));
    ShowValue(m_borderEdit, "%.f", polygon->GetFade());
  }
}

void EDetailPolygonsDialog::NewPolygon() {
  EScene* scene = EScene::GetInstance();
  // The checked cast turns both a failed creation and an actor of another type into null, so
  // nothing is listed in either case.
  auto* polygon =
      scene != nullptr ? dynamic_cast<EDetailPolygon*>(scene->CreateDetailPolygon()) : nullptr;
  if (polygon == nullptr) return;
  // A new one is an area, whose outline is closed.
  polygon->GetEditableOutline()->SetClosed(polygon->GetMode() == EDetailPolygon::kAreaMode);
  // The polygon has to be on the list before it can be selected there.
  AddDetailPolygon(polygon);
  Select(polygon);
}
