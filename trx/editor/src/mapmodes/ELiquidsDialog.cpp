/*
 * Lets the user create, pick, edit and delete liquids through a dialog built on
 * EOutlineToolDialog. The base keeps the selected actor and the outline in the polygon editor, and
 * calls the overrides here for whatever depends on the liquid's kind, widths or effect. Control
 * events arrive through OnClicked, OnRepeat and OnChanged, change the selected ELiquid directly,
 * and then write its values back into the controls. The liquid's kind also decides how it is hit
 * by a pick and which shader effects are offered.
 */
#include "editor/mapmodes/ELiquidsDialog.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "editor/dialogs/EDialogHelpers.h"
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

namespace {

// The order matters: index 0 is the area kind and index 1 the river. ShowSelected and OnClicked
// use the same indices into m_typeButtons.
constexpr const char* kLiquidKindCaptions[2] = {"Sea", "River"};
constexpr const char* kNewLiquidName = "Liquid0";

}  // namespace

// A control the layout lacks stays null here. The handlers need no extra test for that when
// comparing senders: the base passes no null sender to OnClicked or OnRepeat, and OnChanged deals
// with a null sender first.
ELiquidsDialog::ELiquidsDialog(EPolygonEditor* polygonEditor)
    : EOutlineToolDialog(polygonEditor, kLayout, "Liquids", "Liquidlist", "Liquidname",
                         ACTOR_LIQUID, false) {
  m_new = m_dialog.GetControlOf<XButton>("New");
  m_delete = m_dialog.GetControlOf<XButton>("Delete");
  m_typeGroup = m_dialog.GetControlOf<XRadioGroup>("TypeGroup");
  m_widthPlus = m_dialog.GetControlOf<XButton>("WidthPlus");
  m_widthMinus = m_dialog.GetControlOf<XButton>("WidthMinus");
  m_widthEdit = m_dialog.GetControlOf<XEditbox>("WidthEdit");
  m_borderPlus = m_dialog.GetControlOf<XButton>("BorderWidthPlus");
  m_borderMinus = m_dialog.GetControlOf<XButton>("BorderWidthMinus");
  m_borderEdit = m_dialog.GetControlOf<XEditbox>("BorderWidthEdit");
  m_shaders = m_dialog.GetControlOf<XDropList>("ShaderList");
  // The list stays empty until a liquid is selected, since its entries depend on that liquid's
  // kind.
  if (m_shaders != nullptr) m_shaders->Clear();
  if (m_typeGroup != nullptr) {
    for (int i = 0; i < 2; ++i)
      m_typeButtons[i] = m_typeGroup->AddRadioButton(kLiquidKindCaptions[i]);
  }
}

bool ELiquidsDialog::IsToolObject(const EActor* actor) const {
  return dynamic_cast<const ELiquid*>(actor) != nullptr;
}

// The cast relies on the actor being an ELiquid. Base code gets its actors through IsToolObject,
// and SelectLiquid accepts nothing else.
EPolygon* ELiquidsDialog::OutlineOf(EActor& actor) const {
  return static_cast<ELiquid&>(actor).GetEditableOutline();
}

// Null when nothing is selected, as the cast keeps a null pointer null.
ELiquid* ELiquidsDialog::GetSelected() const {
  return static_cast<ELiquid*>(GetSelectedActor());
}

void ELiquidsDialog::AddLiquid(ELiquid* liquid) {
  AddObject(liquid);
}

void ELiquidsDialog::SelectLiquid(ELiquid* liquid) {
  SelectObject(liquid);
}

bool ELiquidsDialog::IsHitBy(EActor& actor, const OstVector_cl& floor,
                             const OstVector_cl& end) const {
  const auto& liquid = static_cast<const ELiquid&>(actor);
  const EPolygon* outline = liquid.GetOutline();
  // A sea by its inside, a river by a point of its line near the ray.
  if (liquid.GetKind() != ELiquid::kRiver) return outline->IsPointInside(floor.x, floor.y);
  // The border counts as part of the river: with a width of 100 and a border width of 20, an
  // outline point within 120 of the segment from floor to end is a hit.
  return outline->FindPointNearSegment(floor, end, liquid.GetWidth() + liquid.GetBorderWidth()) !=
         nullptr;
}

// SelectObject calls this after it has stored the new id. FillShaderList needs that order, because
// it finds the liquid through GetSelected and not through this argument.
void ELiquidsDialog::ShowSelected(EActor& actor) {
  auto& liquid = static_cast<ELiquid&>(actor);
  ShowWidths(liquid);
  if (m_typeGroup != nullptr)
    m_typeGroup->Select(m_typeButtons[liquid.GetKind() == ELiquid::kRiver ? 1 : 0]);
  FillShaderList();
}

// DeleteSelected calls this last, once the list, the selection and the polygon editor have let go
// of the actor.
void ELiquidsDialog::Destroy(EScene& scene, EActor& actor) {
  scene.DestroyLiquid(&actor);
}

// Every event the polygon editor consumed may have moved the outline, so the surface is rebuilt
// from it. Pre-draw events are left out, so that drawing alone causes no rebuild.
void ELiquidsDialog::AfterOutlineEvent(const XEvent& event) {
  if (event.type == editor_event::kPreDraw) return;
  if (ELiquid* liquid = GetSelected()) liquid->Rebuild();
}

void ELiquidsDialog::OnListCleared() {
  EOutlineToolDialog::OnListCleared();
  if (m_widthEdit != nullptr) m_widthEdit->SetCaption("");
}

// The format rounds to whole numbers for display only: a width of 7.6 shows as 8 while the liquid
// keeps 7.6.
void ELiquidsDialog::ShowWidths(const ELiquid& liquid) {
  ShowValue(m_widthEdit, "%.f", liquid.GetWidth());
  ShowValue(m_borderEdit, "%.f", liquid.GetBorderWidth());
}

// Offers the effects whose names start with the prefix for the liquid's kind, in any letter case,
// so "river_slow" is listed for a river but not for a sea. It must run again whenever the kind or
// the selection changes.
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
      liquid->GetEffectName().Length() == 0 ? -1 : m_shaders->FindItem(liquid->GetEffectName()));
}

void ELiquidsDialog::OnClicked(XControl* sender) {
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
    // With no radio button selected the liquid becomes an area.
    liquid->SetKind(selected != nullptr && selected == m_typeButtons[1] ? ELiquid::kRiver
                                                                        : ELiquid::kArea);
    // The new kind has another name prefix, so the old entries no longer fit.
    FillShaderList();
  } else if (sender == m_widthPlus || sender == m_widthMinus) {
    // A click changes the width by exactly 1; holding the button goes through OnRepeat.
    ChangeWidths(sender == m_widthPlus ? 1.0f : -1.0f, 0.0f);
  } else if (sender == m_borderPlus || sender == m_borderMinus) {
    ChangeWidths(0.0f, sender == m_borderPlus ? 1.0f : -1.0f);
  }
}

void ELiquidsDialog::OnRepeat(XControl* sender, int32_t milliseconds) {
  // The step grows with the elapsed time, so the speed of change doesn't depend on how often
  // repeats arrive. A negative time counts as 0 and changes nothing.
  const float step = kRepeatRate * static_cast<float>(std::max(milliseconds, 0));
  if (sender == m_widthPlus || sender == m_widthMinus) {
    ChangeWidths(sender == m_widthPlus ? step : -step, 0.0f);
  } else if (sender == m_borderPlus || sender == m_borderMinus) {
    ChangeWidths(0.0f, sender == m_borderPlus ? step : -step);
  }
}

// Adds to the widths, with 0 meaning "leave this one alone". The lower limits apply here only, so
// a typed width below kMinWidth rises to at least kMinWidth at the next button step, even a step
// down.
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
  if (liquid == nullptr) return;
  if (sender == nullptr) {
    // The polygon editor's notice of a change of the outline.
    if (event.a.Pointer() == liquid->GetEditableOutline()) liquid->Rebuild();
  } else if (sender == m_shaders) {
    const char* text = m_shaders->GetItemText(event.a.Int());
    // Key -1 means no entry is chosen, and the liquid then keeps its effect.
    if (event.a.Int() != -1 && text != nullptr) liquid->SetEffect(text);
  } else if (sender == m_widthEdit) {
    // Typed widths have no bounds; the box is rewritten at once.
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
  // The name is set before AddLiquid because the list copies it into the row text. Every new
  // liquid gets the same name; the list tells them apart by actor id.
  liquid->SetName(kNewLiquidName);
  // A new liquid is a sea, whose outline is closed.
  liquid->GetEditableOutline()->SetClosed(liquid->GetKind() == ELiquid::kArea);
  AddLiquid(liquid);
  // Selecting comes after adding, since the list can only select a row it already has.
  SelectLiquid(liquid);
}
