// The engine's access to an entity's links, kept out of its public interface.
#pragma once

#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstAnimation.h"

struct OstEntityAccess {
  // The entity takes over the user of model already counted.
  static void SetModel(OstBaseEntity_cl* e, OstModelInterface_cl* model, const char* fileName) {
    e->AttachModel(model, fileName);
  }
  static void SetParent(OstBaseEntity_cl* e, OstBaseEntity_cl* parent) { e->m_pParent = parent; }
  static void SetVisibleLastFrame(OstBaseEntity_cl* e, bool on) { e->m_bVisibleLastFrame = on; }
  // Render-late and foreground entities draw in the overlay pass (2), the
  // others in the opaque one (0).
  static int DrawPass(const OstBaseEntity_cl* e) {
    return e->m_bRenderLate || e->m_bForeground ? 2 : 0;
  }
  static void AdvanceAnimation(OstBaseEntity_cl* e, float dtSec) {
    if (e->m_pMuscle) e->m_pMuscle->Advance(dtSec);
    if (e->m_pSkeletal) e->m_pSkeletal->Advance(dtSec);
  }
};
