// The environment in the program: its answers to the seams that only it
// answers, and the creators of its actors in the scene's factory. (Its
// parts of the seams that other subsystems answer too are forwarded by
// GameComposedSeams.cpp.)
#include "GameSubsystems.h"

void ConnectEnvironment() {}
