// Stand-ins for the save-game stream's tests: the systems that write their
// own records into the stream (Game controller, route finder, sun, radar,
// fire hoses, effects) each write a fixed small record and check it back;
// game objects and plain actors with a record of their own; the scene's
// camera is the view's game camera.
#pragma once

#include "world/actors/EActor.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/scene/ESaveGame.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneObject.h"
#include "world/scene/ESceneStream.h"
#include "world/scene/ESceneUpdateServices.h"
#include "world/serializer/ESerializer.h"
#include "world/view/ECamera.h"

#include <string>
#include <vector>

namespace stream_test {

// Reads an int and compares it with the expected value.
inline bool ReadExpected(ESerializer& serializer, int32_t expected) {
  int32_t value = 0;
  serializer.ReadInt(&value);
  return !serializer.Failed() && value == expected;
}

// A game object whose record is the actor record, a value and its
// route-finder registration flag.
class StreamObject : public ESceneObject {
 public:
  explicit StreamObject(ActorType type) : ESceneObject(type) {}
  bool SerializeTo(ESerializer& serializer) override {
    EActor::SerializeTo(serializer);
    serializer.WriteInt(value);
    serializer.WriteBool(routeRegistered);
    return !serializer.Failed();
  }
  bool SerializeFrom(ESerializer& serializer) override {
    if (!EActor::SerializeFrom(serializer)) return false;
    serializer.ReadInt(&value);
    serializer.ReadBool(&routeRegistered);
    return !serializer.Failed() && !failRead;
  }
  void OnAddedToScene() override { ++addedCalls; }
  bool Select() override {
    ++selectCalls;
    return ESceneObject::Select();
  }
  bool IsRouteFinderRegistered() const override { return routeRegistered; }

  int32_t value = 0;
  bool routeRegistered = false;
  bool failRead = false;
  int addedCalls = 0;
  int selectCalls = 0;
};

// The actor record alone, for the kinds whose classes come later.
class StreamActor : public EActor {
 public:
  explicit StreamActor(ActorType type) : EActor(type) {}
  void OnAddedToScene() override { ++addedCalls; }
  int addedCalls = 0;
};

class StreamHose : public ESceneFireHose {
 public:
  explicit StreamHose(int id = 0) : m_id(id) {}
  int GetID() const override { return m_id; }
  ESceneObject* GetPerson() const override { return nullptr; }
  bool SerializeTo(ESerializer& serializer) override {
    serializer.WriteInt(0x484F5345);
    serializer.WriteInt(m_id);
    return !serializer.Failed();
  }
  bool SerializeFrom(ESerializer& serializer) override {
    if (!ReadExpected(serializer, 0x484F5345)) return false;
    serializer.ReadInt(&m_id);
    return !serializer.Failed();
  }

 private:
  int32_t m_id;
};

class StreamEffect : public ESceneEffect {
 public:
  explicit StreamEffect(int32_t value = 0) : value(value) {}
  bool Update() override { return true; }
  bool SerializeTo(ESerializer& serializer) override {
    serializer.WriteInt(value);
    return !serializer.Failed();
  }
  bool SerializeFrom(ESerializer& serializer) override {
    serializer.ReadInt(&value);
    return !serializer.Failed();
  }
  int32_t value;
};

// The lens's record: its active flag.
class StreamLens : public ESerializable {
 public:
  bool SerializeTo(ESerializer& serializer) override {
    serializer.WriteBool(active);
    return !serializer.Failed();
  }
  bool SerializeFrom(ESerializer& serializer) override {
    serializer.ReadBool(&active);
    return !serializer.Failed();
  }
  bool active = false;
};

// The scene's camera is the view's game camera.
class StreamEngine : public ESceneEngineServices {
 public:
  StreamEngine() { ESceneEngineServices::Set(this); }
  ~StreamEngine() override { ESceneEngineServices::Set(nullptr); }
  void ApplyRendererSettings() override {}
  bool LoadWorld(const char*) override { return true; }
  void AddProfilingGroup(const char*) override {}
  void AddProfilingElement(int, const char*) override {}
  VCamera* CreateSceneCamera(const char* name) override { return new ECamera(name); }
  ESerializable* CreateLens() override { return new StreamLens(); }
};

// The stream's neighbours. The Game controller, route finder and sun write
// fixed records when `records` is set (else the default empty ones); the
// radar writes three camera positions of three vectors and a flag each.
class StreamServices : public ESceneStreamServices {
 public:
  bool IsTransient(const EActor* actor) const override {
    return actor != nullptr && actor->GetID() == transientId;
  }
  int transientId = -1;
  StreamServices() { ESceneStreamServices::Set(this); }
  ~StreamServices() override { ESceneStreamServices::Set(nullptr); }

  void Log(const char* text) override {
    logged.emplace_back(text);
    ESceneStreamServices::Log(text);
  }
  bool SerializeGame(ESerializer& serializer) override {
    if (!records) return true;
    serializer.WriteInt(0x47414D45);
    serializer.WriteInt(gameTicks);
    // The Game controller's record holds the mission conditions' record.
    return EMissionConditions::GetMissionConditions()->SerializeTo(serializer) &&
           !serializer.Failed();
  }
  bool DeserializeGame(ESerializer& serializer) override {
    ++gameReads;
    if (failRead == "game") return false;
    if (!records) return true;
    if (!ReadExpected(serializer, 0x47414D45)) return false;
    serializer.ReadInt(&gameTicks);
    EMissionConditions* conditions = EMissionConditions::GetMissionConditions();
    conditions->Clear();
    return conditions->SerializeFrom(serializer) && !serializer.Failed();
  }
  bool SerializeRouteFinder(ESerializer& serializer) override {
    if (!records) return true;
    serializer.WriteInt(0x524F5554);
    return !serializer.Failed();
  }
  bool DeserializeRouteFinder(ESerializer& serializer) override {
    if (failRead == "route") return false;
    return !records || ReadExpected(serializer, 0x524F5554);
  }
  bool SerializeSun(ESerializer& serializer) override {
    if (!records) return true;
    serializer.WriteFloat(sunAngle);
    return !serializer.Failed();
  }
  bool DeserializeSun(ESerializer& serializer) override {
    if (failRead == "sun") return false;
    if (!records) return true;
    serializer.ReadFloat(&sunAngle);
    return !serializer.Failed();
  }
  bool DeserializeStorm(ESerializer& serializer, float* intensity, float* speed) override {
    if (failRead == "storm") return false;
    return ESceneStreamServices::DeserializeStorm(serializer, intensity, speed);
  }
  bool DeserializeFlash(ESerializer& serializer, float* intensity) override {
    if (failRead == "flash") return false;
    return ESceneStreamServices::DeserializeFlash(serializer, intensity);
  }
  ESceneFireHose* CreateFireHose() override {
    return failRead == "hose" ? nullptr : new StreamHose();
  }
  ESceneEffect* CreateEffect(Effect kind) override {
    return failRead == "effect " + std::to_string(kind) ? nullptr : new StreamEffect();
  }
  void GetEditorCameraValues(int32_t* value, bool* flag) override {
    *value = editorValue;
    *flag = editorFlag;
  }
  void SetEditorCameraValues(int32_t value, bool flag) override {
    editorValue = value;
    editorFlag = flag;
  }
  void ResetMessageDisplay() override { ++messageDisplayResets; }
  BLString GetSoundtrackEntry() override { return soundtrack.c_str(); }
  void PlaySoundtrack(const char* entry, float level) override {
    played = entry;
    playedLevel = level;
  }
  void PauseSoundtrack() override { ++pauses; }
  void ResumeSoundtrack() override { ++resumes; }
  float GetMusicLevel() override { return musicLevel; }
  void SetMusicLevel(float level) override { musicLevel = level; }
  bool HasRadar() override { return radar; }
  bool SerializeRadar(ESerializer& serializer) override {
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 3; ++k)
        serializer.WriteVector(OstVector_cl(radarValue + i, 10.0f * k, -1.0f));
      serializer.WriteBool(i == 1);
    }
    return !serializer.Failed();
  }
  bool DeserializeRadar(ESerializer& serializer) override {
    ++radarReads;
    if (failRead == "radar") return false;
    OstVector_cl first;
    serializer.ReadVector(&first);
    radarValue = first.x;
    for (int i = 0; i < 3; ++i) {
      for (int k = i == 0 ? 1 : 0; k < 3; ++k) {
        OstVector_cl value;
        serializer.ReadVector(&value);
      }
      bool flag = false;
      serializer.ReadBool(&flag);
    }
    return !serializer.Failed();
  }

  bool records = true;
  // The part whose record does not read back ("game", "route", "sun",
  // "storm", "flash", "radar", "hose", "effect <kind>").
  std::string failRead;
  int32_t gameTicks = 0;
  int gameReads = 0;
  float sunAngle = 0.0f;
  int32_t editorValue = 0;
  bool editorFlag = false;
  int messageDisplayResets = 0;
  std::string soundtrack;
  std::string played;
  float playedLevel = 0.0f;
  int pauses = 0;
  int resumes = 0;
  float musicLevel = 1.0f;
  bool radar = false;
  float radarValue = 0.0f;
  int radarReads = 0;
  std::vector<std::string> logged;
};

// A fixed clock and a fixed screenshot; the scene stream is the scene's.
class StreamSaveGameServices : public ESaveGameServices {
 public:
  StreamSaveGameServices() { ESaveGameServices::Set(this); }
  ~StreamSaveGameServices() override { ESaveGameServices::Set(nullptr); }
  ESaveGameTime GetLocalTime() override { return ESaveGameTime{2001, 2, 3, 4, 5, 6, 0}; }
  bool GetMenuScreenshot(uint8_t* pixels) override {
    for (int i = 0; i < kSaveGamePixelBytes; ++i) pixels[i] = static_cast<uint8_t>(i);
    return true;
  }
};

}  // namespace stream_test
