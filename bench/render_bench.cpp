// Scene renders: culling and OnRender over 20000 mesh objects (each with a
// visibility box, sharing 16 small buffers, a tenth without a box) and 5000
// box entities scattered around the camera, headless. The reference, in the
// same iteration, is a bare loop over the same boxes that does the six
// plane tests and copies each visible object's vertices: the least any
// render must do. "ratio" is the engine's time per render over the
// reference's; "objects_in_view" and "entities_in_view" what one render drew.
// The OpenGL cases below draw lit boxes on a window, alone against a plain GL
// loop, and with five previews rendered into textures in each frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "BenchClock.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/texture/OstTextureManager.h"
#include "platform/Window.h"
#include "render/gl/OstGL.h"
#include "render/gl/OstGLCommon.h"
#include "render/gl/OstGLProgram.h"
#include "render/gl/OstGLScene.h"

namespace {

constexpr int kObjects = 20000;
constexpr int kEntities = 5000;
constexpr int kBuffers = 16;
constexpr float kHalf = 12000.0f;

using bench_clock::Clock;
using bench_clock::Seconds;

uint64_t g_nowNs = 0;
uint64_t FakeClock() {
  return g_nowNs;
}

struct Box {
  float lo[3], hi[3];
};

class Scene {
 public:
  static Scene& Get() {
    if (!Instance()) Instance().reset(new Scene);
    return *Instance();
  }
  // The OpenGL benchmarks start the engine themselves.
  static void Drop() { Instance().reset(); }
  ~Scene() {
    objects.clear();
    buffers.clear();
    Ostra::DeInit();
    Ostra::Timer.SetClock(nullptr);
  }

  std::vector<std::unique_ptr<OstMeshBuffer_cl>> buffers;
  std::vector<std::unique_ptr<OstMeshBufferObject_cl>> objects;
  std::vector<Box> boxes;  // the objects' and entities' world boxes, for the reference
  std::vector<const OstMeshBuffer_cl*> owners;

 private:
  static std::unique_ptr<Scene>& Instance() {
    static std::unique_ptr<Scene> scene;
    return scene;
  }
  Scene() {
    const std::filesystem::path build =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    std::ifstream in(build / "test-models" / "box.o3o", std::ios::binary);
    files_->files["box.o3o"] = std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                                          std::istreambuf_iterator<char>());
    Ostra::Timer.SetClock(&FakeClock);
    Ostra::Init(nullptr);
    OstMBVertexDescriptor_t d;
    d.stride = 24, d.posOffset = 0, d.texCoordOffset = 12, d.colorOffset = 20;
    for (int i = 0; i < kBuffers; ++i) {
      buffers.push_back(std::make_unique<OstMeshBuffer_cl>(d, 6, OST_MB_PRIMTYPE_TRILIST));
      buffers.back()->SetPrimitiveCount(2);
    }
    std::mt19937 rng(20261215);
    std::uniform_real_distribution<float> xy(-kHalf, kHalf), z(-700.0f, 800.0f);
    for (int i = 0; i < kObjects; ++i) {
      OstMeshBuffer_cl* b = buffers[static_cast<size_t>(i % kBuffers)].get();
      const OstVector_cl at(xy(rng), xy(rng), z(rng));
      objects.push_back(std::make_unique<OstMeshBufferObject_cl>(b, at));
      objects.back()->SetOrder(i % 2 ? 0x8000 : 8, -(i % 100));
      if (i % 10 == 0) continue;
      objects.back()->SetVisibilityBoundingBox(OstVector_cl(-50, -50, -50),
                                               OstVector_cl(50, 50, 50));
      boxes.push_back({{at.x - 50, at.y - 50, at.z - 50}, {at.x + 50, at.y + 50, at.z + 50}});
      owners.push_back(b);
    }
    for (int i = 0; i < kEntities; ++i) {
      const OstVector_cl at(xy(rng), xy(rng), z(rng));
      if (!Ostra::Game.CreateEntity("OstBaseEntity_cl", at, nullptr, "box.o3o")) std::abort();
      boxes.push_back({{at.x - 60, at.y - 60, at.z}, {at.x + 60, at.y + 60, at.z + 40}});
      owners.push_back(nullptr);
    }
  }

  image_test::ScopedMemoryManager files_;
};

// The camera at the origin looking along +x, 90 degrees wide at 4:3.
int ReferenceCull(const Scene& scene, std::vector<uint8_t>& sink) {
  const float planes[6][4] = {{1, 0, 0, -0.5f}, {-1, 0, 0, 32000}, {1, -1, 0, 0},
                              {1, 1, 0, 0},     {0.75f, 0, -1, 0}, {0.75f, 0, 1, 0}};
  int seen = 0;
  sink.clear();
  for (size_t i = 0; i < scene.boxes.size(); ++i) {
    const Box& b = scene.boxes[i];
    bool in = true;
    for (const auto& p : planes) {
      const float x = p[0] >= 0 ? b.hi[0] : b.lo[0], y = p[1] >= 0 ? b.hi[1] : b.lo[1],
                  zz = p[2] >= 0 ? b.hi[2] : b.lo[2];
      if (p[0] * x + p[1] * y + p[2] * zz + p[3] < 0) {
        in = false;
        break;
      }
    }
    if (!in) continue;
    ++seen;
    if (const OstMeshBuffer_cl* o = scene.owners[i])
      sink.insert(sink.end(), o->GetVertexMemory(), o->GetVertexMemory() + 6 * 24);
  }
  return seen;
}

void BM_RenderSceneAgainstBareCull(benchmark::State& state) {
  Scene& scene = Scene::Get();
  double engineSeconds = 0, refSeconds = 0;
  std::vector<uint8_t> sink;
  int refSeen = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Ostra::RenderScene();
    const auto t1 = Clock::now();
    refSeen = ReferenceCull(scene, sink);
    const auto t2 = Clock::now();
    Ostra::Video.UpdateScreen();
    engineSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  int objectsInView = 0, entitiesInView = 0;
  for (const auto& o : scene.objects) objectsInView += o->WasVisibleLastFrame();
  for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i)
    if (OstBaseEntity_cl* e = Ostra::Game.GetEntity(i)) entitiesInView += e->WasVisibleLastFrame();
  state.counters["ratio"] = refSeconds > 0 ? engineSeconds / refSeconds : 0;
  state.counters["ref_us"] =
      state.iterations() ? refSeconds * 1e6 / static_cast<double>(state.iterations()) : 0;
  state.counters["objects_in_view"] = objectsInView;
  state.counters["entities_in_view"] = entitiesInView;
  state.counters["ref_in_view"] = refSeen;
  benchmark::DoNotOptimize(sink.data());
}
BENCHMARK(BM_RenderSceneAgainstBareCull)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The OpenGL back end on an 800 x 600 window (llvmpipe under Xvfb in the
// test run): N lit box entities (12 triangles each, effect 0), all in view
// above the camera, under the second test world's sun. The reference, in the same iteration,
// is a plain GL loop that draws the same triangles with the scene's own
// entity program, one draw per entity with its object block. Both wait for
// the GPU (glFinish); "engine_fps" and "ref_fps" are the frame rates and
// "ratio" the engine's over the reference's.
class GLScene {
 public:
  static GLScene* Get() {
    static std::unique_ptr<GLScene> scene;
    if (!scene) {
      Scene::Drop();
      scene.reset(new GLScene);
      if (!scene->ok) return nullptr;
    }
    return scene->ok ? scene.get() : nullptr;
  }

  // Exactly n boxes on a grid in front of the camera.
  void Populate(int n) {
    if (static_cast<int>(entities.size()) == n) return;
    for (OstBaseEntity_cl* e : entities) Ostra::Game.RemoveEntity(e);
    entities.clear();
    const int columns = 100;
    for (int i = 0; i < n; ++i) {
      const int c = i % columns, r = i / columns;
      const OstVector_cl at((static_cast<float>(r) - 25.0f) * 80.0f,
                            (static_cast<float>(c) - columns / 2.0f) * 110.0f,
                            6000.0f + 30.0f * static_cast<float>(i % 7));
      OstBaseEntity_cl* e = Ostra::Game.CreateEntity("OstBaseEntity_cl", at, nullptr, "box.o3o");
      if (!e) std::abort();
      entities.push_back(e);
    }
  }

  bool ok = false;
  platform::Window* window = nullptr;
  std::vector<OstBaseEntity_cl*> entities;
  // The reference's own copy of the box.
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
  GLint viewProjection = -1, object = -1, color = -1, eye = -1, fog = -1, texture = -1;
  GLsizei indices = 0;
  GLuint white = 0;

 private:
  GLScene() {
    const std::filesystem::path build =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    for (const char* name : {"test-models/box.o3o", "test-models/second.o3d"}) {
      std::ifstream in(build / name, std::ios::binary);
      const std::string file = std::filesystem::path(name).filename().string();
      files_->files[file] = std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                                       std::istreambuf_iterator<char>());
    }
    files_->files["mod:Models/box.o3o"] = files_->files["box.o3o"];
    platform::WindowDesc desc;
    desc.title = "render_bench";
    desc.width = 800, desc.height = 600;
    window = platform::CreateWindow(desc);
    if (!window) return;
    Ostra::Timer.SetClock(&FakeClock);
    if (!Ostra::Init(nullptr) || Ostra::Video.Init("render_bench", "render_bench", nullptr) != 0 ||
        Ostra::Video.SetMode(800, 600, 32, 24, 0, 0, window) != 0 || !Ostra::LoadWorld("second"))
      return;
    // The camera looks straight up at the boxes, so the terrain far below
    // stays out of view and both sides draw the boxes alone.
    OstMatrix3x3_cl r;
    Ostra::Math.MatrixLookAt(OstVector_cl(0, 0, 0), OstVector_cl(0, 0, 1000), r);
    Ostra::Camera.Set(r, OstVector_cl(0, 0, 0));
    ok = BuildReference();
  }

  bool BuildReference() {
    const char* vs = nullptr;
    const char* fs = nullptr;
    OstGLSceneProgramSources(&vs, &fs);
    std::string log;
    program = OstGLBuildProgram(vs, fs, log);
    if (!program) return false;
    viewProjection = glGetUniformLocation(program, "uViewProjection");
    object = glGetUniformLocation(program, "uObject");
    color = glGetUniformLocation(program, "uColor");
    eye = glGetUniformLocation(program, "uEye");
    fog = glGetUniformLocation(program, "uFogMode");
    texture = glGetUniformLocation(program, "uTexture");
    // The box of the test model: 100 x 60 x 40 on the origin, by faces.
    const float lo[3] = {-50, -30, 0}, hi[3] = {50, 30, 40};
    std::vector<float> v;
    std::vector<uint16_t> idx;
    for (int axis = 0; axis < 3; ++axis)
      for (int side = 0; side < 2; ++side) {
        const uint16_t base = static_cast<uint16_t>(v.size() / 8);
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        for (int k = 0; k < 4; ++k) {
          float p[3], n[3] = {0, 0, 0};
          p[axis] = side ? hi[axis] : lo[axis];
          p[a] = (k == 1 || k == 2) ? hi[a] : lo[a];
          p[b] = (k >= 2) ? hi[b] : lo[b];
          n[axis] = side ? 1.0f : -1.0f;
          v.insert(v.end(), {p[0], p[1], p[2], n[0], n[1], n[2], 0.0f, 0.0f});
        }
        const uint16_t q[6] = {0, 1, 2, 0, 2, 3};
        for (uint16_t i : q) idx.push_back(static_cast<uint16_t>(base + i));
      }
    indices = static_cast<GLsizei>(idx.size());
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * 4), v.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(),
                 GL_STATIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const uint8_t one[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, one);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
  }

  image_test::ScopedMemoryManager files_;
};

// One frame of the reference: clear, then per entity its object block (the
// rotation rows and position, one light, the ambient) and one draw.
void ReferenceFrame(const GLScene& s) {
  glViewport(0, 0, 800, 600);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glUseProgram(s.program);
  OstRenderView_t view;
  view.eye = Ostra::Camera.GetPosition();
  view.rotation = Ostra::Camera.GetRotationMatrix();
  view.lens = Ostra::Renderer.GetPerspective();
  view.nearPlane = Ostra::Renderer.GetNearPlane();
  view.farPlane = Ostra::Renderer.GetFarPlane();
  view.viewport[2] = 800, view.viewport[3] = 600;
  OstGLView_t v;
  OstGLMakeView(view, v);
  glUniformMatrix4fv(s.viewProjection, 1, GL_FALSE, v.viewProjection);
  glUniform4f(s.color, 1, 1, 1, 1);
  glUniform3f(s.eye, view.eye.x, view.eye.y, view.eye.z);
  glUniform1i(s.fog, 0);
  glUniform1i(s.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.white);
  glBindVertexArray(s.vao);
  float block[21 * 4] = {};
  for (const OstBaseEntity_cl* e : s.entities) {
    const OstMatrix3x3_cl r = e->GetRotationMatrix();
    const OstVector_cl p = e->GetPosition();
    for (int row = 0; row < 3; ++row) {
      block[row * 4 + 0] = r.m[row * 3 + 0];
      block[row * 4 + 1] = r.m[row * 3 + 1];
      block[row * 4 + 2] = r.m[row * 3 + 2];
    }
    block[3] = p.x, block[7] = p.y, block[11] = p.z;
    block[12] = 0.1f, block[13] = 0.1f, block[14] = 0.1f;  // ambient
    block[16] = 1.0f, block[17] = 1.0f;                    // one light, lit
    block[20] = 0, block[21] = 0, block[22] = 20000;       // the sun
    block[24] = 5000, block[25] = 5000, block[26] = 5000;
    glUniform4fv(s.object, 21, block);
    glDrawElements(GL_TRIANGLES, s.indices, GL_UNSIGNED_SHORT, nullptr);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

// The OpenGL scene with the run's number of boxes; null, with the run
// skipped, without a window.
GLScene* PrepareGLScene(benchmark::State& state) {
  GLScene* s = GLScene::Get();
  if (!s) {
    state.SkipWithError("no OpenGL window (a display is needed)");
    return nullptr;
  }
  s->Populate(static_cast<int>(state.range(0)));
  return s;
}

void BM_GLEntitiesAgainstPlainLoop(benchmark::State& state) {
  GLScene* s = PrepareGLScene(state);
  if (!s) return;
  double engineSeconds = 0, refSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Ostra::RenderScene();
    glFinish();
    const auto t1 = Clock::now();
    ReferenceFrame(*s);
    glFinish();
    const auto t2 = Clock::now();
    Ostra::Video.UpdateScreen();
    engineSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["engine_fps"] = engineSeconds > 0 ? frames / engineSeconds : 0;
  state.counters["ref_fps"] = refSeconds > 0 ? frames / refSeconds : 0;
  state.counters["ratio"] = engineSeconds > 0 ? refSeconds / engineSeconds : 0;
  int inView = 0;
  for (const OstBaseEntity_cl* e : s->entities) inView += e->WasVisibleLastFrame();
  state.counters["entities_in_view"] = inView;
}
BENCHMARK(BM_GLEntitiesAgainstPlainLoop)
    ->Arg(1000)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Renders the frame hook makes before the main view, as the editor's preview
// cache does: five previews of the scene, each from its own camera into a
// 256 x 256 render target.
class PreviewApp : public OstraApp {
 public:
  void OnRunGameLoop() override {
    OstraApp::OnRunGameLoop();
    if (!on) return;
    for (int i = 0; i < kPreviews; ++i) {
      const OstVector_cl eye(-1500.0f + 750.0f * static_cast<float>(i), -2000.0f, 0.0f);
      OstMatrix3x3_cl r;
      Ostra::Math.MatrixLookAt(eye, OstVector_cl(0, 0, 6000), r);
      Ostra::Renderer.RenderToTexture(records[i], eye, r, 160.0f, 6);
    }
  }
  static constexpr int kPreviews = 5;
  bool on = false;
  OstTextureManipulationData_t records[kPreviews];
};

// The same scene, each iteration one frame of the main view alone and one
// with the five previews inside its hook, both waiting for the GPU.
// "main_fps" and "previews_fps" are their frame rates, "ratio" the second's
// over the first's.
void BM_GLEntitiesWithFivePreviews(benchmark::State& state) {
  GLScene* s = PrepareGLScene(state);
  if (!s) return;
  PreviewApp app;
  for (int i = 0; i < PreviewApp::kPreviews; ++i) {
    const std::string name = "bench_preview" + std::to_string(i);
    OstRenderTargetConfig_t config;
    config.width = config.height = 256;
    if (!Ostra::TextureManager.CreateRenderTarget(name.c_str(), config) ||
        !Ostra::TextureManager.GetColorMapDataByTextureName(name.c_str(), app.records[i])) {
      state.SkipWithError("no render target");
      return;
    }
  }
  Ostra::SetApplication(&app);
  double mainSeconds = 0, previewSeconds = 0;
  for (auto _ : state) {
    app.on = false;
    const auto t0 = Clock::now();
    Ostra::RenderScene();
    glFinish();
    const auto t1 = Clock::now();
    Ostra::Video.UpdateScreen();
    app.on = true;
    const auto t2 = Clock::now();
    Ostra::RenderScene();
    glFinish();
    const auto t3 = Clock::now();
    Ostra::Video.UpdateScreen();
    mainSeconds += Seconds(t0, t1);
    previewSeconds += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t2, t3));
  }
  Ostra::SetApplication(nullptr);
  const double frames = static_cast<double>(state.iterations());
  state.counters["main_fps"] = mainSeconds > 0 ? frames / mainSeconds : 0;
  state.counters["previews_fps"] = previewSeconds > 0 ? frames / previewSeconds : 0;
  state.counters["ratio"] = previewSeconds > 0 ? mainSeconds / previewSeconds : 0;
}
BENCHMARK(BM_GLEntitiesWithFivePreviews)
    ->Arg(1000)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
