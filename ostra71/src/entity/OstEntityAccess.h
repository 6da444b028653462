// The engine's access to an entity's links, kept out of its public interface.
#pragma once

#include "model/OstModelData.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstAnimation.h"
#include "ostra71/model/OstModel.h"

struct OstEntityAccess {
  static void SetModel(OstBaseEntity_cl* e, OstModelInterface_cl* model, const char* fileName) {
    e->m_pModel = model;
    e->m_ModelFileVariable = fileName ? fileName : "";
    e->m_SurfaceEffects.assign(model ? model->GetData().surfaces.size() : 0, 0);
    e->MarkPoseChanged();
  }
  static void SetParent(OstBaseEntity_cl* e, OstBaseEntity_cl* parent) { e->m_pParent = parent; }
  static void SetVisibleLastFrame(OstBaseEntity_cl* e, bool on) { e->m_bVisibleLastFrame = on; }
  static void AdvanceAnimation(OstBaseEntity_cl* e, float dtSec) {
    if (e->m_pMuscle) e->m_pMuscle->Advance(dtSec);
    if (e->m_pSkeletal) e->m_pSkeletal->Advance(dtSec);
  }
};
