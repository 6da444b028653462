/*
 * Registers the test world's entity classes with the type system and gives each a table of
 * variables that can be set from text. Each table starts as a copy of the parent class's, so a
 * derived entity also takes the inherited variables.
 */
#include "ostra71_test/WorldFixture.h"

#include <cstdlib>

namespace ostra_test {

VModule g_worldTestModule = {1,       0,       "WorldTests", "Tests", "world entities", nullptr,
                             nullptr, nullptr, nullptr,      nullptr, nullptr,          nullptr};

V_IMPLEMENT_DYNCREATE(GameEntity_cl, OstBaseEntity_cl, &g_worldTestModule)
V_IMPLEMENT_DYNCREATE(TargetEntity_cl, GameEntity_cl, &g_worldTestModule)
V_IMPLEMENT_DYNCREATE(Emitter_cl, GameEntity_cl, &g_worldTestModule)

const OstVariableList_t& GameEntity_cl::GetVariableList() {
  // Built once, on the first call, and shared by all instances. The qualified base call bypasses
  // virtual dispatch; an unqualified one would re-enter this initialisation.
  static const OstVariableList_t list = [this] {
    OstVariableList_t l = OstBaseEntity_cl::GetVariableList();
    // The setter casts unchecked, so it must only get a GameEntity_cl or a subclass. Text without
    // a leading number gives 0.
    l.push_back({"Health", "health", [](OstBaseEntity_cl* e, const char* v) {
                   static_cast<GameEntity_cl*>(e)->health = std::atoi(v);
                 }});
    return l;
  }();
  return list;
}

const OstVariableList_t& TargetEntity_cl::GetVariableList() {
  static const OstVariableList_t list = [this] {
    OstVariableList_t l = GameEntity_cl::GetVariableList();
    l.push_back({"Target", "target", [](OstBaseEntity_cl* e, const char* v) {
                   static_cast<TargetEntity_cl*>(e)->target = v;
                 }});
    return l;
  }();
  return list;
}

const OstVariableList_t& Emitter_cl::GetVariableList() {
  static const OstVariableList_t list = [this] {
    OstVariableList_t l = GameEntity_cl::GetVariableList();
    l.push_back({"EmitterFile", "Emitter file", [](OstBaseEntity_cl* e, const char* v) {
                   static_cast<Emitter_cl*>(e)->emitterFile = v;
                 }});
    return l;
  }();
  return list;
}

}  // namespace ostra_test
