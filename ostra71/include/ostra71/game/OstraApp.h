// OstraApp: the application class the program derives from. The engine calls
// it from its frame; see Ostra::RenderScene.
#pragma once

#include "ostbase71/core/OstbaseMemory.h"
#include "ostra71/OstraBase.h"

class OstBaseEntity_cl;

// Allocated from the base library's heap (OstbaseObject); the engine never
// destroys it.
class OSTRA_API OstraApp : public OstbaseObject {
 public:
  OstraApp();
  ~OstraApp() override;

  // Mirrors the world loader's status callback.
  virtual void OnLoadWorldStatus(int status, float progress, const char* text);
  // Asked for entity classes the engine does not know; the base gives null.
  virtual OstBaseEntity_cl* OnCreateEntity(const char* className);
  // The frame hook: the engine's base step (pre-think and think calls,
  // animation clocks, emitters). Overrides call it first.
  virtual void OnRunGameLoop();
  virtual void SetUseNewGameLoop(bool use);

 protected:
  bool m_bUseNewGameLoop;
};
