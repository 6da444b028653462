// EActionTrainMove: a wagon (or the engine itself) keeps its offset to the
// train's leader while the leader follows its rail path; the action pushed
// with sound plays the train's sounds. A burning or damaged leader or wagon
// stops the train; a wagon whose leader is gone leaves play.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstVector.h"

class EActionTrainMove : public EAction {
 public:
  EActionTrainMove() = default;
  // Stops the train sound it keeps (not the brake sound).
  ~EActionTrainMove() override;

  const char* GetClassName() const override { return "EActionTrainMove"; }
  // Nothing: the train goes on without this wagon's action.
  void Finish(bool aborted) override;
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // False when SetOwner refuses or the leader is null.
  virtual bool Init(EGenericObject* owner, EGenericObject* leader, bool withSound);

  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  bool HasSound() const { return m_withSound; }
  int GetSoundHandle() const { return m_soundHandle; }

 private:
  bool m_initialised = false;
  bool m_withSound = false;
  int m_leaderId = -1;
  int m_soundHandle = 0;
  OstVector_cl m_offset{0.0f, 0.0f, 0.0f};
};
