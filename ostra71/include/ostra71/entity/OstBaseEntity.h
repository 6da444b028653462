// OstBaseEntity_cl: the engine's entity, a posed object with a model. The
// game's entity classes derive from it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ostra71/entity/OstObject3D.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMatrix4x4.h"

class OstModelInterface_cl;
class OstAnimation_cl;

// Entities are made by OstGame_cl::CreateEntity and removed by RemoveEntity
// or RemoveEntityAndFreeModel, never deleted by the program; the one
// exception is an entity the program reads itself with VArchive::ReadObject,
// which stands outside the entity table, belongs to the program and is
// deleted by it (before Ostra::DeInit or after: either is safe). The engine calls
// InitFunction inside CreateEntity, after the pose and the variables are
// set, and OnDeInit on removal and at Ostra::DeInit. Each frame the base step
// calls OnPreThink on every entity, advances the animation clocks, then calls
// OnThink on every entity, in the order of the entity table.
class OSTRA_API OstBaseEntity_cl : public OstObject3D_cl {
  V_DECLARE_DYNCREATE(OstBaseEntity_cl)
 public:
  OstBaseEntity_cl();
  ~OstBaseEntity_cl() override;

  // The engine's own variables: "Key" (the object key) and "ModelFile".
  const OstVariableList_t& GetVariableList() override;
  // The engine's part of the entity in an archive, which derived classes
  // write or read first: the position and the orientation angles (six
  // floats), the object key and the model file name (texts of a 32-bit
  // length and their bytes). Reading sets the pose and the key and loads the
  // model through the current stream manager; a model other than the
  // entity's old one stops its animation and forgets its joint matrices and
  // effects. A model that cannot be loaded leaves the entity without one
  // (the loader reports it), its name kept for the next write. A stream that
  // ends early throws VArchiveException from the archive, and the entity is
  // then unchanged.
  void Serialize(VArchive& ar) override;
  // Derived classes call the base first.
  virtual void InitFunction() {}
  virtual void OnDeInit() {}
  virtual void OnPreThink() {}
  virtual void OnThink() {}
  // Sets bit 24 of the flags word; the engine never calls it.
  virtual void SetFlagBit24() { m_iEntityFlags |= 1u << 24; }

  // The registered class name (the type record's).
  const char* GetClassFullName() const { return GetTypeId()->m_lpszClassName; }
  OstModelInterface_cl* GetModel() const { return m_pModel; }
  // The owner given to CreateEntity; it never moves the entity. Null once
  // the owner is removed.
  OstBaseEntity_cl* GetParent() const { return m_pParent; }

  // Sets one variable from "Name=value" (the name as in GetVariableList,
  // without case). False for an unknown name or text without '='.
  bool SetVariablesByString(const char* text);

  void SetInvisibleInWorld(bool on) { m_bInvisibleInWorld = on; }
  bool IsInvisibleInWorld() const { return m_bInvisibleInWorld; }
  // Also leaves the entity out of the shadow and reflection passes.
  void SetInvisibleInMirror(bool on) { m_bInvisibleInMirror = on; }
  bool IsInvisibleInMirror() const { return m_bInvisibleInMirror; }
  // 0, 1, 2 or 7.
  void SetTraceAccuracy(int accuracy) { m_iTraceAccuracy = accuracy; }
  int GetTraceAccuracy() const { return m_iTraceAccuracy; }
  // Replaces the model box for trace accuracies 1 and 2; entity axes.
  void SetCustomTraceBBox(const OstBoundingBox_cl& box);
  const OstBoundingBox_cl* GetCustomTraceBBox() const {
    return m_bCustomTraceBox ? &m_CustomTraceBox : nullptr;
  }
  void SetVisibilityBoundingBox(const OstBoundingBox_cl& box);
  // The visibility box when one is set, else the current pose's box; entity
  // axes, relative to the position.
  OstBoundingBox_cl GetCurrentVisBoundingBox();
  // The box of the current pose in entity axes; zero without a model.
  OstBoundingBox_cl GetCurrentPoseBoundingBox();
  // Drawn in the last main frame.
  bool WasVisibleLastFrame() const { return m_bVisibleLastFrame; }
  // Bounds are evaluated when asked for, so this is never required.
  void UpdateEntityChangedStatus() {}

  // The entity's own ambient light, added to the world's ambient and the
  // static lights; black by default, so an entity is lit by the world alone
  // until the game gives it a luminance (255 draws it at full brightness).
  void SetAmbientColor(uint8_t r, uint8_t g, uint8_t b) {
    m_Ambient[0] = r, m_Ambient[1] = g, m_Ambient[2] = b;
  }
  const uint8_t* GetAmbientColor() const { return m_Ambient; }
  void SetPrimarySortingKey(int key) { m_iSortingKey = key; }
  int GetPrimarySortingKey() const { return m_iSortingKey; }
  void SetRenderLate(bool on) { m_bRenderLate = on; }
  void SetAlwaysInForeGround(bool on) { m_bForeground = on; }
  void SetCacheability(bool on) { m_bCacheable = on; }
  bool GetCacheability() const { return m_bCacheable; }
  void SetNoUpdateOnAnimation(bool on) { m_bNoUpdateOnAnimation = on; }
  bool GetNoUpdateOnAnimation() const { return m_bNoUpdateOnAnimation; }
  void SetObjectNoMatrixRenormalization(bool on) { m_bNoRenormalization = on; }
  void SetAnimationLODDistance(float distance) { m_fAnimLodDistance = distance; }
  float GetAnimationLODDistance() const { return m_fAnimLodDistance; }
  void SetTranslucencyWriteToZBuffer(bool on) { m_bTranslucentDepth = on; }
  bool GetTranslucencyWriteToZBuffer() const { return m_bTranslucentDepth; }
  // Off: OnThink / OnPreThink are no longer called.
  void SetThinkFunctionStatus(bool on) { m_bThink = on; }
  bool GetThinkFunctionStatus() const { return m_bThink; }
  void SetPreThinkFunctionStatus(bool on) { m_bPreThink = on; }
  bool GetPreThinkFunctionStatus() const { return m_bPreThink; }
  void SetBlockCoronas(bool on, int mode) { m_bBlockCoronas = on, m_iCoronaMode = mode; }
  bool GetBlockCoronas() const { return m_bBlockCoronas; }
  int GetCoronaBlockingMode() const { return m_iCoronaMode; }
  void SetReceivesNoWorldShadows(bool on) { m_bNoWorldShadows = on; }
  bool GetReceivesNoWorldShadows() const { return m_bNoWorldShadows; }
  // 0: never clipped.
  void SetFarClipDistance(float distance) { m_fFarClip = distance; }
  float GetFarClipDistance() const { return m_fFarClip; }
  // 1 by default; the game gives 256 to entities the sun must not light.
  void SetLightInfluenceBitmask(uint32_t mask) { m_iLightMask = mask; }
  uint32_t GetLightInfluenceBitmask() const { return m_iLightMask; }
  void SetCastShadows(bool on) { m_bCastShadows = on; }
  bool GetCastShadows() const { return m_bCastShadows; }
  uint32_t GetEntityFlags() const { return m_iEntityFlags; }
  void SetEntityFlags(uint32_t flags) { m_iEntityFlags = flags; }
  int GetGameMarker() const { return m_iGameMarker; }
  void SetGameMarker(int marker) { m_iGameMarker = marker; }

  // kind OST_ANIM_MUSCLE or OST_ANIM_SKELETAL: the entity's component of
  // that kind, made on first use; null for another kind.
  OstAnimation_cl* CreateAnimComponent(int kind);
  OstAnimation_cl* GetAnimComponent(int kind) const;
  // Evaluates the pose now, so bone queries in the same tick see it.
  void ForceUpdateAnimation();

  // Shader effects by id, as the shader effects number them (0 draws plain
  // textured). Each surface of the model has one; AssignEffect gives the
  // whole entity an effect: every surface takes it, and GetEffect returns it
  // for what the entity draws without a surface. RemoveEffects sets every id
  // back to 0. The ids are bookkeeping only: the renderer reads them.
  void AssignEffect(int effectId);
  int GetEffect() const { return m_iEffect; }
  // The surface by name, compared without case; false for a surface the
  // model does not have.
  bool AssignSurfaceEffect(const char* surfaceName, int effectId);
  // 0 for a surface the model does not have.
  int GetSurfaceEffect(const char* surfaceName) const;
  // By the model's surface order (GetSurfaceNameList); 0 out of range.
  int GetSurfaceEffect(int surfaceIndex) const;
  void RemoveEffects();

  // The world transform: rotation and position.
  OstMatrix4x4_cl GetWorldMatrix() const;
  // The current pose: each node's matrix in model space, evaluated when the
  // animation or a joint matrix changed. Empty without a model.
  const std::vector<OstMatrix4x4_cl>& GetPoseNodeMatrices();
  // The current pose's vertex positions in model space (three floats each):
  // morphed by the current weights, then skinned.
  const std::vector<float>& GetPoseVertices();
  // Custom joint matrices (OstBone_cl).
  void SetJointMatrix(int joint, int usage, const OstMatrix4x4_cl& matrix);
  void MarkPoseChanged();

 protected:
  void OnPoseChanged() override;

 private:
  friend struct OstEntityAccess;

  struct CustomJoint {
    bool set = false;
    int usage = 0;
    OstMatrix4x4_cl matrix;
  };

  // The pose evaluation's key cursors and scratch (OstBaseEntity.cpp), made
  // on first use, so evaluating allocates nothing after the first time.
  struct PoseState;

  void EvaluatePose();
  // Gives the entity model (with its user already counted) under fileName
  // and lets the old one go; a different model stops the animation and
  // resets the joint matrices and the effects.
  void AttachModel(OstModelInterface_cl* model, const char* fileName);

  OstModelInterface_cl* m_pModel = nullptr;
  OstBaseEntity_cl* m_pParent = nullptr;
  std::unique_ptr<OstAnimation_cl> m_pMuscle;
  std::unique_ptr<OstAnimation_cl> m_pSkeletal;
  std::vector<CustomJoint> m_CustomJoints;
  std::vector<OstMatrix4x4_cl> m_PoseNodes;
  std::vector<float> m_PoseVertices;
  std::vector<std::vector<float>> m_PoseWeights;  // per morph of the model, per target
  bool m_bPoseValid = false;
  bool m_bPoseVerticesValid = false;
  std::unique_ptr<PoseState> m_pPoseState;
  std::string m_ModelFileVariable;
  std::vector<int> m_SurfaceEffects;  // one per model surface
  int m_iEffect = 0;

  bool m_bInvisibleInWorld = false;
  bool m_bInvisibleInMirror = false;
  int m_iTraceAccuracy = 0;
  OstBoundingBox_cl m_CustomTraceBox;
  bool m_bCustomTraceBox = false;
  OstBoundingBox_cl m_VisBox;
  bool m_bVisBox = false;
  bool m_bVisibleLastFrame = false;
  uint8_t m_Ambient[3] = {0, 0, 0};
  int m_iSortingKey = 0;
  bool m_bRenderLate = false;
  bool m_bForeground = false;
  bool m_bCacheable = false;
  bool m_bNoUpdateOnAnimation = false;
  bool m_bNoRenormalization = false;
  float m_fAnimLodDistance = 0.0f;
  bool m_bTranslucentDepth = true;
  bool m_bThink = true;
  bool m_bPreThink = true;
  bool m_bBlockCoronas = false;
  int m_iCoronaMode = 0;
  bool m_bNoWorldShadows = false;
  float m_fFarClip = 0.0f;
  uint32_t m_iLightMask = 1;
  bool m_bCastShadows = true;
  uint32_t m_iEntityFlags = 0;
  int m_iGameMarker = 0;
};
