// The models and textures of the game's vehicles with equipment, written
// into the base data by make_role_models. Each writer makes the folders it
// writes into and answers false (after printing why) when a file could not
// be written.
#pragma once

#include <string>

// The turntable ladder vehicle and its six parts.
bool WriteLadderModels(const std::string& dataDir);
// The fire-brigade cannon vehicle and the police water cannon vehicle.
bool WriteCannonModels(const std::string& dataDir);
// Both helicopters, the stretcher models and the rope texture.
bool WriteHeliModels(const std::string& dataDir);
// The taxi, the bus, the delivery car, the getaway car with its rifle and
// the parked civil car.
bool WriteCivilModels(const std::string& dataDir);
// The boat, the boat transporter, the aircraft and the rescue vehicle.
bool WriteSupportModels(const std::string& dataDir);
// The crane vehicle and its five parts.
bool WriteCraneModels(const std::string& dataDir);
// The bridge layer with its boat and the pontoon.
bool WriteBridgeModels(const std::string& dataDir);
// The router commands' test ambulance.
bool WriteAmbulanceModels(const std::string& dataDir);
