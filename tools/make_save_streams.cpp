// make_save_streams <folder>: writes save-game fixtures of older and newer
// stream versions for the world model's tests and the save-game fuzzer's
// seeds. The bytes are put together here, field by field, independently of
// the game's own writer, so that a reader that drifts from the format fails
// against them:
//
//   stream256.txs   version 256: no radar part, no camera limits
//   stream261.txs   version 261: the radar part, no camera limits
//   stream264.txs   version 264: the radar part and the camera limits
//   stream266.txs   version 266 (refused by the reader)
//   othermod.txs    version 264 written under the mod "othermod"
//
// Each is a save game: flag byte 0, the 9752-byte header (version 1), then
// the stream. The scene holds a 4 x 2 heightmap, a trigger (id 3) and a game
// object (id 4, selected), one camera location, one message group and a
// playing soundtrack entry; the Game controller, the route finder and the
// sun keep empty records.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kHeaderSize = 9752;
constexpr int kGridCells = 256 * 256;
constexpr int32_t kTriggerType = 2048;
constexpr int32_t kObjectType = 2;

class Writer {
 public:
  template <class T>
  void Raw(T value) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
  }
  void Int(int32_t value) { Raw(value); }
  void UInt(uint32_t value) { Raw(value); }
  void Float(float value) { Raw(value); }
  void Bool(bool value) { Raw(static_cast<uint8_t>(value ? 1 : 0)); }
  void UChar(uint8_t value) { Raw(value); }
  void Vector(float x, float y, float z) {
    Float(x);
    Float(y);
    Float(z);
  }
  void String(const std::string& text) {
    Int(static_cast<int32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  void WString(const std::u16string& text) {
    Int(static_cast<int32_t>(text.size()));
    for (char16_t unit : text) Raw(static_cast<uint16_t>(unit));
  }
  void Blob(const Bytes& data) {
    Int(static_cast<int32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
  }

  Bytes bytes;
};

// The actor record; the user data only from stream version 260 on.
void ActorRecord(Writer& w, uint32_t version, int32_t type, int32_t id, const std::string& name) {
  w.Int(type);
  w.Int(id);
  w.String(name);
  w.Int(0);  // grid query stamp
  w.Vector(-10, -10, 0);
  w.Vector(10, 10, 5);
  w.Bool(false);  // hidden
  w.Bool(false);  // burning
  if (version >= 260) w.Int(0);
}

// A polygon record without points.
void EmptyPolygon(Writer& w) {
  w.UInt(0);
  w.Bool(false);
  w.UChar(255);
  w.UChar(255);
  w.UChar(255);
  w.Vector(0, 0, 0);
  w.Vector(0, 0, 0);
}

void Header(Writer& w, const char* comment) {
  Bytes header(kHeaderSize, 0);
  const int32_t version = 1;
  std::memcpy(header.data(), &version, 4);
  // 2001-02-03 04:05:06 as a FILETIME.
  const uint64_t fileTime = 126256467060000000ull;
  std::memcpy(header.data() + 4, &fileTime, 8);
  for (size_t i = 0; comment[i] != '\0' && i < 255; ++i) header[12 + 2 * i] = comment[i];
  w.UChar(0);
  w.Blob(header);
}

Bytes SaveGame(uint32_t version, const std::string& mod) {
  Writer w;
  Header(w, ("fixture " + std::to_string(version)).c_str());
  // 1: version, mod.
  w.UInt(version);
  w.String(mod);
  // 2: next id, H, W, the samples.
  w.Int(10);
  w.Int(2);
  w.Int(4);
  Bytes samples;
  for (int i = 0; i < 8; ++i) {
    const uint16_t sample = static_cast<uint16_t>(20000 + i);
    samples.push_back(static_cast<uint8_t>(sample & 0xFF));
    samples.push_back(static_cast<uint8_t>(sample >> 8));
  }
  w.Blob(samples);
  // 3: the actors in ascending id.
  w.UInt(2);
  w.Int(3);
  w.Int(kTriggerType);
  w.Int(4);
  w.Int(kObjectType);
  // 4: no fire hoses.
  w.UInt(0);
  // 5: the records: a trigger, and the tests' game object (value, flag).
  w.Int(3);
  ActorRecord(w, version, kTriggerType, 3, "gate");
  EmptyPolygon(w);
  w.Float(300.0f);  // height
  w.Int(1);         // filter
  w.String("");     // filter name
  w.Bool(true);     // active
  w.Bool(false);    // visible
  w.Bool(false);    // flag
  w.Int(0);         // mode
  w.Int(0);         // limit
  w.Int(0);         // hits
  w.Int(4);
  ActorRecord(w, version, kObjectType, 4, "crate");
  w.Int(31);
  w.Bool(false);
  // 6, 7: no deferred deletes; the object selected.
  w.UInt(0);
  w.UInt(1);
  w.Int(4);
  // 8: no traffic lights.
  w.UInt(0);
  // 9: one camera location, the transition's values.
  w.UInt(1);
  w.String("Harbour");
  w.Vector(100, 200, 1500);
  w.Vector(0, 50, 0);
  w.Vector(0, 0, 0);
  w.Vector(0, 0, 0);
  w.Float(0.0f);
  // 10: floor texture, boundary.
  w.String("Floors\\harbour");
  EmptyPolygon(w);
  // 11: no entry or exit points.
  w.UInt(0);
  // 12: the camera's record (limits from version 262), the editor's values,
  // its position and orientation.
  w.String("SceneCamera");
  w.Bool(true);
  w.Float(60.0f);
  w.Vector(100, 200, 1500);
  w.Vector(0, 50, 0);
  w.Float(1800.0f);
  w.Float(300.0f);
  w.Bool(false);
  if (version >= 262) {
    w.Float(1500.0f);
    w.Float(3500.0f);
    w.Float(45.0f);
    w.Float(75.0f);
  }
  w.Int(0);
  w.Bool(false);
  w.Vector(100, 200, 1500);
  w.Vector(0, 50, 0);
  // 13: rain, fog, fog colour, snow, storm, flash.
  w.Float(0.5f);
  w.Float(0.25f);
  w.UChar(10);
  w.UChar(20);
  w.UChar(30);
  w.Float(0.0f);
  w.Float(0.75f);
  w.Float(2.0f);
  w.Float(0.0f);
  // 14: time.
  w.Int(18);
  w.Int(45);
  w.Int(0);
  w.Int(1);
  // 15: the sun's (empty) record. 16: lens and request.
  w.Bool(false);
  w.Bool(false);
  // 17 .. 19: no effects.
  w.UInt(0);
  w.UInt(0);
  w.UInt(0);
  // 20: shader texture, one message group, the default group.
  w.String("Textures/Timegradients/timegradient.tga");
  w.UInt(1);
  w.String("Default");
  w.UInt(1);
  w.WString(u"Hallo");
  w.String("Default");
  // 21: waypoints, positions, map name.
  w.UInt(1);
  w.Float(1.0f);
  w.Float(2.0f);
  w.UInt(0);
  w.UInt(0);
  w.Float(10.0f);
  w.Float(20.0f);
  w.Float(30.0f);
  w.Float(40.0f);
  w.String("harbour_map");
  // 22: the scoring values.
  for (int i = 0; i < 23; ++i) w.Int(i);
  // 23: the grid's areas.
  w.Int(256);
  w.Blob(Bytes(kGridCells, 0));
  // 24, 25: the Game controller's and the route finder's (empty) records.
  // 26: the soundtrack entry, the music level, the radar from 257.
  w.String("Harbour");
  w.Float(0.5f);
  if (version >= 257) {
    for (int i = 0; i < 3; ++i) {
      w.Vector(4.0f + static_cast<float>(i), 0, 0);
      w.Vector(0, 10, 0);
      w.Vector(0, 20, 0);
      w.Bool(i == 1);
    }
  }
  return w.bytes;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  const std::string temp = path + ".tmp";
  FILE* file = std::fopen(temp.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    std::remove(temp.c_str());
    return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_save_streams <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  struct Fixture {
    const char* name;
    uint32_t version;
    const char* mod;
  };
  const Fixture kFixtures[] = {
      {"stream256.txs", 256, ""}, {"stream261.txs", 261, ""},        {"stream264.txs", 264, ""},
      {"stream266.txs", 266, ""}, {"othermod.txs", 264, "othermod"},
  };
  for (const Fixture& fixture : kFixtures) {
    const std::string path = folder + "/" + fixture.name;
    if (!WriteFile(path, SaveGame(fixture.version, fixture.mod))) {
      std::fprintf(stderr, "make_save_streams: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
