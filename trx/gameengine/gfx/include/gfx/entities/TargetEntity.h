// TargetEntity_cl: a game entity that passes activation on to the other
// engine objects whose key is its Target.
#pragma once

#include "gfx/entities/GameEntity.h"
#include "ostra71/entity/OstVariable.h"

// Message ids of activation.
constexpr int TARGET_MSG_ACTIVATE = 0;
constexpr int TARGET_MSG_DEACTIVATE = 1;

class TargetEntity_cl : public GameEntity_cl {
  V_DECLARE_SERIAL(TargetEntity_cl)
 public:
  TargetEntity_cl();
  ~TargetEntity_cl() override;

  // After GameEntity_cl's data: Target (a 32-bit length and its characters),
  // the active flag (unsigned 1 or 0) and the position (three floats). A
  // loaded Target is set through SetVariablesByString("Target=...").
  void Serialize(VArchive& ar) override;
  void* GetClassPointer() const override;
  void SetClassPointer(void* pointer) override;
  const OstVariableList_t& GetVariableList() override;
  // TARGET_MSG_ACTIVATE / TARGET_MSG_DEACTIVATE: stores the position packed
  // in the parameters (x in the low and y in the high 16 bits of param1, z in
  // the low 16 bits of param2, each signed and halved) and calls Activate or
  // Deactivate. Other ids change nothing.
  void OnMessage(int id, intptr_t param1, intptr_t param2) override;
  void OnThink() override;

  // When inactive: becomes active and notifies the targets.
  virtual void Activate();
  // When active: becomes inactive and notifies the targets.
  virtual void Deactivate();
  // Sends every other engine object keyed Target (without case) message
  // TARGET_MSG_ACTIVATE when active, else TARGET_MSG_DEACTIVATE, with the
  // position packed as OnMessage reads it (each coordinate halved and
  // clamped to -32767..32767). Nothing when Target is empty.
  virtual void NotifyTargets();

  static void BuildVarTable();
  static void DestroyVarTable();

  bool IsActive() const { return m_bActive; }
  const OstVector_cl& GetTargetPosition() const { return m_TargetPosition; }
  void SetTargetPosition(const OstVector_cl& position) { m_TargetPosition = position; }
  const char* GetTarget() const { return m_szTarget; }

 protected:
  void SetActive(bool active) { m_bActive = active; }

 private:
  char m_szTarget[OST_VARIABLE_KEY_SIZE];
  bool m_bActive = false;
  OstVector_cl m_TargetPosition;
};

VArchive& operator>>(VArchive& ar, TargetEntity_cl*& entity);
