// The objects' lights by handle, and the editor view the lights ask.
#include "environment/lights/ELightSourceServices.h"

#include "environment/lights/ELightEditorView.h"
#include "environment/lights/ELightRecord.h"
#include "world/prototypes/EFireChildInfo.h"

namespace {

ELightEditorView g_defaultEditorView;
// The view in use. It is never null: it starts at the built-in default and Set puts that default
// back for a null argument, so callers of Get need no check.
ELightEditorView* g_editorView = &g_defaultEditorView;

}  // namespace

ELightEditorView* ELightEditorView::Get() {
  return g_editorView;
}

// Only the pointer is kept, so whoever sets a view keeps it alive until another one, or null for
// the default, is set.
void ELightEditorView::Set(ELightEditorView* view) {
  g_editorView = view != nullptr ? view : &g_defaultEditorView;
}

int ELightEditorView::GetPolygonEditCount(const ELightInfo& desc) const {
  return desc.editCount;
}

// Builds the light from info, gives it both blink times and its flash phase, and files it under a
// new handle. The owner pointer is kept only to be compared by address in Find.
EObjectLightServices::Handle ELightSourceServices::CreateLight(const EGenericObject* owner,
                                                               const ELightInfo& info,
                                                               const EObjectLightBlink& first,
                                                               const EObjectLightBlink& second,
                                                               float randomFraction) {
  auto light = std::make_unique<ELightSource>(info);
  light->SetTimes(ELightTime{first.period, first.phase, 0},
                  ELightTime{second.period, second.phase, 0});
  light->SetFlashPhase(randomFraction);
  // Counting up before use means the handle of a removed light is not handed out to the next one,
  // so a stale handle finds nothing.
  const Handle handle = ++m_lastHandle;
  m_lights.emplace(handle, Entry{owner, info.id, std::move(light)});
  return handle;
}

// Returns null for an unknown handle, which turns the setters below into no-ops. The light still
// belongs to its map entry, so the pointer is good only until RemoveLight.
ELightSource* ELightSourceServices::Find(Handle light) const {
  const auto it = m_lights.find(light);
  return it != m_lights.end() ? it->second.light.get() : nullptr;
}

// Walks all lights, as the map is keyed by handle alone. Should one owner hold two lights with the
// same id, the first in map order is returned.
ELightSource* ELightSourceServices::Find(const EGenericObject& owner, int lightId) const {
  for (const auto& entry : m_lights) {
    if (entry.second.owner == &owner && entry.second.lightId == lightId) {
      return entry.second.light.get();
    }
  }
  return nullptr;
}

void ELightSourceServices::SetLightEnabled(Handle light, bool on) {
  if (ELightSource* found = Find(light)) found->SetEnabled(on);
}

void ELightSourceServices::SetLightPreviewOverride(Handle light, int mode) {
  if (ELightSource* found = Find(light)) found->SetPreviewOverride(mode);
}

void ELightSourceServices::SetLightTransform(Handle light, const OstVector_cl& position,
                                             const OstMatrix3x3_cl& rotation) {
  if (ELightSource* found = Find(light)) {
    found->SetPosition(position);
    found->SetRotation(rotation);
  }
}

// The movement is added to the position but the rotation replaces the old one: two calls with a
// movement of 5 along x shift the light by 10 and leave it at the last rotation given.
void ELightSourceServices::MoveLight(Handle light, const OstVector_cl& movement,
                                     const OstMatrix3x3_cl& rotation) {
  if (ELightSource* found = Find(light)) {
    found->SetPosition(found->GetPosition() + movement);
    found->SetRotation(rotation);
  }
}

void ELightSourceServices::SetLightSwitches(Handle light, const EObjectLightSwitches& switches) {
  if (ELightSource* found = Find(light)) {
    found->SetSwitches(switches);
    // Runs after SetSwitches so that the new switches are already in place when the rules are
    // applied.
    found->ApplySwitchRules(false);
  }
}

void ELightSourceServices::SetLightmapOffset(Handle light, const OstVector_cl& offset) {
  if (ELightSource* found = Find(light)) found->SetLightmapOffset(offset);
}

void ELightSourceServices::UpdateLight(Handle light) {
  if (ELightSource* found = Find(light)) found->Update();
}

void ELightSourceServices::RemoveLight(Handle light) {
  const auto it = m_lights.find(light);
  if (it == m_lights.end()) return;
  // Release needs the living light, so it comes before the erase that destroys it.
  it->second.light->Release();
  m_lights.erase(it);
}

bool ELightSourceServices::PackLight(const EGenericObject& owner, int lightId,
                                     std::vector<uint8_t>& out) {
  // Cleared first, so bytes left from an earlier call cannot pass for this light's record; an
  // empty result stands for no light.
  out.clear();
  const ELightSource* light = Find(owner, lightId);
  // A light the owner does not show (burnt away, refused) has no record.
  if (light == nullptr) return true;
  ELightRecordWriter writer;
  light->SerializeTo(writer);
  out = writer.GetBytes();
  return true;
}

// Mirrors PackLight's empty record. No light and no bytes agree, and a light without bytes keeps
// its present state: both succeed. Bytes without a light to take them fail, and otherwise the
// light's own reading decides.
bool ELightSourceServices::UnpackLight(const EGenericObject& owner, int lightId,
                                       const std::vector<uint8_t>& bytes) {
  ELightSource* light = Find(owner, lightId);
  if (light == nullptr) return bytes.empty();
  if (bytes.empty()) return true;
  ELightRecordReader reader(bytes.data(), bytes.size());
  return light->SerializeFrom(reader);
}
