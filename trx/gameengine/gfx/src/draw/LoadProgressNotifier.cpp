#include "gfx/draw/LoadProgressNotifier.h"

#include <utility>
#include <vector>

namespace {

BLSingletonGuard<LoadProgressNotifier> s_notifierGuard;

}  // namespace

void LoadProgressNotifier::Add(Callback callback, int mask) {
  if (callback) m_callbacks.emplace(callback, mask);
}

void LoadProgressNotifier::Remove(Callback callback) {
  m_callbacks.erase(callback);
}

void LoadProgressNotifier::Notify(int event, void* data) {
  // A callback may add or remove callbacks: the broadcast walks a copy of
  // those asking for the event and asks the map again before each call.
  std::vector<Callback> receivers;
  for (const auto& [callback, mask] : m_callbacks)
    if (mask & event) receivers.push_back(callback);
  for (Callback callback : receivers)
    if (m_callbacks.count(callback) != 0) callback(event, data);
}

int LoadProgressNotifier::GetMask(Callback callback) const {
  const auto it = m_callbacks.find(callback);
  return it == m_callbacks.end() ? 0 : it->second;
}
