// The models' operations of the game object (model, burn status,
// animation, shading, fake shadow) as they stand until the models area
// defines them: no model is loaded, the burn status is only stored. The
// models area removes each body here when it defines it.
#include "objects/core/EGenericObject.h"

bool EGenericObject::SetModel(const char* model) {
  (void)model;
  return false;
}

void EGenericObject::PlayDefaultAnimation() {}

void EGenericObject::ApplyShaderEffectById(int family, int variantBits) {
  (void)family;
  (void)variantBits;
}

void EGenericObject::ApplyShaderEffect(const char* effectName, const char* parameters) {
  (void)effectName;
  (void)parameters;
}

void EGenericObject::SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) {
  (void)name;
  (void)oneShot;
  (void)forceUpdate;
}

bool EGenericObject::StopAnimation() {
  return false;
}

bool EGenericObject::ContinueAnimation() {
  return false;
}

void EGenericObject::SetBurnStatus(ObjectBurnStatus status, bool force) {
  if (status == m_burnStatus && !force) return;
  m_burnStatus = status;
}

void EGenericObject::SetBurnDarkening(float darkness) {
  (void)darkness;
}

void EGenericObject::UpdateFakeShadow(float strength) {
  (void)strength;
}

void EGenericObject::SetFakeShadowVisible(bool visible) {
  (void)visible;
}
