// The game object's movement and object paths, commands, physics binding, carrying, towing, leading
// and explosions as they stand until their areas define them: the actor's own record, no path, no
// commands, no physics body, nothing carried along. Each area removes the bodies here that it
// defines.
#include "objects/core/EGenericObject.h"
