// Messaging between engine objects: a sender delivers (message, data, sender)
// to each of its receivers in list order; a VBroadcaster forwards whatever it
// receives to its own receivers; a VReceiver stores the last message and calls
// a callback. VRefTarget adds an intrusive reference count on top.
//
// Everything here is for one thread. Senders are not told when a receiver
// dies and receivers are not told when a sender dies: whoever deletes a
// receiver removes it from its senders first.
#pragma once

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/core/Ostbase.h"
#include "ostbase71/core/VType.h"

class VArchive;

class OSTBASE_API VSenderReceiver : public VTypedObject {
 public:
  static VType classVSenderReceiver;
  static VType* GetClassTypeId() { return &classVSenderReceiver; }
  VType* GetTypeId() const override { return &classVSenderReceiver; }
  // A new VSenderReceiver, or null when memory is exhausted.
  static VTypedObject* CreateObject();

  VSenderReceiver() {}
  VSenderReceiver(const VSenderReceiver& other);
  VSenderReceiver& operator=(const VSenderReceiver& other);
  ~VSenderReceiver() override;

  // Writes and reads nothing.
  void Serialize(VArchive& ar) override;

  // Called for every message delivered to this object; does nothing here.
  virtual void OnReceive(VSenderReceiver* sender, int message, void* data);
  // Delivers to a snapshot of the receivers, first to last. Receivers added
  // or removed meanwhile (the receiver itself included) take effect from the
  // next message, so a receiver removed during the delivery still gets this
  // one. A receiver deleted during the delivery is skipped.
  virtual void Send(int message, void* data, VSenderReceiver* sender);
  // Send(message, data, this).
  virtual void Send(int message, void* data);

  // Appends r (duplicates and null are not checked; a receiver listed twice
  // gets each message twice).
  void AddReceiver(VSenderReceiver* r) { m_Receivers.Append(r); }
  // Removes the first entry of r.
  void RemoveReceiver(VSenderReceiver* r) { m_Receivers.Remove(r); }

 protected:
  VSenderReceiverList m_Receivers;
};

// Forwards every message it receives, with itself as the sender. Receivers
// are attached with Add and Remove. Reports VSenderReceiver's class record.
class OSTBASE_API VBroadcaster : public VSenderReceiver {
 public:
  using VSenderReceiver::Send;

  void Add(VSenderReceiver* r) { VSenderReceiver::AddReceiver(r); }
  void Add(VSenderReceiver& r) { VSenderReceiver::AddReceiver(&r); }
  void Remove(VSenderReceiver* r) { VSenderReceiver::RemoveReceiver(r); }
  void Remove(VSenderReceiver& r) { VSenderReceiver::RemoveReceiver(&r); }

  // Send(message, data, this); the original sender is not passed on.
  void OnReceive(VSenderReceiver* sender, int message, void* data) override;
  void Send(int message, void* data) override;
  int EqualsSender(VSenderReceiver* s) { return s == this ? 1 : 0; }

 private:
  // Hide the base's forms: receivers of a broadcaster go through Add/Remove.
  virtual void AddReceiver(VSenderReceiver*) {}
  virtual void RemoveReceiver(VSenderReceiver*) {}
};

// Stores the last message it received while enabled and calls the callback,
// which reads sender, message, data and user data from the receiver.
class OSTBASE_API VReceiver : public VSenderReceiver {
 public:
  typedef void (*Callback)(VReceiver* receiver);

  VReceiver();
  VReceiver(Callback callback, void* userData);

  void SetCallback(Callback callback, void* userData);
  void Enable() { m_iEnabled = 1; }
  void Disable() { m_iEnabled = 0; }

  // When enabled: stores sender, message and data, then ProcessMessage. When
  // disabled the previous message stays.
  void OnReceive(VSenderReceiver* sender, int message, void* data) override;
  // Calls the callback, if one is set.
  virtual void ProcessMessage();

  int IsEnabled() const { return m_iEnabled; }
  void* GetUserData() const { return m_pUserData; }
  VSenderReceiver* GetLastSender() const { return m_pLastSender; }
  int GetLastMessage() const { return m_iLastMessage; }
  void* GetLastData() const { return m_pLastData; }

 private:
  Callback m_pCallback;
  int32_t m_iEnabled;
  void* m_pUserData;
  VSenderReceiver* m_pLastSender;
  int32_t m_iLastMessage;  // -1 until the first message
  void* m_pLastData;
};

// Reference-counted typed object. Made with new it starts at count 0: the
// first owner calls AddRef, the last Release deletes it. One that is never
// referenced must be deleted directly.
class OSTBASE_API VRefTarget : public VSenderReceiver {
 public:
  static VType classVRefTarget;
  static VType* GetClassTypeId() { return &classVRefTarget; }
  VType* GetTypeId() const override { return &classVRefTarget; }
  // A new VRefTarget with count 0, or null when memory is exhausted.
  static VTypedObject* CreateObject();

  ~VRefTarget() override {}
  // Writes and reads nothing.
  void Serialize(VArchive& ar) override;

  void AddRef() { ++m_iRefCount; }
  // Deletes the object when the count drops to 0 or below.
  void Release() {
    if (--m_iRefCount <= 0) delete this;
  }
  int GetRefCount() const { return m_iRefCount; }

 protected:
  VRefTarget() : m_iRefCount(0) {}
  VRefTarget(const VRefTarget& other) : VSenderReceiver(other), m_iRefCount(other.m_iRefCount) {}

  int32_t m_iRefCount;
};

// Frees a module's message channels when it is destroyed; a program keeps one
// static instance for its module.
class OSTBASE_API VModuleCleanup {
 public:
  explicit VModuleCleanup(VModule* module) : m_pModule(module) {}
  // Deletes the parameter broadcaster, then the log broadcaster (each when
  // present) and clears both pointers.
  ~VModuleCleanup();

 private:
  VModule* m_pModule;
};

// Read an object reference that must be a VRefTarget or a VSenderReceiver
// (or derived) with VArchive::ReadObject.
OSTBASE_API VArchive& operator>>(VArchive& ar, VRefTarget*& object);
OSTBASE_API VArchive& operator>>(VArchive& ar, VSenderReceiver*& object);
