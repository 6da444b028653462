/*
 * Creates and owns the tool dialogs of several map modes and connects them to the rest of the
 * editor. Each mode entry gets its dialog as event handler, plus callbacks that show and hide it
 * on entering and leaving the mode. The object also registers itself in four global slots, through
 * which other code can hand over new objects; the Add methods pass these on to the matching
 * dialog. Two tool hooks lead to Reset and RefreshLists.
 */
#include "editor/mapmodes/EMapModeTools.h"

#include "editor/core/EEditor.h"
#include "editor/mapmodes/EAmbientPolygonsDialog.h"
#include "editor/mapmodes/EBridgeInstallPointsDialog.h"
#include "editor/mapmodes/EBurningObjectsDialog.h"
#include "editor/mapmodes/EDetailPolygonsDialog.h"
#include "editor/mapmodes/EFireObjectDialog.h"
#include "editor/mapmodes/EForceFieldDialog.h"
#include "editor/mapmodes/EForceVolumeDialog.h"
#include "editor/mapmodes/EForcesDialog.h"
#include "editor/mapmodes/ELiquidsDialog.h"
#include "world/prototypes/EPrototypeManager.h"

// The callbacks and hooks capture this, so the object must stay at one address and live for as
// long as the editor can call them. The editor is held by reference in the camera callback and has
// to outlive the burning dialog.
EMapModeTools::EMapModeTools(EEditor& editor) {
  // Built first because the burning dialog receives a raw pointer to it.
  m_fireObject = std::make_unique<EFireObjectDialog>(editor.GetUndoHistory());
  // The camera is asked for at each call and not stored, so the dialog gets whichever camera the
  // editor has at that moment.
  m_burning = std::make_unique<EBurningObjectsDialog>(m_fireObject.get(), editor.GetUndoHistory(),
                                                      [&editor] { return editor.GetGameCamera(); });
  // The dialog exists even if the editor has no entry for its mode; it then just isn't reached
  // through a mode change. The same holds for the entries below.
  if (EEditorModeEntry* burning = editor.GetModeEntry(EDITOR_MODE_BURNING)) {
    burning->handler = m_burning.get();
    burning->enter = [this] { m_burning->Show(); };
    burning->leave = [this] { m_burning->Hide(); };
  }
  // The liquid, detail polygon, ambient polygon and force volume dialogs all share the editor's
  // one polygon editor, so a tool has to give it up when its mode is left.
  m_liquids = std::make_unique<ELiquidsDialog>(editor.GetPolygonEditor());
  if (EEditorModeEntry* liquids = editor.GetModeEntry(EDITOR_MODE_LIQUIDS)) {
    liquids->handler = m_liquids.get();
    liquids->enter = [this] { m_liquids->Show(); };
    liquids->leave = [this] { m_liquids->Hide(); };
  }
  m_detailPolygons = std::make_unique<EDetailPolygonsDialog>(editor.GetPolygonEditor());
  if (EEditorModeEntry* details = editor.GetModeEntry(EDITOR_MODE_DETAILPOLYGONS)) {
    details->handler = m_detailPolygons.get();
    details->enter = [this] { m_detailPolygons->Show(); };
    details->leave = [this] { m_detailPolygons->Hide(); };
  }
  m_ambientPolygons = std::make_unique<EAmbientPolygonsDialog>(editor.GetPolygonEditor());
  if (EEditorModeEntry* ambient = editor.GetModeEntry(EDITOR_MODE_AMBIENTPOLYGONS)) {
    ambient->handler = m_ambientPolygons.get();
    ambient->enter = [this] { m_ambientPolygons->Show(); };
    ambient->leave = [this] { m_ambientPolygons->Hide(); };
  }
  // The field and volume dialogs come before m_forces, which keeps raw pointers to both. Only
  // m_forces is tied to a mode entry.
  m_forceField = std::make_unique<EForceFieldDialog>(editor.GetUndoHistory());
  m_forceVolume = std::make_unique<EForceVolumeDialog>(editor.GetPolygonEditor());
  m_forces = std::make_unique<EForcesDialog>(m_forceField.get(), m_forceVolume.get(),
                                             editor.GetUndoHistory());
  if (EEditorModeEntry* forces = editor.GetModeEntry(EDITOR_MODE_FORCES)) {
    forces->handler = m_forces.get();
    forces->enter = [this] { m_forces->Show(); };
    forces->leave = [this] { m_forces->Hide(); };
  }
  // The prototype is looked up once, during construction, so the prototype manager must exist by
  // then.
  m_bridgePoints =
      std::make_unique<EBridgeInstallPointsDialog>(EPrototypeManager::GetInstance()->FindPrototype(
          EBridgeInstallPointsDialog::kPontoonPrototype));
  if (EEditorModeEntry* points = editor.GetModeEntry(EDITOR_MODE_BRIDGEPOINTS)) {
    points->handler = m_bridgePoints.get();
    points->enter = [this] { m_bridgePoints->Show(); };
    points->leave = [this] { m_bridgePoints->Hide(); };
  }
  EEditorToolHooks hooks;
  hooks.forgetObjects = [this] { Reset(); };
  hooks.refreshLists = [this] { RefreshLists(); };
  editor.AddToolHooks(std::move(hooks));
  // Registration comes last, so that a call through one of these slots finds all the dialogs
  // built. Each slot holds one pointer, and a later instance replaces this one.
  EFireEditorServices::Set(this);
  ESurfaceEditorList::Set(this);
  EEditorAmbientList::Set(this);
  EBridgeEditorList::Set(this);
}

EMapModeTools::~EMapModeTools() {
  // A slot is emptied only if it still points here; otherwise a newer instance that has taken it
  // over would be unregistered.
  if (EFireEditorServices::Get() == this) EFireEditorServices::Set(nullptr);
  if (ESurfaceEditorList::Get() == this) ESurfaceEditorList::Set(nullptr);
  if (EEditorAmbientList::Get() == this) EEditorAmbientList::Set(nullptr);
  if (EBridgeEditorList::Get() == this) EBridgeEditorList::Set(nullptr);
  // The dialogs go in reverse order of creation. This matters for m_forces and m_burning, which
  // must be gone before the dialogs they point to.
  m_bridgePoints.reset();
  m_forces.reset();
  m_forceVolume.reset();
  m_forceField.reset();
  m_ambientPolygons.reset();
  m_detailPolygons.reset();
  m_liquids.reset();
  m_burning.reset();
  m_fireObject.reset();
}

// The null test covers a call that comes during destruction, after the dialog has been reset; the
// object is then ignored. The other Add methods work the same way.
void EMapModeTools::AddToFireObjectList(EFireObject* fire) {
  if (m_burning != nullptr) m_burning->AddFireObject(fire);
}

bool EMapModeTools::IsFireObjectDialogShown() const {
  return m_fireObject != nullptr && m_fireObject->IsShown();
}

void EMapModeTools::AddLiquid(ELiquid* liquid) {
  if (m_liquids != nullptr) m_liquids->AddLiquid(liquid);
}

void EMapModeTools::AddDetailPolygon(EDetailPolygon* polygon) {
  if (m_detailPolygons != nullptr) m_detailPolygons->AddDetailPolygon(polygon);
}

void EMapModeTools::AddAmbientPolygon(EAmbientPolygon* polygon) {
  if (m_ambientPolygons != nullptr) m_ambientPolygons->AddAmbientPolygon(polygon);
}

void EMapModeTools::AddInstallPoint(EBridgeInstallPointActor* point) {
  if (m_bridgePoints != nullptr) m_bridgePoints->AddInstallPoint(point);
}

// Fields and volumes both go to m_forces, not to the field and volume dialogs it was given.
void EMapModeTools::AddForceField(EForceField* field) {
  if (m_forces != nullptr) m_forces->AddField(field);
}

void EMapModeTools::AddForceVolume(EForceVolume* volume) {
  if (m_forces != nullptr) m_forces->AddVolume(volume);
}

// Runs from the forgetObjects hook. The dialogs themselves survive, so the handlers and callbacks
// set in the constructor stay valid.
void EMapModeTools::Reset() {
  if (m_forces != nullptr) m_forces->Reset();
  if (m_bridgePoints != nullptr) m_bridgePoints->Clear();
  if (m_burning != nullptr) m_burning->Clear();
  if (m_liquids != nullptr) m_liquids->Reset();
  if (m_detailPolygons != nullptr) m_detailPolygons->Clear();
  if (m_ambientPolygons != nullptr) m_ambientPolygons->Clear();
}

// Runs from the refreshLists hook and refills the choices of textures and sounds, not the lists of
// map objects.
void EMapModeTools::RefreshLists() {
  if (m_detailPolygons != nullptr) m_detailPolygons->FillTextures();
  if (m_ambientPolygons != nullptr) m_ambientPolygons->FillSounds();
}
