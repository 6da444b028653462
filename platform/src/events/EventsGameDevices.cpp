// Game devices over SDL's joystick support, buffered like the mouse and fed
// from the same desktop events.
#include "platform/Input.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "events/EventsInternal.h"
#include "video/WindowImpl.h"

namespace platform {

// One opened joystick, tied to a window for its focus. OpenGameDevice creates it and
// CloseGameDevice releases it along with its SDL handle. As with the mouse, events are buffered
// only while acquired is set, and a lost focus blocks acquiring until it returns.
struct GameDevice {
  SDL_Joystick* joystick = nullptr;
  // SDL's events name the joystick by this id, which stays the same while device indexes shift as
  // others come and go.
  SDL_JoystickID instance = -1;
  Window* window = nullptr;
  bool acquired = false;
  bool focusLost = false;
  size_t capacity = 1;
  // In ten-thousandths of the way from the centre to the end, so 300 is 3 percent.
  int deadZone = 300;
  std::deque<GameDeviceEvent> events;
  bool overflowed = false;
  // The last reading of each axis, so that a move inside the dead zone
  // buffers nothing.
  std::vector<int> axes;
};

namespace {

std::vector<GameDevice*> g_gameDevices;

// Ids are SDL's instance ids plus one, so that 0 stays "none".
uint64_t IdOfIndex(int index) {
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
  return instance < 0 ? 0 : static_cast<uint64_t>(instance) + 1;
}

bool EnsureJoysticks() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK)) return true;
  // Without the hint SDL holds back joystick input while none of the program's windows has the
  // focus. Here each device decides for itself through acquired and focusLost.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

int TypeByte(SDL_JoystickType type) {
  switch (type) {
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER:
      return kGameDeviceGamepad;
    case SDL_JOYSTICK_TYPE_WHEEL:
      return kGameDeviceDriving;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK:
    case SDL_JOYSTICK_TYPE_THROTTLE:
      return kGameDeviceFlight;
    case SDL_JOYSTICK_TYPE_ARCADE_STICK:
    case SDL_JOYSTICK_TYPE_UNKNOWN:
      return kGameDeviceJoystick;
    default:
      return kGameDeviceOther;
  }
}

// Hundredths of a degree clockwise from up, so right is 9000. A centred hat, or any bits that form
// no direction, gives -1.
int HatAngle(uint8_t bits) {
  switch (bits) {
    case SDL_HAT_UP:
      return 0;
    case SDL_HAT_RIGHTUP:
      return 4500;
    case SDL_HAT_RIGHT:
      return 9000;
    case SDL_HAT_RIGHTDOWN:
      return 13500;
    case SDL_HAT_DOWN:
      return 18000;
    case SDL_HAT_LEFTDOWN:
      return 22500;
    case SDL_HAT_LEFT:
      return 27000;
    case SDL_HAT_LEFTUP:
      return 31500;
    default:
      return -1;
  }
}

// SDL's -32768..32767 as 0..65535, the dead zone reading as the centre.
int AxisReading(const GameDevice& d, int value) {
  // Compares without dividing: at the default 300 the limit is 300 * 32768 / 10000, about 983.04,
  // so raw values from -983 to 983 read as 32767 and 984 reads as 33752. With a dead zone of 0 the
  // centre reads as 32768.
  if (d.deadZone > 0 && std::abs(value) * 10000 < d.deadZone * 32768) return 32767;
  return value + 32768;
}

void Push(GameDevice* d, GameDeviceEvent::Kind kind, int index, int value) {
  if (d->events.size() >= d->capacity) {
    d->events.pop_front();
    d->overflowed = true;
  }
  GameDeviceEvent e;
  e.kind = kind;
  e.index = index;
  e.value = value;
  d->events.push_back(e);
}

// Devices that are not acquired are passed over, so their input is dropped at this point.
GameDevice* DeviceOf(SDL_JoystickID instance) {
  for (GameDevice* d : g_gameDevices) {
    if (d->instance == instance && d->acquired) return d;
  }
  return nullptr;
}

}  // namespace

namespace detail {

void FeedGameDevices(const SDL_Event& e) {
  switch (e.type) {
    case SDL_JOYAXISMOTION:
      if (GameDevice* d = DeviceOf(e.jaxis.which)) {
        if (e.jaxis.axis >= d->axes.size()) break;
        const int reading = AxisReading(*d, e.jaxis.value);
        // Buffers a change of reading, not every motion. Raw values 100, 2000 and -200 at the
        // default dead zone read 32767, 34768 and 32767: the first adds nothing to a resting axis,
        // the others add one event each.
        if (reading == d->axes[e.jaxis.axis]) break;
        d->axes[e.jaxis.axis] = reading;
        Push(d, GameDeviceEvent::Axis, e.jaxis.axis, reading);
      }
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      if (GameDevice* d = DeviceOf(e.jbutton.which)) {
        Push(d, GameDeviceEvent::Button, e.jbutton.button,
             e.jbutton.state == SDL_PRESSED ? 0x80 : 0);
      }
      break;
    case SDL_JOYHATMOTION:
      if (GameDevice* d = DeviceOf(e.jhat.which)) {
        Push(d, GameDeviceEvent::Hat, e.jhat.hat, HatAngle(e.jhat.value));
      }
      break;
    case SDL_WINDOWEVENT: {
      Window* w = FindWindowBySdlId(e.window.windowID);
      if (!w) break;
      for (GameDevice* d : g_gameDevices) {
        if (d->window != w) continue;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          d->focusLost = true;
          // Unread events go with the focus, and its return only clears focusLost; the program
          // must acquire the device again.
          d->acquired = false;
          d->events.clear();
          d->overflowed = false;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          d->focusLost = false;
        }
      }
      break;
    }
    default:
      break;
  }
}

void ForgetGameDevicesOf(const Window* w) {
  for (GameDevice* d : g_gameDevices) {
    if (d->window != w) continue;
    d->acquired = false;
    d->window = nullptr;
  }
}

}  // namespace detail

// Returns the number of devices present, which can exceed capacity; only the first capacity
// entries are written. A caller can therefore ask with a capacity of 0 and then size its array.
int ListGameDevices(GameDeviceInfo* devices, int capacity) {
  if (!EnsureJoysticks()) return 0;
  SDL_JoystickUpdate();
  const int count = std::max(SDL_NumJoysticks(), 0);
  for (int i = 0; i < count && i < capacity; ++i) {
    GameDeviceInfo& info = devices[i];
    info = GameDeviceInfo();
    info.id = IdOfIndex(i);
    info.type = TypeByte(SDL_JoystickGetDeviceType(i));
    const char* name = SDL_JoystickNameForIndex(i);
    // Copies at most one byte less than the array holds, leaving the last byte as the reset above
    // set it.
    std::strncpy(info.name, name ? name : "Joystick", sizeof(info.name) - 1);
    // The counts need the device open; one that cannot be opened reports
    // none.
    if (SDL_Joystick* j = SDL_JoystickOpen(i)) {
      info.numAxes = SDL_JoystickNumAxes(j);
      info.numButtons = SDL_JoystickNumButtons(j);
      info.numHats = SDL_JoystickNumHats(j);
      info.hasForceFeedback = SDL_JoystickIsHaptic(j) == SDL_TRUE;
      // SDL counts opens of the same joystick, so this does not shut a device the program has open
      // through OpenGameDevice.
      SDL_JoystickClose(j);
    }
  }
  return count;
}

GameDevice* OpenGameDevice(Window* window, uint64_t id, size_t bufferEvents) {
  if (!EnsureJoysticks() || !IsWindowAlive(window)) return nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    // The id is matched afresh against the current indexes, as an index from an earlier listing
    // may since belong to another device.
    if (IdOfIndex(i) != id) continue;
    SDL_Joystick* joystick = SDL_JoystickOpen(i);
    if (!joystick) return nullptr;
    auto* d = new GameDevice;
    d->joystick = joystick;
    d->instance = SDL_JoystickInstanceID(joystick);
    d->window = window;
    d->capacity = std::max<size_t>(bufferEvents, 1);
    // Axes start at the dead-zone centre reading, so a stick at rest buffers nothing at first.
    d->axes.assign(static_cast<size_t>(std::max(SDL_JoystickNumAxes(joystick), 0)), 32767);
    g_gameDevices.push_back(d);
    AcquireGameDevice(d);
    return d;
  }
  return nullptr;
}

void CloseGameDevice(GameDevice* device) {
  if (!device) return;
  g_gameDevices.erase(std::remove(g_gameDevices.begin(), g_gameDevices.end(), device),
                      g_gameDevices.end());
  SDL_JoystickClose(device->joystick);
  delete device;
}

bool AcquireGameDevice(GameDevice* device) {
  if (!device || !IsWindowAlive(device->window) || device->focusLost) return false;
  device->acquired = true;
  return true;
}

void UnacquireGameDevice(GameDevice* device) {
  if (!device) return;
  device->acquired = false;
  device->events.clear();
  device->overflowed = false;
}

void SetGameDeviceDeadZone(GameDevice* device, int deadZone) {
  // The upper bound also keeps the product in AxisReading within an int: 10000 * 32768 is
  // 327,680,000.
  if (device) device->deadZone = std::clamp(deadZone, 0, 10000);
}

// Collects pending events first, which may itself unacquire the device, so the checks follow.
// Overflow comes with a valid event, the oldest one kept, and is reported once for however many
// were dropped.
DeviceResult ReadGameDeviceEvent(GameDevice* device, GameDeviceEvent* event) {
  detail::CollectDesktopEvents();
  if (!device || !IsWindowAlive(device->window)) return DeviceResult::Gone;
  if (!device->acquired) return DeviceResult::NotAcquired;
  if (device->events.empty()) return DeviceResult::Empty;
  if (event) *event = device->events.front();
  device->events.pop_front();
  if (device->overflowed) {
    device->overflowed = false;
    return DeviceResult::Overflow;
  }
  return DeviceResult::Ok;
}

// Owns both handles, its own open of the joystick and the haptic device made from it. features is
// SDL's capability mask, read once at opening.
struct GameHaptic {
  SDL_Joystick* joystick = nullptr;
  SDL_Haptic* haptic = nullptr;
  unsigned features = 0;
};

namespace {

// Translates the effect into the member of SDL's union that fits its kind; false means a kind
// outside the enumeration. A custom effect's samples are not copied: out points at e.data, which
// must stay valid until SDL has taken the effect.
bool ToSdl(const HapticEffect& e, SDL_HapticEffect* out) {
  SDL_HapticDirection direction{};
  direction.type = e.coordinates == HapticEffect::Polar       ? SDL_HAPTIC_POLAR
                   : e.coordinates == HapticEffect::Spherical ? SDL_HAPTIC_SPHERICAL
                                                              : SDL_HAPTIC_CARTESIAN;
  for (int i = 0; i < 3; ++i) direction.dir[i] = e.direction[i];
  std::memset(out, 0, sizeof(*out));
  switch (e.kind) {
    case HapticEffect::Constant:
      out->constant = {
          SDL_HAPTIC_CONSTANT, direction, e.lengthMs,       e.delayMs,     e.button,
          e.intervalMs,        e.level,   e.attackLengthMs, e.attackLevel, e.fadeLengthMs,
          e.fadeLevel};
      return true;
    case HapticEffect::Ramp:
      out->ramp = {SDL_HAPTIC_RAMP,  direction,     e.lengthMs,     e.delayMs,
                   e.button,         e.intervalMs,  e.start,        e.end,
                   e.attackLengthMs, e.attackLevel, e.fadeLengthMs, e.fadeLevel};
      return true;
    case HapticEffect::Sine:
      out->periodic = {SDL_HAPTIC_SINE,  direction,     e.lengthMs,     e.delayMs,  e.button,
                       e.intervalMs,     e.periodMs,    e.magnitude,    e.offset,   e.phase,
                       e.attackLengthMs, e.attackLevel, e.fadeLengthMs, e.fadeLevel};
      return true;
    case HapticEffect::Spring: {
      SDL_HapticCondition& c = out->condition;
      c.type = SDL_HAPTIC_SPRING;
      c.direction = direction;
      c.length = e.lengthMs;
      c.delay = e.delayMs;
      c.button = e.button;
      c.interval = e.intervalMs;
      // SDL keeps condition values per axis; the single set given is applied to all three.
      for (int i = 0; i < 3; ++i) {
        c.right_sat[i] = e.rightSaturation;
        c.left_sat[i] = e.leftSaturation;
        c.right_coeff[i] = e.rightCoefficient;
        c.left_coeff[i] = e.leftCoefficient;
        c.deadband[i] = e.deadBand;
        c.center[i] = e.center;
      }
      return true;
    }
    case HapticEffect::Custom:
      out->custom = {SDL_HAPTIC_CUSTOM, direction,
                     e.lengthMs,        e.delayMs,
                     e.button,          e.intervalMs,
                     e.channels,        e.samplePeriodMs,
                     e.samples,         const_cast<Uint16*>(e.data),
                     e.attackLengthMs,  e.attackLevel,
                     e.fadeLengthMs,    e.fadeLevel};
      return true;
  }
  return false;
}

unsigned FeatureOf(HapticEffect::Kind kind) {
  switch (kind) {
    case HapticEffect::Constant:
      return SDL_HAPTIC_CONSTANT;
    case HapticEffect::Ramp:
      return SDL_HAPTIC_RAMP;
    case HapticEffect::Sine:
      return SDL_HAPTIC_SINE;
    case HapticEffect::Spring:
      return SDL_HAPTIC_SPRING;
    case HapticEffect::Custom:
      return SDL_HAPTIC_CUSTOM;
  }
  // No bit at all, so GameHapticSupports answers false for an unknown kind.
  return 0;
}

}  // namespace

GameHaptic* OpenGameHaptic(uint64_t id) {
  if (!EnsureJoysticks()) return nullptr;
  if (!SDL_WasInit(SDL_INIT_HAPTIC) && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (IdOfIndex(i) != id) continue;
    SDL_Joystick* joystick = SDL_JoystickOpen(i);
    if (!joystick) return nullptr;
    SDL_Haptic* haptic =
        SDL_JoystickIsHaptic(joystick) == SDL_TRUE ? SDL_HapticOpenFromJoystick(joystick) : nullptr;
    // Covers a joystick without force feedback as well as a failed open; the joystick opened above
    // must be closed in both cases.
    if (!haptic) {
      SDL_JoystickClose(joystick);
      return nullptr;
    }
    auto* h = new GameHaptic;
    h->joystick = joystick;
    h->haptic = haptic;
    h->features = SDL_HapticQuery(haptic);
    return h;
  }
  return nullptr;
}

void CloseGameHaptic(GameHaptic* haptic) {
  if (!haptic) return;
  // The haptic device was opened from the joystick, so it is closed first.
  SDL_HapticClose(haptic->haptic);
  SDL_JoystickClose(haptic->joystick);
  delete haptic;
}

bool GameHapticSupports(GameHaptic* haptic, HapticEffect::Kind kind) {
  return haptic && (haptic->features & FeatureOf(kind)) != 0;
}

bool GameHapticHasStatus(GameHaptic* haptic) {
  return haptic && (haptic->features & SDL_HAPTIC_STATUS) != 0;
}

bool SetGameHapticAutocenter(GameHaptic* haptic, int percent) {
  if (!haptic || !(haptic->features & SDL_HAPTIC_AUTOCENTER)) return false;
  return SDL_HapticSetAutocenter(haptic->haptic, std::clamp(percent, 0, 100)) == 0;
}

bool SetGameHapticGain(GameHaptic* haptic, int percent) {
  if (!haptic || !(haptic->features & SDL_HAPTIC_GAIN)) return false;
  return SDL_HapticSetGain(haptic->haptic, std::clamp(percent, 0, 100)) == 0;
}

int CreateGameHapticEffect(GameHaptic* haptic, const HapticEffect& effect) {
  SDL_HapticEffect e;
  // The order of the tests matters: the device must exist and support the kind before e is filled
  // and handed on. The result is SDL's effect id, which the other effect functions take, or a
  // negative value on failure.
  if (!haptic || !GameHapticSupports(haptic, effect.kind) || !ToSdl(effect, &e)) return -1;
  return SDL_HapticNewEffect(haptic->haptic, &e);
}

// SDL cannot change the type of an existing effect, so update must have the kind the effect was
// created with; otherwise this returns false.
bool UpdateGameHapticEffect(GameHaptic* haptic, int effect, const HapticEffect& update) {
  SDL_HapticEffect e;
  if (!haptic || !ToSdl(update, &e)) return false;
  return SDL_HapticUpdateEffect(haptic->haptic, effect, &e) == 0;
}

bool RunGameHapticEffect(GameHaptic* haptic, int effect, uint32_t iterations) {
  return haptic && SDL_HapticRunEffect(haptic->haptic, effect, iterations) == 0;
}

bool StopGameHapticEffect(GameHaptic* haptic, int effect) {
  return haptic && SDL_HapticStopEffect(haptic->haptic, effect) == 0;
}

void DestroyGameHapticEffect(GameHaptic* haptic, int effect) {
  if (haptic) SDL_HapticDestroyEffect(haptic->haptic, effect);
}

// -1 stands both for a device that cannot report status and for an error from SDL; otherwise 1
// means playing and 0 stopped.
int GetGameHapticEffectStatus(GameHaptic* haptic, int effect) {
  if (!GameHapticHasStatus(haptic)) return -1;
  return SDL_HapticGetEffectStatus(haptic->haptic, effect);
}

namespace {

// Undoes the plus one of IdOfIndex, so id 5 is SDL instance 4. SDL finds only joysticks that are
// open by instance, which is another reason to keep the pads in g_virtualPads open.
SDL_Joystick* VirtualOf(uint64_t id) {
  return id == 0 ? nullptr : SDL_JoystickFromInstanceID(static_cast<SDL_JoystickID>(id - 1));
}

// The virtual pads stay open while attached, so that their values reach SDL.
std::vector<SDL_Joystick*> g_virtualPads;

}  // namespace

// Returns an id of the same form as ListGameDevices, so it can go straight to OpenGameDevice; 0
// means failure.
uint64_t AttachVirtualGamepad(int numAxes, int numButtons, int numHats) {
  if (!EnsureJoysticks()) return 0;
  const int index =
      SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, numAxes, numButtons, numHats);
  if (index < 0) return 0;
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  if (!pad) return 0;
  g_virtualPads.push_back(pad);
  return static_cast<uint64_t>(SDL_JoystickInstanceID(pad)) + 1;
}

void DetachVirtualGamepad(uint64_t id) {
  SDL_Joystick* pad = VirtualOf(id);
  if (!pad) return;
  // SDL detaches by index, so the current index is looked up from the id. The list entry and the
  // open handle go first, then the device itself.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (IdOfIndex(i) == id) {
      g_virtualPads.erase(std::remove(g_virtualPads.begin(), g_virtualPads.end(), pad),
                          g_virtualPads.end());
      SDL_JoystickClose(pad);
      SDL_JoystickDetachVirtual(i);
      return;
    }
  }
}

// Takes SDL's range of -32768 to 32767, not the 0 to 65535 that events report. The value shows up
// as an event once SDL next updates its joysticks.
bool SetVirtualGamepadAxis(uint64_t id, int axis, int value) {
  SDL_Joystick* pad = VirtualOf(id);
  return pad && SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value)) == 0;
}

bool SetVirtualGamepadButton(uint64_t id, int button, bool pressed) {
  SDL_Joystick* pad = VirtualOf(id);
  return pad && SDL_JoystickSetVirtualButton(pad, button, pressed ? 1 : 0) == 0;
}

// Expects SDL_HAT_ bits, which come back from a device as the angle HatAngle gives them:
// SDL_HAT_RIGHT reads as 9000.
bool SetVirtualGamepadHat(uint64_t id, int hat, int bits) {
  SDL_Joystick* pad = VirtualOf(id);
  return pad && SDL_JoystickSetVirtualHat(pad, hat, static_cast<Uint8>(bits)) == 0;
}

}  // namespace platform
