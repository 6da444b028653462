// Loads arbitrary bytes as the materials file and as the animation-info
// file of the active mod, and saves both tables again. The animation table
// comes from the adult set and the reference person model the model tool
// writes into the build tree's data, loaded once by the engine. Nothing may
// crash or read outside its buffers; a saved materials file loads back with
// its standard material.
#include "EngineFuzz.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/XmlFileAccess.h"
#include "world/scene/ESceneSpecTables.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void Quiet(const char*) {}

std::vector<unsigned char> ReadDataFile(const std::string& relative) {
  std::ifstream in(std::string(TARVEX_BUILD_DATA_DIR) + "/" + relative, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

struct Tree {
  Tree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvex_specs_fuzz_XXXXXX";
    root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root + "/base");
    std::filesystem::create_directories(root + "/mods/demo/Specs");
    BLGetFileSettings().execDir = (root + "/").c_str();
    BLGetFileSettings().mod = "demo";
    BLSetFilePrint(Quiet);
    local = new FSDeviceLocal();
    base = new BLFSDeviceBase();
    mod = new BLFSDeviceMod();
    XmlSetFileAccess(&XmlFileSystemAccess());

    for (const char* file :
         {"Models/Persons/adult_anim.glb", "Models/Persons/Fire Department/firefighternorm.O3O"}) {
      std::vector<unsigned char> bytes = ReadDataFile(std::string("base/") + file);
      if (bytes.empty()) {
        std::fprintf(stderr, "world_specs_xml: no %s in the build tree's data\n", file);
        std::abort();
      }
      engine_fuzz::Files()->files[std::string("mod:") + file] = bytes;
    }
    if (!tables.LoadAdultAnimationSet() || tables.GetAnimationInfos().empty()) std::abort();
  }
  void Put(const char* name, const uint8_t* data, size_t size) const {
    FILE* out = std::fopen((root + "/mods/demo/Specs/" + name).c_str(), "wb");
    if (!out) return;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  std::string root;
  FSDeviceLocal* local;
  BLFSDeviceBase* base;
  BLFSDeviceMod* mod;
  ESceneSpecTables tables;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tree tree;
  tree.Put("materials.xml", data, size);
  tree.tables.LoadMaterials();
  if (!tree.tables.GetMaterials().empty() && tree.tables.FindMaterial("Standard") == nullptr)
    std::abort();  // a table that loaded always has the standard material
  if (tree.tables.SaveMaterials()) {
    ESceneSpecTables again;
    again.LoadMaterials();
    if (again.FindMaterial("Standard") == nullptr) std::abort();
  }

  tree.Put("animationinfo.xml", data, size);
  tree.tables.LoadAnimationInfo();
  tree.tables.SaveAnimationInfo();
  return 0;
}
