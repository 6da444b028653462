/*
 * Stands for one light of a game object and passes its calls on to EObjectLightServices. The
 * constructor gets a handle there, the other methods use it, and the destructor gives it back.
 * Enabled state, preview override and switches are also kept in the object, while transforms and
 * updates are only passed on.
 */
#include "objects/children/ELight.h"

ELight::ELight(const EGenericObject* owner, const ELightInfo& info, const EObjectLightBlink& first,
               const EObjectLightBlink& second, float randomFraction)
    : m_info(info), m_first(first), m_second(second), m_randomFraction(randomFraction) {
  m_handle = EObjectLightServices::Get()->CreateLight(owner, m_info, first, second, randomFraction);
}

ELight::~ELight() {
  // Handle 0 stands for no light, so there is nothing to remove.
  if (m_handle != 0) EObjectLightServices::Get()->RemoveLight(m_handle);
}

void ELight::SetEnabled(bool on) {
  m_enabled = on;
  if (m_handle != 0) EObjectLightServices::Get()->SetLightEnabled(m_handle, on);
}

void ELight::SetPreviewOverride(int mode) {
  m_previewOverride = mode;
  if (m_handle != 0) EObjectLightServices::Get()->SetLightPreviewOverride(m_handle, mode);
}

void ELight::SetSwitches(const EObjectLightSwitches& switches) {
  // Stored even without a handle; the new set replaces the old one entirely.
  m_switches = switches;
  if (m_handle != 0) EObjectLightServices::Get()->SetLightSwitches(m_handle, switches);
}

void ELight::SetTransform(const OstVector_cl& position, const OstMatrix3x3_cl& rotation) {
  if (m_handle != 0) EObjectLightServices::Get()->SetLightTransform(m_handle, position, rotation);
}

void ELight::Move(const OstVector_cl& movement, const OstMatrix3x3_cl& rotation) {
  if (m_handle != 0) EObjectLightServices::Get()->MoveLight(m_handle, movement, rotation);
}

void ELight::Update() {
  if (m_handle != 0) EObjectLightServices::Get()->UpdateLight(m_handle);
}
