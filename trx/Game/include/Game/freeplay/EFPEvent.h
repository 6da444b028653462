// EFPEvent: one kind of free-play incident (a fire, a heart attack, a
// thief, a broken traffic light ...). The free play owns one of each kind,
// asks each for its frequency every tick and the drawn ones to start;
// starting chooses suitable actors of the scene at random (BLRand, the
// run time's 0..32767 generator) and changes them. An event keeps only its
// area and the values derived from the parameters (and the gas explosion
// its gas objects, by id); it never follows an incident once started.
// MakeFreeplayEvent builds the kinds. Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

#include <memory>

class EFreeplay;
struct EFreeplayParameters;

class EFPEvent {
 public:
  // The area lies this far inside the map bounds in x and y.
  static constexpr float kAreaMargin = 2000.0f;

  explicit EFPEvent(int kind);
  virtual ~EFPEvent() = default;
  EFPEvent(const EFPEvent&) = delete;
  EFPEvent& operator=(const EFPEvent&) = delete;

  int GetKind() const { return m_kind; }
  // "ID_FREEPLAY_EVENT_" and the kind's word: the incident line's text.
  const char* GetTextId() const;
  // The soundtrack level a start raises the music to (0 none).
  float GetMusicLevel() const;

  // After each parameter load: the area from the scene's map bounds (the
  // boundary polygon's box; the whole map without one) less kAreaMargin
  // in x and y, and the kind's derived values. The plain event keeps no
  // values of its own.
  virtual void Reset(const EFreeplayParameters& parameters);
  // Expected incidents per 600 s of game time at factor 1: the parameter
  // file's, times the time zone's factor for pickpocketing, running amok,
  // murder and shoplifting, times the weather's flash factor for strikes.
  virtual float GetFrequency(const EFreeplay& freeplay) const;
  // Tries to set an incident going; true when one started, with its
  // position filled in. The plain event starts none.
  virtual bool TryStart(EFreeplay& freeplay, OstVector_cl& position);
  // Only the gas explosion may not be the first incident of a game.
  virtual bool MayComeFirst() const;

  // Inside the area in x and y (the border counts as inside; z is not
  // tested).
  bool IsInArea(const OstVector_cl& position) const;
  const OstVector_cl& GetAreaMin() const { return m_areaMin; }
  const OstVector_cl& GetAreaMax() const { return m_areaMax; }

 private:
  int m_kind;
  OstVector_cl m_areaMin{0.0f, 0.0f, 0.0f};
  OstVector_cl m_areaMax{0.0f, 0.0f, 0.0f};
};

// The event of the kind (EFreeplayEventKind); the plain event for a kind
// outside the table.
std::unique_ptr<EFPEvent> MakeFreeplayEvent(int kind);
