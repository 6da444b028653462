// The seams that several subsystems answer, each installed here once as one
// class that forwards every call to the subsystem answering it, so that a
// subsystem joining later adds its calls without displacing the others'.
// What a seam's class does not forward keeps the seam's default.
//   ESceneStreamServices  the route finder's section of the save stream;
//                         the radar's stored views; the map screen's reset;
//                         the Game's record and its squad arrivals'
//                         pending vehicles; the environment's weather,
//                         sun, hoses and decals; the audio's soundtrack
//   EMapFileServices      the route finder's obstacle passes after a map
//                         load (blocked objects removed, static boxes
//                         merged); the vehicles' enclosed persons; the
//                         environment's owned fire objects, shader texture
//                         and floor texture
//   ESceneNeighbours      the Game (running, actor removal); the radar's
//                         world bounds; the
//                         environment's hoses and floor tile counts; the
//                         audio's ambient sound bits
//   ESaveGameServices     the Game's step count and mission name; the
//                         main menu's thumbnail and the loading-save-game
//                         box
//   EPersonServices       the environment's screen quads for the status
//                         bars, persons' fire objects and blood pools; the
//                         audio's screams
//   EVehicleGameServices  the Game's squad vehicle catalogue (speeds and
//                         entries); the free play's vehicle notices
//   ESquadGameContext     the Game (running, free play, mission) and the
//                         campaign's index of its mission and its scores
//   ECarryActionServices  the vehicles' rescue helicopter stretcher, the
//                         boat transporter's boat test and the crane's arm
//                         and hook; the environment's hose; the free play's
//                         carrying notices
//   ESceneAudioServices   the audio's sound slots, listener, soundtrack and
//                         ambient sounds; the input manager's held controls
//                         and keys
#include "Gui/screens/CTrxMap.h"
#include "Gui/screens/CTrxRadar.h"
#include "Gui/screens/GuiManager.h"
#include "editor/core/EEditor.h"
#include "Game/campaign/ECampaign.h"
#include "Game/campaign/GameCampaign.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/GameFreeplay.h"
#include "Game/game/Game.h"
#include "Game/squad/ESquadArrivals.h"
#include "Game/squad/ESquadVehicleCatalogue.h"
#include "GameModes.h"
#include "GamePhysicsBinding.h"
#include "GameSubsystems.h"
#include "audio/ambient/EAmbientSounds.h"
#include "audio/helper/AHelper.h"
#include "audio/mixer/AEnvironment.h"
#include "audio/music/ASoundtrackPlayer.h"
#include "audio/voices/EVoiceTable.h"
#include "environment/decals/Decals.h"
#include "environment/draw/EScreenQuadTable.h"
#include "environment/terrain/EFloorTexture.h"
#include "environment/terrain/EFloorTextureImporter.h"
#include "environment/fire/FireObjectAnswers.h"
#include "environment/hose/EFireHose.h"
#include "environment/sky/ESceneSky.h"
#include "environment/weather/EWeather.h"
#include "input/manager/InputManager.h"
#include "objects/persons/EPersonServices.h"
#include "router/service/ERouteFinder.h"
#include "vehicles/base/EVehicleGameServices.h"
#include "vehicles/roles/VehicleCarryServices.h"
#include "vehicles/roles/VehicleRegistration.h"
#include "world/scene/ESaveGame.h"
#include "world/scene/ESceneMapFile.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/scene/ESceneStream.h"
#include "world/scene/ESceneUpdateServices.h"

namespace {

class GameStreamServices final : public ESceneStreamServices {
 public:
  // --- route finder ---
  bool SerializeRouteFinder(ESerializer& serializer) override {
    return TRX::Router()->SerializeTo(serializer);
  }
  bool DeserializeRouteFinder(ESerializer& serializer) override {
    return TRX::Router()->SerializeFrom(serializer);
  }
  // --- game ---
  bool SerializeGame(ESerializer& serializer) override {
    Game* game = GetGameController();
    return game == nullptr || game->SerializeTo(serializer);
  }
  bool DeserializeGame(ESerializer& serializer) override {
    Game* game = GetGameController();
    return game == nullptr || game->SerializeFrom(serializer);
  }
  // A squad vehicle not yet on the map is kept by its order.
  bool IsTransient(const EActor* actor) const override {
    Game* game = GetGameController();
    return game != nullptr && game->GetSquadArrivals().IsTransient(actor);
  }
  // --- environment: sky and weather ---
  bool SerializeStorm(ESerializer& serializer, float intensity, float speed) override {
    return EWeather::SerializeStorm(serializer, intensity, speed);
  }
  bool DeserializeStorm(ESerializer& serializer, float* intensity, float* speed) override {
    return EWeather::DeserializeStorm(serializer, intensity, speed);
  }
  bool SerializeFlash(ESerializer& serializer, float intensity) override {
    return EWeather::SerializeFlash(serializer, intensity);
  }
  bool DeserializeFlash(ESerializer& serializer, float* intensity) override {
    return EWeather::DeserializeFlash(serializer, intensity);
  }
  void ApplyWeather(float rain, float fog, const uint8_t* fogColor, float snow) override {
    EWeather::ApplyWeather(rain, fog, fogColor, snow);
  }
  bool SerializeSun(ESerializer& serializer) override {
    return ESceneSky::SerializeSun(serializer);
  }
  bool DeserializeSun(ESerializer& serializer) override {
    return ESceneSky::DeserializeSun(serializer);
  }
  // --- interface: the map screen's travellers and paths ---
  void ResetMessageDisplay() override {
    if (CTrxMap* map = GuiGetScreenAs<CTrxMap>(GuiSlot::kMap)) map->Reset();
  }
  // --- interface: the radar's stored views ---
  bool HasRadar() override { return GuiGetScreenAs<CTrxRadar>(GuiSlot::kRadar) != nullptr; }
  bool SerializeRadar(ESerializer& serializer) override {
    CTrxRadar* radar = GuiGetScreenAs<CTrxRadar>(GuiSlot::kRadar);
    return radar != nullptr && radar->SerializeTo(serializer);
  }
  bool DeserializeRadar(ESerializer& serializer) override {
    CTrxRadar* radar = GuiGetScreenAs<CTrxRadar>(GuiSlot::kRadar);
    return radar != nullptr && radar->SerializeFrom(serializer);
  }
  // --- environment: hose ---
  ESceneFireHose* CreateFireHose() override { return new EFireHose(); }
  // --- environment: decals ---
  ESceneEffect* CreateEffect(Effect kind) override { return decals::CreateEmpty(kind); }
  // --- audio: the soundtrack ---
  BLString GetSoundtrackEntry() override {
    const ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance();
    return player != nullptr ? player->GetCurrentName() : BLString();
  }
  void PlaySoundtrack(const char* entry, float level) override {
    if (ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance()) player->Play(entry, level);
  }
  void PauseSoundtrack() override {
    if (ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance()) player->Pause();
  }
  void ResumeSoundtrack() override {
    if (ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance()) player->Resume();
  }
};

class GameMapFileServices final : public EMapFileServices {
 public:
  // --- route finder ---
  void RebuildRouteObstacles() override { TRX::Router()->RemoveBlockedObjects(); }
  void ResolveRouteCollisionObjects() override { TRX::Router()->OptimizeBoxes(); }
  // --- physics ---
  void ResetStaticPhysicsMesh() override { GamePhysicsBinding::ResetStaticMesh(); }
  // --- vehicles ---
  bool HasEnclosedPerson(EActor* vehicle) override {
    return VehicleSeamAnswers::HasEnclosedPerson(vehicle);
  }
  BLString GetEnclosedPersonName(EActor* vehicle) override {
    return VehicleSeamAnswers::GetEnclosedPersonName(vehicle);
  }
  EActor* FindEnclosedPerson(EActor* vehicle) override {
    return VehicleSeamAnswers::FindEnclosedPerson(vehicle);
  }
  void LinkEnclosedPerson(EActor* vehicle, EActor* person) override {
    VehicleSeamAnswers::LinkEnclosedPerson(vehicle, person);
  }
  void ClearEnclosedPerson(EActor* vehicle) override {
    VehicleSeamAnswers::ClearEnclosedPerson(vehicle);
  }
  // --- environment: fire ---
  bool IsOwnedFireObject(EActor* fire) override {
    return FireObjectAnswers::IsOwnedFireObject(fire);
  }
  // --- environment: sky ---
  bool SaveShaderTextureIfChanged() override { return ESceneSky::SaveShaderTextureIfChanged(); }
  void SetShaderTexture(const char* folder, const char* file) override {
    ESceneSky::SetShaderTexture(folder, file);
  }
  // --- environment: terrain ---
  void SuspendFloorWorker() override {
    if (EFloorTexture* floor = EFloorTexture::GetSceneInstance()) floor->SuspendWorker();
  }
  void ResumeFloorWorker() override {
    if (EFloorTexture* floor = EFloorTexture::GetSceneInstance()) floor->ResumeWorker();
  }
  void LoadFloorTexture(const char* path) override {
    if (EFloorTexture* floor = EFloorTexture::GetSceneInstance()) floor->Load(path);
  }
  // --- the map editor ---
  void ResetEditorObjectViews() override {
    if (EEditor* editor = EEditor::Get()) editor->ResetEditorObjectViews();
  }
  void ResetEditorMessageList() override {
    if (EEditor* editor = EEditor::Get()) editor->ResetEditorMessageList();
  }
  void AddEditorMessageGroup(EMessageGroup* group) override {
    if (EEditor* editor = EEditor::Get()) editor->AddEditorMessageGroup(group);
  }
  bool LoadEditorMap(const char* path) override {
    EEditor* editor = EEditor::Get();
    return editor != nullptr && editor->LoadMap(path);
  }
};

class GameSceneNeighbours final : public ESceneNeighbours {
 public:
  // --- game ---
  bool IsGameRunning() const override { return GetGameController() != nullptr; }
  void OnActorRemoved(EActor* actor) override {
    if (Game* game = GetGameController()) game->OnActorRemoved(actor);
  }
  // --- interface: the radar; the scene names the bounds in another order ---
  void SetRadarBounds(float maxY, float maxX, float minY, float minX) override {
    if (CTrxRadar* radar = GuiGetScreenAs<CTrxRadar>(GuiSlot::kRadar))
      radar->SetWorldBounds(maxX, maxY, minX, minY);
  }
  // --- environment: hose ---
  ESceneFireHose* CreateFireHose(ESceneObject* person, ESceneObject* target) override {
    return EFireHose::Connect(person, target);
  }
  // --- environment: terrain ---
  void GetFloorTileCounts(int& tilesX, int& tilesY) const override {
    EFloorTextureImporter::GetTileCounts(tilesX, tilesY);
  }
  // --- audio: the ambient sounds ---
  uint32_t GetAmbientSoundBits(const char* sound) const override {
    const EAmbientSounds* sounds = EAmbientSounds::GetForScene();
    int bit = 0;
    if (sounds == nullptr || !sounds->FindSound(sound, &bit)) return 0;
    return static_cast<uint32_t>(bit);
  }
};

class GamePersonServices final : public EPersonServices {
 public:
  // --- environment: the screen quads ---
  int CreateScreenQuad(bool framed, int order) override {
    return GameScreenQuads().Create(framed, order);
  }
  void SetScreenQuadGeometry(int quad, float left, float top, float right, float bottom,
                             uint32_t argb) override {
    GameScreenQuads().SetGeometry(quad, left, top, right, bottom, argb);
  }
  void ShowScreenQuad(int quad) override { GameScreenQuads().Show(quad); }
  void HideScreenQuad(int quad) override { GameScreenQuads().Hide(quad); }
  bool IsScreenQuadVisible(int quad) const override { return GameScreenQuads().IsVisible(quad); }
  void ReleaseScreenQuad(int quad) override { GameScreenQuads().Release(quad); }
  // --- environment: fire ---
  EFireObject* CreatePersonFireObject(EGenericObject& person, const char* material,
                                      float* heatResistance) override {
    return FireObjectAnswers::CreatePersonFireObject(person, material, heatResistance);
  }
  // --- environment: decals ---
  void PlaceBloodSpot(EGenericObject& person, const OstVector_cl& position, float size, float fade,
                      bool editor) override {
    decals::PlaceBloodSpot(person, position, size, fade, editor);
  }
  // --- audio: the Game's scream table ---
  void PlayVoice(const char* genderName, int voice, const char* line,
                 const OstVector_cl& position) override {
    const Game* game = GetGameController();
    EVoiceTable* screams = game != nullptr ? game->GetScreamVoices() : nullptr;
    if (screams != nullptr)
      screams->PlayVoice3D(BLString(line), BLString(genderName), voice, position);
  }
};

class GameSaveGameServices final : public ESaveGameServices {
 public:
  // --- game ---
  int64_t GetElapsedTicks() override {
    Game* game = GetGameController();
    return game != nullptr ? game->GetGameStepCount() : 0;
  }
  bool GetMissionName(BLWString* name) override {
    return GetGameController() != nullptr && GameCampaignServices::Get()->GetMissionName(name);
  }
  // --- Gui: main menu ---
  bool GetMenuScreenshot(uint8_t* pixels) override { return GetMainMenuScreenshot(pixels); }
  // --- Gui: loading-save-game box ---
  void OpenLoadingScreen() override { OpenLoadingSaveGameBox(); }
  void ShowLoadingScreen(const BLWString& comment, const char* time) override {
    ShowLoadingSaveGameBox(comment, time);
  }
  void CloseLoadingScreen() override { CloseLoadingSaveGameBox(); }
};

// The vehicles answer the carrying actions' calls, the hose its own; the
// free play hears what was carried off, lifted or moved.
class GameCarryServices final : public VehicleCarryServices {
 public:
  // --- Game: free play ---
  void OnObjectTakenAway(EGenericObject* object) override {
    GameFreeplayServices::Get()->OnObjectTakenAway(object);
  }
  void OnObjectLifted(EGenericObject* object) override {
    GameFreeplayServices::Get()->OnObjectLifted(object);
  }
  void OnObjectMoved(EGenericObject* object) override {
    GameFreeplayServices::Get()->OnObjectMoved(object);
  }
  // --- environment: hose ---
  int GetHoseSegmentOfPoint(EGenericObject* owner, const OstVector_cl& point) override {
    return EFireHose::GetHoseSegmentOfPoint(owner, point);
  }
  bool GetHoseCornerPoints(EGenericObject* owner, int bend, OstVector_cl& first,
                           OstVector_cl& second) override {
    return EFireHose::GetHoseCornerPoints(owner, bend, first, second);
  }
};

// The vehicles' questions to the game: the squad vehicle catalogue's speed
// and entries; their notices to the free play.
class GameVehicleServices final : public EVehicleGameServices {
 public:
  // --- Game: the squad vehicle catalogue ---
  float GetSquadVehicleSpeed(const char* prototypeName) const override {
    const ESquadVehicleCatalogue* catalogue = ESquadVehicleCatalogue::GetInstance();
    return catalogue != nullptr ? catalogue->GetSpeed(prototypeName) : kUnlistedSpeed;
  }
  bool FindSquadVehicleEntry(const char* name, SquadVehicleEntry& entry) const override {
    const ESquadVehicleCatalogue* catalogue = ESquadVehicleCatalogue::GetInstance();
    if (catalogue == nullptr || name == nullptr) return false;
    BLString narrow(name);
    const ESquadVehicle* vehicle = catalogue->FindByName(BLWString(narrow.ToWide()));
    if (vehicle == nullptr) return false;
    entry.prototypeFile = vehicle->prototype;
    entry.space = vehicle->seats;
    entry.loadSpace = vehicle->transportPlaces;
    return true;
  }
  // --- Game: free play ---
  void OnVehicleEnergy(EGenericObject* vehicle, EActor* source, int type) override {
    GameFreeplayServices::Get()->OnVehicleHit(vehicle, source, type);
  }
  void OnGangsterLeaveGetwayCar(EGenericObject* gangster, EGenericObject* car) override {
    GameFreeplayServices::Get()->OnGangsterLeaveGetawayCar(gangster, car);
  }
};

// What the squad vehicle catalogue's availability asks: the Game and its
// mission, free play's base list, the campaign's index of that mission and
// its progress's scores.
class GameSquadContext final : public ESquadGameContext {
 public:
  // --- Game ---
  bool HasGame() const override { return GetGameController() != nullptr; }
  bool IsFreePlay() const override {
    const Game* game = GetGameController();
    return game != nullptr && game->IsFreePlay();
  }
  bool IsFreeplayBaseVehicle(const char* prototype) const override {
    const EFreeplay* freeplay = EFreeplay::GetInstance();
    return freeplay != nullptr && freeplay->GetBaseVehicleCount(prototype) >= 0;
  }
  bool HasMission() const override {
    const Game* game = GetGameController();
    return game != nullptr && game->GetMission() != nullptr;
  }
  // --- campaign ---
  int GetCampaignMissionIndex() const override {
    const Game* game = GetGameController();
    GameCampaignServices* campaign = GameCampaignServices::Get();
    if (game == nullptr || !campaign->IsMissionScript(game->GetMissionScriptName().GetText()))
      return -1;
    return campaign->GetCurrentMissionIndex();
  }
  // A mission counts as played once the campaign progress holds its score.
  bool WasMissionPlayed(int index) const override {
    const ECampaign* campaign = ECampaign::GetInstance();
    return campaign != nullptr && campaign->GetScore(index) >= 0;
  }
};

// The scene's sound questions: the audio's sounds and listener, the input
// manager's held controls and keys.
class GameSceneAudioServices final : public ESceneAudioServices {
 public:
  // --- audio ---
  void StopAllSounds() override {
    if (AHelper* helper = AHelper::Existing()) helper->ReleaseAll();
  }
  void ResetEnvironment() override {
    if (AEnvironment* environment = AEnvironment::Existing()) environment->SetupListenerDefaults();
  }
  void StopSoundtrack() override {
    if (ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance()) player->Stop();
  }
  // --- audio: the ambient sounds ---
  void CreateAmbientSoundManager() override { EAmbientSounds::CreateForScene(); }
  void DeleteAmbientSoundManager() override { EAmbientSounds::DeleteForScene(); }
  void ResetAmbientSounds() override {
    if (EAmbientSounds* sounds = EAmbientSounds::GetForScene()) sounds->Clear();
  }
  void StopAmbientSounds() override {
    if (EAmbientSounds* sounds = EAmbientSounds::GetForScene()) sounds->StopAll();
  }
  void FollowCamera(VCamera*) override {
    if (EAmbientSounds* sounds = EAmbientSounds::GetForScene()) sounds->Update();
  }
  // The sound's index, registered when missing; -1 when it cannot be.
  int FindAmbientSound(const char* name) override {
    EAmbientSounds* sounds = EAmbientSounds::GetForScene();
    if (sounds == nullptr) return -1;
    int bit = 0;
    if (!sounds->FindSound(name, &bit)) bit = sounds->AddSound(name);
    return bit == -1 ? -1 : IndexOfBit(bit);
  }
  int GetAmbientMaskBit(const char* name) override {
    const EAmbientSounds* sounds = EAmbientSounds::GetForScene();
    int bit = -1;
    if (sounds == nullptr || !sounds->FindSound(name, &bit)) return -1;
    return bit;
  }
  // --- input ---
  bool IsInputActive() override {
    const InputManager* input = InputManager::Peek();
    return input != nullptr && !input->NoControlActive();
  }
  bool IsKeyDown(Key key) override {
    const InputManager* input = InputManager::Peek();
    if (input == nullptr) return false;
    switch (key) {
      case kKeypadPlus:
        return input->IsKeyDown(kScanKeypadPlus);
      case kKeypadMinus:
        return input->IsKeyDown(kScanKeypadMinus);
      case kShift:
        return input->IsKeyDown(kScanLeftShift) || input->IsKeyDown(kScanRightShift);
    }
    return false;
  }

 private:
  static int IndexOfBit(int bit) {
    int index = 0;
    for (auto b = static_cast<uint32_t>(bit); b > 1; b >>= 1) ++index;
    return index;
  }
  static constexpr int kScanKeypadPlus = 78;
  static constexpr int kScanKeypadMinus = 74;
  static constexpr int kScanLeftShift = 42;
  static constexpr int kScanRightShift = 54;
};

}  // namespace

EScreenQuadTable& GameScreenQuads() {
  static EScreenQuadTable quads;
  return quads;
}

void ConnectComposedSeams() {
  static GameStreamServices stream;
  ESceneStreamServices::Set(&stream);
  static GameMapFileServices mapFiles;
  EMapFileServices::Set(&mapFiles);
  static GameSceneNeighbours neighbours;
  ESceneNeighbours::Set(&neighbours);
  static GameSaveGameServices saveGames;
  ESaveGameServices::Set(&saveGames);
  static GamePersonServices persons;
  EPersonServices::Set(&persons);
  static GameCarryServices carrying;
  ECarryActionServices::Set(&carrying);
  static GameVehicleServices vehicles;
  EVehicleGameServices::Set(&vehicles);
  static GameSquadContext squad;
  ESquadGameContext::Set(&squad);
  static GameSceneAudioServices sceneAudio;
  ESceneAudioServices::Set(&sceneAudio);
}
