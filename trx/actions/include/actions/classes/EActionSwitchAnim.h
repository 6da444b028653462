// EActionSwitchAnim: its owner plays a named animation (one-shot, without
// a forced update), and the action ends in the same step.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "baselib/text/BLString.h"

class EActionSwitchAnim : public EAction {
 public:
  EActionSwitchAnim() = default;
  ~EActionSwitchAnim() override;

  // SetOwner, then the animation's name (null: empty); false only when the
  // owner is refused.
  bool Init(EGenericObject* owner, const char* name);

  const char* GetClassName() const override { return "EActionSwitchAnim"; }
  // Always finished (1).
  int Update() override;
  // Owner; word 0 the name's text.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then the name.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  const BLString& GetAnimationName() const { return m_animation; }

 private:
  BLString m_animation;
};
