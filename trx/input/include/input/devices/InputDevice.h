// InputDevice: one attached input device, read through the backend with
// buffered items, its objects turned into named controls. The input manager
// owns the devices and runs Update once per frame; each change of a control
// is reported to the action bound to it (unless the device is in mode 1) and
// to its hard binding (in every mode). Buttons and keys report +1.0 when
// pressed and -1.0 when released, axis halves positive magnitudes.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "baselib/text/BLString.h"
#include "input/backend/InputBackend.h"
#include "input/devices/InputControl.h"

// The input modes: 0 actions only (game), 1 the keyboard ring only (text
// capture: only hard bindings fire), 2 both.
enum InputMode { kInputModeActions = 0, kInputModeQueue = 1, kInputModeQueueAndActions = 2 };

class InputDevice {
 public:
  enum Type {
    kTypeUnidentified = 0,
    kTypeKeyboard = 1,
    kTypeMouse = 2,
    kTypeGameController = 3,
    kTypeGeneric = 5
  };

  InputDevice() = default;
  virtual ~InputDevice();
  InputDevice(const InputDevice&) = delete;
  InputDevice& operator=(const InputDevice&) = delete;

  // Opens the device through the backend and makes its controls; false
  // (with the failure's line logged) when it cannot be used.
  virtual bool Init(inputbackend::Backend& backend, const inputbackend::DeviceInfo& info);
  // The control held now, or null.
  virtual InputControl* GetActiveControl();
  virtual void SetMode(int mode);
  virtual bool Acquire();
  virtual void Unacquire();
  // Reports the return to rest of everything held and clears the state.
  virtual void ReleaseAll() {}
  // Reads and reports what changed since the last update.
  virtual bool Update() { return false; }
  virtual void OnAcquired() {}

  // Re-acquires the device for exclusive or shared use.
  void SetExclusive(bool exclusive);

  int GetId() const { return m_id; }
  void SetId(int id) { m_id = id; }
  const BLString& GetName() const { return m_name; }
  const BLString& GetInstanceName() const { return m_instanceName; }
  uint64_t GetInstanceId() const { return m_instanceId; }
  int GetType() const { return m_type; }
  int GetMode() const { return m_mode; }
  bool IsAcquired() const { return m_acquired; }
  bool HasForceFeedback() const { return m_forceFeedback; }
  int GetControlCount() const { return m_controlCount; }
  // The control of an index, null outside 0..count-1.
  InputControl* GetControl(int index) const;
  // The first control of the kind after the index (-1: from the start), or
  // null.
  InputControl* FindControlOfKind(int kind, int after = -1) const;
  // The control of the name (any case), or null.
  InputControl* FindControlByName(const char* name) const;

  // Forgets that the missing-window warning was given (tests).
  static void ResetWindowWarning();

 protected:
  // The common steps of Init: open, copy the names, read the capabilities,
  // set the cooperative level when the main window exists.
  bool InitBase(inputbackend::Backend& backend, const inputbackend::DeviceInfo& info);
  // Names the device and makes a control of every object.
  void CreateControls();
  // Dispatches (unless in mode 1), then the hard binding.
  void Report(InputControl* control, float value);
  // The device's common read: false when the frame ends here with result
  // *done; else *count items read.
  enum class ReadStop { None, NotAcquired, LostForGood, Overflow };
  ReadStop ReadItems(inputbackend::DeviceItem* items, int capacity, int* count);

  int m_id = -1;
  BLString m_name = "Generic";
  // Objects found of each backend kind: the index in control names.
  int m_counters[11] = {};
  int m_mode = kInputModeActions;
  bool m_acquired = false;
  uint64_t m_instanceId = 0;
  std::unique_ptr<inputbackend::Device> m_device;
  BLString m_instanceName;
  int m_type = kTypeUnidentified;
  int m_controlCount = 0;
  std::map<int, std::unique_ptr<InputControl>> m_controls;
  bool m_forceFeedback = false;
  bool m_exclusive = false;

 private:
  void OnObjectFound(const inputbackend::DeviceObject& object);
  InputControl* AddControl(const inputbackend::DeviceObject& object, int kind, const BLString& name,
                           const char16_t* display, int low, int high);
};
