// The map editor's switches of a game object: its kind hidden or shown by
// the display filters, the tag marker on persons, finished particle
// effects started again, animations standing still (an open house's ceiling:
// houses/EOpenHouse.cpp).
#include "objects/core/EGenericObject.h"
#include "world/scene/ESceneUpdateServices.h"

void EGenericObject::ApplyEditorSwitches(uint32_t filters) {
  using Filter = ESceneEditorServices::Filter;
  uint32_t kind = 0;
  switch (GetType()) {
    case ACTOR_PERSON:
      kind = Filter::kShowPersons;
      break;
    case ACTOR_VEHICLE:
      kind = Filter::kShowVehicles;
      break;
    case ACTOR_HOUSE:
    case ACTOR_OPEN_HOUSE:
      kind = Filter::kShowHouses;
      break;
    case ACTOR_OBJECT:
      // Emitter objects stay: they want the editor's marker.
      kind = WantsEditorMarker() ? 0u : static_cast<uint32_t>(Filter::kShowObjects);
      break;
    default:
      break;
  }
  const bool shown = kind == 0 || (filters & kind) != 0;
  if (!shown && !IsHidden()) {
    Hide();
    m_editorHidden = true;
  } else if (shown && m_editorHidden) {
    m_editorHidden = false;
    if (IsHidden()) Show();
  }
  if (GetType() == ACTOR_PERSON) {
    const bool tagged = (filters & Filter::kUntagged) == 0;
    if (tagged != m_editorTagged) {
      m_editorTagged = tagged;
      EPrototype* marker = ESceneEditorServices::Get()->GetTagMarker();
      if (tagged && marker != nullptr) {
        ShowMarker(marker);
      } else {
        HideMarker();
      }
    }
  }
  if ((filters & Filter::kEffectsEnd) == 0) RestartFinishedParticleEffect();
  const bool paused = (filters & Filter::kAnimate) == 0;
  if (paused != m_editorPaused) {
    m_editorPaused = paused;
    paused ? StopAnimation() : ContinueAnimation();
  }
}
