// The object services' operations of the game object as they stand until
// the services area defines them: nothing for what reaches other
// subsystems. The services area removes each body here when it defines it.
#include "objects/core/EGenericObject.h"

void EGenericObject::StoreParticleParameters() {}
