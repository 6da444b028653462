// The scene's time of day.
#include "world/geometry/EditorServices.h"
#include "world/scene/EScene.h"

void EScene::SetTime(int hours, int minutes, int seconds) {
  m_timeOfDay.hours = hours;
  m_timeOfDay.minutes = minutes;
  m_timeOfDay.seconds = seconds;
  m_timeOfDay.fraction = 0.0f;
  ApplyTimeOfDay();
}

void EScene::AdvanceTime(float seconds) {
  // SetTime would clear the fraction that the carry leaves, so the carried
  // time is applied as it stands.
  if (AdvanceTimeOfDay(m_timeOfDay, seconds)) ApplyTimeOfDay();
}

void EScene::ApplyTimeOfDay() {
  ESceneEnvironmentServices::Get()->SetSunDayTime(m_timeOfDay.hours, m_timeOfDay.minutes,
                                                  m_timeOfDay.seconds);
  if (!EEditorServices::Get()->IsEditorPresent()) return;
  ESceneEditorServices* editor = ESceneEditorServices::Get();
  if ((editor->GetFilters() & ESceneEditorServices::kShowTime) == 0) return;
  if (editor->IsTimeBeingEdited()) return;
  editor->ShowTime(m_timeOfDay.hours, m_timeOfDay.minutes, m_timeOfDay.seconds);
}
