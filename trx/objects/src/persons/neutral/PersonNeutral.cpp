// The person's animation and equipment operations that the person's own code
// calls, as neutral bodies until the animations and equipment define them
// (each area deletes its bodies here as it defines them).
#include "objects/persons/EPerson.h"
