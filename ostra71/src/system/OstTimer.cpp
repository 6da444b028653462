/*
 * Turns a nanosecond clock into frame times and elapsed time. Start sets the origin and each
 * Update while running measures the step since the last reading; before Start and after Stop the
 * times read 0. Slow motion scales the frame time but not GetTime, which gives real time up to the
 * last Update.
 */
#include "ostra71/system/OstTimer.h"

#include <algorithm>

#include "platform/Timer.h"

namespace Ostra {
OstTimer_cl Timer;
}

OstTimer_cl::OstTimer_cl()
    : m_pClock(nullptr),
      m_bRunning(false),
      m_bSlowMotion(false),
      m_fScale(1.0f),
      m_iStartNs(0),
      m_iLastNs(0),
      m_fFrameTimeSec(0.0f),
      m_iFrameTicks(0) {}

uint64_t OstTimer_cl::Now() const {
  return m_pClock ? m_pClock() : platform::MonotonicNanoseconds();
}

void OstTimer_cl::SetClock(OstClockFn clock) {
  if (!m_bRunning) {
    m_pClock = clock;
    return;
  }
  // Keep the readings: the start and the last frame move by the same offset
  // onto the new clock. The start may lie before the new clock's origin;
  // unsigned differences still give the elapsed time.
  const uint64_t sinceStart = m_iLastNs - m_iStartNs;
  m_pClock = clock;
  m_iLastNs = Now();
  m_iStartNs = m_iLastNs - sinceStart;
}

void OstTimer_cl::SetSlowMotion(bool on) {
  m_bSlowMotion = on;
}

void OstTimer_cl::SetSlowMotionTimeScale(float scale) {
  m_fScale = scale;
}

float OstTimer_cl::GetTimeScale() const {
  return m_bSlowMotion ? m_fScale : 1.0f;
}

float OstTimer_cl::GetTime() const {
  if (!m_bRunning) return 0.0f;
  return static_cast<float>(static_cast<double>(m_iLastNs - m_iStartNs) * 1e-9);
}

void OstTimer_cl::Update() {
  if (!m_bRunning) return;
  ++m_iNumUpdates;
  const uint64_t now = Now();
  // If the clock steps back, the frame lasts 0 and the later reading is kept, so the unsigned
  // subtraction can't wrap.
  const uint64_t elapsed = now > m_iLastNs ? now - m_iLastNs : 0;
  m_iLastNs = std::max(now, m_iLastNs);
  // A 50 ms step at scale 0.5 gives 0.025 s and 25,000,000 ticks. The clamp limits a long stall to
  // one second.
  double frame = static_cast<double>(elapsed) * 1e-9 * GetTimeScale();
  frame = std::clamp(frame, 0.0, 1.0);
  m_fFrameTimeSec = static_cast<float>(frame);
  m_iFrameTicks = static_cast<uint64_t>(frame * 1e9 + 0.5);
}

void OstTimer_cl::Start() {
  m_iStartNs = Now();
  m_iLastNs = m_iStartNs;
  m_fFrameTimeSec = 0.0f;
  m_iFrameTicks = 0;
  m_bRunning = true;
}

void OstTimer_cl::Stop() {
  m_bRunning = false;
  m_iStartNs = 0;
  m_iLastNs = 0;
  m_fFrameTimeSec = 0.0f;
  m_iFrameTicks = 0;
}
