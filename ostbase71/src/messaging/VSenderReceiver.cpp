/*
 * Delivers messages from senders to lists of receivers and keeps a delivery valid while receivers
 * come and go. Send walks a copy of the receiver list, and a DeliveryScope links that copy into a
 * per-thread chain for as long as the walk lasts. The destructor of a receiver searches this chain
 * and clears itself from the copies. A broadcaster passes on what it receives under its own name,
 * while a VReceiver stores the message and runs a callback.
 */
#include "ostbase71/messaging/VSenderReceiver.h"

#include <new>

VType VSenderReceiver::classVSenderReceiver = {"VSenderReceiver",
                                               &VSenderReceiver::CreateObject,
                                               static_cast<int32_t>(sizeof(VSenderReceiver)),
                                               1,
                                               &VTypedObject::classVTypedObject,
                                               &g_OstbaseModule,
                                               nullptr,
                                               nullptr,
                                               0,
                                               nullptr};
static V_REGISTER_CLASS s_registerVSenderReceiver(&VSenderReceiver::classVSenderReceiver);

VType VRefTarget::classVRefTarget = {"VRefTarget",
                                     &VRefTarget::CreateObject,
                                     static_cast<int32_t>(sizeof(VRefTarget)),
                                     1,
                                     &VSenderReceiver::classVSenderReceiver,
                                     &g_OstbaseModule,
                                     nullptr,
                                     nullptr,
                                     0,
                                     nullptr};
static V_REGISTER_CLASS s_registerVRefTarget(&VRefTarget::classVRefTarget);

namespace {

// The snapshots of deliveries in progress, innermost first. A receiver that
// is destroyed while one of them is walked nulls itself out of every
// snapshot, so the walk skips it instead of calling a dead object.
struct DeliveryFrame {
  VSenderReceiverList* snapshot;
  DeliveryFrame* outer;
};
// There is one chain per thread, so a destructor clears only the snapshots of deliveries running
// on its own thread.
thread_local DeliveryFrame* t_innermostDelivery = nullptr;

class DeliveryScope {
 public:
  // Scopes are locals of Send, so they end in reverse order and restoring the outer frame is
  // enough. Copying is disabled because the chain holds the address of m_frame.
  explicit DeliveryScope(VSenderReceiverList* snapshot) : m_frame{snapshot, t_innermostDelivery} {
    t_innermostDelivery = &m_frame;
  }
  ~DeliveryScope() { t_innermostDelivery = m_frame.outer; }
  DeliveryScope(const DeliveryScope&) = delete;
  DeliveryScope& operator=(const DeliveryScope&) = delete;

 private:
  DeliveryFrame m_frame;
};

}  // namespace

VTypedObject* VSenderReceiver::CreateObject() {
  return new (std::nothrow) VSenderReceiver;
}

// The copy gets the same receivers as the original, so both send to them.
VSenderReceiver::VSenderReceiver(const VSenderReceiver& other)
    : VTypedObject(other), m_Receivers(other.m_Receivers) {}

VSenderReceiver& VSenderReceiver::operator=(const VSenderReceiver& other) {
  VTypedObject::operator=(other);
  m_Receivers = other.m_Receivers;
  return *this;
}

// All frames are searched because a receiver may send in turn, leaving several deliveries open.
// Each list is searched to its end, since a receiver can appear in it more than once.
VSenderReceiver::~VSenderReceiver() {
  for (DeliveryFrame* f = t_innermostDelivery; f; f = f->outer) {
    VSenderReceiverList& snapshot = *f->snapshot;
    for (int i = 0; i < snapshot.GetLength(); ++i) {
      if (snapshot.Get(i) == this) snapshot.FlagForRemovalAt(i);
    }
  }
}

void VSenderReceiver::Serialize(VArchive&) {}

void VSenderReceiver::OnReceive(VSenderReceiver*, int, void*) {}

void VSenderReceiver::Send(int message, void* data, VSenderReceiver* sender) {
  // A receiver added during the delivery first hears the next message. One that is taken off
  // m_Receivers but still alive gets this one.
  VSenderReceiverList snapshot(m_Receivers);
  DeliveryScope scope(&snapshot);
  for (int i = 0; i < snapshot.GetLength(); ++i) {
    VSenderReceiver* receiver = snapshot.Get(i);
    if (receiver) receiver->OnReceive(sender, message, data);
  }
}

void VSenderReceiver::Send(int message, void* data) {
  Send(message, data, this);
}

// Receivers further down see the broadcaster as the sender, not the object the message came from.
void VBroadcaster::OnReceive(VSenderReceiver*, int message, void* data) {
  Send(message, data, this);
}

void VBroadcaster::Send(int message, void* data) {
  Send(message, data, this);
}

VReceiver::VReceiver() : VReceiver(nullptr, nullptr) {}

VReceiver::VReceiver(Callback callback, void* userData)
    : m_pCallback(callback),
      m_iEnabled(1),
      m_pUserData(userData),
      m_pLastSender(nullptr),
      m_iLastMessage(-1),
      m_pLastData(nullptr) {}

void VReceiver::SetCallback(Callback callback, void* userData) {
  m_pCallback = callback;
  m_pUserData = userData;
}

// The message is stored first because the callback gets nothing but the receiver and reads the
// rest from it. A disabled receiver drops the message and keeps its earlier values. Only the data
// pointer is kept, so it may be stale once the delivery is over.
void VReceiver::OnReceive(VSenderReceiver* sender, int message, void* data) {
  if (!m_iEnabled) return;
  m_pLastSender = sender;
  m_iLastMessage = message;
  m_pLastData = data;
  ProcessMessage();
}

void VReceiver::ProcessMessage() {
  if (m_pCallback) m_pCallback(this);
}

VTypedObject* VRefTarget::CreateObject() {
  return new (std::nothrow) VRefTarget;
}

void VRefTarget::Serialize(VArchive&) {}
