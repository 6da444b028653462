/*
 * Loads a map into the engine and keeps the game's side of the world in step with it: the numbered
 * entity list, surface table, map info, physics and cameras. LoadMap checks the file, empties the
 * physics world, asks the engine to load, and then rebuilds these parts in a fixed order, whether
 * the new world came in or the engine kept its old one. Entities made later join the same list
 * through CreateEntity. Frame then draws the scene, runs the per-frame managers and finishes with
 * post-processing.
 */
#include "gfx/world/VWorld.h"

#include "gfx/draw/LoadProgressNotifier.h"
#include "gfx/draw/VTexture.h"
#include "gfx/engine/QuenvikWrapper.h"
#include "gfx/entities/BaseGameEntity.h"
#include "gfx/entities/GamePhysics.h"
#include "gfx/particles/ParticleManager.h"
#include "gfx/post/PostProcessorManager.h"
#include "gfx/engine/RendererVars.h"
#include "gfx/text/TextManager.h"
#include "gfx/video/VVideoPlayer.h"
#include "gfx/world/VCameraManager.h"
#include "gfx/world/VMapInfo.h"
#include "gfx/world/VSurfaceManager.h"
#include "gfx/world/WorldApplication.h"
#include "gfx/world/WorldVars.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/text/BLSplitPath.h"

#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/Ostra.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

BLSingletonGuard<VWorld> g_worldGuard;

// Null matches nothing, not even another null, so callers may pass engine names unchecked.
bool SameText(const char* a, const char* b) {
  return a && b && strcasecmp(a, b) == 0;
}

// What the console's "createentity" calls while the world exists.
OstBaseEntity_cl* CreateEntityInWorld(const char* className, const OstVector_cl& position,
                                      const char* modelFile) {
  return VWorld::GetInstance()->CreateEntity(className, position, nullptr, modelFile);
}

bool ActiveCameraPose(OstVector_cl* position, OstVector_cl* angles) {
  const VCameraManager* manager = VCameraManager::Existing();
  const VCamera* camera = manager ? manager->GetActiveCamera() : nullptr;
  // The outputs stay untouched when there is no active camera, so callers must look at the result
  // first.
  if (!camera) return false;
  *position = camera->GetPosition();
  *angles = camera->GetOrientation();
  return true;
}

}  // namespace

VWorld::VWorld() : m_surfaces(new VSurfaceManager()) {
  // These hooks let code elsewhere reach the world through plain function pointers; the destructor
  // has to take them back.
  SetCreateEntityFunction(CreateEntityInWorld);
  SetActiveCameraPoseFunction(ActiveCameraPose);
}

VWorld::~VWorld() {
  // The hooks go first, so nothing can call into the world while its members are being deleted.
  SetCreateEntityFunction(nullptr);
  SetActiveCameraPoseFunction(nullptr);
  delete m_mapInfo;
  m_mapInfo = nullptr;
  delete m_surfaces;
  m_surfaces = nullptr;
}

// The text belongs to the surface table. Rebuild clears that table at a map load, so the pointer
// must not be kept across one.
const char* VWorld::GetSurfacePhysicsName(int primitiveId) const {
  const VSurfaceData* data = m_surfaces->GetSurfaceByPrimitive(primitiveId);
  return data ? data->physicsName.GetText() : nullptr;
}

// A primitive without a surface entry gives 0, which a caller cannot tell from a surface whose
// friction is 0.
float VWorld::GetSurfaceFriction(int primitiveId) const {
  const VSurfaceData* data = m_surfaces->GetSurfaceByPrimitive(primitiveId);
  return data ? data->friction : 0.0f;
}

float VWorld::GetSurfaceBounce(int primitiveId) const {
  const VSurfaceData* data = m_surfaces->GetSurfaceByPrimitive(primitiveId);
  return data ? data->bounce : 0.0f;
}

float VWorld::GetSurfaceBounceVelocity(int primitiveId) const {
  const VSurfaceData* data = m_surfaces->GetSurfaceByPrimitive(primitiveId);
  return data ? data->bounceVelocity : 0.0f;
}

BLString VWorld::MapBaseName(const char* name) {
  // Null is treated as an empty name. A name without a device gets the default folder, so "arena"
  // becomes "base:Maps/arena"; LoadMap then adds the endings for the world, shader and info files.
  const BLSplitPath parts(BLString(name ? name : ""));
  BLString base = parts.device.Length() > 0 ? parts.device : BLString("base:Maps/");
  base.Append(parts.directory.GetText());
  base.Append(parts.name.GetText());
  return base;
}

bool VWorld::IsInsideDeviceRoot(const BLString& file) {
  const char* text = file.GetText();
  const char* colon = std::strchr(text, ':');
  // The file system takes a colon before index 2 for a drive letter of the
  // host, and the host's own device reaches every folder: neither is a root.
  if (!colon || colon - text < 2) return false;
  const std::string deviceName(text, static_cast<size_t>(colon - text));
  BLFileSystem* files = BLFileSystem::GetInstance();
  BLFSDevice* device = files->GetDevice(deviceName.c_str());
  if (!device || device == files->GetDefaultDevice() || SameText(deviceName.c_str(), "local"))
    return false;
  const char* path = colon + 1;
  if (*path == '/' || *path == '\\') ++path;  // "mod:/Maps" is below the root
  // One separator after the colon is tolerated, a second is refused.
  if (*path == '/' || *path == '\\') return false;
  // Counts how many folders below the root the path stands. "base:a/../b" goes 1, 0, 1 and passes;
  // "base:a/../../b" goes 1, 0 and is refused at the second "..", even though a later part would
  // lead down again.
  int depth = 0;
  std::string part;
  for (const char* p = path;; ++p) {
    const char c = *p;
    if (c == ':') return false;
    // The terminating zero closes a part like a separator does, so a trailing ".." is checked too.
    if (c == '/' || c == '\\' || c == '\0') {
      if (part == "..") {
        if (depth == 0) return false;
        --depth;
      } else if (!part.empty() && part != ".") {
        // Empty parts and "." do not change the folder, so they must not count; otherwise
        // "a//../.." would seem to stay inside.
        ++depth;
      }
      part.clear();
      if (c == '\0') break;
    } else {
      part.push_back(c);
    }
  }
  return true;
}

OstBaseEntity_cl* VWorld::CreateEntity(const char* className, const OstVector_cl& position,
                                       OstBaseEntity_cl* parent, const char* modelFile,
                                       const char* parameters) {
  OstBaseEntity_cl* entity =
      Ostra::Game.CreateEntity(className, position, parent, modelFile, parameters);
  if (!entity) {
    BLGetConsole()->DebugPrintLog("?VWorld::CreateEntity(): failed to create entity");
    return nullptr;
  }
  // Numbered as the rebuild after a load numbers (from 1), so that an entity
  // made after a load never takes the number of the world's last one.
  m_entities.Insert(++m_entityCounter, entity);
  // A plain engine entity gets no collision object here; PreparePhysics gives them to those listed
  // at load time.
  if (!SameText(entity->GetClassFullName(), "OstBaseEntity_cl"))
    if (auto* game = dynamic_cast<BaseGameEntity_cl*>(entity)) game->CreateCollisionObject();
  return entity;
}

void VWorld::RemoveEntity(OstBaseEntity_cl* entity) {
  if (!entity) return;
  // The tree is keyed by number, so finding an entity means walking it. The loop stops at once
  // after the removal, because the node it would step from is gone.
  for (auto* node = m_entities.GetFirst(); node; node = m_entities.GetNext(node)) {
    if (node->GetValue() == entity) {
      m_entities.Remove(node);
      break;
    }
  }
  // Also reached for an entity that is not in the list. Unlisting comes first, so GetEntity cannot
  // return a removed entity.
  Ostra::Game.RemoveEntity(entity);
}

OstBaseEntity_cl* VWorld::GetEntity(int number) const {
  auto* node = m_entities.Find(number);
  return node ? node->GetValue() : nullptr;
}

bool VWorld::IsLoaded() const {
  // Asks the engine instead of reading m_loaded, so the answer stays true when a load was refused
  // and the old world remains.
  return Ostra::Game.GetContainerEntity() != nullptr;
}

void VWorld::Notify(int event) {
  if (m_application) m_application->OnWorldNotification(event);
}

bool VWorld::LoadMap(const char* name) {
  const BLString base = MapBaseName(name);
  const BLString worldFile = base + ".o3d";
  // Everything is checked before anything changes, so a bad name leaves the current world, its
  // physics and its name as they were.
  if (!IsInsideDeviceRoot(worldFile) || !BLFileSystem::GetInstance()->Exists(worldFile.GetText())) {
    BLGetConsole()->PrintLog("?VWorld::LoadMap(\"%s\"): file not found", worldFile);
    return false;
  }

  // From here on the old physics objects are gone, and both outcomes below must build them again
  // if the engine has a world.
  GetGamePhysics()->ResetWorld();
  // Kept so that a refused load can put the name back; the notification below already sees the new
  // one.
  const BLString keptName = m_worldName;
  m_worldName = base;
  delete m_mapInfo;
  // Stays null unless the new world loads and its info file can be read, so users of the map info
  // must expect null.
  m_mapInfo = nullptr;

  Notify(WorldApplication::kBeforeLoad);
  LoadProgressNotifier::GetInstance()->Notify(LoadProgressNotifier::kWorldLoadMap, nullptr);
  if (PostProcessorManager* post = PostProcessorManager::Existing())
    if (post->IsActive()) post->DeactivateProcessor();

  // The engine keeps its old world when it refuses the file, so only its
  // answer tells whether this load succeeded.
  const bool loaded = Ostra::LoadWorld(base.GetText()) && IsLoaded();
  // Runs after a refusal as well, and then reads the surfaces of the world the engine kept.
  m_surfaces->Rebuild();

  if (loaded) {
    RefreshWorldSettings();
    const BLString shaderFile = base + ".osa";
    if (BLFileSystem::GetInstance()->Exists(shaderFile.GetText()))
      Ostra::Shaders.LoadAssignmentFile(shaderFile.GetText(), true);
    const BLString infoFile = base + ".xml";
    // The info file is optional: when it is missing or unreadable the load still succeeds, just
    // without map info.
    if (BLFileSystem::GetInstance()->Exists(infoFile.GetText())) {
      m_mapInfo = new VMapInfo();
      if (!m_mapInfo->Load(infoFile.GetText())) {
        BLGetConsole()->DebugPrintLog("!VWorld::LoadMap(\"%s\": failed to load xml info file",
                                      worldFile);
        delete m_mapInfo;
        m_mapInfo = nullptr;
      }
    } else {
      BLGetConsole()->DebugPrintLog("!VWorld::LoadMap(\"%s\": no xml info file found", worldFile);
    }
    // The order matters. The next two steps walk the entity list, so it must hold the new world's
    // entities first. Cameras come after the physics is built, and the entities they create
    // through CreateEntity are numbered after the world's own.
    RebuildEntityList();
    PrepareLoadedWorld();
    PreparePhysics();
    VCameraManager::GetInstance()->ReInitAll();
    ETextureCache::GetInstance()->ReInitAll();
    Notify(WorldApplication::kLoaded);
    Ostra::Timer.SetSlowMotion(true);
    // A scale of 1 keeps time at normal speed although the slow-motion mode is on.
    Ostra::Timer.SetSlowMotionTimeScale(1.0f);
    m_loaded = true;
  } else {
    m_worldName = keptName;
    // The physics world was emptied before the engine refused the file: the
    // world the engine keeps gets its physics back, and the cameras new
    // entities (with new spheres) in place of those whose objects went.
    if (IsLoaded()) {
      RebuildEntityList();
      PreparePhysics();
      VCameraManager::GetInstance()->ReInitAll();
    }
  }
  // Sent for a refused load too, so each kWorldLoadMap notice is followed by this one.
  LoadProgressNotifier::GetInstance()->Notify(LoadProgressNotifier::kWorldMapLoaded, nullptr);
  return loaded;
}

void VWorld::RebuildEntityList() {
  m_entities.Clear();
  m_entityCounter = 0;
  const int count = Ostra::Game.GetNumEntities();
  for (int i = 0; i < count; ++i) {
    // Empty engine slots are skipped without using a number: slots A, null, B give A number 1 and
    // B number 2. The numbers are therefore not engine indices plus one.
    if (OstBaseEntity_cl* entity = Ostra::Game.GetEntity(i)) {
      ++m_entityCounter;
      m_entities.Insert(m_entityCounter, entity);
    }
  }
}

void VWorld::PrepareLoadedWorld() {
  // The sun lights only the entities of light mask 1; the other lights also
  // reach those the game gives mask 256 (kept out of the sun).
  const int lights = Ostra::World.GetNumLightSources();
  for (int i = 0; i < lights; ++i) {
    OstLightSource_cl* light = Ostra::World.GetLightSource(i);
    if (!light) continue;
    // 257 is 256 + 1, so the other lights reach both masks. A light without a key counts as one of
    // them, since SameText is false for null.
    if (SameText(light->GetObjectKey(), "sun"))
      light->SetLightInfluenceBitMask(1, 1);
    else
      light->SetLightInfluenceBitMask(1, 257);
  }
  for (auto* node = m_entities.GetFirst(); node; node = m_entities.GetNext(node)) {
    OstBaseEntity_cl* entity = node->GetValue();
    // Game classes are left alone; these settings are for plain engine entities.
    if (!SameText(entity->GetClassFullName(), "OstBaseEntity_cl")) continue;
    entity->SetCacheability(true);
    entity->SetReceivesNoWorldShadows(true);
    entity->SetAnimationLODDistance(1000.0f);
  }
}

void VWorld::PreparePhysics() {
  GamePhysics* physics = GetGamePhysics();
  OstVector_cl min, max;
  Ostra::World.GetWorldExtensions(min, max);
  // The static mesh is built over the full extent the engine reports, before the single entities
  // are added.
  physics->BuildWorldCollisionMesh(min, max);
  // The world's plain static entities collide through their models.
  for (auto* node = m_entities.GetFirst(); node; node = m_entities.GetNext(node)) {
    OstBaseEntity_cl* entity = node->GetValue();
    if (!SameText(entity->GetClassFullName(), "OstBaseEntity_cl")) continue;
    if (GameCollisionObject* object = physics->CreateCollisionObjectForEntity(entity))
      physics->AddCollisionObject(object);
  }
}

void VWorld::Render() {
  if (IsLoaded())
    Ostra::RenderScene();
  else
    Ostra::RenderScreenMasks();
}

void VWorld::DrawOverlays() {
  // The triangle lines hang below the FPS line: they stand at 40 and 55 when it is shown, and move
  // up to 25 and 40 when it is not.
  int y = 10;
  if (p_showfps.m_boolValue) {
    const float scale = Ostra::Timer.GetTimeScale();
    // Dividing by the time scale gives real frame time: 0.008 s of game time at scale 0.5 is 0.016
    // s. A scale of 0 gives 0, which the floor of 0.001 then keeps from dividing by zero.
    float dt = scale > 0.0f ? Ostra::Timer.GetTimeDifference() / scale : 0.0f;
    dt = std::max(dt, 0.001f);
    // The weight depends on the frame's length, so smoothing runs at the same speed at any frame
    // rate. For dt = 0.1, k is 0.9 and the shown value moves a tenth of the way to the current
    // one.
    const float k = std::pow(0.9f, 10.0f * dt);
    m_fps += (1.0f - k) * (1.0f / dt - m_fps);
    Ostra::Message.Print(10, 25, "FPS: %.2f", static_cast<double>(m_fps));
    y = 25;
  }
  if (p_showtricount.m_boolValue) {
    const int triangles = Ostra::Profiling.GetOverallPolygonCount();
    Ostra::Message.Print(10, y + 15, "Tris: %i", triangles);
    m_triangleSum += triangles;
    m_triangleTime += Ostra::Timer.GetTimeDifference();
    // The rate is renewed about once a second and holds in between: 50 frames of 20000 triangles
    // over 1 s give 1000000, printed as 1000. Dividing by the summed time, not by 1, allows for
    // the last frame running past the second.
    if (m_triangleTime >= 1.0f) {
      m_triangleRate = static_cast<float>(m_triangleSum / m_triangleTime);
      m_triangleSum = 0.0;
      m_triangleTime = 0.0f;
    }
    Ostra::Message.Print(10, y + 30, "%.f ktris/s", static_cast<double>(m_triangleRate / 1000.0f));
  }
}

void VWorld::FrameStep() {
  if (IsLoaded()) DrawOverlays();
  if (PostProcessorManager* post = PostProcessorManager::Existing()) post->PreRender();
  if (VVideoPlayer* video = VVideoPlayer::Existing()) video->Update();
  TextManager::GetInstance()->ClearAll();
  ParticleManager::GetInstance()->UpdateAll();
}

void VWorld::PostProcessStep() {
  PostProcessorManager* post = PostProcessorManager::Existing();
  // Existing() may give null, and an inactive manager must not draw.
  if (post && post->IsActive()) post->PostRender();
}

// The scene is rendered first, because the overlays and post-processing work on top of it.
void VWorld::Frame() {
  Render();
  FrameStep();
  PostProcessStep();
}
