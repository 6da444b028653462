/*
 * Edits the scene's ambient polygons: creating and deleting them, choosing the sound of the
 * selected one and previewing it. The outline tool's base class handles the list and selection,
 * and the overrides here supply what is particular to ambient polygons. Clicks and changes arrive
 * through OnClicked and OnChanged. The scene can hold only a limited number of distinct sounds, so
 * CanAddSound is asked before a polygon is made and after a sound is changed.
 */
#include "editor/mapmodes/EAmbientPolygonsDialog.h"

#include <set>

#include "audio/samples/ASample.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileSystem.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "world/actors/EAmbientPolygon.h"
#include "world/geometry/EPolygon.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XLabel.h"

EAmbientPolygonsDialog::EAmbientPolygonsDialog(EPolygonEditor* polygonEditor)
    : EOutlineToolDialog(polygonEditor, kLayout, "AmbientPolygons", "AmbientPolylist", "Name",
                         ACTOR_AMBIENTPOLYGON, false) {
  m_new = m_dialog.GetControlOf<XButton>("New");
  m_delete = m_dialog.GetControlOf<XButton>("Delete");
  m_sound = m_dialog.GetControlOf<XDropList>("AmbientSound");
  m_warning = m_dialog.GetControlOf<XLabel>("Warning");
  m_recalc = m_dialog.GetControlOf<XButton>("Recalc");
  m_play = m_dialog.GetControlOf<XButton>("Play");
  m_stop = m_dialog.GetControlOf<XButton>("Stop");
  FillSounds();
}

EAmbientPolygonsDialog::~EAmbientPolygonsDialog() {
  // The sample is stopped while the preview still holds it; after the release it could not be
  // reached from here.
  StopPreview();
  m_preview.Release();
}

bool EAmbientPolygonsDialog::IsToolObject(const EActor* actor) const {
  return dynamic_cast<const EAmbientPolygon*>(actor) != nullptr;
}

EPolygon* EAmbientPolygonsDialog::OutlineOf(EActor& actor) const {
  // The cast is unchecked, so the actor must be one that IsToolObject accepts.
  return static_cast<EAmbientPolygon&>(actor).GetPolygon();
}

EAmbientPolygon* EAmbientPolygonsDialog::GetSelected() const {
  return static_cast<EAmbientPolygon*>(GetSelectedActor());
}

void EAmbientPolygonsDialog::AddAmbientPolygon(EAmbientPolygon* polygon) {
  AddObject(polygon);
}

void EAmbientPolygonsDialog::Select(EAmbientPolygon* polygon) {
  SelectObject(polygon);
}

void EAmbientPolygonsDialog::FillSounds() {
  if (m_sound != nullptr) {
    m_sound->Clear();
    BLFileSystem* files = BLFileSystem::GetInstance();
    // A null result means no file matched, and then there is no search to close.
    if (BLFSFind* find = files->FindFirst(BLString("%s*.wav", kSoundFolder).GetText())) {
      do {
        if (!find->IsDirectory()) m_sound->AddItem(find->GetName(), 0);
      } while (files->FindNext(find));
      files->FindClose(find);
    }
    m_sound->Sort(1);
  }
  // Clearing the list lost its selected row, so the selected polygon is selected again.
  if (EAmbientPolygon* polygon = GetSelected()) Select(polygon);
}

// Counts distinct sound names, not polygons: two polygons with one sound and a third with another
// make 2. Polygons without a sound are left out, and without a scene or polygons the answer is
// yes. The count must stay below kMaxSounds, so reaching it already means no.
bool EAmbientPolygonsDialog::CanAddSound() {
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* polygons =
      scene != nullptr ? scene->GetActorMap(ACTOR_AMBIENTPOLYGON) : nullptr;
  if (polygons == nullptr) return true;
  std::set<BLString, BLNameLess> names;
  for (auto* node = polygons->GetFirst(); node != nullptr; node = polygons->GetNext(node)) {
    const auto* polygon = dynamic_cast<const EAmbientPolygon*>(node->GetValue());
    if (polygon != nullptr && polygon->GetSound().Length() > 0) names.insert(polygon->GetSound());
  }
  return static_cast<int>(names.size()) < kMaxSounds;
}

void EAmbientPolygonsDialog::ShowWarning(bool limited) {
  if (m_warning != nullptr) m_warning->SetCaption(limited ? kLimitWarning : "");
}

void EAmbientPolygonsDialog::Show() {
  EOutlineToolDialog::Show();
  ShowWarning(!CanAddSound());
}

void EAmbientPolygonsDialog::Hide() {
  EOutlineToolDialog::Hide();
  StopPreview();
}

bool EAmbientPolygonsDialog::IsHitBy(EActor& actor, const OstVector_cl& floor,
                                     const OstVector_cl& end) const {
  (void)end;
  // Only the floor point is tested against the outline, so a hit does not depend on the height of
  // the ray's end.
  return static_cast<EAmbientPolygon&>(actor).GetPolygon()->IsPointInside(floor.x, floor.y);
}

void EAmbientPolygonsDialog::ShowSelected(EActor& actor) {
  if (m_sound == nullptr) return;
  if (m_sound->GetItemCount() == 0) {
    m_sound->SetSelected(-1);
    return;
  }
  // A sound that is not among the files found selects the last row instead; the polygon's own
  // sound is not changed here.
  const int key = m_sound->FindItem(static_cast<EAmbientPolygon&>(actor).GetSound());
  if (key != -1) {
    m_sound->SetSelected(key);
  } else {
    m_sound->SetSelectedRow(m_sound->GetItemCount() - 1);
  }
}

void EAmbientPolygonsDialog::Destroy(EScene& scene, EActor& actor) {
  scene.DestroyAmbientPolygon(&actor);
}

bool EAmbientPolygonsDialog::IsPreviewPlaying() const {
  const ASample* sample = m_preview.GetSample();
  return sample != nullptr && sample->IsPlaying();
}

void EAmbientPolygonsDialog::StopPreview() {
  if (IsPreviewPlaying()) m_preview.GetSample()->Stop();
}

void EAmbientPolygonsDialog::Play() {
  // Stops the running preview first, so it also falls silent when no sound is selected or the new
  // one fails to load.
  StopPreview();
  const char* name = m_sound != nullptr ? m_sound->GetItemText(m_sound->GetSelected()) : nullptr;
  if (name == nullptr) return;
  const BLString path("%s%s", kSoundFolder, name);
  if (!m_preview.Load(path, kPreviewFlags) || m_preview.GetSample() == nullptr) {
    BLGetConsole()->PrintLog("Couldnt reference sound %s", path.GetText());
    return;
  }
  m_preview.GetSample()->Play(true);
}

void EAmbientPolygonsDialog::OnClicked(XControl* sender) {
  if (sender == m_new) {
    NewPolygon();
  } else if (sender == m_delete) {
    DeleteSelected();
    // Deleting may have freed a name, so the warning is taken back only if there is room again.
    if (CanAddSound()) ShowWarning(false);
  } else if (sender == m_recalc) {
    // The table and the grid's sound masks from every ambient polygon.
    if (EScene* scene = EScene::GetInstance()) scene->ResetAmbientSounds();
  } else if (sender == m_play) {
    Play();
  } else if (sender == m_stop) {
    StopPreview();
  }
}

void EAmbientPolygonsDialog::OnChanged(const XEvent& event) {
  EAmbientPolygon* polygon = GetSelected();
  // Changes of other controls are ignored, as is a change with no polygon selected.
  if (polygon == nullptr || event.sender == nullptr || event.sender != m_sound) return;
  const char* text = event.a.Int() != -1 ? m_sound->GetItemText(event.a.Int()) : nullptr;
  if (text == nullptr) return;
  // A copy is needed, because the next line writes through the reference that GetSound returns.
  const BLString old = polygon->GetSound();
  polygon->GetSound() = text;
  // The new name is written first and counted afterwards, so replacing a sound that no other
  // polygon uses is accepted even with kMaxSounds - 1 names in use: one leaves as one arrives.
  if (CanAddSound()) {
    ShowWarning(false);
    return;
  }
  // A 32nd distinct name would not fit the scene's table.
  ShowWarning(true);
  polygon->GetSound() = old;
  // Selecting again brings the sound list back to the restored name.
  Select(polygon);
}

void EAmbientPolygonsDialog::NewPolygon() {
  // A new polygon is refused at the limit even though it may not have a sound yet.
  if (!CanAddSound()) {
    ShowWarning(true);
    return;
  }
  ShowWarning(false);
  EScene* scene = EScene::GetInstance();
  auto* polygon =
      scene != nullptr ? dynamic_cast<EAmbientPolygon*>(scene->CreateAmbientPolygon()) : nullptr;
  if (polygon == nullptr) return;
  AddAmbientPolygon(polygon);
  Select(polygon);
}
