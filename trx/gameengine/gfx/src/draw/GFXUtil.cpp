/*
 * Offers small helpers for text at a world position, a ball of lines, texture-style sizes and bone
 * positions. The bone lookups by name build a temporary bone and pass it to the shared overload.
 * When an entity, name or bone is unusable they return early and leave the output untouched, so
 * callers should fill it with a default first.
 */
#include "gfx/draw/GFXUtil.h"

#include <cstdarg>

#include "baselib/text/BLFormat.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstBone.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/system/OstMessage.h"

namespace {

BLSingletonGuard<GFXUtil> g_gfxUtilGuard;

constexpr int kMessageBufferSize = 1024;

}  // namespace

GFXUtil* GFXUtil::GetInstance() {
  return BLSingletonOf<GFXUtil>::Get();
}

void GFXUtil::CreateInstance() {
  BLSingletonOf<GFXUtil>::Create();
}

void GFXUtil::DestroyInstance() {
  BLSingletonOf<GFXUtil>::Destroy();
}

void GFXUtil::DrawMessage3D(const OstVector_cl& position, const char* format, ...) {
  char text[kMessageBufferSize];
  va_list args;
  va_start(args, format);
  BLVsnprintf(text, kMessageBufferSize - 1, format, args);
  va_end(args);
  // The runtime's count convention leaves a cut text unterminated.
  text[kMessageBufferSize - 1] = '\0';
  Ostra::Message.DrawMessage3D(position, text, 1);
}

// Rounds up: 5 gives 8, 8 stays 8, and zero or less gives 1. The bound stops the shift at 2^30,
// before it would overflow an int, so a larger n gets 2^30.
int GFXUtil::NextPowerOfTwo(int n) {
  int p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

// Draws 30 spokes from the centre rather than a surface: ten steps of 36 degrees, each turned
// about one angle at a time. Without a loaded world nothing is drawn.
void GFXUtil::DrawSphere(const OstVector_cl& centre, float radius, uint8_t r, uint8_t g, uint8_t b,
                         float lineWidth) {
  if (Ostra::Game.GetContainerEntity() == nullptr) return;
  const OstVector_cl spoke(radius, 0.0f, 0.0f);
  for (int step = 0; step < 10; ++step) {
    const float a = static_cast<float>(step) * 36.0f;
    const float angles[3][3] = {{a, 0, 0}, {0, a, 0}, {0, 0, a}};
    for (const float* e : angles) {
      OstMatrix3x3_cl turn;
      Ostra::Math.EulerToMatrix(e[0], e[1], e[2], turn);
      Ostra::Game.DrawSingleLine(centre, centre + turn * spoke, r, g, b, lineWidth);
    }
  }
}

void GFXUtil::GetBonePosition(const OstBone_cl* bone, OstVector_cl& out) {
  if (bone == nullptr || !bone->IsValid()) return;
  out = bone->GetNormalizedGlobalBoneMatrix().GetTranslation();
}

void GFXUtil::GetBonePosition(OstBaseEntity_cl* entity, const char* boneName, OstVector_cl& out) {
  if (entity == nullptr || boneName == nullptr) return;
  const OstBone_cl bone(entity, boneName);
  GetBonePosition(&bone, out);
}

void GFXUtil::GetBoneOffset(OstBaseEntity_cl* entity, const char* boneName, OstVector_cl& out) {
  if (entity == nullptr || boneName == nullptr) return;
  const OstBone_cl bone(entity, boneName);
  // Checked here because GetBonePosition would return without filling the position, and the
  // subtraction would then yield a meaningless offset.
  if (!bone.IsValid()) return;
  OstVector_cl position;
  GetBonePosition(&bone, position);
  // The offset is along the world axes; the entity's rotation is not taken out.
  out = position - entity->GetPosition();
}
