#include "editor/mapmodes/ELiquidsDialog.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/polygon/EPolygonEditor.h"
#include "environment/surfaces/ELiquid.h"
#include "ostbase71/graphics/shaders/VShaderFXLib.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstShaders.h"
#include "world/geometry/EPolygon.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

constexpr const char* kLiquidKindCaptions[2] = {"Sea", "River"};
constexpr const char* kNewName = "Liquid0";

ELiquid* LiquidOfId(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  return dynamic_cast<ELiquid*>(scene->GetActor(id));
}

}  // namespace

ELiquidsDialog::ELiquidsDialog(EPolygonEditor* polygonEditor) : m_polygonEditor(polygonEditor) {
  CreateEditorDialog(m_dialog, kLayout, "Liquids", this, kEditorDialogFlags, 2, 20);
  PlaceLowerLeft(m_dialog.GetWindow());
  m_list = EMapObjectList(m_dialog.GetControlOf<XListbox>("Liquidlist"));
  m_new = m_dialog.GetControlOf<XButton>("New");
  m_delete = m_dialog.GetControlOf<XButton>("Delete");
  m_name = m_dialog.GetControlOf<XEditbox>("Liquidname");
  m_typeGroup = m_dialog.GetControlOf<XRadioGroup>("TypeGroup");
  m_widthPlus = m_dialog.GetControlOf<XButton>("WidthPlus");
  m_widthMinus = m_dialog.GetControlOf<XButton>("WidthMinus");
  m_widthEdit = m_dialog.GetControlOf<XEditbox>("WidthEdit");
  m_borderPlus = m_dialog.GetControlOf<XButton>("BorderWidthPlus");
  m_borderMinus = m_dialog.GetControlOf<XButton>("BorderWidthMinus");
  m_borderEdit = m_dialog.GetControlOf<XEditbox>("BorderWidthEdit");
  m_shaders = m_dialog.GetControlOf<XDropList>("ShaderList");
  if (m_shaders != nullptr) m_shaders->Clear();
  if (m_typeGroup != nullptr) {
    for (int i = 0; i < 2; ++i)
      m_typeButtons[i] = m_typeGroup->AddRadioButton(kLiquidKindCaptions[i]);
  }
}

ELiquidsDialog::~ELiquidsDialog() {
  ReleaseOutline();
  if (m_polygonEditor != nullptr && m_polygonEditor->GetListener() == this)
    m_polygonEditor->SetListener(nullptr);
}

ELiquid* ELiquidsDialog::GetSelected() const {
  return LiquidOfId(m_selectedId);
}

void ELiquidsDialog::ReleaseOutline() {
  ELiquid* liquid = GetSelected();
  if (liquid != nullptr && m_polygonEditor != nullptr &&
      m_polygonEditor->GetPolygon() == liquid->GetEditableOutline()) {
    m_polygonEditor->SetPolygon(nullptr);
  }
}

void ELiquidsDialog::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
  if (m_polygonEditor != nullptr) m_polygonEditor->SetListener(this);
}

void ELiquidsDialog::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
  if (m_polygonEditor == nullptr) return;
  if (m_polygonEditor->GetListener() == this) m_polygonEditor->SetListener(nullptr);
  m_polygonEditor->Hide();
  m_polygonEditor->SetPolygon(nullptr);
}

void ELiquidsDialog::Reset() {
  ReleaseOutline();
  m_selectedId = -1;
  m_list.Clear();
  m_selectedItem = -1;
}

int ELiquidsDialog::AddLiquid(ELiquid* liquid) {
  if (liquid == nullptr) return -1;
  const int key = m_list.Add(*liquid);
  if (m_selectedItem != -1) m_selectedItem = m_list.GetSelected();
  return key;
}

void ELiquidsDialog::SelectLiquid(ELiquid* liquid) {
  if (liquid == nullptr) return;
  m_selectedId = liquid->GetID();
  m_selectedItem = m_list.Select(m_selectedId);
  if (m_polygonEditor != nullptr) {
    m_polygonEditor->SetPolygon(liquid->GetEditableOutline());
    m_polygonEditor->Show();
  }
  ShowWidths(*liquid);
  if (m_name != nullptr) m_name->SetCaption(liquid->GetName());
  if (m_typeGroup != nullptr)
    m_typeGroup->Select(m_typeButtons[liquid->GetKind() == ELiquid::kRiver ? 1 : 0]);
  FillShaderList();
}

void ELiquidsDialog::ShowWidths(const ELiquid& liquid) {
  ShowValue(m_widthEdit, "%.f", liquid.GetWidth());
  ShowValue(m_borderEdit, "%.f", liquid.GetBorderWidth());
}

void ELiquidsDialog::FillShaderList() {
  if (m_shaders == nullptr) return;
  m_shaders->Clear();
  ELiquid* liquid = GetSelected();
  if (liquid == nullptr) return;
  const char* prefix = liquid->GetKind() == ELiquid::kRiver ? "River" : "Liquid";
  const size_t length = std::strlen(prefix);
  const int libraries = Ostra::Shaders.GetShaderFXLibCount();
  for (int i = 0; i < libraries; ++i) {
    const VShaderFXLib* library = Ostra::Shaders.GetShaderFXLibByIndex(i);
    if (library == nullptr) continue;
    for (int e = 0; e < library->GetNumOfEffects(); ++e) {
      const VShaderEffect* effect = library->GetEffectByIndex(e);
      const char* name = effect != nullptr ? effect->GetEffectName() : nullptr;
      if (name != nullptr && strncasecmp(name, prefix, length) == 0) m_shaders->AddItem(name, 0);
    }
  }
  m_shaders->Sort(1);
  // The liquid's own effect, when listed (an empty name selects none).
  m_shaders->SetSelected(
      liquid->GetEffectName().IsEmpty() ? -1 : m_shaders->FindItem(liquid->GetEffectName()));
}

bool ELiquidsDialog::OnEvent(const XEvent& event) {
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

bool ELiquidsDialog::OnDesktop(const XEvent& event) {
  ELiquid* liquid = GetSelected();
  if (liquid == nullptr || m_polygonEditor == nullptr || !m_polygonEditor->IsShown()) return false;
  if (!m_polygonEditor->OnEvent(event)) return false;
  if (event.type != editor_event::kPreDraw) liquid->Rebuild();
  return true;
}

void ELiquidsDialog::PickAt(float x, float y) {
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* liquids = scene != nullptr ? scene->GetActorMap(ACTOR_LIQUID) : nullptr;
  if (liquids == nullptr) return;
  OstVector_cl floor;
  OstVector_cl start;
  OstVector_cl end;
  PickPointUnder(x, y, floor, start, end);
  for (auto* node = liquids->GetFirst(); node != nullptr; node = liquids->GetNext(node)) {
    auto* liquid = dynamic_cast<ELiquid*>(node->GetValue());
    if (liquid == nullptr) continue;
    const EPolygon* outline = liquid->GetOutline();
    const bool hit = liquid->GetKind() == ELiquid::kRiver
                         ? outline->FindPointNearSegment(
                               floor, end, liquid->GetWidth() + liquid->GetBorderWidth()) != nullptr
                         : outline->IsPointInside(floor.x, floor.y);
    if (hit) {
      SelectLiquid(liquid);
      return;
    }
  }
}

void ELiquidsDialog::OnClicked(XControl* sender) {
  if (sender == nullptr) return;
  if (sender == m_new) {
    NewLiquid();
    return;
  }
  if (sender == m_delete) {
    DeleteSelected();
    return;
  }
  ELiquid* liquid = GetSelected();
  if (liquid == nullptr) return;
  if (sender == m_typeGroup) {
    const XRadiobutton* selected = m_typeGroup->GetSelected();
    liquid->SetKind(selected != nullptr && selected == m_typeButtons[1] ? ELiquid::kRiver
                                                                        : ELiquid::kArea);
    FillShaderList();
  } else if (sender == m_widthPlus) {
    ChangeWidths(1.0f, 0.0f);
  } else if (sender == m_widthMinus) {
    ChangeWidths(-1.0f, 0.0f);
  } else if (sender == m_borderPlus) {
    ChangeWidths(0.0f, 1.0f);
  } else if (sender == m_borderMinus) {
    ChangeWidths(0.0f, -1.0f);
  }
}

void ELiquidsDialog::OnRepeat(XControl* sender, int32_t milliseconds) {
  if (sender == nullptr || GetSelected() == nullptr) return;
  const float step = kRepeatRate * static_cast<float>(std::max(milliseconds, 0));
  if (sender == m_widthPlus) {
    ChangeWidths(step, 0.0f);
  } else if (sender == m_widthMinus) {
    ChangeWidths(-step, 0.0f);
  } else if (sender == m_borderPlus) {
    ChangeWidths(0.0f, step);
  } else if (sender == m_borderMinus) {
    ChangeWidths(0.0f, -step);
  }
}

void ELiquidsDialog::ChangeWidths(float width, float borderWidth) {
  ELiquid* liquid = GetSelected();
  if (liquid == nullptr) return;
  if (width != 0.0f) liquid->SetWidth(std::max(liquid->GetWidth() + width, kMinWidth));
  if (borderWidth != 0.0f)
    liquid->SetBorderWidth(std::max(liquid->GetBorderWidth() + borderWidth, kMinBorderWidth));
  ShowWidths(*liquid);
}

void ELiquidsDialog::OnChanged(const XEvent& event) {
  XControl* sender = event.sender;
  ELiquid* liquid = GetSelected();
  if (sender == nullptr) {
    // The polygon editor's notice of a change of the outline.
    if (liquid != nullptr && event.a.Pointer() == liquid->GetEditableOutline()) liquid->Rebuild();
    return;
  }
  if (sender == m_list.GetListbox()) {
    const int key = event.a.Int();
    if (key == -1) {
      if (m_name != nullptr) m_name->SetCaption("");
      if (m_widthEdit != nullptr) m_widthEdit->SetCaption("");
      return;
    }
    SelectLiquid(LiquidOfId(m_list.IdOf(key)));
    return;
  }
  if (liquid == nullptr) return;
  if (sender == m_name) {
    liquid->SetName(m_name->GetCaption().GetText());
    m_list.Rename(liquid->GetID(), liquid->GetName().GetText());
    SelectLiquid(liquid);
  } else if (sender == m_shaders) {
    const char* text = m_shaders->GetItemText(event.a.Int());
    if (event.a.Int() != -1 && text != nullptr) liquid->SetEffect(text);
  } else if (sender == m_widthEdit) {
    liquid->SetWidth(ENumericField::ReadNumber(m_widthEdit->GetCaption().GetText()));
    ShowValue(m_widthEdit, "%.f", liquid->GetWidth());
  } else if (sender == m_borderEdit) {
    liquid->SetBorderWidth(ENumericField::ReadNumber(m_borderEdit->GetCaption().GetText()));
    ShowValue(m_borderEdit, "%.f", liquid->GetBorderWidth());
  }
}

void ELiquidsDialog::NewLiquid() {
  EScene* scene = EScene::GetInstance();
  auto* liquid = scene != nullptr ? dynamic_cast<ELiquid*>(scene->CreateLiquid()) : nullptr;
  if (liquid == nullptr) return;
  liquid->SetName(kNewName);
  // A new liquid is a sea, whose outline is closed.
  liquid->GetEditableOutline()->SetClosed(liquid->GetKind() == ELiquid::kArea);
  AddLiquid(liquid);
  SelectLiquid(liquid);
}

void ELiquidsDialog::DeleteSelected() {
  ELiquid* liquid = GetSelected();
  if (liquid == nullptr || m_selectedItem == -1) return;
  if (m_polygonEditor != nullptr) {
    m_polygonEditor->SetPolygon(nullptr);
    m_polygonEditor->Hide();
  }
  m_list.Remove(liquid->GetID());
  m_selectedId = -1;
  m_selectedItem = -1;
  // While the editor runs the scene keeps the liquid until its next clear.
  if (EScene* scene = EScene::GetInstance()) scene->DestroyLiquid(liquid);
}
