// Helpers the parameter tests share: a capture of the library's warnings and
// an owner that records the change hooks and the parameter channel.
#pragma once

#include "ostbase71/core/VType.h"
#include "ostbase71/messaging/VSenderReceiver.h"
#include "ostbase71/params/VParamBlock.h"
#include "ostbase71/params/VParamContainerBase.h"

#include <string>
#include <vector>

namespace paramtest {

// Collects the texts sent through the library module's log channel while it
// lives.
class WarningLog : public VSenderReceiver {
 public:
  WarningLog() { g_OstbaseModule.GetLogBroadcaster()->Add(this); }
  ~WarningLog() override { g_OstbaseModule.GetLogBroadcaster()->Remove(this); }
  void OnReceive(VSenderReceiver*, int, void* data) override {
    texts.emplace_back(static_cast<const char*>(data));
  }
  bool Contains(const std::string& part) const {
    for (const auto& t : texts) {
      if (t.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> texts;
};

// One event as seen by the owner or the parameter channel.
struct ChangeEvent {
  std::string what;  // "pre", "post", "msg1", "msg2"
  VParam* param;
  bool operator==(const ChangeEvent& o) const { return what == o.what && param == o.param; }
};

// An owner with update flags 1 whose pre-change hook may rewrite an integer
// value; it also listens on the library module's parameter channel.
class RecordingOwner : public VParamContainerBase {
 public:
  RecordingOwner() {
    g_OstbaseModule.GetParamBroadcaster()->Add(&m_channel);
    m_channel.owner = this;
  }
  ~RecordingOwner() override { g_OstbaseModule.GetParamBroadcaster()->Remove(&m_channel); }
  int GetParamUpdateFlags() override { return updateFlags; }
  void OnPreParamChange(VParam* p, void* newValue) override {
    events.push_back({"pre", p});
    if (rewriteIntTo && newValue) *static_cast<int32_t*>(newValue) = *rewriteIntTo;
  }
  void OnParamChange(VParam* p) override { events.push_back({"post", p}); }

  int updateFlags = 1;
  const int32_t* rewriteIntTo = nullptr;
  std::vector<ChangeEvent> events;
  VParamBlock* lastBlock = nullptr;

 private:
  struct Channel : VSenderReceiver {
    void OnReceive(VSenderReceiver*, int message, void* data) override {
      auto* info = static_cast<VParamChangeInfo*>(data);
      if (info->pOwner != owner) return;
      owner->lastBlock = info->pBlock;
      owner->events.push_back({message == V_PARAMMSG_PRECHANGE ? "msg1" : "msg2", info->pParam});
    }
    RecordingOwner* owner = nullptr;
  } m_channel;
};

}  // namespace paramtest
