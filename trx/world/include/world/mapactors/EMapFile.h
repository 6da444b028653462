// A map file (".txm") as a whole: the magic "TRXM", the file version (259
// when written), the scene block, the mission conditions (from file version
// 258) and the integer values of tx_shadow_object and tx_shadow_terrain
// (from 259). The editor's save and load, the game's map loader and the
// autosave all go through this pair. Main thread only.
#pragma once

class EScene;
class EMissionConditions;

constexpr int kMapFileVersion = 259;

// Writes the current scene and the mission conditions to a temporary name
// in the path's folder, then renames it over path. False, the old file
// untouched, when there is no current scene or any write fails.
bool SaveMapFile(const char* path);
bool SaveMapFile(const char* path, EScene& scene, EMissionConditions& conditions);
// Reads the file into the current scene and the mission conditions. A file
// whose magic is not "TRXM" or whose version is above 259 is refused with
// "?Invalid map version" before anything is cleared. A scene block that
// fails gives "?Load scene failed", conditions that fail "?Load conditions
// failed"; in both cases the scene is left empty.
bool LoadMapFile(const char* path);
bool LoadMapFile(const char* path, EScene& scene, EMissionConditions& conditions);
