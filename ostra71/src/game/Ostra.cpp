#include "ostra71/game/Ostra.h"

#include "camera/OstCameraAccess.h"
#include "collision/OstCollisionAccess.h"
#include "collision/OstEntityTree.h"
#include "game/OstraCoreAccess.h"
#include "game/OstraState.h"
#include "render/OstProjection.h"
#include "render/OstFrustum.h"
#include "render/OstMeshAccess.h"
#include "render/OstScreenMaskAccess.h"
#include "render/OstShadersAccess.h"
#include "render/OstTextureRender.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/world/OstWorld.h"
#include "render/gl/OstGLBackend.h"
#include "render/headless/OstHeadlessBackend.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/system/OstError.h"
#include "texture/OstTextureAccess.h"
#include "entity/OstEntityAccess.h"
#include "entity/OstEntityTable.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "system/OstDebugQueue.h"
#include "world/OstWorldState.h"
#include "ostbase71/messaging/VTypeManager.h"

#include <set>
#include <string>
#include <utility>

OstraState_t::~OstraState_t() {
  if (backend != nullptr && OstGetCurrentBackend() == backend.get()) OstSetCurrentBackend(nullptr);
}

OstraState_t& OstraGetState() {
  static OstraState_t state;
  return state;
}

namespace {

void ReplaceBackend(std::unique_ptr<OstBackend_i> backend) {
  OstraState_t& state = OstraGetState();
  OstSetCurrentBackend(nullptr);
  if (state.backend) state.backend->DeInit();
  state.backend = std::move(backend);
  OstSetCurrentBackend(state.backend.get());
  state.hookDone = false;
}

}  // namespace

bool OstraUseGLBackend() {
  OstraState_t& state = OstraGetState();
  if (!state.initialized) return true;
  if (state.config.iBackend == 1) return false;
  if (OstIsGLBackend(state.backend.get())) return true;
  std::string error;
  std::unique_ptr<OstBackend_i> gl = OstCreateGLBackend(state.config, error);
  if (!gl) {
    Ostra::Error.Report(OST_REPORT_WARNING, ("?No OpenGL renderer: " + error).c_str());
    return false;
  }
  ReplaceBackend(std::move(gl));
  return true;
}

void OstraUseHeadlessBackend() {
  OstraState_t& state = OstraGetState();
  if (!state.initialized || !OstIsGLBackend(state.backend.get())) return;
  std::unique_ptr<OstBackend_i> headless = OstCreateHeadlessBackend();
  headless->Init(state.config);
  ReplaceBackend(std::move(headless));
}

namespace {

// The application answers for classes the engine does not know.
OstBaseEntity_cl* CreateByApplication(const char* className) {
  OstraApp* app = OstraGetState().application;
  return app ? app->OnCreateEntity(className) : nullptr;
}

// The queued texts as drawn in the view: 3D texts at their pixel, none
// behind the camera. A render into a texture draws the 3D texts only; the
// 2D texts are the screen's.
std::vector<OstDrawnText_t> DrawnTexts(const OstRenderView_t& view) {
  std::vector<OstDrawnText_t> out;
  for (int i = 0; i < Ostra::Message.GetNumTexts(); ++i) {
    const OstMessageText_t* t = Ostra::Message.GetText(i);
    if (view.target && !t->is3D) continue;
    OstDrawnText_t d;
    d.is3D = t->is3D;
    d.point = t->point;
    d.text = t->text;
    if (t->is3D) {
      if (!OstProjectThrough(view.eye, view.rotation, view.lens, view.nearPlane,
                             static_cast<float>(view.viewport[2]),
                             static_cast<float>(view.viewport[3]), t->point, d.x, d.y))
        continue;
    } else {
      d.x = static_cast<float>(t->x), d.y = static_cast<float>(t->y);
    }
    out.push_back(std::move(d));
  }
  return out;
}

// The end of the outermost render: what was queued for the frame is done.
void ClearFrameQueue() {
  OstGetDebugQueue() = OstDebugQueue_t();
  Ostra::Message.ClearTexts();
}

// An entity is in view when it is not hidden, within its far clip distance
// (0: never clipped) and its visibility box meets the frustum; an entity
// without a box (no model, no visibility box) has no extent to test and
// counts as in view.
bool EntityInView(OstBaseEntity_cl* e, const OstFrustum_t& frustum) {
  if (e->IsInvisibleInWorld()) return false;
  const float clip = e->GetFarClipDistance();
  if (clip > 0.0f && (e->GetPosition() - frustum.eye).GetLength() > clip) return false;
  const OstBoundingBox_cl box = e->GetCurrentVisBoundingBox();
  if (box.IsEmpty()) return true;
  return frustum.Meets(OstWorldBox(box, e->GetRotationMatrix(), e->GetPosition()));
}

// Whether the back end runs the per-primitive callbacks as it draws and the
// per-frame ones only for what is in view (OpenGL).
bool CallbacksWhileDrawing() {
  const OstBackend_i* backend = OstraGetState().backend.get();
  return backend && backend->RunsCallbacksWhileDrawing();
}

// The terrain's sectors and the world's primitives in view; a shadow pass
// leaves out the primitives whose surface casts no shadow.
void CollectWorld(const OstFrustum_t& frustum, bool shadowPass, OstRenderContent_t& content) {
  const OstWorldState_t& w = OstGetWorldState();
  const int side = OstHeightfield_t::kSectors;
  const float sector = 2048.0f;
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      float lo = 0, hi = 0;
      w.heightfield.GetSectorHeights(c, r, lo, hi);
      const float x0 = -16384.0f + sector * static_cast<float>(c);
      const float y1 = 16384.0f - sector * static_cast<float>(r);
      if (!frustum.Meets(OstBoundingBox_cl(x0, y1 - sector, lo, x0 + sector, y1, hi))) continue;
      const int number = r * side + c + 1;
      OstViewSector_t s;
      s.sector = number;
      s.tile = Ostra::Renderer.GetPrimitiveBaseTexture(number);
      content.sectors.push_back(s);
      if (!CallbacksWhileDrawing()) OstShadersAccess::RunTerrainSector(number);
      content.triangles += OstHeightfield_t::kSectorCells * OstHeightfield_t::kSectorCells * 2;
    }
  if (!w.loaded) return;
  for (const OstWorldPrimitive_t& p : w.world.data.primitives) {
    if (p.triangles.empty() || !frustum.Meets(p.box)) continue;
    if (shadowPass && p.surface >= 0 && static_cast<size_t>(p.surface) < w.surfaces.size() &&
        !OstEffectCastsShadow(w.surfaces[static_cast<size_t>(p.surface)]->GetEffect()))
      continue;
    content.worldPrimitives.push_back(&p);
    content.triangles += static_cast<int>(p.triangles.size() / 9);
  }
}

// What every render of the frame shares: the clear colour, the world's fog
// and its ambient colour.
void TakeSceneSettings(OstRenderView_t& v) {
  Ostra::Renderer.GetScreenBlanking(v.clearColor);
  const OstDepthFog_t fog = Ostra::World.GetDepthFog();
  v.fogMode = fog.mode;
  for (int c = 0; c < 3; ++c) v.fogColor[c] = static_cast<float>(fog.rgb[c]) / 255.0f;
  v.fogStart = fog.start, v.fogEnd = fog.end;
  v.fogDensity = fog.density;
  const OstWorldState_t& w = OstGetWorldState();
  if (w.loaded)
    for (int c = 0; c < 3; ++c) v.ambient[c] = w.world.data.ambient[c] / 255.0f;
}

// The view of the current camera onto the screen.
OstRenderView_t ScreenView(int depth) {
  OstRenderView_t v;
  v.depth = depth;
  v.eye = Ostra::Camera.GetPosition();
  v.rotation = Ostra::Camera.GetRotationMatrix();
  v.lens = Ostra::Renderer.GetPerspective();
  v.nearPlane = Ostra::Renderer.GetNearPlane();
  v.farPlane = Ostra::Renderer.GetFarPlane();
  v.surfaceWidth = Ostra::Renderer.GetScreenWidth();
  v.surfaceHeight = Ostra::Renderer.GetScreenHeight();
  v.viewport[2] = v.surfaceWidth;
  v.viewport[3] = v.surfaceHeight;
  TakeSceneSettings(v);
  return v;
}

// What the view's camera sees: the entities, the world and the mesh objects
// (whose OnRender runs), the debug queue and the texts. main is the
// outermost render onto the screen, which sets "visible last frame".
OstRenderContent_t CollectContent(const OstRenderView_t& view, bool main) {
  // The lens's vertical extent follows the view's aspect when it has one.
  const float h = static_cast<float>(view.viewport[3]);
  const float w =
      view.lensAspect > 0.0f ? h * view.lensAspect : static_cast<float>(view.viewport[2]);
  const OstFrustum_t frustum = OstFrustum_t::FromView(view.eye, view.rotation, view.lens,
                                                      view.nearPlane, view.farPlane, w, h);
  const std::vector<OstBaseEntity_cl*>& table = OstEntityTableAccess::Entities();
  if (main)
    for (OstBaseEntity_cl* e : table)
      if (e) OstEntityAccess::SetVisibleLastFrame(e, false);
  // The tree gives the entities whose box may meet the frustum; each is
  // then tested on its own.
  std::vector<int> candidates;
  OstEntityTree::Candidates(
      [](const float* lo, const float* hi, const void* user) {
        return static_cast<const OstFrustum_t*>(user)->Meets(
            OstBoundingBox_cl(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]));
      },
      &frustum, candidates);
  OstRenderContent_t content;
  for (int i : candidates) {
    OstBaseEntity_cl* e = table[static_cast<size_t>(i)];
    if (!e || !EntityInView(e, frustum)) continue;
    if (view.shadowPass && !OstEntityCastsShadow(e)) continue;
    if (main) OstEntityAccess::SetVisibleLastFrame(e, true);
    OstViewEntity_t drawn;
    drawn.entity = e;
    drawn.tableIndex = i;
    drawn.pass = OstEntityAccess::DrawPass(e);
    drawn.distance = (e->GetPosition() - view.eye).GetLength();
    content.entities.push_back(drawn);
    if (e->GetModel()) content.triangles += e->GetModel()->GetNumOfTriangles();
  }
  CollectWorld(frustum, view.shadowPass, content);
  OstMeshAccess::Render(frustum, view.depth, content, main);
  content.debug = &OstGetDebugQueue();
  content.texts = DrawnTexts(view);
  return content;
}

// OstRenderer_cl::RenderToTexture: a scene render from the caller's camera
// into the view's target, nested in whatever render is running. It runs no
// hook, leaves "visible last frame" and the frame's queue alone, and draws
// no screen masks.
void RenderIntoTexture(OstRenderView_t& view) {
  OstraState_t& state = OstraGetState();
  if (!state.initialized) return;
  view.depth = ++state.renderDepth;
  TakeSceneSettings(view);
  const OstRenderContent_t content = CollectContent(view, false);
  state.frameTriangles += content.triangles;
  state.backend->RenderScene(view, content);
  --state.renderDepth;
}

// Once per frame, after the hook, when the back end wants only the effects
// of what is in view: the per-frame callbacks of the effects of the content
// (entities and their surfaces, mesh objects, the world surfaces of the
// primitives drawn, and the terrain's effect when a sector is).
void RunVisibleFrameCallbacks(const OstRenderContent_t& content) {
  std::set<int> inUse;
  for (const OstViewEntity_t& v : content.entities) {
    OstBaseEntity_cl* e = v.entity;
    if (!e) continue;
    if (e->GetEffect()) inUse.insert(e->GetEffect());
    const char* names[256];
    const int surfaces = e->GetModel() ? e->GetModel()->GetSurfaceNameList(names, 256) : 0;
    for (int i = 0; i < surfaces; ++i)
      if (const int id = e->GetSurfaceEffect(i)) inUse.insert(id);
  }
  for (const OstViewMesh_t& m : content.meshes)
    if (m.effect) inUse.insert(m.effect);
  const auto& surfaces = OstGetWorldState().surfaces;
  for (const OstWorldPrimitive_t* p : content.worldPrimitives)
    if (p && p->surface >= 0 && static_cast<size_t>(p->surface) < surfaces.size())
      if (const int id = surfaces[static_cast<size_t>(p->surface)]->GetEffect()) inUse.insert(id);
  if (!content.sectors.empty()) OstShadersAccess::AddTerrainEffects(inUse);
  OstShadersAccess::RunPerFrame(inUse, Ostra::Timer.GetTimeDifference());
}

// Once per frame, after the hook: the per-frame shader callbacks for every
// effect in use.
void RunFrameCallbacks() {
  std::set<int> inUse;
  OstMeshAccess::CollectEffects(inUse);
  for (OstBaseEntity_cl* e : OstEntityTableAccess::Entities()) {
    if (!e) continue;
    if (e->GetEffect()) inUse.insert(e->GetEffect());
    const char* names[256];
    const int surfaces = e->GetModel() ? e->GetModel()->GetSurfaceNameList(names, 256) : 0;
    for (int i = 0; i < surfaces; ++i)
      if (const int id = e->GetSurfaceEffect(i)) inUse.insert(id);
  }
  for (const auto& s : OstGetWorldState().surfaces)
    if (s->GetEffect()) inUse.insert(s->GetEffect());
  OstShadersAccess::RunPerFrame(inUse, Ostra::Timer.GetTimeDifference());
}

void MirrorLoadStatus(int status, float progressPercent, const char* baseName) {
  if (OstraApp* app = OstraGetState().application)
    app->OnLoadWorldStatus(status, progressPercent, baseName);
}

}  // namespace

namespace Ostra {

void AddPluginDirectory(const char* folder) {
  if (folder) OstraGetState().pluginDirectories.emplace_back(folder);
}

bool Init(const OstraConfig_t* config) {
  OstraState_t& state = OstraGetState();
  if (state.initialized) return false;
  const OstraConfig_t chosen = config ? *config : OstraConfig_Default();
  std::unique_ptr<OstBackend_i> backend = OstCreateHeadlessBackend();
  if (!backend->Init(chosen)) return false;

  state.config = chosen;
  state.backend = std::move(backend);
  OstSetCurrentBackend(state.backend.get());
  OstTextureAccess::SetRunning(true);
  state.engineManager = Ostbase_GetFileStreamManager();
  if (state.engineManager) state.engineManager->AddRef();
  OstraCoreAccess::FillRandTable(Game);
  OstEntityTableAccess::SetClassFallback(&CreateByApplication);
  OstEntityTableAccess::SetEnabled(true);
  OstWorldAccess::SetStatusListener(&MirrorLoadStatus);
  OstWorldAccess::Start();
  OstCameraAccess::Reset(Camera);
  Renderer.TakeStartupRecord(chosen);
  OstEntityTableAccess::AddRemovalListener(&OstCameraAccess::OnEntityRemoved);
  OstEntityTableAccess::AddRemovalListener(&OstCollisionAccess::OnEntityRemoved);
  OstraCoreAccess::StartTimer(Timer);
  Timer.SetSlowMotion(true);
  Timer.SetSlowMotionTimeScale(1.0f);
  OstSetTextureSceneRender(&RenderIntoTexture);
  state.initialized = true;
  // A video mode set before Init already has its context.
  if (Video.HasGLScreen()) OstraUseGLBackend();
  return true;
}

void DeInit() {
  OstraState_t& state = OstraGetState();
  if (!state.initialized) return;
  OstSetTextureSceneRender(nullptr);
  OstWorldAccess::Stop();
  OstEntityTableAccess::RemoveAll();
  OstEntityTableAccess::SetEnabled(false);
  OstEntityTree::Clear();
  OstCameraAccess::Reset(Camera);
  OstGetDebugQueue() = OstDebugQueue_t();
  state.hookDone = false;
  state.frameTriangles = 0;
  Shaders.DeInit();
  OstTextureAccess::Shutdown();
  OstTextureAccess::SetRunning(false);
  OstSetCurrentBackend(nullptr);
  state.backend->DeInit();
  state.backend.reset();
  if (state.engineManager) state.engineManager->Release();
  state.engineManager = nullptr;
  OstraCoreAccess::StopTimer(Timer);
  OstraCoreAccess::ResetProfiling(Profiling);
  OstraCoreAccess::ResetError(Error);
  Message.ClearTexts();
  state.pluginDirectories.clear();
  state.application = nullptr;
  state.initialized = false;
}

bool IsRunning() {
  return OstraGetState().initialized;
}

bool LoadWorld(const char* baseName) {
  return OstWorldAccess::Load(baseName);
}

void RenderScene() {
  OstraState_t& state = OstraGetState();
  if (!state.initialized) return;
  OstRenderView_t view = ScreenView(++state.renderDepth);
  if (view.depth == 1 && !state.hookDone) {
    state.hookDone = true;
    view.hookRan = true;
    if (state.application) {
      state.application->OnRunGameLoop();
    } else {
      OstEntityTableAccess::RunBaseStep(Timer.GetTimeDifference());
    }
    // The hook may move the camera and change the settings.
    view = ScreenView(1);
    view.hookRan = true;
  }
  const bool visibleOnly = CallbacksWhileDrawing();
  if (view.hookRan && !visibleOnly) RunFrameCallbacks();
  // The draw list is built after the hook, which may create, move and
  // remove entities.
  OstRenderContent_t content = CollectContent(view, view.depth == 1);
  if (view.hookRan && visibleOnly) RunVisibleFrameCallbacks(content);
  content.masks = OstScreenMaskAccess::DrawList();
  state.frameTriangles += content.triangles;
  // A frame not drawn has done all but the drawing by now.
  if (Video.IsDrawing()) {
    state.backend->RenderScene(view, content);
  } else if (view.depth == 1 && view.hookRan) {
    state.backend->OnMainPassNotDrawn();
  }
  if (--state.renderDepth == 0) ClearFrameQueue();
}

void RenderScreenMasks() {
  OstraState_t& state = OstraGetState();
  if (!state.initialized) return;
  OstRenderView_t view = ScreenView(state.renderDepth + 1);
  view.masksOnly = true;
  OstRenderContent_t content;
  content.debug = &OstGetDebugQueue();
  content.texts = DrawnTexts(view);
  content.masks = OstScreenMaskAccess::DrawList();
  if (Video.IsDrawing()) state.backend->RenderScreenMasks(view, content);
  if (state.renderDepth == 0 && !OstGetWorldState().loaded) ClearFrameQueue();
}

void SetApplication(OstraApp* app) {
  OstraGetState().application = app;
  OstraGetState().hookDone = false;
}

}  // namespace Ostra
