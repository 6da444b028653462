// Reads arbitrary bytes as a serializer file holding a physics description:
// the full form and the short form after it, as a save game holds them, and
// the short form alone; what was read is written again. The physics world is
// the in-memory fake. Nothing may read past a buffer, allocate from a
// damaged count, leave a joint pointing at a freed body, or hand the world
// anything from a description that was refused.
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "physics/PHRigidBody.h"
#include "physics_test/FakePhysicsWorld.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/serializer/ESerializer.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Quiet(const char*) {}

struct Tree {
  Tree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvex_physics_fuzz_XXXXXX";
    folder = mkdtemp(pattern.data());
    path = folder + "/in.dat";
    url = "local:" + path;
    out = "local:" + folder + "/out.dat";
    BLSetFilePrint(Quiet);
    local = new FSDeviceLocal();
  }
  std::string folder;
  std::string path;
  std::string url;
  std::string out;
  FSDeviceLocal* local;
};

bool OpenRead(ESerializer& in, const char* url) {
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (!in.OpenRead(url, &header, &headerSize)) return false;
  delete[] header;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tree tree;
  static physics_test::FakePhysics physics;
  FILE* file = std::fopen(tree.path.c_str(), "wb");
  if (!file) return 0;
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
  {
    EPhysicsObject object;
    ESerializer in;
    if (OpenRead(in, tree.url.c_str())) {
      if (object.ReadDescription(in)) {
        object.SerializeFrom(in);
      } else if (object.GetBodyCount() != 0 || !physics.world.joints.empty()) {
        std::abort();  // a refused description changed the object or the world
      }
    }
    ESerializer out;
    if (out.OpenWrite(tree.out.c_str(), nullptr, 0)) {
      object.WriteDescription(out);
      object.SerializeTo(out);
    }
    // The short form alone, over the bodies just built.
    ESerializer again;
    if (OpenRead(again, tree.url.c_str())) object.SerializeFrom(again);
  }
  physics.world.Reset();
  return 0;
}
