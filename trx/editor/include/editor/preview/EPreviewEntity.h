// The engine entities of a prototype preview: one entity per prototype or
// child record, made far from the map by the preview set that owns it,
// invisible except between Show and Hide, so that it shows only while its
// view renders. A particle prototype's entity is an emitter whose effect is
// shown instead of a model. Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class EPrototype;
class EPrototypeChild;
class OstBaseEntity_cl;
class ParticleEffect;

class EPreviewEntity {
 public:
  // The burn states, as the prototypes' model paths are chosen by them.
  static constexpr int kNormal = 1;
  static constexpr int kHalfBurned = 2;
  static constexpr int kFullBurned = 4;
  // The shader effects of the game's shader-effect cache for the preview's
  // models, plain and highlighted.
  static constexpr int kEffectPreview = 15;
  static constexpr int kEffectHighlight = 16;

  EPreviewEntity() = default;
  // Takes the shader effect off the entity and removes the entity with its
  // model from the engine; lets go of the prototype.
  virtual ~EPreviewEntity();
  EPreviewEntity(const EPreviewEntity&) = delete;
  EPreviewEntity& operator=(const EPreviewEntity&) = delete;

  virtual OstVector_cl GetPosition() const = 0;
  virtual OstMatrix3x3_cl GetRotation() const = 0;
  // The entity made again for its prototype (SetPrototype: nothing while
  // it stands for that prototype already).
  virtual void Rebuild() = 0;
  virtual void Show(const OstVector_cl& position) = 0;
  // A particle prototype's effect made invisible, a model made invisible in
  // the world and in mirrors.
  virtual void Hide();

  // Nothing when an entity exists for p already. Otherwise the old entity
  // goes, the burn state becomes normal and, with p, the entity is made for
  // p: an emitter ("emitter file=\"<model path>\"") with its effect
  // switched off for a particle prototype, else a model entity of p's model
  // path, invisible, with trace accuracy 7 and the preview effect. A model
  // the engine cannot load leaves no entity. Holds a counted reference to p.
  void SetPrototype(EPrototype* p);
  // With an entity: the highlight effect, or the preview effect again.
  void SetHighlight(bool on);
  // 1, 2 or 4. Nothing when unchanged or without a prototype; else the
  // state is taken, and the entity is made again with the prototype's model
  // for it, except for 2 and 4 without a half or fully burned model, which
  // keep the entity they have.
  void SetBurnState(int state);
  // A particle prototype's effect: moved to position when one is given,
  // advanced one frame, and started again when it has finished.
  void UpdateEffect(const OstVector_cl* position);

  EPrototype* GetPrototype() const { return m_prototype; }
  OstBaseEntity_cl* GetEntity() const { return m_entity; }
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }
  int GetBurnState() const { return m_burnState; }
  bool IsParticle() const;
  // The emitter's effect; null for a model, or while the emitter has none.
  ParticleEffect* GetEffect() const;

 protected:
  // The entity moved to position (and turned, when rotation is given); a
  // particle prototype's effect updated there; then, while visible, the
  // effect or the model shown.
  void ShowAt(const OstVector_cl& position, const OstMatrix3x3_cl* rotation);

 private:
  void CreateEntity(const char* model);
  void RemoveEntity();

  EPrototype* m_prototype = nullptr;
  OstBaseEntity_cl* m_entity = nullptr;
  bool m_visible = true;
  int m_burnState = kNormal;
};

// The prototype itself, at its own origin: GetPosition is zero and
// GetRotation the identity whatever Show was given.
class EPreviewMainEntity : public EPreviewEntity {
 public:
  explicit EPreviewMainEntity(EPrototype* prototype);

  OstVector_cl GetPosition() const override { return m_position; }
  OstMatrix3x3_cl GetRotation() const override { return m_rotation; }
  void Rebuild() override;
  void Show(const OstVector_cl& position) override;

 private:
  OstVector_cl m_position{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_rotation;
};

// One child record of the prototype (not owned: the prototype keeps it),
// shown at the set's position plus the child's offset, with the child's
// rotation. GetPosition and GetRotation are the entity's own (zero and the
// identity without one).
class EPreviewChildEntity : public EPreviewEntity {
 public:
  explicit EPreviewChildEntity(const EPrototypeChild* record);

  OstVector_cl GetPosition() const override;
  OstMatrix3x3_cl GetRotation() const override;
  // The entity for the record's prototype now.
  void Rebuild() override;
  void Show(const OstVector_cl& position) override;

  const EPrototypeChild* GetRecord() const { return m_record; }

 private:
  const EPrototypeChild* m_record;
};
