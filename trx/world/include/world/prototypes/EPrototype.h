// EPrototype: the template from which a placeable thing is made, kept in a
// ".txp" XML file: models, placement, lighting and shadow switches, flags,
// terrain classes, commands, lights, animations with the default one, a
// contained volume and an explosion emitter. Outside the editor a loaded
// prototype keeps a hidden engine entity of its model.
#pragma once

#include "baselib/files/RefCounted.h"
#include "baselib/text/BLString.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeFireChildSlot.h"

#include <list>
#include <map>
#include <memory>
#include <vector>

class EOrientedBox;
class EPhysicsObject;
class OstBaseEntity_cl;
class ESerializer;
class ETerrainSpec;
class XmlElement;

// The child records that point to a prototype. When the prototype goes,
// they are left pointing to nothing rather than to freed memory.
class EPrototypeReferrers {
 public:
  EPrototypeReferrers() = default;
  EPrototypeReferrers(const EPrototypeReferrers&) {}
  EPrototypeReferrers& operator=(const EPrototypeReferrers&) { return *this; }
  ~EPrototypeReferrers();

  void Add(EPrototypeChild* child) { m_children.push_back(child); }
  void Remove(EPrototypeChild* child);
  size_t Count() const { return m_children.size(); }

 private:
  std::vector<EPrototypeChild*> m_children;
};

// Prototypes are reference counted: every child record that points to one
// holds a reference, and so does every object made from it. The owner (the
// prototype manager) frees an unreferenced prototype at once; one it lets go
// of while still referenced is freed by its last Release.
class EPrototype : public RefCounted {
 public:
  // Animation records by name, compared without case; the map owns them.
  using AnimationMap = std::map<BLString, std::unique_ptr<EAnimationInfo>, BLNameLess>;

  // By type, folder and file; with load set, Load(file) at the end.
  EPrototype(int type, const char* folder, const char* file, bool load);
  // A new, empty prototype that is not loaded.
  EPrototype(int type, const char* folder, const char* name, const char* file);
  EPrototype(const EPrototype& other);
  EPrototype& operator=(const EPrototype&) = delete;
  // Removes the hidden entity first.
  virtual ~EPrototype();

  // Deep copy; the contained volume becomes a box of its own. The hidden
  // entity is removed, and made anew when other has one.
  virtual void Assign(const EPrototype& other);

  // False when the file does not load as XML or has no root element; the
  // prototype then keeps its state. The root may have any name. Outside the
  // editor (tx_ineditor off) a loaded prototype then creates its entity.
  bool Load(const char* file);
  // Writes the file under its name (temporary name, then rename); false when
  // it cannot be written.
  bool Save();

  // A new generic child made from p.
  EPrototypeChild* AddChild(EPrototype* p);
  void RemoveChild(EPrototypeChild* child);
  virtual EPrototypeChild* FindChildById(int id) const;
  // Drops the children whose prototype the manager does not know.
  virtual void ResolveChildren();
  // The binary form of the prototype cache; false when the serializer
  // failed or the stream is damaged.
  virtual bool SerializeTo(ESerializer& serializer);
  virtual bool SerializeFrom(ESerializer& serializer);
  // Writes the prototype into the root element / reads a freshly built
  // prototype from it.
  virtual void WriteXml(XmlElement& root);
  virtual void ReadXml(const XmlElement& root);

  // Takes ownership of info.
  EPrototypeFireChildSlot* AddFireChild(EFireChildInfo* info);
  void RemoveFireChild(EPrototypeFireChildSlot* slot);
  EFireChildInfo* FindFireChildById(int id) const;

  // The smut file beside the prototype file: the raw cells of every fire
  // child in array order. Save writes it (temporary name, then rename) or
  // deletes it when no fire child has cells; false when the write fails.
  // Load gives every fire child its cells; a patch the file cannot hold (a
  // negative size, an overflowing product, more bytes than are left) ends
  // with no cells and size 0, with one "?" line naming the file.
  bool SaveSmutData();
  void LoadSmutData();
  // The prototype file's name with its extension replaced by ".smu".
  BLString GetSmutPath() const;

  // Writes the binary form (SerializeTo) into the cache file, through a
  // temporary name that replaces the old file only when every byte was
  // written. False, with "Can't create file '%s'", otherwise.
  bool SaveBinary();
  // The prototype file's name with its extension replaced by ".txbp".
  BLString GetBinaryPath() const;

  // For the owner: frees the prototype now when nothing references it,
  // otherwise at its last Release.
  void ReleaseOwnership();
  int OnLastRelease() override;

  ELightInfo* AddLight(const ELightInfo* templ);
  void RemoveLight(ELightInfo* light);
  void AddCommand(const char* name);
  bool HasCommand(const char* name) const;
  bool RemoveCommand(const char* name);
  // index 0 normal, 1 half burned, 2 full burned.
  void SetTerrainSpec(int index, const char* name);
  void SetDefaultAnimation(const char* name) { defaultAnimation = name; }
  // The name part of the explosion emitter, without folder and extension.
  BLString GetExplosionEffectName() const;

  // The hidden entity of the model: invisible, not thinking, its user data
  // this prototype, far outside the map under the world's container. A
  // model that does not load prints "!Model not found: %s" and gives the
  // empty placeholder model. Nothing for a particle prototype, when the
  // entity exists or while the engine is not running. A person binds its
  // animations at once.
  void CreateEntity();
  // Binds the model's sequences to the animation map: every sequence gets a
  // record (linked to the scene's entry of the adult set for persons), the
  // modes and speeds read from the file win, records of sequences the model
  // no longer has are dropped with a "!" line, and every record gets its
  // sequence id on the model. On entity when given (objects pass their
  // own), else on a temporary entity of the model. Unless forced, nothing
  // once the model is set up.
  void SetupModel(OstBaseEntity_cl* entity, bool force);
  // Of the record stored under name; "none" (without case) and unknown
  // names change nothing and read mode 0 and speed 1.0.
  void SetAnimationMode(const char* name, int mode);
  void SetAnimationSpeed(const char* name, float speed);
  int GetAnimationMode(const char* name) const;
  float GetAnimationSpeed(const char* name) const;

  int type = 0;
  BLString folder;
  BLString name;
  BLString file;
  bool particle = false;
  BLString modelName;
  BLString halfBurnedModelName;
  BLString fullBurnedModelName;
  BLString explosionEmitter;
  int placement = 3;
  AnimationMap animations;
  BLString defaultAnimation = "none";
  std::vector<std::unique_ptr<EPrototypeChild>> children;
  std::vector<std::unique_ptr<EPrototypeFireChildSlot>> fireChildren;
  // Owned; handed over to the physics world when a new one is read.
  std::unique_ptr<EPhysicsObject> physicsObject;
  std::vector<BLString> commands;
  std::list<std::unique_ptr<ELightInfo>> lights;
  bool castShadow = true;
  bool receiveShadow = true;
  bool fakeShadow = true;
  bool lit = true;
  bool ambient = false;
  bool reflection = false;
  bool collision = true;
  bool dirtSpot = false;
  BLString dirtSpotTexture;
  int flags = 0;
  int shadowCull = 0;
  std::unique_ptr<EOrientedBox> containedVolume;
  int nextLightId = 1;
  unsigned int editingNotes = 0;
  int terrainClass = 0;
  // Terrain entries by state; terrainNames keeps the text read, so that a
  // name the table does not hold is written back unchanged.
  const ETerrainSpec* terrain[3] = {nullptr, nullptr, nullptr};
  BLString terrainNames[3];
  bool modelSetUp = false;
  // The hidden entity; the engine owns it, the prototype removes it.
  OstBaseEntity_cl* entity = nullptr;

 private:
  friend class EPrototypeChild;
  // The animation records of the binary form: written in key order, read
  // into this prototype, and taken over from a prototype read apart.
  bool WriteAnimations(ESerializer& serializer) const;
  bool ReadAnimations(ESerializer& serializer);
  void TakeAnimations(EPrototype& from);
  void InitTerrain();
  void RemoveEntity();
  void ReadAnimations(const XmlElement& root);
  void WriteAnimations(XmlElement& root) const;
  // The result of the last smut write made by WriteXml.
  bool m_smutSaved = true;
  bool m_ownerless = false;
  // Last, so that it is torn down first: the prototype's own children that
  // point back to it are detached before they go.
  EPrototypeReferrers m_referrers;
};

// The class of the type: EPersonPrototype for 1, EVehiclePrototype for 3,
// EHousePrototype for 5, EPrototype for the others up to 6; null outside.
EPrototype* LoadPrototype(int type, const char* folder, const char* file);
EPrototype* CreatePrototype(int type, const char* folder, const char* name, const char* file);
