/*
 * Forwards a scene's sky requests to the current sun and the newest scene shader texture. Suns are
 * owned in a queue that grows at the back and shrinks at the front, while requests go to the
 * newest, so a new scene's sun can exist before the old one is deleted. Without a sun the requests
 * do nothing and still count as success.
 */
#include "environment/sky/ESceneSky.h"

#include "baselib/text/BLSplitPath.h"
#include "environment/sky/EFloorTextureInfo.h"
#include "environment/sky/ESun.h"
#include "world/scene/EScene.h"

#include <deque>
#include <memory>

namespace {

// The scenes' suns, oldest first.
std::deque<std::unique_ptr<ESun>>& SceneSuns() {
  static std::deque<std::unique_ptr<ESun>> suns;
  return suns;
}

}  // namespace

void ESceneSky::CreateSun() {
  SceneSuns().push_back(std::make_unique<ESun>());
}

// Drops the oldest: with suns A and then B, this destroys A and B stays current.
void ESceneSky::DeleteSun() {
  if (!SceneSuns().empty()) SceneSuns().pop_front();
}

void ESceneSky::SetSunDayTime(int hours, int minutes, int seconds) {
  if (ESun* sun = ESun::GetCurrent()) sun->SetDayTime(hours, minutes, seconds);
}

void ESceneSky::SetupShadowMap() {
  if (ESun* sun = ESun::GetCurrent()) sun->CreateShadowPBuffer();
}

void ESceneSky::RenderShadowMap() {
  if (ESun* sun = ESun::GetCurrent()) sun->RenderShadowPBuffer();
}

bool ESceneSky::SerializeSun(ESerializer& serializer) {
  ESun* sun = ESun::GetCurrent();
  return sun == nullptr || sun->SerializeTo(serializer);
}

bool ESceneSky::DeserializeSun(ESerializer& serializer) {
  ESun* sun = ESun::GetCurrent();
  return sun == nullptr || sun->SerializeFrom(serializer);
}

int ESceneSky::GetSunValue() {
  const ESun* sun = ESun::GetCurrent();
  return sun != nullptr ? sun->GetLampLevel() : 0;
}

void ESceneSky::CreateShaderTexture(const char* folder, const char* file) {
  EFloorTextureInfo::CreateSceneTexture(folder, file);
}

void ESceneSky::DeleteShaderTexture() {
  EFloorTextureInfo::DeleteSceneTexture();
}

void ESceneSky::SetShaderTexture(const char* folder, const char* file) {
  EFloorTextureInfo* info = EFloorTextureInfo::GetSceneTexture();
  if (info == nullptr) return;
  if (file == nullptr || *file == '\0') return;
  // Folder and file are joined and split again, so a directory inside file ends up in the folder
  // part and a device in the prefix, the order in which GetPath puts them together.
  BLString path(folder != nullptr ? folder : "");
  path += file;
  const BLSplitPath parts(path);
  info->SetFileNames((parts.name + parts.extension).GetText(), parts.directory.GetText());
  info->SetPrefix(parts.device.GetText());
  if (EScene* scene = EScene::GetInstance()) scene->GetMapValues().shaderTexture = info->GetPath();
}

// Loads a changed texture through GetTexture. After a failed load the texture stays marked as
// changed, so the next call tries again.
bool ESceneSky::SaveShaderTextureIfChanged() {
  EFloorTextureInfo* info = EFloorTextureInfo::GetSceneTexture();
  if (info == nullptr || !info->IsChanged()) return true;
  return info->GetTexture() != nullptr;
}
