// The stream half of AManager: streams by id and by notification id, and
// the per-frame poll of their notifications.
#include "audio/samples/AManager.h"
#include "audio/streams/AStream.h"
#include "platform/Sound.h"

namespace {

constexpr int kNewStreamVolume = -1300;

}  // namespace

AStream* AManager::CreateStream(const BLString& file, int flags) {
  auto* stream = new AStream(NextId(), file, flags);
  if (!stream->Prepare()) {
    delete stream;
    return nullptr;
  }
  stream->SetVolume(kNewStreamVolume);
  m_streams.Insert(stream->GetId(), stream);
  m_streamEvents.Insert(stream->GetNotifyId(), stream);
  return stream;
}

void AManager::ReleaseStream(AStream*& stream) {
  if (stream == nullptr) return;
  AStream* doomed = stream;
  stream = nullptr;
  m_streamEvents.RemoveKey(doomed->GetNotifyId());
  m_streams.RemoveKey(doomed->GetId());
  doomed->Release();
  delete doomed;
}

void AManager::ReleaseAllStreams() {
  m_streams.Lock(true);
  for (auto* node = m_streams.GetFirst(); node != nullptr; node = m_streams.GetNext(node)) {
    AStream* stream = node->GetValue();
    m_streamEvents.RemoveKey(stream->GetNotifyId());
    m_streams.RemoveKey(stream->GetId());
    stream->Release();
    delete stream;
  }
  m_streams.Lock(false);
}

AStream* AManager::FindStreamByName(const BLString& file) const {
  for (auto* node = m_streams.GetFirst(); node != nullptr; node = m_streams.GetNext(node)) {
    if (node->GetValue()->GetName() == file) return node->GetValue();
  }
  return nullptr;
}

AStream* AManager::FindStreamById(int id) const {
  return m_streams.Get(id);
}

void AManager::PollNotifications() {
  // A stream released in place keeps its entry until its owner releases
  // it; it is passed over, so that it neither fills a place among the
  // watched nor hides the streams after it.
  AStream* watched[kMaxWatchedStreams];
  int count = 0;
  for (auto* node = m_streamEvents.GetFirst(); node != nullptr && count < kMaxWatchedStreams;
       node = m_streamEvents.GetNext(node)) {
    AStream* stream = node->GetValue();
    if (stream != nullptr && stream->IsValid()) watched[count++] = stream;
  }
  for (int i = 0; i < count; ++i) {
    if (platform::TakeSoundNotification(watched[i]->GetBuffer())) {
      watched[i]->HandleNotification();
      return;
    }
  }
}
