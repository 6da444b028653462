// The fire share of a game step: each fire object of the scene is stepped
// once every tx_firesteps game steps, the fire objects spread over the steps
// of a cycle in id order. And the two calls the share makes on each one.
#include "game/GameFireStep.h"

#include "Game/game/Game.h"
#include "environment/fire/EFireObject.h"
#include "environment/fire/FireVars.h"
#include "world/actors/EActor.h"

#include <algorithm>

namespace {

const GameFireStepHooks* g_fireStepHooks = nullptr;

using FireMap = EScene::ActorMap;

}  // namespace

const FireMap::Node* GameFirstActorNotBelow(const FireMap& actors, int id) {
  const BLRBLink* candidate = nullptr;
  for (const BLRBLink* link = actors.GetRootLink(); link != nullptr;) {
    if (static_cast<const FireMap::Node*>(link)->GetKey() < id) {
      link = link->right;
    } else {
      candidate = link;
      link = link->left;
    }
  }
  const auto* node = static_cast<const FireMap::Node*>(candidate);
  return node != nullptr && node->IsRemoved() ? actors.GetNext(node) : node;
}

// A fire object that is active, or not yet finished, takes its step.
bool GameFireObjectTakesStep(EActor* fire) {
  if (g_fireStepHooks != nullptr) return g_fireStepHooks->takesStep(fire);
  const auto* object = dynamic_cast<const EFireObject*>(fire);
  return object != nullptr && (object->IsActive() || !object->IsFinished());
}

void GameRunFireObjectStep(EActor* fire) {
  if (g_fireStepHooks != nullptr) {
    g_fireStepHooks->runStep(fire);
  } else if (auto* object = dynamic_cast<EFireObject*>(fire)) {
    object->Update();
  }
}

void SetGameFireStepHooks(const GameFireStepHooks* hooks) {
  g_fireStepHooks = hooks;
}

void Game::RunFireShare(EScene& scene) {
  const FireMap* fires = scene.GetActorMap(ACTOR_FIREOBJECT);
  if (fires == nullptr) return;
  // tx_firesteps refuses values below 1; a cycle of one step is the least.
  const int steps = std::max(1, tx_firesteps.GetInt());
  m_fireStepIndex = m_fireStepIndex >= steps - 1 ? 0 : m_fireStepIndex + 1;
  if (m_fireStepIndex == 0) {
    const FireMap::Node* first = fires->GetFirst();
    m_fireCursorId = first != nullptr ? first->GetKey() : -1;
  }
  const int quota = m_fireStepIndex == steps - 1 ? fires->GetCount() : fires->GetCount() / steps;
  const FireMap::Node* node =
      m_fireCursorId >= 0 ? GameFirstActorNotBelow(*fires, m_fireCursorId) : nullptr;
  int updated = 0;
  while (node != nullptr && updated < quota) {
    const int id = node->GetKey();
    EActor* fire = node->GetValue();
    if (GameFireObjectTakesStep(fire)) {
      GameRunFireObjectStep(fire);
      ++updated;
    }
    // The step may have taken any fire object out of the scene, this one
    // included: the walk goes on from the id, not from the node.
    node = GameFirstActorNotBelow(*fires, id + 1);
  }
  m_fireCursorId = node != nullptr ? node->GetKey() : -1;
}

int Game::OnActorRemoved(EActor* actor) {
  if (m_fireCursorId < 0 || actor == nullptr) return m_fireCursorId;
  if (actor->GetType() == ACTOR_FIREOBJECT && actor->GetID() == m_fireCursorId) {
    // Not needed for safety (the next step looks the id up again), but the
    // cursor then names a fire object that is still there.
    const EScene* scene = EScene::GetInstance();
    const FireMap* fires = scene != nullptr ? scene->GetActorMap(ACTOR_FIREOBJECT) : nullptr;
    const FireMap::Node* next =
        fires != nullptr ? GameFirstActorNotBelow(*fires, m_fireCursorId + 1) : nullptr;
    m_fireCursorId = next != nullptr ? next->GetKey() : -1;
  }
  return m_fireCursorId;
}
