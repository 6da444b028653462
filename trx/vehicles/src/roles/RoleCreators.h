// The role classes' creators, each registering the vehicle types of its
// class with the role registry (after the base role's stand-in, which they
// replace).
#pragma once

// The turntable ladder (VT_FIREFIGHTERS_DLK).
void RegisterLadderRole();
// The fire-brigade cannons (TLF, FLB, LPF) and the police water cannon
// vehicle (WAW).
void RegisterCannonRoles();
// The helicopters (VT_POLICE_PHC, VT_AMBULANCE_RHC).
void RegisterHeliRole();
