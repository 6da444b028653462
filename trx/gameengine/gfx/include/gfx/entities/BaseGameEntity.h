// BaseGameEntity_cl: the root of the game's engine entity classes. The
// engine creates these classes by name when it loads a world, edits them
// through their variable tables and stores them with VArchive; each class
// registers a type record in the program's module (g_FerrowynGameModule)
// and a plug-in descriptor with the engine at static construction.
//
// Class tree: OstBaseEntity_cl <- BaseGameEntity_cl <- GameEntity_cl <-
// TargetEntity_cl <- Emitter_cl. The virtual operations follow the engine
// entity's order; the game's own (the collision object, and the target
// operations of TargetEntity_cl) come after the engine's.
#pragma once

#include <cstdint>

#include "ostra71/entity/OstBaseEntity.h"

class GameCollisionObject;
class VArchive;

class BaseGameEntity_cl : public OstBaseEntity_cl {
  V_DECLARE_SERIAL(BaseGameEntity_cl)
 public:
  BaseGameEntity_cl();
  ~BaseGameEntity_cl() override;

  // A pointer the engine keeps per class (not per object); stored only.
  void* GetClassPointer() const override;
  void SetClassPointer(void* pointer) override;
  // The engine entity's own variables.
  const OstVariableList_t& GetVariableList() override;
  void OnMessage(int id, intptr_t param1, intptr_t param2) override;
  void OnDeInit() override;
  // Sets bit 18 of the engine entity's flags.
  void OnThink() override;
  // The physics collision object of the entity's model; the base builds
  // none.
  virtual void CreateCollisionObject();
  virtual GameCollisionObject* GetCollisionObject() const;

  // The plug-in descriptor's variable-table builder and destroyer: the table
  // is built on first use (GetVariableList builds it too) and freed by the
  // destroyer, at the latest at exit.
  static void BuildVarTable();
  static void DestroyVarTable();
};

// Reads an object reference of the class (VArchive::ReadObject): an object
// read before, null, or a new object of the class or a class derived from
// it. The archive throws for anything else; a new object then is deleted.
VArchive& operator>>(VArchive& ar, BaseGameEntity_cl*& entity);
