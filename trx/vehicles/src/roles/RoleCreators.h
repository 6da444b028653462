// The role classes' creators, each registering the vehicle types of its
// class with the role registry (after the base role's stand-in, which they
// replace).
#pragma once

// The turntable ladder (VT_FIREFIGHTERS_DLK).
void RegisterLadderRole();
// The fire-brigade cannons (TLF, FLB, LPF).
void RegisterCannonRoles();
// The police water cannon vehicle (VT_POLICE_WAW).
void RegisterWaterCannonRole();
// The helicopters (VT_POLICE_PHC, VT_AMBULANCE_RHC).
void RegisterHeliRole();
// The taxi, the bus and the delivery car (VT_TAXI, VT_BUS, VT_DRIVERCAR).
void RegisterCivilRoles();
// The getaway car (VT_GANGSTER_GETAWAY).
void RegisterGetawayRole();
// The boat and the boat transporter (VT_FIREFIGHTERS_FMB, _TFMB).
void RegisterBoatRoles();
// The aircraft, the rescue vehicle and the decontamination unit
// (VT_FIREFIGHTERS_LF, _RW, _DEKONP).
void RegisterSupportRoles();
// The crane (VT_THW_FGRR_BKF).
void RegisterCraneRole();
// The pontoon bridge layer (VT_THW_FGRB_BLF).
void RegisterBridgeLayerRole();
