#include "baselib/system/UpdateChain.h"

#include "baselib/system/BLSingleton.h"

#include <algorithm>

namespace {

BLSingletonGuard<UpdateChain> g_updateChainGuard;

}  // namespace

UpdateChain* UpdateChain::GetInstance() {
  return BLSingletonOf<UpdateChain>::Get();
}

void UpdateChain::CreateInstance() {
  BLSingletonOf<UpdateChain>::Create();
}

void UpdateChain::DestroyInstance() {
  BLSingletonOf<UpdateChain>::Destroy();
}

UpdateChain::~UpdateChain() = default;

void UpdateChain::Add(BLUpdateCallback callback) {
  if (callback != nullptr) m_callbacks.push_back(callback);
}

void UpdateChain::Remove(BLUpdateCallback callback) {
  const auto found = std::find(m_callbacks.begin(), m_callbacks.end(), callback);
  if (found == m_callbacks.end()) return;
  const int index = static_cast<int>(found - m_callbacks.begin());
  m_callbacks.erase(found);
  // The entries behind the removed one moved down by one: so does the entry
  // being run, or the one after it would be skipped.
  if (m_running >= 0 && index <= m_running) --m_running;
}

int UpdateChain::Run() {
  // Callbacks are not meant to run the chain themselves; one that does gets a
  // run of its own, after which the outer run resumes at its entry.
  const int outer = m_running;
  int result = 0;
  for (m_running = 0; m_running < static_cast<int>(m_callbacks.size()); ++m_running) {
    result = m_callbacks[static_cast<size_t>(m_running)]();
    if (result == 1) break;
  }
  m_running = outer;
  return result;
}
