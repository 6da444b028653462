// OstBase_cl: the root of the engine's objects, with their text key and the
// messages they receive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostbase71/core/VType.h"
#include "ostra71/OstraBase.h"

class OstBaseEntity_cl;
class Variable;
class VTypeManager;

// One variable of an entity class, as world files and parameter texts name
// it: apply sets it from text, or, for the variables a class binds to its
// members (Variable::NewVariable, apply null), variable does.
struct OstEntityVariable_t {
  const char* name;
  const char* description;
  void (*apply)(OstBaseEntity_cl* entity, const char* value);
  const Variable* variable = nullptr;

  // Sets the variable of entity from value through apply or variable.
  OSTRA_API void Apply(OstBaseEntity_cl* entity, const char* value) const;
};
using OstVariableList_t = std::vector<OstEntityVariable_t>;

// The engine's record of its own classes.
OSTRA_API extern VModule g_OstraModule;

namespace Ostra {
// The engine's type manager, valid for the life of the process (before Init
// and after DeInit too): programs register their modules in it, and the
// engine creates classes by name through it.
OSTRA_API VTypeManager* GetTypeManager();
}  // namespace Ostra

class OSTRA_API OstBase_cl : public VTypedObject {
  V_DECLARE_DYNAMIC(OstBase_cl)
 public:
  ~OstBase_cl() override;

  // The per-class pointer the game keeps; stored only.
  virtual void* GetClassPointer() const { return m_pClassPointer; }
  virtual void SetClassPointer(void* pointer) { m_pClassPointer = pointer; }
  // The class's variables. A class's list starts with its parent's; built on
  // first use and valid for the life of the process.
  virtual const OstVariableList_t& GetVariableList();
  // Receives what SendMsg delivers; the base ignores it.
  virtual void OnMessage(int id, intptr_t param1, intptr_t param2);

  // Delivers OnMessage to target synchronously, within the call. The
  // parameters are pointer-sized, so an address fits. Nothing for null.
  static void SendMsg(OstBase_cl* target, int id, intptr_t param1, intptr_t param2);

  // The key from the world file; "" by default.
  const char* GetObjectKey() const { return m_Key.c_str(); }
  void SetObjectKey(const char* key) { m_Key = key ? key : ""; }

 protected:
  OstBase_cl() = default;

 private:
  std::string m_Key;
  void* m_pClassPointer = nullptr;
};
