// How the program brings the bridge install points in: the scene's creator
// of the actor type and its cast to the grid's install point interface.
#pragma once

// Idempotent; called by RegisterVehicles.
void RegisterBridgeInstallPoints();
