#include "editor/mapmodes/EDetailPolygonsDialog.h"

#include <algorithm>

#include "baselib/files/BLFileSystem.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/polygon/EPolygonEditor.h"
#include "environment/surfaces/EDetailPolygon.h"
#include "world/geometry/EPolygon.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

constexpr const char* kDetailTypeCaptions[2] = {"Closed", "Open"};
// The buttons in their order and the blend mode each stands for.
struct BlendItem {
  const char* caption;
  int mode;
};
constexpr BlendItem kBlendItems[3] = {{"Blend", 0}, {"Modulate", 2}, {"Detail", 1}};

EDetailPolygon* DetailOfId(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  return dynamic_cast<EDetailPolygon*>(scene->GetActor(id));
}

}  // namespace

EDetailPolygonsDialog::EDetailPolygonsDialog(EPolygonEditor* polygonEditor)
    : m_polygonEditor(polygonEditor) {
  CreateEditorDialog(m_dialog, kLayout, "DetailPolygons", this, kEditorDialogFlags, 2, 20);
  m_new = m_dialog.GetControlOf<XButton>("New");
  m_delete = m_dialog.GetControlOf<XButton>("Delete");
  m_list = EMapObjectList(m_dialog.GetControlOf<XListbox>("Detailpolylist"));
  m_name = m_dialog.GetControlOf<XEditbox>("Detailpolyname");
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
  PlaceLowerLeft(m_dialog.GetWindow());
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

EDetailPolygonsDialog::~EDetailPolygonsDialog() {
  ReleaseOutline();
  if (m_polygonEditor != nullptr && m_polygonEditor->GetListener() == this)
    m_polygonEditor->SetListener(nullptr);
}

XRadiobutton* EDetailPolygonsDialog::GetTypeButton(int mode) const {
  return mode == 0 || mode == 1 ? m_typeButtons[mode] : nullptr;
}

XRadiobutton* EDetailPolygonsDialog::GetBlendButton(int blendMode) const {
  return blendMode >= 0 && blendMode < 3 ? m_blendButtons[blendMode] : nullptr;
}

EDetailPolygon* EDetailPolygonsDialog::GetSelected() const {
  return DetailOfId(m_selectedId);
}

void EDetailPolygonsDialog::ReleaseOutline() {
  EDetailPolygon* polygon = GetSelected();
  if (polygon != nullptr && m_polygonEditor != nullptr &&
      m_polygonEditor->GetPolygon() == polygon->GetEditableOutline()) {
    m_polygonEditor->SetPolygon(nullptr);
  }
}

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

void EDetailPolygonsDialog::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
  if (m_polygonEditor != nullptr) m_polygonEditor->SetListener(this);
}

void EDetailPolygonsDialog::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
  if (m_polygonEditor == nullptr) return;
  if (m_polygonEditor->GetListener() == this) m_polygonEditor->SetListener(nullptr);
  m_polygonEditor->Hide();
  m_polygonEditor->SetPolygon(nullptr);
  m_polygonEditor->SetFloorPlacement(false);
}

void EDetailPolygonsDialog::Clear() {
  ReleaseOutline();
  m_selectedId = -1;
  m_list.Clear();
  m_selectedItem = -1;
}

void EDetailPolygonsDialog::AddDetailPolygon(EDetailPolygon* polygon) {
  if (polygon == nullptr) return;
  m_list.Add(*polygon);
  if (m_selectedItem != -1) m_selectedItem = m_list.GetSelected();
}

void EDetailPolygonsDialog::Select(EDetailPolygon* polygon) {
  if (polygon == nullptr) return;
  m_selectedId = polygon->GetID();
  m_selectedItem = m_list.Select(m_selectedId);
  if (m_polygonEditor != nullptr) {
    m_polygonEditor->SetPolygon(polygon->GetEditableOutline());
    m_polygonEditor->Show();
    m_polygonEditor->SetFloorPlacement(true);
  }
  ShowValues(*polygon);
  if (m_name != nullptr) m_name->SetCaption(polygon->GetName());
  if (m_typeGroup != nullptr) m_typeGroup->Select(GetTypeButton(polygon->GetMode()));
  if (m_blendGroup != nullptr) m_blendGroup->Select(GetBlendButton(polygon->GetBlendMode()));
  if (m_texture != nullptr) m_texture->SetSelected(m_texture->FindItem(polygon->GetTextureName()));
}

void EDetailPolygonsDialog::ShowValues(const EDetailPolygon& polygon) {
  ShowValue(m_widthEdit, "%.f", polygon.GetWidth());
  ShowValue(m_borderEdit, "%.f", polygon.GetFade());
  ShowValue(m_repeat, "%.1f", polygon.GetTexScale());
}

bool EDetailPolygonsDialog::OnEvent(const XEvent& event) {
  if (event.type == editor_event::kClicked && IsModifierHeld(kModifierShift)) {
    PickAt(event.a.Float(), event.b.Float());
    return true;
  }
  XDesktop* desktop = XGetDesktop();
  const bool fromDesktop = desktop != nullptr && event.sender == desktop;
  if (fromDesktop && OnDesktop(event)) return true;
  switch (event.type) {
    case editor_event::kClicked:
      if (!fromDesktop) OnClicked(event.sender);
      return true;
    case editor_event::kRepeat:
      OnRepeat(event.sender, event.a.Int());
      return true;
    case editor_event::kChanged:
      OnChanged(event);
      return true;
    default:
      return false;
  }
}

bool EDetailPolygonsDialog::OnDesktop(const XEvent& event) {
  if (GetSelected() == nullptr || m_polygonEditor == nullptr || !m_polygonEditor->IsShown())
    return false;
  return m_polygonEditor->OnEvent(event);
}

void EDetailPolygonsDialog::PickAt(float x, float y) {
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* polygons =
      scene != nullptr ? scene->GetActorMap(ACTOR_DETAILPOLYGON) : nullptr;
  if (polygons == nullptr) return;
  OstVector_cl floor;
  OstVector_cl start;
  OstVector_cl end;
  PickPointUnder(x, y, floor, start, end);
  for (auto* node = polygons->GetFirst(); node != nullptr; node = polygons->GetNext(node)) {
    auto* polygon = dynamic_cast<EDetailPolygon*>(node->GetValue());
    if (polygon == nullptr) continue;
    const EPolygon& outline = polygon->GetOutline();
    bool hit = false;
    if (polygon->GetMode() == EDetailPolygon::kAreaMode) {
      hit = outline.IsPointInside(floor.x, floor.y);
    } else if (polygon->GetMode() == EDetailPolygon::kPathMode) {
      hit = outline.FindPointNearSegment(floor, end, polygon->GetWidth() + polygon->GetFade()) !=
            nullptr;
    }
    if (hit) {
      Select(polygon);
      return;
    }
  }
}

void EDetailPolygonsDialog::OnClicked(XControl* sender) {
  if (sender == nullptr) return;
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
    polygon->SetMode(selected != nullptr && selected == m_typeButtons[1]
                         ? EDetailPolygon::kPathMode
                         : EDetailPolygon::kAreaMode);
  } else if (sender == m_blendGroup) {
    const XRadiobutton* selected = m_blendGroup->GetSelected();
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

void EDetailPolygonsDialog::OnRepeat(XControl* sender, int32_t milliseconds) {
  if (sender == nullptr || GetSelected() == nullptr) return;
  const float step = kRepeatRate * static_cast<float>(std::max(milliseconds, 0));
  if (sender == m_widthPlus || sender == m_widthMinus) {
    Change(sender == m_widthPlus ? step : -step, 0.0f, 0.0f);
  } else if (sender == m_borderPlus || sender == m_borderMinus) {
    Change(0.0f, sender == m_borderPlus ? step : -step, 0.0f);
  } else if (sender == m_repeatPlus || sender == m_repeatMinus) {
    Change(0.0f, 0.0f, sender == m_repeatPlus ? kRepeatStep : -kRepeatStep);
  }
}

void EDetailPolygonsDialog::Change(float width, float borderWidth, float repeat) {
  EDetailPolygon* polygon = GetSelected();
  if (polygon == nullptr) return;
  if (width != 0.0f) polygon->SetWidth(std::max(polygon->GetWidth() + width, kMinWidth));
  if (borderWidth != 0.0f)
    polygon->SetFade(std::max(polygon->GetFade() + borderWidth, kMinBorderWidth));
  if (repeat != 0.0f) polygon->SetTexScale(std::max(polygon->GetTexScale() + repeat, kMinRepeat));
  ShowValues(*polygon);
}

void EDetailPolygonsDialog::OnChanged(const XEvent& event) {
  XControl* sender = event.sender;
  EDetailPolygon* polygon = GetSelected();
  if (sender == nullptr) {
    // The polygon editor's notice: the outline with its marks while a
    // button is held, the mesh once the change is done.
    if (polygon == nullptr || event.a.Pointer() != polygon->GetEditableOutline()) return;
    if (event.b.Int() == 1) {
      polygon->GetEditableOutline()->Draw(true);
    } else {
      polygon->UpdateMesh();
    }
    return;
  }
  if (sender == m_list.GetListbox()) {
    const int key = event.a.Int();
    if (key == -1) {
      if (m_name != nullptr) m_name->SetCaption("");
      if (m_widthEdit != nullptr) m_widthEdit->SetCaption("");
      return;
    }
    Select(DetailOfId(m_list.IdOf(key)));
    return;
  }
  if (polygon == nullptr) return;
  if (sender == m_name) {
    polygon->SetName(m_name->GetCaption().GetText());
    m_list.Rename(polygon->GetID(), polygon->GetName().GetText());
    Select(polygon);
  } else if (sender == m_texture) {
    const char* text = m_texture->GetItemText(m_texture->GetSelected());
    if (text != nullptr) polygon->SetTexture(text);
  } else if (sender == m_widthEdit) {
    polygon->SetWidth(ENumericField::ReadNumber(m_widthEdit->GetCaption().GetText()));
    ShowValue(m_widthEdit, "%.f", polygon->GetWidth());
  } else if (sender == m_borderEdit) {
    polygon->SetFade(ENumericField::ReadNumber(m_borderEdit->GetCaption().GetText()));
    ShowValue(m_borderEdit, "%.f", polygon->GetFade());
  }
}

void EDetailPolygonsDialog::NewPolygon() {
  EScene* scene = EScene::GetInstance();
  auto* polygon =
      scene != nullptr ? dynamic_cast<EDetailPolygon*>(scene->CreateDetailPolygon()) : nullptr;
  if (polygon == nullptr) return;
  // A new one is an area, whose outline is closed.
  polygon->GetEditableOutline()->SetClosed(polygon->GetMode() == EDetailPolygon::kAreaMode);
  AddDetailPolygon(polygon);
  Select(polygon);
}

void EDetailPolygonsDialog::DeleteSelected() {
  EDetailPolygon* polygon = GetSelected();
  if (polygon == nullptr || m_selectedItem == -1) return;
  if (m_polygonEditor != nullptr) {
    m_polygonEditor->SetPolygon(nullptr);
    m_polygonEditor->Hide();
  }
  m_list.Remove(polygon->GetID());
  m_selectedId = -1;
  m_selectedItem = -1;
  // While the editor runs the scene keeps it until its next clear.
  if (EScene* scene = EScene::GetInstance()) scene->DestroyDetailPolygon(polygon);
}
