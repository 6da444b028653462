// Opens arbitrary bytes as a serializer file and reads a fixed mix of every
// read operation, the particle-effect blob and the map-file records, the way
// a save game and a map are read. Nothing may read past a buffer or allocate
// from a damaged length.
#include "LocalFuzzFile.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFileSystem.h"
#include "world/geometry/EBezierCurve.h"
#include "world/geometry/EOrientedBox.h"
#include "world/serializer/ESerializer.h"
#include "world/serializer/MapFileIO.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// An effect that only checks it is handed the bytes the blob holds.
class Effect : public EParticleEffectState {
 public:
  int PackedSize() const override { return 0; }
  int Pack(uint8_t*) override { return 0; }
  int Unpack(const uint8_t* buffer, int size) override {
    int sum = 0;
    for (int i = 0; i < size; ++i) sum += buffer[i];
    return sum >= 0 ? size : 0;
  }
};

void ReadSerialized(const char* url) {
  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (!in.OpenRead(url, &header, &headerSize)) return;
  delete[] header;
  for (int round = 0; round < 4; ++round) {
    char c;
    float f;
    int32_t i;
    uint32_t u;
    char* text = nullptr;
    BLString s;
    OstVector_cl v;
    bool b;
    OstMatrix3x3_cl m3;
    OstMatrix4x4_cl m4;
    uint8_t uc;
    uint16_t us;
    BLWString w;
    uint8_t* blob = nullptr;
    Effect effect;
    in.ReadChar(&c);
    in.ReadFloat(&f);
    in.ReadInt(&i);
    in.ReadUInt(&u);
    in.ReadString(&text);
    in.ReadBLString(&s);
    in.ReadVector(&v);
    in.ReadBool(&b);
    in.ReadMatrix3(&m3);
    in.ReadMatrix4(&m4);
    in.ReadUChar(&uc);
    in.ReadUShort(&us);
    in.ReadLong(&i);
    in.ReadBLWString(&w);
    in.ReadBlob(&blob);
    in.ReadParticleEffect(&effect);
    EOrientedBox box;
    box.SerializeFrom(in);
    EBezierCurve curve;
    curve.SerializeFrom(in);
    curve.GetParameterAtLength(10.0f);
    delete[] text;
    delete[] blob;
  }
}

void ReadMapRecords(const char* url) {
  BLFileSystem* fs = BLFileSystem::GetInstance();
  BLFile* file = fs->Open(url, BLFM_READ);
  if (file == nullptr) return;
  for (int round = 0; round < 4; ++round) {
    BLString s;
    BLWString w;
    OstVector_cl v;
    OstMatrix3x3_cl m;
    EOrientedBox box;
    ReadString(file, s);
    ReadFileWString(file, w);
    ReadFileVector(file, v);
    ReadFileMatrix3(file, m);
    box.Read(*file);
  }
  fs->Close(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_world_fuzz");
  input.Write(data, size);
  ReadSerialized(input.Url());
  ReadMapRecords(input.Url());
  return 0;
}
