// The game object's map-file block: EGenericObject::Write and Read.
//
// Write always stores the newest layout (kObjectBlockVersion). Read takes
// every layout since the first: each field only in the versions that hold
// it, the dropped fields skipped by their size. The whole block is parsed
// into a temporary first and the prototype resolved, so that a block cut
// short, a refused count or a missing dummy prototype leaves the object as
// it was.
#include "objects/core/EGenericObject.h"

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/files/BLFile.h"
#include "objects/core/EObjectFireServices.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/serializer/MapFileIO.h"
#include "core/BlockRecords.h"
#include "core/DummyPrototype.h"

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kObjectBlockVersion = 278;
// The prototype flag that every object read from version 269 on carries.
constexpr uint32_t kPrototypeKeptFlag = 16384;
constexpr float kBlockShadowFadePerUnit = 0.0078125f;

// Every field of the block as read; the defaults are those of an object
// made by type, for the fields an older block lacks.
struct ObjectBlock {
  uint32_t version = 0;
  int32_t kind = -1;
  BLString prototypeName;
  BLString prototypeFile;
  int32_t terrainClass = 0;
  OstVector_cl position{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl rotation;
  int32_t placement = 0;
  float positionOffset = 0.0f;
  std::vector<int> enabledChildren;
  BLString animation = "none";
  std::vector<BLString> commands;
  std::vector<int> lightsOn;
  int32_t parentHouseId = -1;
  std::vector<int> attached;
  int32_t burnStatus = OBS_NORMAL;
  std::vector<int> lightsOff;
  bool physicsOnLoad = false;
  uint32_t flags = 0;
  int32_t carrierId = -1;
  bool physicsFrozen = true;
  std::vector<std::pair<int, FireObjectState>> fireStates;
  bool waitingPointCreation = false;
};

// Everything after the version; false when the block ends early or a count
// is refused.
bool ParseBlock(BlockReader& in, ObjectBlock& b) {
  const uint32_t v = b.version;
  if (v >= 258 && !(in.Int(b.kind) && in.String(b.prototypeName) && in.String(b.prototypeFile))) {
    return false;
  }
  if (v >= 266 && !in.Int(b.terrainClass)) return false;
  if (!in.Vector(b.position)) return false;
  if (v >= 262) {
    if (!in.Matrix(b.rotation)) return false;
  } else {
    OstVector_cl euler{0.0f, 0.0f, 0.0f};
    if (!in.Vector(euler)) return false;
    OstMath_cl().EulerToMatrix(euler.x, euler.y, euler.z, b.rotation);
  }
  if (!in.Int(b.placement)) return false;
  if (v >= 257 && !in.Float(b.positionOffset)) return false;
  if (v >= 259 && !(in.Ints(b.enabledChildren) && in.Skip(4))) return false;
  if (v >= 260 && !in.String(b.animation)) return false;
  if (v >= 261) {
    int32_t count = 0;
    // A string takes at least its length and its zero.
    if (!in.Count(count, 5)) return false;
    b.commands.resize(static_cast<size_t>(count));
    for (BLString& name : b.commands) {
      if (!in.String(name)) return false;
    }
  }
  if (v >= 262 && v <= 264 && !in.Ints(b.lightsOn)) return false;
  if (v >= 263 && !(in.Int(b.parentHouseId) && in.Ints(b.attached))) return false;
  if (v >= 264 && !in.Int(b.burnStatus)) return false;
  if (v >= 265 && !in.Ints(b.lightsOff)) return false;
  if (v >= 267 && !in.Byte(b.physicsOnLoad)) return false;
  if (v >= 268 && v <= 276 && !in.Skip(1)) return false;
  if (v >= 269 && !in.UInt(b.flags)) return false;
  if (v >= 270 && v <= 275 && !in.Skip(2)) return false;
  if (v >= 272 && !in.Int(b.carrierId)) return false;
  if (v >= 273 && !in.Byte(b.physicsFrozen)) return false;
  if (v == 274) {
    std::vector<int> ignored;
    if (!in.Ints(ignored)) return false;
  }
  if (v >= 277) {
    int32_t count = 0;
    if (!in.Count(count, 6)) return false;
    b.fireStates.resize(static_cast<size_t>(count));
    for (auto& entry : b.fireStates) {
      if (!(in.Int(entry.first) && in.Byte(entry.second.canBurn) &&
            in.Byte(entry.second.burning))) {
        return false;
      }
    }
  }
  if (v >= 278 && !in.Byte(b.waitingPointCreation)) return false;
  return true;
}

int BlockDetailLevel() {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* var = registry ? registry->Find("tx_detaillevel") : nullptr;
  return var ? var->m_intValue : 2;
}

bool BlockFakeShadowOn() {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* var = registry ? registry->Find("tx_fakeshadow") : nullptr;
  return var ? var->m_boolValue : false;
}

}  // namespace

bool EGenericObject::Write(BLFile* file) {
  if (!EActor::Write(file)) return false;
  if (HasSimulatedPhysicsBody()) ReadTransformFromPhysics();

  BlockWriter out(file);
  out.UInt(kObjectBlockVersion);
  // A dummy stands in for a prototype that was missing: the requested file
  // name is written again, so that nothing of the map is lost. Whether there
  // is one goes by its text, not by IsEmpty: a name read with zeros in it,
  // or emptied after holding text, keeps a grown buffer around an empty
  // text, and writing that empty text would give a block that reads back as
  // naming nothing.
  out.Int(m_prototype != nullptr ? m_prototype->type : 0);
  out.String(m_prototype != nullptr ? m_prototype->name : BLString(""));
  if (m_missingPrototypeName.Length() > 0 || m_prototype == nullptr) {
    out.String(m_missingPrototypeName);
  } else {
    out.String(m_prototype->file);
  }
  out.Int(m_terrainClass);
  out.Vector(m_position);
  out.Matrix(m_rotation);
  out.Int(static_cast<int32_t>(m_placement));
  out.Float(m_positionOffset);

  std::vector<int> enabled;
  for (auto* node = m_children.GetFirst(); node != nullptr; node = m_children.GetNext(node)) {
    if (node->GetValue().enabled) enabled.push_back(node->GetKey());
  }
  out.Ints(enabled);
  out.Int(0);

  EAnimationInfo* current = GetCurrentAnimation();
  out.String(current != nullptr ? current->Resolve()->name : BLString("none"));

  std::vector<BLString> commands;
  for (auto* node = m_commands.GetHead(); node != nullptr; node = node->GetNext()) {
    const char* name = GetCommandName(node->GetValue().command);
    if (name != nullptr) commands.emplace_back(name);
  }
  out.Int(static_cast<int32_t>(commands.size()));
  for (const BLString& name : commands) out.String(name);

  out.Int(m_parentHouseId);
  EScene* scene = EScene::GetInstance();
  std::vector<int> attached;
  for (int id : m_attachedObjects) {
    if (scene != nullptr && scene->GetActor(id) != nullptr) attached.push_back(id);
  }
  out.Ints(attached);
  out.Int(static_cast<int32_t>(m_burnStatus));

  std::vector<int> lightsOff;
  for (auto* node = m_lightStates.GetFirst(); node != nullptr; node = m_lightStates.GetNext(node)) {
    if (!node->GetValue()) lightsOff.push_back(node->GetKey());
  }
  out.Ints(lightsOff);
  out.Byte(m_physicsOnLoad);
  out.UInt(m_flags);
  out.Int(m_carrierId);
  out.Byte(m_physicsFrozen);

  // The fire objects that deviate from their defaults: nothing left to
  // burn, or burning; in key order.
  EObjectFireServices* fire = EObjectFireServices::Get();
  m_fireObjectStates.Clear();
  for (int i = 0; i < m_fireObjects.GetSize(); ++i) {
    EFireObject* object = m_fireObjects[i];
    FireObjectState state;
    state.canBurn = fire->GetCombustible(object) > 0.0f;
    state.burning = fire->IsBurning(object);
    if (!state.canBurn || state.burning) m_fireObjectStates.Insert(fire->GetKey(object), state);
  }
  out.Int(m_fireObjectStates.GetCount());
  for (auto* node = m_fireObjectStates.GetFirst(); node != nullptr;
       node = m_fireObjectStates.GetNext(node)) {
    out.Int(node->GetKey());
    out.Byte(node->GetValue().canBurn);
    out.Byte(node->GetValue().burning);
  }
  out.Byte(m_waitingPointCreation);
  return out.Ok();
}

bool EGenericObject::Read(BLFile* file) {
  if (!EActor::Read(file)) return false;
  BlockReader in(file);
  ObjectBlock b;
  if (!in.UInt(b.version)) return false;
  if (b.version > kObjectBlockVersion) {
    BLGetConsole()->PrintLog("?Invalid object version");
    return false;
  }
  if (!ParseBlock(in, b)) return false;

  // Before 258 a block names no prototype: the dummy of the unknown kind
  // stands in, so that the lights, children and model have one.
  EPrototype* prototype = nullptr;
  bool missing = true;
  if (b.version >= 258) {
    prototype = EPrototypeManager::GetInstance()->FindPrototype(b.prototypeFile.GetText());
    missing = prototype == nullptr;
  }
  if (missing) {
    prototype = FindDummyPrototype(b.kind);
    if (prototype == nullptr) return false;
  }

  // From here on the block is applied; nothing below fails.
  m_prototype = prototype;
  m_missingPrototypeName = missing ? b.prototypeFile : BLString("");
  m_terrainClass = b.terrainClass;
  m_position = b.position;
  m_rotation = b.rotation;
  m_placement = static_cast<FloorPlacement>(b.placement);
  m_positionOffset = b.positionOffset;
  m_placementDirty = true;
  m_fireObjectStates.Clear();

  if (b.version >= 259) {
    for (int id : b.enabledChildren) {
      if (FindPrototypeChild(id) == nullptr) continue;
      ChildRecord record;
      record.childId = id;
      record.enabled = true;
      // An entry the object had already becomes enabled.
      if (auto* node = m_children.Insert(id, record)) node->GetValue().enabled = true;
    }
    m_childrenInstantiated = false;
    RebuildChildren();
    m_childrenInstantiated = true;
  }
  m_pendingAnimation = b.animation;
  for (const BLString& name : b.commands) AssignCommand(name.GetText(), true);

  CreateLights();
  if (b.version >= 262 && b.version <= 264) {
    for (auto* node = m_lightStates.GetFirst(); node != nullptr;
         node = m_lightStates.GetNext(node)) {
      SetLightEnabled(node->GetKey(), false);
    }
    for (int id : b.lightsOn) SetLightEnabled(id, true);
  }
  if (b.version >= 263) {
    m_parentHouseId = b.parentHouseId;
    m_attachedObjects.insert(m_attachedObjects.end(), b.attached.begin(), b.attached.end());
  }
  if (b.version >= 264) m_burnStatus = static_cast<ObjectBurnStatus>(b.burnStatus);
  for (int id : b.lightsOff) SetLightEnabled(id, false);
  if (b.version >= 267) m_physicsOnLoad = b.physicsOnLoad;
  if (b.version >= 269) {
    m_flags = b.flags;
    if ((static_cast<uint32_t>(prototype->flags) & kPrototypeKeptFlag) != 0) {
      m_flags |= kPrototypeKeptFlag;
    }
    // These two versions stored flags that no longer mean what they say.
    if (b.version <= 270) m_flags = 0;
  }

  if (BlockDetailLevel() > 0 && BlockFakeShadowOn() && prototype->fakeShadow &&
      !prototype->particle) {
    EScene* scene = EScene::GetInstance();
    const OstVector_cl& p = m_position;
    const float ground = scene != nullptr
                             ? scene->GetGrid().GetGroundHeight(OstVector_cl(p.x, p.y, p.z + 10.0f))
                             : 0.0f;
    UpdateFakeShadow(1.0f - (p.z - ground) * kBlockShadowFadePerUnit);
    for (OstMeshBufferObject_cl* shadow : m_fakeShadowObjects) {
      if (shadow != nullptr) shadow->SetPosition(OstVector_cl(p.x, p.y, p.z + 0.2f));
    }
  }

  if (b.version >= 272) m_carrierId = b.carrierId;
  if (b.version >= 273) m_physicsFrozen = b.physicsFrozen;
  for (const auto& entry : b.fireStates) m_fireObjectStates.Insert(entry.first, entry.second);
  if (b.version >= 278) m_waitingPointCreation = b.waitingPointCreation;

  PlaceFireObjects();
  EObjectFireServices* fire = EObjectFireServices::Get();
  for (int i = 0; i < m_fireObjects.GetSize(); ++i) {
    EFireObject* object = m_fireObjects[i];
    const auto* node = m_fireObjectStates.Find(fire->GetKey(object));
    if (node == nullptr) continue;
    fire->SetCanBurn(object, node->GetValue().canBurn);
    if (node->GetValue().burning && node->GetValue().canBurn) fire->Burn(object);
  }
  return true;
}
