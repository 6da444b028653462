// One frame of the UI manager (UIManager::Update: the mouse's hover and focus,
// the tree's update and draw) over a page of 500 elements four levels deep
// (a root box, 10 boxes of 5 boxes of 10 leaves: static bitmaps, static texts
// and buttons with a picture) with the mouse moving every frame, on the
// headless engine, beside the reference: the same number of bitmaps and texts
// set directly from rectangles computed once (position, size, texture range,
// colour, order; the texts laid out at their places). "ratio" is the
// manager's time over the reference's, "own_us_per_frame" the manager's time
// per frame (the goal is below 1000), "allocations" its heap allocations per
// frame (the goal is none). Both sides end the frame with the text manager's
// commit; texts go to the text manager's own masks (no engine mask is made).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchAllocations.h"
#include "BenchClock.h"
#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIContainer.h"
#include "Gui/element/UIStyleSheet.h"
#include "Gui/manager/UICursor.h"
#include "Gui/manager/UIManager.h"
#include "Gui/services/UIInputServices.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/xml/XmlDocument.h"
#include "gfx/draw/Bitmap.h"
#include "gfx/text/TextManager.h"
#include "gfx/text/TextMaskSurface.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/game/Ostra.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kGroups = 10, kRows = 5, kLeaves = 10;

void Quiet(const char*) {}

class NoSurfaces final : public TextMaskSource {
 public:
  TextMaskSurface* Acquire(const char*) override { return nullptr; }
  void Release(TextMaskSurface*) override {}
  void Precache(const char*) override {}
};

// The cursor the benchmark moves.
class MovingCursor : public UICursor {
 public:
  bool DoShow() override { return true; }
  bool DoHide() override { return true; }
  void GetPosition(int& px, int& py) override { px = x, py = y; }
  int x = 0, y = 0;
};

class Mouse : public UIInputServices {
 public:
  bool HasSystemMouse() override { return true; }
  bool IsForeground() override { return true; }
};

void Put16(std::string& b, int v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}

struct Reference {
  struct Mask {
    Bitmap* bitmap;
    float x, y, w, h;
    float range[4];
  };
  struct Text {
    TextPoint position;
  };
  std::vector<Mask> masks;
  std::vector<Text> texts;
};

struct UIBenchSetup {
  UIBenchSetup() {
    BLLogFile::SetPathSource(nullptr);
    BLSetFilePrint(Quiet);
    auto* files = new image_test::MemoryStreamManager;
    files->AddRef();
    image_test::Bytes tga = image_test::TgaHeader(16, 16);
    for (int i = 0; i < 256; ++i) tga.insert(tga.end(), {40, 120, static_cast<unsigned char>(i)});
    files->files["b.tga"] = tga;
    files->files["r.tga"] = tga;
    Ostbase_SetFileStreamManager(files);
    Ostra::Init(nullptr);

    // A font of the printable codes, 16 x 32 texels each.
    local = new FSDeviceLocal();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvex_ui_bench_XXXXXX";
    folder = mkdtemp(pattern.data());
    std::string def;
    for (int c = 32; c <= 126; ++c)
      for (int v : {c, 16 * (c - 32), 0, 16 * (c - 32) + 16, 32}) Put16(def, v);
    if (FILE* out = std::fopen((folder + "/bench.def").c_str(), "wb")) {
      std::fwrite(def.data(), 1, def.size(), out);
      std::fclose(out);
    }
    font = "local:" + folder + "/bench";
    TextManager::GetInstance()->SetMaskSource(&surfaces);

    UIRegisterBaseElementTypes();
    UIRegisterControlTypes();
    UIInputServices::Set(&mouse);
    manager = UIManager::GetInstance();
    manager->Init();
    auto owned = std::make_unique<MovingCursor>();
    cursor = owned.get();
    manager->SetCursor(std::move(owned));

    std::string xml = "<Box id='root' width='1024' height='768'>";
    for (int g = 0; g < kGroups; ++g) {
      xml += "<Box id='g' x='" + std::to_string(g % 5 * 200) + "' y='" +
             std::to_string(g / 5 * 380) + "' width='200' height='380'>";
      for (int r = 0; r < kRows; ++r) {
        xml += "<Box id='r' y='" + std::to_string(r * 76) + "' width='200' height='76'>";
        for (int l = 0; l < kLeaves; ++l) {
          std::string place = "x='" + std::to_string(l * 20) + "' y='20' width='20' height='30'";
          switch (l % 3) {
            case 0:
              xml += "<StaticBitmap id='b' image='b.tga' " + place + "/>";
              break;
            case 1:
              xml += "<StaticText id='t' font='" + font +
                     "' textheight='16' singleLine='true' "
                     "text='Ab' " +
                     place + "/>";
              break;
            default:
              xml += "<Button id='k' " + place + "><normal image='b.tga'/></Button>";
              break;
          }
        }
        xml += "</Box>";
      }
      xml += "</Box>";
    }
    xml += "</Box>";
    XmlDocument document;
    document.LoadBytes(xml.data(), xml.size());
    root = static_cast<UIContainer*>(manager->CreateElement("UIBox", false));
    if (root == nullptr || !root->Load(document.FirstChildElement())) {
      std::fprintf(stderr, "ui_frame_bench: the page does not load\n");
      std::exit(1);
    }
    root->Show();
    // Two frames settle the hover, the focus and the masks.
    Frame(0);
    Frame(1);
    size_t glyphs = 0;
    if (const TextFont* current = TextManager::GetInstance()->GetFont())
      for (const TextMask* mask : current->GetActiveMasks()) glyphs += mask->GetFrames().size();
    if (glyphs == 0) {
      std::fprintf(stderr, "ui_frame_bench: the page's texts drew no glyph\n");
      std::exit(1);
    }
    TextManager::GetInstance()->ClearAll();
    BuildReference();
  }

  void Frame(int n) {
    cursor->x = (n * 37) % 1024;
    cursor->y = (n * 23) % 768;
    manager->Update();
  }

  // Where the manager drew every bitmap and text of the page.
  void BuildReference() {
    std::vector<UIElement*> stack(root->GetChildren().begin(), root->GetChildren().end());
    for (size_t i = 0; i < stack.size(); ++i) {
      UIElement* e = stack[i];
      if (auto* box = dynamic_cast<UIContainer*>(e)) {
        stack.insert(stack.end(), box->GetChildren().begin(), box->GetChildren().end());
        continue;
      }
      Bitmap* drawn = nullptr;
      if (auto* bitmap = dynamic_cast<UIStaticBitmap*>(e)) drawn = bitmap->GetBitmap();
      if (UIGeneralButton* button = e->AsGeneralButton()) drawn = button->GetLook(1).image;
      if (drawn != nullptr) {
        Reference::Mask m{};
        m.bitmap = BitmapManager::GetInstance()->GetBitmap("r.tga", Bitmap::kKindPlain, 2);
        m.bitmap->AddRef();
        drawn->GetPos(m.x, m.y);
        drawn->GetTargetSize(m.w, m.h);
        drawn->GetTextureRange(m.range[0], m.range[1], m.range[2], m.range[3]);
        reference.masks.push_back(m);
      } else if (dynamic_cast<UIStaticText*>(e) != nullptr) {
        UIPlacement p = e->GetScreenPlacement();
        reference.texts.push_back({TextPoint{p.GetPivotX(), p.GetPivotY()}});
      }
    }
  }

  void DrawReference() {
    int order = UIManager::kFirstOrder;
    for (const Reference::Mask& m : reference.masks) {
      m.bitmap->SetOrder(order++);
      m.bitmap->SetTextureRange(m.range[0], m.range[1], m.range[2], m.range[3]);
      m.bitmap->SetPos(m.x, m.y);
      m.bitmap->SetTargetSize(m.w, m.h);
      m.bitmap->SetColor(255, 255, 255, 255);
      m.bitmap->SetVis(true);
    }
    TextManager* text = TextManager::GetInstance();
    for (const Reference::Text& t : reference.texts) {
      text->SetFont(font.c_str());
      text->SetColor(0xFFFFFFFFu);
      text->SetTextPixelHeight(16);
      text->DrawTextEx(t.position, order++, 0, t.position, TextPoint{20, 30}, u"Ab");
    }
  }

  FSDeviceLocal* local;
  std::string folder, font;
  NoSurfaces surfaces;
  Mouse mouse;
  UIManager* manager = nullptr;
  MovingCursor* cursor = nullptr;
  UIContainer* root = nullptr;
  Reference reference;
};

// The set-up lives to the program's exit, but its page, bitmaps and fonts
// hold engine textures: they go while the engine does, not with their
// managers' own singletons after the engine's textures are gone. Made after
// the set-up, this goes before the engine's statics the set-up started.
struct ReleaseTexturesAtExit {
  ~ReleaseTexturesAtExit() {
    UIManager::DestroyInstance();
    if (BitmapManager* bitmaps = BitmapManager::Existing()) bitmaps->ReleaseAll();
    if (TextManager* text = BLSingletonOf<TextManager>::Peek()) text->DeleteAllFonts();
  }
};

void BM_UIManagerFrame(benchmark::State& state) {
  static UIBenchSetup* setup = new UIBenchSetup();
  static ReleaseTexturesAtExit release;
  TextManager* text = TextManager::GetInstance();
  double own = 0, ref = 0;
  long frames = 0, allocations = 0;
  int n = 2;
  for (auto _ : state) {
    g_allocations = 0;
    g_counting = true;
    const Clock::time_point t0 = Clock::now();
    setup->Frame(n++);
    text->ClearAll();
    const Clock::time_point t1 = Clock::now();
    g_counting = false;
    allocations += g_allocations;
    setup->DrawReference();
    text->ClearAll();
    const Clock::time_point t2 = Clock::now();
    own += Seconds(t0, t1);
    ref += Seconds(t1, t2);
    ++frames;
    state.SetIterationTime(Seconds(t0, t1));
  }
  const double frameCount = frames > 0 ? static_cast<double>(frames) : 1.0;
  state.counters["ratio"] = ref > 0 ? own / ref : 0;
  state.counters["own_us_per_frame"] = own * 1e6 / frameCount;
  state.counters["ref_us_per_frame"] = ref * 1e6 / frameCount;
  state.counters["allocations"] = static_cast<double>(allocations) / frameCount;
  state.counters["bitmaps"] = static_cast<double>(setup->reference.masks.size());
  state.counters["texts"] = static_cast<double>(setup->reference.texts.size());
}
BENCHMARK(BM_UIManagerFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
