// The scene's registries: camera locations and transitions, entry and exit
// points, message groups, map-screen data and traffic-light groups.
#include "world/scene/EScene.h"

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "platform/Timer.h"
#include "world/scene/ESceneGameServices.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t SystemTicks() {
  return platform::TickCountMilliseconds();
}

// The game speed belongs to the Game controller; the scene reads it by
// name and takes 1 while it is not registered.
float GameSpeed() {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* speed = registry ? registry->Find("tx_gamespeed") : nullptr;
  return speed ? speed->m_floatValue : 1.0f;
}

// lower_bound lands on the first of several equal keys, where a multimap's find may return any of
// them. For a name not held it lands on the next greater key, so the comparison turns that into
// end(). With keys "a" and "c", looking up "b" stops at "c" and gives end(). A null name counts as
// the empty name, just as the Add methods store it.
template <class Map>
typename Map::const_iterator FirstOf(const Map& map, const char* name) {
  const BLString key(name != nullptr ? name : "");
  auto it = map.lower_bound(key);
  if (it != map.end() && it->first == key) return it;
  return map.end();
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

// Pointers handed out earlier for locations, points and message groups are dead after this call.
void EScene::ClearRegistries() {
  // Must come first: it reads the owned flag of each queued record, and queued records may be
  // locations that the next loop deletes.
  ClearCameraTransitions();
  for (auto& entry : m_cameraLocations) delete entry.second;
  m_cameraLocations.clear();
  for (EEntryExitPoint* point : m_entryExitPoints) delete point;
  m_entryExitPoints.clear();
  for (auto& entry : m_messageGroups) delete entry.second;
  m_messageGroups.clear();
  // Only the name is reset; no group of that name is created here.
  m_defaultMessageGroup = "Default";
  // The groups belong to the traffic-light objects, which the clear deletes:
  // the scene only forgets them.
  m_trafficLightGroups.clear();
  m_streamTrafficLightGroups.clear();
}

// --- Camera locations ---

ECameraLocation* EScene::AddCameraLocation(const char* name, const OstVector_cl& position,
                                           const OstVector_cl& orientation) {
  auto* location = new ECameraLocation;
  location->name = name != nullptr ? name : "";
  location->position = position;
  location->orientation = orientation;
  // A multimap files an equal key after the ones it holds: the first
  // location of a name stays the first.
  m_cameraLocations.emplace(location->name, location);
  // The scene keeps ownership; the pointer is good until the location is removed or the registries
  // are cleared.
  return location;
}

ECameraLocation* EScene::FindCameraLocation(const char* name) const {
  auto it = FirstOf(m_cameraLocations, name);
  return it != m_cameraLocations.end() ? it->second : nullptr;
}

void EScene::RemoveCameraLocation(const char* name) {
  auto it = FirstOf(m_cameraLocations, name);
  if (it == m_cameraLocations.end()) return;
  RemoveCameraLocation(it->second);
}

// Searches by pointer through the whole map, since several locations may share a name. The
// location is not read before it is found, so one the scene doesn't hold changes nothing.
void EScene::RemoveCameraLocation(ECameraLocation* location) {
  auto it = m_cameraLocations.begin();
  while (it != m_cameraLocations.end() && it->second != location) ++it;
  if (it == m_cameraLocations.end()) return;
  m_cameraLocations.erase(it);
  // The queue holds locations without owning them: none may stay behind.
  m_transitionQueue.erase(std::remove(m_transitionQueue.begin(), m_transitionQueue.end(), location),
                          m_transitionQueue.end());
  // The next UpdateCameraTransition then starts the next queued record from where the camera
  // stands. The mission is not told of the one cut short.
  if (m_currentTransition == location) m_currentTransition = nullptr;
  delete location;
}

// A map key can't be changed in place, so the entry is taken out and filed again under the new
// name, behind locations already there. FindCameraLocation may therefore still return an older
// namesake. Queued transitions hold the pointer and are not affected.
void EScene::RenameCameraLocation(ECameraLocation* location, const char* name) {
  auto it = m_cameraLocations.begin();
  while (it != m_cameraLocations.end() && it->second != location) ++it;
  if (it == m_cameraLocations.end()) return;
  m_cameraLocations.erase(it);
  location->name = name != nullptr ? name : "";
  m_cameraLocations.emplace(location->name, location);
}

// Leaves the transition queue alone: a transition under way continues from its stored start and
// moves the camera again at its next step.
void EScene::SetCameraToLocation(const char* name) {
  const ECameraLocation* location = FindCameraLocation(name);
  if (location == nullptr) {
    BLGetConsole()->Print("%s not found!", name != nullptr ? name : "");
    return;
  }
  if (m_sceneCamera) m_sceneCamera->PlaceSceneCamera(location->position, location->orientation);
}

// --- Camera transitions ---

void EScene::QueueTransitionToLocation(const char* name, float durationSec) {
  ECameraLocation* location = FindCameraLocation(name);
  if (location == nullptr) {
    BLGetConsole()->Print("%s not found!", name != nullptr ? name : "");
    return;
  }
  // The queue gets the location itself, not a copy, so the duration is shared. Queued for 2
  // seconds and again for 5, both entries run with 5.
  location->duration = durationSec;
  // Keeps FinishCameraTransition and ClearCameraTransitions from deleting a record that
  // m_cameraLocations still holds.
  location->owned = false;
  m_transitionQueue.push_back(location);
}

// The record is in no map; the queue is its only holder, and the owned flag has it deleted when it
// finishes or the queue is cleared.
void EScene::AddCameraTransition(const OstVector_cl& position, const OstVector_cl& orientation,
                                 float durationSec) {
  auto* transition = new ECameraLocation;
  transition->position = position;
  transition->orientation = orientation;
  transition->duration = durationSec;
  transition->owned = true;
  m_transitionQueue.push_back(transition);
}

// The current transition stays in the queue while it runs, so the loop covers it too and
// m_currentTransition needs no delete of its own. The camera stays where the last step left it.
void EScene::ClearCameraTransitions() {
  for (ECameraLocation* record : m_transitionQueue) {
    if (record->owned) delete record;
  }
  m_transitionQueue.clear();
  m_currentTransition = nullptr;
  m_transitionElapsedMs = 0.0;
}

// After a transition ends this gives its full duration until the next UpdateCameraTransition
// resets it to 0.
float EScene::GetTransitionElapsed() const {
  return static_cast<float>(m_transitionElapsedMs * 0.001);
}

// Sets the start pose and progress, but doesn't choose a transition: while none is current, the
// next UpdateCameraTransition resets the elapsed time to 0. An elapsedSec of 2.5 is stored as 2500
// ms.
void EScene::SetTransitionState(const OstVector_cl& startPosition,
                                const OstVector_cl& startOrientation, float elapsedSec) {
  m_transitionStartPosition = startPosition;
  m_transitionStartOrientation = startOrientation;
  m_transitionElapsedMs = static_cast<double>(elapsedSec) * 1000.0;
}

// A null clock brings back SystemTicks. m_transitionLastTick still holds a tick of the former
// clock, so a change is best made while no transition is current.
void EScene::SetMillisecondClock(ESceneMillisecondClock clock) {
  m_clock = clock;
}

// One call either starts the front record of the queue or advances the current one. The starting
// call moves the camera only when the duration is not positive.
void EScene::UpdateCameraTransition() {
  const ESceneMillisecondClock clock = m_clock ? m_clock : SystemTicks;
  if (m_currentTransition == nullptr) {
    m_transitionElapsedMs = 0.0;
    // Taken even with an empty queue, so idle time is not counted into the first step.
    m_transitionLastTick = clock();
    if (m_transitionQueue.empty()) return;
    m_currentTransition = m_transitionQueue.front();
    // Without a camera the start pose keeps the values it had.
    if (m_sceneCamera) {
      m_transitionStartPosition = m_sceneCamera->GetSceneCameraPosition();
      m_transitionStartOrientation = m_sceneCamera->GetSceneCameraOrientation();
    }
    const float start[3] = {m_transitionStartOrientation.x, m_transitionStartOrientation.y,
                            m_transitionStartOrientation.z};
    const float target[3] = {m_currentTransition->orientation.x, m_currentTransition->orientation.y,
                             m_currentTransition->orientation.z};
    // From 350 to 10 the difference is -340, so the offset is 360 and the angle runs up to 370, a
    // turn of 20. Exactly 180 either way gets no offset. One correction is enough while the two
    // angles are at most 540 apart.
    for (int i = 0; i < 3; ++i) {
      // The shorter way round: a turn of more than half a circle goes the
      // other way.
      float offset = 0.0f;
      if (target[i] - start[i] > 180.0f) offset = -360.0f;
      if (target[i] - start[i] < -180.0f) offset = 360.0f;
      m_currentTransition->angleOffsets[i] = offset;
    }
    // A transition without duration has nothing to run through: it ends at
    // once at its target rather than dividing by zero.
    if (!(m_currentTransition->duration > 0.0f)) FinishCameraTransition();
    return;
  }

  const uint32_t now = clock();
  // Unsigned subtraction survives the wrap of the counter: from 4294967290 to 10 is 16 ms, which a
  // game speed of 0.5 makes 8.
  const double stepMs = static_cast<double>(now - m_transitionLastTick) * GameSpeed();
  m_transitionLastTick = now;
  // A game speed of 0 holds the transition. The tick has already been stored, so the time held is
  // not caught up later.
  if (!(stepMs > 0.0)) return;
  m_transitionElapsedMs += stepMs;
  const double durationMs = static_cast<double>(m_currentTransition->duration) * 1000.0;
  // Past this check the elapsed time is below the duration: 500 of 2000 ms gives a t of 0.25.
  if (!(m_transitionElapsedMs < durationMs)) {
    FinishCameraTransition();
    return;
  }
  const float t = static_cast<float>(m_transitionElapsedMs / durationMs);
  const ECameraLocation& to = *m_currentTransition;
  const OstVector_cl& p0 = m_transitionStartPosition;
  const OstVector_cl& a0 = m_transitionStartOrientation;
  const OstVector_cl position(Lerp(p0.x, to.position.x, t), Lerp(p0.y, to.position.y, t),
                              Lerp(p0.z, to.position.z, t));
  const OstVector_cl angles(Lerp(a0.x, to.orientation.x + to.angleOffsets[0], t),
                            Lerp(a0.y, to.orientation.y + to.angleOffsets[1], t),
                            Lerp(a0.z, to.orientation.z + to.angleOffsets[2], t));
  if (m_sceneCamera) m_sceneCamera->MoveSceneCameraDirect(position, angles);
}

// Needs a current transition. The record is unqueued, released and m_currentTransition cleared
// before the game is told, so the game's handler finds this transition already closed.
void EScene::FinishCameraTransition() {
  ECameraLocation* done = m_currentTransition;
  m_transitionElapsedMs = static_cast<double>(std::max(done->duration, 0.0f)) * 1000.0;
  // Exactly the target: start + (target - start) x 1 need not be it in
  // floating point.
  const OstVector_cl angles(done->orientation.x + done->angleOffsets[0],
                            done->orientation.y + done->angleOffsets[1],
                            done->orientation.z + done->angleOffsets[2]);
  // The offsets stay in, so the last angles join on to the earlier steps: a target of 10 reached
  // from 350 ends as 370.
  if (m_sceneCamera) m_sceneCamera->MoveSceneCameraDirect(done->position, angles);
  // Takes out one entry only; the same location queued a second time still gets its turn.
  auto it = std::find(m_transitionQueue.begin(), m_transitionQueue.end(), done);
  if (it != m_transitionQueue.end()) m_transitionQueue.erase(it);
  if (done->owned) delete done;
  m_currentTransition = nullptr;
  // Only the current mission of a running game is told.
  ESceneGameServices* game = ESceneGameServices::Get();
  if (game->IsGameRunning() && game->HasMission()) game->OnCameraTransitionFinished();
}

// --- Entry and exit points ---

EEntryExitPoint* EScene::AddEntryExitPoint(const EEntryExitPoint& point) {
  // The scene keeps its own copy, which RemoveEntryExitPoint or ClearRegistries deletes.
  auto* added = new EEntryExitPoint(point);
  m_entryExitPoints.push_back(added);
  return added;
}

// The pointer is looked up before it is used; null or a point the scene doesn't hold gives false
// and deletes nothing.
bool EScene::RemoveEntryExitPoint(EEntryExitPoint* point) {
  const auto found = std::find(m_entryExitPoints.begin(), m_entryExitPoints.end(), point);
  if (point == nullptr || found == m_entryExitPoints.end()) return false;
  m_entryExitPoints.erase(found);
  delete point;
  return true;
}

// The id is matched against vehicleClass; among several matches the one added first wins.
EEntryExitPoint* EScene::FindEntryPoint(int id) const {
  for (EEntryExitPoint* point : m_entryExitPoints) {
    if (point->kind == EEntryExitPoint::kEntry && point->vehicleClass == id) return point;
  }
  return nullptr;
}

EEntryExitPoint* EScene::FindNearestExitPoint(int id, const OstVector_cl& position) const {
  EEntryExitPoint* nearest = nullptr;
  float best = kExitPointRange;
  for (EEntryExitPoint* point : m_entryExitPoints) {
    if (point->kind != EEntryExitPoint::kExit || point->vehicleClass != id) continue;
    const float dx = point->position.x - position.x;
    const float dy = point->position.y - position.y;
    const float dz = point->position.z - position.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Strictly less: a point exactly kExitPointRange away is not taken, and of two equally near
    // the earlier one stays. Null comes back when none is in range.
    if (distance < best) {
      best = distance;
      nearest = point;
    }
  }
  return nearest;
}

// --- Message groups ---

EMessageGroup* EScene::AddMessageGroup(const char* name) {
  auto* group = new EMessageGroup;
  group->name = name != nullptr ? name : "";
  m_messageGroups.emplace(group->name, group);
  return group;
}

EMessageGroup* EScene::FindMessageGroup(const char* name) const {
  auto it = FirstOf(m_messageGroups, name);
  return it != m_messageGroups.end() ? it->second : nullptr;
}

// An unknown name becomes a null group, which the pointer overload ignores. The other overloads
// taking a name work the same way.
void EScene::RemoveMessageGroup(const char* name) {
  RemoveMessageGroup(FindMessageGroup(name));
}

void EScene::RenameMessageGroup(const char* oldName, const char* newName) {
  RenameMessageGroup(FindMessageGroup(oldName), newName);
}

void EScene::AddMessage(const char* group, const BLWString& text) {
  AddMessage(FindMessageGroup(group), text);
}

void EScene::RemoveMessage(const char* group, const BLWString& text) {
  RemoveMessage(FindMessageGroup(group), text);
}

void EScene::ReplaceMessage(const char* group, const BLWString& oldText, const BLWString& newText) {
  ReplaceMessage(FindMessageGroup(group), oldText, newText);
}

namespace {

// The map's entry of exactly this group; the end when it holds none. The
// group is only compared, never read: a caller may hold one the scene has
// deleted since.
template <typename Map>
auto EntryOf(Map& groups, const EMessageGroup* group) -> decltype(groups.end()) {
  // A walk over all entries, because looking up by key would mean reading the group's name.
  for (auto it = groups.begin(); it != groups.end(); ++it) {
    if (it->second == group && group != nullptr) return it;
  }
  return groups.end();
}

}  // namespace

bool EScene::HoldsMessageGroup(const EMessageGroup* group) const {
  return EntryOf(m_messageGroups, group) != m_messageGroups.end();
}

void EScene::RemoveMessageGroup(EMessageGroup* group) {
  auto it = EntryOf(m_messageGroups, group);
  if (it == m_messageGroups.end()) return;
  delete it->second;
  m_messageGroups.erase(it);
}

// Filed again under the new name, since the key can't change in place. The group object stays the
// same, so pointers to it remain good.
void EScene::RenameMessageGroup(EMessageGroup* group, const char* newName) {
  auto it = EntryOf(m_messageGroups, group);
  if (it == m_messageGroups.end()) return;
  m_messageGroups.erase(it);
  group->name = newName != nullptr ? newName : "";
  m_messageGroups.emplace(group->name, group);
}

void EScene::AddMessage(EMessageGroup* group, const BLWString& text) {
  if (HoldsMessageGroup(group)) group->messages.push_back(text);
}

// Removes the first equal text only: taking "a" from "a", "b", "a" leaves "b", "a".
void EScene::RemoveMessage(EMessageGroup* group, const BLWString& text) {
  if (!HoldsMessageGroup(group)) return;
  auto it = std::find(group->messages.begin(), group->messages.end(), text);
  if (it != group->messages.end()) group->messages.erase(it);
}

// The new text goes to the end, not into the old one's place: replacing "a" by "x" in "a", "b",
// "c" gives "b", "c", "x". If the old text is not there, the new one is not added.
void EScene::ReplaceMessage(EMessageGroup* group, const BLWString& oldText,
                            const BLWString& newText) {
  if (!HoldsMessageGroup(group)) return;
  auto it = std::find(group->messages.begin(), group->messages.end(), oldText);
  if (it == group->messages.end()) return;
  group->messages.erase(it);
  group->messages.push_back(newText);
}

// --- Traffic lights ---

bool EScene::RegisterTrafficLightGroup(int key, ETrafficLightGroup* group) {
  if (group == nullptr) return false;
  // A key already taken keeps its first group, and the caller gets false.
  return m_trafficLightGroups.emplace(key, group).second;
}

ETrafficLightGroup* EScene::FindTrafficLightGroup(int key) const {
  auto it = m_trafficLightGroups.find(key);
  return it != m_trafficLightGroups.end() ? it->second : nullptr;
}
