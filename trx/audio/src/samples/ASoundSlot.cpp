#include "audio/samples/ASoundSlot.h"

#include "audio/samples/AManager.h"
#include "audio/samples/ASample.h"

ASoundSlot::~ASoundSlot() {
  // The sample stays with the manager; it only forgets this slot.
  if (m_sample != nullptr) m_sample->m_owner = nullptr;
}

bool ASoundSlot::Load(const BLString& file, int flags) {
  Release();
  m_sample = AManager::GetInstance()->CreateSample(file, flags);
  if (m_sample == nullptr) return false;
  m_sample->m_owner = this;
  return true;
}

void ASoundSlot::Release() {
  if (m_sample == nullptr) return;
  AManager::GetInstance()->ReleaseSample(m_sample);
}
