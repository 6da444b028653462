// Writes the game UI's pictures into the base data (UI/Game/ below the
// folder given): uncompressed DDS surfaces with alpha (B, G, R, A), or, for
// a name ending in ".tga", uncompressed 32-bit TGA pictures with the first
// row on top, each drawn from one row of the tables below.
// With a second argument, the credits text (UTF-8, one line per line) is
// written as the credits file the game reads: UTF-16 little-endian with a
// byte-order mark and CR LF line ends (UI/Game/MainMenu/credits.txt).
// Usage: make_ui_images <base data folder> [<credits text>]; the folder must
// exist, the folders below it are made.
#include "ToolFiles.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct Rgba {
  uint8_t r, g, b, a;
};

enum class Shape {
  kFill,     // the whole picture in the fill colour
  kBox,      // fill with a border of the line colour, corners cut by the radius
  kArrow,    // a pointer: a triangle from the top-left corner, outlined
  kRing,     // a ring of the line colour with a dot in its centre
  kNoEntry,  // a ring of the line colour crossed by a slash
  kTick,     // a box with a tick of the line colour
  // The fill with a band of the line colour along one side: the stretched
  // edges of a window frame.
  kBandTop,
  kBandBottom,
  kBandLeft,
  kBandRight,
  // A line of the line colour waving across the fill (the heart trace):
  // radius is the number of beats across the picture.
  kWave,
  // A medal: a disc of the fill with a rim and an inner ring of the line
  // colour, clear around it.
  kMedal,
};

struct Picture {
  const char* name;  // below UI/Game/
  int width, height;
  Shape shape;
  Rgba fill;
  Rgba line;
  int lineWidth;
  int radius;
};

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

// What the game's layouts and the cursor use; the style sheet
// "UI/Game/styles/common.xml" names the button looks and the toggle.
constexpr Picture kPictures[] = {
    {"white4x4.dds", 4, 4, Shape::kFill, kWhite, kWhite, 0, 0},
    {"cursor/cursor_default01.dds", 32, 32, Shape::kArrow, kWhite, kBlack, 1, 0},
    {"cursor/cursor_ready01.dds", 32, 32, Shape::kRing, kClear, {80, 220, 80, 255}, 2, 0},
    {"cursor/context_missing01.dds", 32, 32, Shape::kNoEntry, kClear, {220, 40, 40, 255}, 3, 0},
    {"button_normal.dds", 128, 32, Shape::kBox, {40, 56, 80, 230}, {150, 170, 200, 255}, 2, 6},
    {"button_highlighted.dds", 128, 32, Shape::kBox, {60, 84, 120, 240}, {255, 208, 64, 255}, 2, 6},
    {"button_pressed.dds", 128, 32, Shape::kBox, {24, 34, 50, 250}, {255, 255, 255, 255}, 2, 6},
    {"button_disabled.dds", 128, 32, Shape::kBox, {50, 50, 50, 160}, {110, 110, 110, 200}, 2, 6},
    {"panel.dds", 64, 64, Shape::kBox, {16, 22, 32, 200}, {120, 140, 170, 255}, 1, 8},
    {"slider_knob.dds", 16, 32, Shape::kBox, {200, 200, 210, 255}, {60, 60, 70, 255}, 1, 3},
    {"slider_track.dds", 128, 8, Shape::kBox, {30, 30, 36, 220}, {100, 100, 110, 255}, 1, 3},
    {"toggle.dds", 32, 32, Shape::kTick, {30, 40, 56, 230}, {255, 255, 255, 255}, 3, 4},
    // The notice box's frame (UI/Game/Notice/Notice.xml): bone corners,
    // flesh edges, its centre and the dark picture behind a modal notice.
    {"Notice/frame_bone.dds", 16, 16, Shape::kBox, {24, 32, 46, 240}, {210, 176, 90, 255}, 3, 5},
    {"Notice/frame_top.dds", 16, 16, Shape::kBandTop, {24, 32, 46, 240}, {210, 176, 90, 255}, 3, 0},
    {"Notice/frame_bottom.dds",
     16,
     16,
     Shape::kBandBottom,
     {24, 32, 46, 240},
     {210, 176, 90, 255},
     3,
     0},
    {"Notice/frame_left.dds",
     16,
     16,
     Shape::kBandLeft,
     {24, 32, 46, 240},
     {210, 176, 90, 255},
     3,
     0},
    {"Notice/frame_right.dds",
     16,
     16,
     Shape::kBandRight,
     {24, 32, 46, 240},
     {210, 176, 90, 255},
     3,
     0},
    {"Notice/frame_centre.dds", 4, 4, Shape::kFill, {24, 32, 46, 240}, kClear, 0, 0},
    {"Notice/modal_bg.dds", 4, 4, Shape::kFill, {0, 0, 0, 150}, kClear, 0, 0},
    // Behind the main menu and the credits.
    {"MainMenu/background.dds", 4, 4, Shape::kFill, {14, 22, 36, 255}, kClear, 0, 0},
    // The tutorial's screens (UI/Game/Tutorial/): the instruction's strip,
    // the message's box and the overlay's dimming layer.
    {"Tutorial/instruction_bg.dds",
     64,
     16,
     Shape::kBox,
     {16, 22, 32, 210},
     {210, 176, 90, 255},
     1,
     3},
    {"Tutorial/message_bg.dds", 64, 64, Shape::kBox, {24, 32, 46, 235}, {210, 176, 90, 255}, 2, 8},
    {"Tutorial/overlay.dds", 4, 4, Shape::kFill, {0, 0, 0, 110}, kClear, 0, 0},
    // The infobar (UI/Game/Infobar/infobar.xml): the empty seat and the
    // anonymous person's small portrait, the default portraits of a man and
    // a woman, the heart traces from flat (0) to strong (3), the transport
    // icons, and the portraits Specs/portraits.xml names.
    {"Infobar/slot_nos3tc.tga", 28, 28, Shape::kBox, {20, 26, 36, 220}, {90, 100, 120, 255}, 1, 3},
    {"Infobar/unknown_small01_nos3tc.tga",
     28,
     28,
     Shape::kRing,
     {70, 78, 92, 255},
     {200, 200, 210, 255},
     3,
     0},
    {"Infobar/civil_man_nos3tc.tga",
     60,
     48,
     Shape::kRing,
     {64, 92, 140, 255},
     {230, 220, 200, 255},
     4,
     0},
    {"Infobar/civil_woman_nos3tc.tga",
     60,
     48,
     Shape::kRing,
     {140, 70, 100, 255},
     {230, 220, 200, 255},
     4,
     0},
    {"Infobar/ekg0.tga", 128, 32, Shape::kBandBottom, {0, 20, 0, 200}, {40, 220, 40, 255}, 2, 0},
    {"Infobar/ekg1.tga", 128, 32, Shape::kWave, {0, 20, 0, 200}, {220, 60, 40, 255}, 2, 1},
    {"Infobar/ekg2.tga", 128, 32, Shape::kWave, {0, 20, 0, 200}, {220, 200, 40, 255}, 2, 2},
    {"Infobar/ekg3.tga", 128, 32, Shape::kWave, {0, 20, 0, 200}, {40, 220, 40, 255}, 2, 4},
    {"Infobar/transprtw_on.tga", 24, 24, Shape::kRing, kClear, {60, 220, 60, 255}, 3, 0},
    {"Infobar/transprtw_off.tga", 24, 24, Shape::kNoEntry, kClear, {220, 50, 50, 255}, 3, 0},
    {"Infobar/transprhc_on.tga", 24, 24, Shape::kRing, kClear, {60, 160, 240, 255}, 3, 0},
    {"Infobar/transprhc_off.tga", 24, 24, Shape::kNoEntry, kClear, {220, 50, 50, 255}, 3, 0},
    {"Infobar/portrait_fire.tga",
     60,
     48,
     Shape::kBox,
     {170, 30, 30, 255},
     {250, 250, 250, 255},
     3,
     6},
    {"Infobar/portrait_police.tga",
     60,
     48,
     Shape::kBox,
     {30, 70, 170, 255},
     {250, 250, 250, 255},
     3,
     6},
    {"Infobar/portrait_ambulance.tga",
     60,
     48,
     Shape::kBox,
     {230, 230, 230, 255},
     {200, 30, 30, 255},
     3,
     6},
    {"Infobar/portrait_civil.tga",
     60,
     48,
     Shape::kRing,
     {90, 120, 90, 255},
     {230, 220, 200, 255},
     4,
     0},
    {"Infobar/small_civil.tga",
     28,
     28,
     Shape::kRing,
     {90, 120, 90, 255},
     {230, 220, 200, 255},
     3,
     0},
    {"Infobar/equipment.tga", 60, 48, Shape::kTick, {60, 60, 70, 255}, {255, 208, 64, 255}, 4, 6},
    // The mission result screens (UI/Game/MissionResult/): a rating bar's
    // empty and full scale, the three verdicts (good, medium, bad) and the
    // succeeded screen's background.
    {"MissionResult/scale_empty.dds",
     16,
     16,
     Shape::kBox,
     {30, 36, 48, 255},
     {90, 100, 120, 255},
     1,
     0},
    {"MissionResult/scale_full.dds", 16, 16, Shape::kFill, {220, 176, 60, 255}, kClear, 0, 0},
    {"MissionResult/eval_good.dds", 24, 24, Shape::kTick, kClear, {60, 220, 60, 255}, 3, 0},
    {"MissionResult/eval_medium.dds", 24, 24, Shape::kRing, kClear, {230, 200, 50, 255}, 3, 0},
    {"MissionResult/eval_bad.dds", 24, 24, Shape::kNoEntry, kClear, {220, 50, 50, 255}, 3, 0},
    {"MissionResult/background.dds", 4, 4, Shape::kFill, {10, 16, 28, 235}, kClear, 0, 0},
};

// The vehicle info's crew candidates (a ring) and equipment items (a box),
// and the campaign's medals (the campaign menu's medal buttons and the
// award granting screen's pictures), each in the three states of a button:
// base name + ".dds" (normal), + "_ov.dds" (highlighted: a gold line, the
// fill lighter) and + "_mk.dds" (pressed: a white line, the fill darker),
// 64 x 64. A catalogue names them by the base name, e.g.
// "base:UI/Game/VehicleBrowser/Crew/firefighter".
struct ButtonLook {
  const char* base;  // below UI/Game/, without ".dds"
  Shape shape;
  Rgba fill;
};

constexpr ButtonLook kButtonLooks[] = {
    {"VehicleBrowser/Crew/firefighter", Shape::kRing, {150, 34, 26, 255}},
    {"VehicleBrowser/Crew/paramedic", Shape::kRing, {214, 122, 30, 255}},
    {"VehicleBrowser/Crew/doctor", Shape::kRing, {52, 132, 84, 255}},
    {"VehicleBrowser/Crew/police", Shape::kRing, {36, 74, 146, 255}},
    {"VehicleBrowser/Crew/technician", Shape::kRing, {70, 70, 160, 255}},
    {"VehicleBrowser/Equipment/hose", Shape::kBox, {120, 120, 128, 255}},
    {"VehicleBrowser/Equipment/axe", Shape::kBox, {140, 96, 60, 255}},
    {"VehicleBrowser/Equipment/extinguisher", Shape::kBox, {180, 40, 40, 255}},
    {"VehicleBrowser/Equipment/stretcher", Shape::kBox, {200, 200, 190, 255}},
    {"VehicleBrowser/Equipment/spreader", Shape::kBox, {190, 160, 40, 255}},
    {"Awards/medal_ambulance", Shape::kMedal, {230, 230, 230, 255}},
    {"Awards/medal_police", Shape::kMedal, {40, 90, 170, 255}},
    {"Awards/medal_fire", Shape::kMedal, {190, 40, 30, 255}},
    {"Awards/medal_dog", Shape::kMedal, {130, 90, 50, 255}},
    {"Awards/medal_civil", Shape::kMedal, {40, 140, 150, 255}},
    {"Awards/medal_special", Shape::kMedal, {220, 180, 40, 255}},
};

struct ButtonState {
  const char* suffix;
  Rgba line;
  float fillScale;  // the fill's colour times this, at most 255
};

constexpr ButtonState kButtonStates[] = {
    {".dds", {150, 170, 200, 255}, 1.0f},
    {"_ov.dds", {255, 208, 64, 255}, 1.3f},
    {"_mk.dds", {255, 255, 255, 255}, 0.6f},
};

uint8_t Scaled(uint8_t channel, float scale) {
  return static_cast<uint8_t>(std::fmin(255.0f, std::round(static_cast<float>(channel) * scale)));
}

Picture StatePicture(const ButtonLook& look, const ButtonState& state, const char* name) {
  const Rgba fill{Scaled(look.fill.r, state.fillScale), Scaled(look.fill.g, state.fillScale),
                  Scaled(look.fill.b, state.fillScale), look.fill.a};
  return {name, 64, 64, look.shape, fill, state.line, 3, look.shape == Shape::kBox ? 6 : 0};
}

// Whether (x, y), a pixel centre, lies outside a box with corners cut at
// radius r, and how far inside its edge it lies.
float EdgeDistance(float x, float y, int w, int h, int r) {
  float dx = std::fmin(x, static_cast<float>(w) - x);
  float dy = std::fmin(y, static_cast<float>(h) - y);
  if (r > 0 && dx < r && dy < r) {
    float cx = static_cast<float>(r) - dx, cy = static_cast<float>(r) - dy;
    return static_cast<float>(r) - std::sqrt(cx * cx + cy * cy);
  }
  return std::fmin(dx, dy);
}

float DistanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
  float vx = bx - ax, vy = by - ay;
  float t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy);
  t = std::fmax(0.0f, std::fmin(1.0f, t));
  float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
  return std::sqrt(dx * dx + dy * dy);
}

Rgba PixelOf(const Picture& p, int ix, int iy) {
  const float x = static_cast<float>(ix) + 0.5f, y = static_cast<float>(iy) + 0.5f;
  const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
  const float line = static_cast<float>(p.lineWidth);
  switch (p.shape) {
    case Shape::kFill:
      return p.fill;
    case Shape::kBandTop:
      return y < line ? p.line : p.fill;
    case Shape::kBandBottom:
      return h - y < line ? p.line : p.fill;
    case Shape::kBandLeft:
      return x < line ? p.line : p.fill;
    case Shape::kBandRight:
      return w - x < line ? p.line : p.fill;
    case Shape::kBox:
    case Shape::kTick: {
      float d = EdgeDistance(x, y, p.width, p.height, p.radius);
      if (d < 0) return kClear;
      if (d < line) return p.line;
      if (p.shape == Shape::kTick) {
        float tick = std::fmin(DistanceToSegment(x, y, w * 0.25f, h * 0.5f, w * 0.45f, h * 0.7f),
                               DistanceToSegment(x, y, w * 0.45f, h * 0.7f, w * 0.75f, h * 0.3f));
        if (tick < line * 0.5f) return p.line;
      }
      return p.fill;
    }
    case Shape::kArrow: {
      // The triangle (0, 0), (0, 0.8 h), (0.55 w, 0.6 h): the tip is the
      // cursor's hot spot.
      const float ax = 0, ay = 0, bx = 0, by = h * 0.8f, cx = w * 0.55f, cy = h * 0.6f;
      auto side = [&](float x0, float y0, float x1, float y1) {
        return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
      };
      float s1 = side(ax, ay, bx, by), s2 = side(bx, by, cx, cy), s3 = side(cx, cy, ax, ay);
      bool inside = (s1 <= 0 && s2 <= 0 && s3 <= 0) || (s1 >= 0 && s2 >= 0 && s3 >= 0);
      if (!inside) return kClear;
      float edge = std::fmin(DistanceToSegment(x, y, ax, ay, bx, by),
                             std::fmin(DistanceToSegment(x, y, bx, by, cx, cy),
                                       DistanceToSegment(x, y, cx, cy, ax, ay)));
      return edge < line ? p.line : p.fill;
    }
    case Shape::kRing:
    case Shape::kNoEntry: {
      float dx = x - w * 0.5f, dy = y - h * 0.5f;
      float r = std::sqrt(dx * dx + dy * dy);
      float outer = std::fmin(w, h) * 0.5f - 1.0f;
      if (r <= outer && r >= outer - line) return p.line;
      if (p.shape == Shape::kRing && r < line) return p.line;
      if (p.shape == Shape::kNoEntry && r < outer &&
          DistanceToSegment(x, y, w * 0.2f, h * 0.8f, w * 0.8f, h * 0.2f) < line * 0.5f)
        return p.line;
      return p.fill;
    }
    case Shape::kMedal: {
      float dx = x - w * 0.5f, dy = y - h * 0.5f;
      float r = std::sqrt(dx * dx + dy * dy);
      float outer = std::fmin(w, h) * 0.5f - 1.0f;
      if (r > outer) return kClear;
      if (r >= outer - line || std::fabs(r - outer * 0.6f) < line * 0.5f) return p.line;
      return p.fill;
    }
    case Shape::kWave: {
      const float pi = 3.14159265f;
      float wave =
          h * 0.5f - std::sin(x / w * 2.0f * pi * static_cast<float>(p.radius)) * h * 0.35f;
      return std::fabs(y - wave) < line ? p.line : p.fill;
    }
  }
  return kClear;
}

bool IsTga(const char* name) {
  const std::string text(name);
  return text.size() > 4 && text.compare(text.size() - 4, 4, ".tga") == 0;
}

tools::Bytes Draw(const Picture& p) {
  size_t header = 128;
  tools::Bytes b;
  if (IsTga(p.name)) {
    // Uncompressed true colour, 32 bits with 8 of alpha, first row on top.
    header = 18;
    b.assign(header + 4 * static_cast<size_t>(p.width * p.height), 0);
    b[2] = 2;
    tools::Put16(b, 12, static_cast<unsigned>(p.width));
    tools::Put16(b, 14, static_cast<unsigned>(p.height));
    b[16] = 32;
    b[17] = 0x28;
  } else {
    b = tools::DdsSurface(p.width, p.height, true);
  }
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const Rgba c = PixelOf(p, x, y);
      const size_t at = header + 4 * static_cast<size_t>(y * p.width + x);
      b[at] = c.b, b[at + 1] = c.g, b[at + 2] = c.r, b[at + 3] = c.a;
    }
  return b;
}

// UTF-8 to UTF-16LE with a byte-order mark, each line end as CR LF; a
// malformed sequence becomes U+FFFD.
tools::Bytes CreditsFile(const tools::Bytes& utf8) {
  tools::Bytes out = {0xFF, 0xFE};
  auto put = [&out](uint32_t unit) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  };
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t c = utf8[i];
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    uint32_t code = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    size_t next = i + 1;
    for (int k = 0; k < extra; ++k, ++next) {
      if (next >= utf8.size() || (utf8[next] & 0xC0) != 0x80) {
        extra = -1;
        break;
      }
      code = (code << 6) | (utf8[next] & 0x3F);
    }
    i = extra < 0 ? i + 1 : next;
    if (extra < 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) code = 0xFFFD;
    if (code == '\r') continue;
    if (code == '\n') {
      put('\r');
      put('\n');
    } else if (code >= 0x10000) {
      put(0xD800 + ((code - 0x10000) >> 10));
      put(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      put(code);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make_ui_images <base data folder> [<credits text>]\n");
    return 2;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(argv[1], ec)) {
    std::fprintf(stderr, "make_ui_images: no folder %s\n", argv[1]);
    return 1;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "UI" / "Game";
  auto write = [&folder, &ec](const Picture& p) {
    const std::filesystem::path path = folder / p.name;
    const tools::Bytes bytes = Draw(p);
    if ((std::filesystem::create_directories(path.parent_path(), ec), ec) ||
        !tools::WriteReplacing(path, bytes.data(), bytes.size())) {
      std::fprintf(stderr, "make_ui_images: cannot write %s\n", path.c_str());
      return false;
    }
    return true;
  };
  for (const Picture& p : kPictures)
    if (!write(p)) return 1;
  for (const ButtonLook& look : kButtonLooks)
    for (const ButtonState& state : kButtonStates) {
      const std::string name = std::string(look.base) + state.suffix;
      if (!write(StatePicture(look, state, name.c_str()))) return 1;
    }
  if (argc == 3) {
    tools::Bytes text;
    if (!tools::ReadFile(argv[2], text)) {
      std::fprintf(stderr, "make_ui_images: cannot read %s\n", argv[2]);
      return 1;
    }
    const std::filesystem::path path = folder / "MainMenu" / "credits.txt";
    const tools::Bytes bytes = CreditsFile(text);
    if ((std::filesystem::create_directories(path.parent_path(), ec), ec) ||
        !tools::WriteReplacing(path, bytes.data(), bytes.size())) {
      std::fprintf(stderr, "make_ui_images: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
