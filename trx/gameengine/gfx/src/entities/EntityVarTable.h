// The variable table of one game entity class: the Variables the class
// binds to its members, and the list the engine reads, which holds the
// parent class's entries first.
#pragma once

#include <initializer_list>
#include <vector>

#include "ostra71/entity/OstBase.h"
#include "ostra71/entity/OstVariable.h"
#include "ostra71/game/OstPlugin.h"

namespace entities_detail {

template <class>
struct MemberClass;
template <class C, class T>
struct MemberClass<T C::*> {
  using type = C;
};

// The member accessor a Variable binds to: BindMember<&Class::m_member>.
template <auto M>
void* BindMember(OstBaseEntity_cl* entity) {
  using C = typename MemberClass<decltype(M)>::type;
  return &(static_cast<C*>(entity)->*M);
}

class EntityVarTable {
 public:
  EntityVarTable() = default;
  EntityVarTable(const EntityVarTable&) = delete;
  EntityVarTable& operator=(const EntityVarTable&) = delete;
  // Freed at exit at the latest.
  ~EntityVarTable() { Destroy(); }

  bool IsBuilt() const { return m_bBuilt; }
  // Takes the class's own variables (made with Variable::NewVariable).
  void Build(std::initializer_list<Variable*> variables) {
    if (m_bBuilt) {
      for (Variable* v : variables) Variable::DeleteVariable(v);
      return;
    }
    m_Own.assign(variables.begin(), variables.end());
    m_bBuilt = true;
  }
  // Frees the variables (Variable::DeleteVariable) and the list.
  void Destroy() {
    for (Variable* v : m_Own) Variable::DeleteVariable(v);
    m_Own.clear();
    m_List.clear();
    m_bListMade = false;
    m_bBuilt = false;
  }
  // The parent's entries, then the own variables'; made once after Build.
  const OstVariableList_t& List(const OstVariableList_t& parent) {
    if (!m_bListMade) {
      m_List = parent;
      for (const Variable* v : m_Own)
        m_List.push_back({v->GetName(), v->GetDescription(), nullptr, v});
      m_bListMade = true;
    }
    return m_List;
  }
  void ApplyDefaults(OstBaseEntity_cl* entity) const {
    for (const Variable* v : m_Own) v->SetDefault(entity);
  }

 private:
  std::vector<Variable*> m_Own;
  OstVariableList_t m_List;
  bool m_bBuilt = false;
  bool m_bListMade = false;
};

// Adds a class's plug-in descriptor to the engine at static construction.
struct PluginRegistration {
  explicit PluginRegistration(PluginDescriptor* descriptor) { PluginManager_AddPlugin(descriptor); }
};

}  // namespace entities_detail
