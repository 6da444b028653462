// The engine's access to an entity's links, kept out of its public interface.
#pragma once

#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/model/OstModel.h"
#include "model/OstModelData.h"

struct OstEntityAccess {
  // The entity takes over the user of model already counted.
  static void SetModel(OstBaseEntity_cl* e, OstModelInterface_cl* model, const char* fileName) {
    e->AttachModel(model, fileName);
  }
  static void SetParent(OstBaseEntity_cl* e, OstBaseEntity_cl* parent) { e->m_pParent = parent; }
  static void SetVisibleLastFrame(OstBaseEntity_cl* e, bool on) { e->m_bVisibleLastFrame = on; }
  // Render-late and foreground entities draw in the overlay pass (2); an
  // entity whose model has a translucent surface in the translucent one (1);
  // the others in the opaque one (0).
  static int DrawPass(const OstBaseEntity_cl* e) {
    if (e->m_bRenderLate || e->m_bForeground) return 2;
    if (e->m_pModel)
      for (const OstModelSurface_t& s : e->m_pModel->GetData().surfaces)
        if (s.translucent) return 1;
    return 0;
  }
  // SetTranslucencyWriteToZBuffer's value.
  static bool TranslucencyWritesDepth(const OstBaseEntity_cl* e) { return e->m_bTranslucentDepth; }
  static void AdvanceAnimation(OstBaseEntity_cl* e, float dtSec) {
    if (e->m_pMuscle) e->m_pMuscle->Advance(dtSec);
    if (e->m_pSkeletal) e->m_pSkeletal->Advance(dtSec);
  }
};
