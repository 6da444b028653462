// Reads arbitrary bytes as a stored GameEntity_cl, TargetEntity_cl or
// Emitter_cl: the first byte picks the class, whose class tag is put in front
// of the remaining bytes, which the entity's Serialize reads. A damaged
// archive may only end in one of the archive's exceptions, with the entity
// deleted; nothing may be read or written outside a buffer, allocated from a
// stored length, or leaked.
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "gfx/engine/GameModule.h"
#include "gfx/entities/Emitter.h"
#include "gfx/entities/GameEntity.h"
#include "gfx/entities/TargetEntity.h"
#include "gfx/particles/ParticleManager.h"
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/messaging/VTypeManager.h"

#include "EngineFuzz.h"
#include "ostbase71_test/MemoryStreams.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The "?" lines of refused texts go nowhere.
class QuietConsole : public BLConsole {
 public:
  void AddLine(const BLString&) override {}
  void Refresh() override {}
  void SetInputText(const BLString&) override {}
  BLString GetInputText() override { return BLString(); }
  void ScrollUp(int) override {}
  void ScrollDown(int) override {}
  void Enable(bool) override {}
  void Activate() override {}
};

const VType* const kClasses[] = {GameEntity_cl::GetClassTypeId(), TargetEntity_cl::GetClassTypeId(),
                                 Emitter_cl::GetClassTypeId()};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The refused texts' log lines go to no file.
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietConsole console;
  static const bool ready = [] {
    engine_fuzz::Files();
    BLSetConsole(&console);
    return Ostra::GetTypeManager()->RegisterModule(&g_FerrowynGameModule) == 1;
  }();
  if (!ready || size < 1) return 0;
  const VType* type = kClasses[data[0] % 3];
  const size_t nameLength = std::strlen(type->m_lpszClassName);
  test_support::Bytes bytes = {0xFF,
                               0xFF,
                               0xFF,
                               0xFF,
                               static_cast<unsigned char>(type->m_wSchema),
                               static_cast<unsigned char>(type->m_wSchema >> 8),
                               static_cast<unsigned char>(nameLength),
                               0};
  bytes.insert(bytes.end(), type->m_lpszClassName, type->m_lpszClassName + nameLength);
  bytes.insert(bytes.end(), data + 1, data + size);

  test_support::MemoryInStream in(bytes);
  VArchive ar("fuzz.archive", &in, Ostra::GetTypeManager(), 64);
  GameEntity_cl* entity = nullptr;
  try {
    ar >> entity;
  } catch (const VArchiveException&) {
    ar.Abort();
    return 0;
  } catch (const VMemoryException&) {
    ar.Abort();
    return 0;
  }
  ar.Close();
  delete entity;
  // The templates of the effect names read are cached: drop them, so that
  // memory does not grow from input to input.
  ParticleManager::GetInstance()->DestroyAll();
  return 0;
}
