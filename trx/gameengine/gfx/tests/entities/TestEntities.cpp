/*
 * Defines the module and type records through which the fixture can create MessageRecorder and
 * SoundEntity by class name.
 */
#include "entities/EntityFixture.h"

namespace entities_test {

VModule g_entityTestModule = {1,       0,       "EntityTests", "Tests", "entities", nullptr,
                              nullptr, nullptr, nullptr,       nullptr, nullptr,    nullptr};

V_IMPLEMENT_SERIAL(MessageRecorder, OstBaseEntity_cl, 1, &g_entityTestModule)
V_IMPLEMENT_SERIAL(SoundEntity, GameEntity_cl, 1, &g_entityTestModule)

}  // namespace entities_test
