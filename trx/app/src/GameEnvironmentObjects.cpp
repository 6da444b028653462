// The environment in the program: its answers to the seams that only it
// answers, and the creators of its actors in the scene's factory. (Its
// parts of the seams that other subsystems answer too are forwarded by
// GameComposedSeams.cpp.) Each class forwards to the environment's areas:
//   ESceneEnvironmentServices  the sun, the shadow map, the weather and the
//                              shader texture (sky, weather); the floor
//                              texture (terrain)
//   EObjectFireServices        the fire objects (fire); the lamp level
//                              (sky); the burn mark (decals)
//   EObjectLightServices       the lights (lights)
//   EObjectMarkServices        footprints and skid marks (decals)
//   EHoseReachServices         the hose's reach point (hose)
#include "GameSubsystems.h"
#include "actions/classes/EActionFindPath.h"
#include "environment/terrain/EFloorTexture.h"
#include "environment/decals/Decals.h"
#include "environment/fire/FireObjectAnswers.h"
#include "environment/hose/EFireHose.h"
#include "environment/sky/ESceneSky.h"
#include "environment/surfaces/SurfaceCreators.h"
#include "environment/weather/EWeather.h"
#include "environment/lights/ELightSourceServices.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectLightServices.h"
#include "objects/core/EObjectMarkServices.h"
#include "world/scene/ESceneUpdateServices.h"

namespace {

// Holds no state of its own: each call goes straight to a static function of the sky, the weather
// or the terrain. The create and delete calls come in pairs for the sun, the weather, the shader
// texture and the floor texture. No order is checked here, so a call out of turn reaches the area
// as it is.
class EnvironmentSceneServices final : public ESceneEnvironmentServices {
 public:
  // --- sky and weather ---
  void CreateSun() override { ESceneSky::CreateSun(); }
  void DeleteSun() override { ESceneSky::DeleteSun(); }
  void SetSunDayTime(int hours, int minutes, int seconds) override {
    ESceneSky::SetSunDayTime(hours, minutes, seconds);
  }
  void SetupShadowMap() override { ESceneSky::SetupShadowMap(); }
  void CreateWeather() override { EWeather::CreateSceneWeather(); }
  void DeleteWeather() override { EWeather::DeleteSceneWeather(); }
  void UpdateWeather(Weather which) override { EWeather::UpdateSceneWeather(which); }
  void SetWeatherVisible(bool visible) override { EWeather::SetSceneWeatherVisible(visible); }
  void CreateShaderTexture(const char* folder, const char* file) override {
    ESceneSky::CreateShaderTexture(folder, file);
  }
  void DeleteShaderTexture() override { ESceneSky::DeleteShaderTexture(); }
  // --- terrain ---
  void CreateFloorTexture() override { EFloorTexture::CreateSceneInstance(); }
  void DeleteFloorTexture() override { EFloorTexture::DestroySceneInstance(); }
  // The camera parameter has no name because the floor's Update takes none. The instance is looked
  // up at each call, so the call does nothing before CreateFloorTexture or after
  // DeleteFloorTexture, when the scene has no floor texture.
  void UpdateFloorTexture(VCamera*) override {
    if (EFloorTexture* floor = EFloorTexture::GetSceneInstance()) floor->Update();
  }
  // Gives null when the scene has no floor texture, so callers have to test the result. The sector
  // number is passed on as it is; no range is checked here.
  OstTextureObject_cl* GetFloorTile(int sector) override {
    EFloorTexture* floor = EFloorTexture::GetSceneInstance();
    return floor != nullptr ? floor->GetTileTexture(sector) : nullptr;
  }
};

// Joins three areas behind one seam. The fire calls go to m_fire with the fire object as a handle,
// the sun value is read from the sky, and the dirt spots go to the decals. Null handles are not
// filtered here, so what a call does with one is decided by FireObjectServices.
class EnvironmentFireServices final : public EObjectFireServices {
 public:
  // --- fire ---
  EFireObject* CreateFireObject(EGenericObject& owner, const EFireChildInfo& child) override {
    return m_fire.CreateFireObject(owner, child);
  }
  void ReleaseFireObject(EFireObject* fire) override { m_fire.ReleaseFireObject(fire); }
  float GetCombustible(const EFireObject* fire) const override {
    return m_fire.GetCombustible(fire);
  }
  void SetCombustible(EFireObject* fire, float value) override {
    m_fire.SetCombustible(fire, value);
  }
  bool IsBurning(const EFireObject* fire) const override { return m_fire.IsBurning(fire); }
  bool IsInsideFire(const EFireObject* fire) const override { return m_fire.IsInsideFire(fire); }
  int GetKey(const EFireObject* fire) const override { return m_fire.GetKey(fire); }
  bool ExplodesWhenBurnt(const EFireObject* fire) const override {
    return m_fire.ExplodesWhenBurnt(fire);
  }
  void ResetSoot(EFireObject* fire) override { m_fire.ResetSoot(fire); }
  void ApplyEnergy(EFireObject* fire, float amount, float factor, EActor* source) override {
    m_fire.ApplyEnergy(fire, amount, factor, source);
  }
  void Burn(EFireObject* fire) override { m_fire.Burn(fire); }
  void SetPosition(EFireObject* fire, const OstVector_cl& position,
                   const OstMatrix3x3_cl& rotation) override {
    m_fire.SetPosition(fire, position, rotation);
  }
  void SetRingsVisible(EFireObject* fire, bool visible) override {
    m_fire.SetRingsVisible(fire, visible);
  }
  void SetCanBurn(EFireObject* fire, bool canBurn) override { m_fire.SetCanBurn(fire, canBurn); }
  const char* GetName(const EFireObject* fire) const override { return m_fire.GetName(fire); }
  // The position comes back through out and the success through the result, both just as m_fire
  // gives them. A caller should look at the result before it uses out.
  bool GetExtinguishPoint(const EFireObject* fire, const EActor* unit, int targetPointKind,
                          OstVector_cl& out) const override {
    return m_fire.GetExtinguishPoint(fire, unit, targetPointKind, out);
  }
  int GetSceneId(const EFireObject* fire) const override { return m_fire.GetSceneId(fire); }
  EFireObject* FindBySceneId(int id) const override { return m_fire.FindBySceneId(id); }
  // The owner is a reference, so this call cannot be used to leave a fire object without an owner.
  void SetOwner(EFireObject* fire, EGenericObject& owner, bool takesHeat) override {
    m_fire.SetOwner(fire, owner, takesHeat);
  }
  OstVector_cl GetPosition(const EFireObject* fire) const override {
    return m_fire.GetPosition(fire);
  }
  EGenericObject* GetGameObject(const EFireObject* fire) const override {
    return m_fire.GetGameObject(fire);
  }
  int GetLiveParticleCount(const EFireObject* fire) const override {
    return m_fire.GetLiveParticleCount(fire);
  }
  // Goes from the general actor to the fire handle that the other calls of this class take.
  // GetGameObject goes the other way, from the handle to a game object.
  EFireObject* FromActor(EActor* actor) const override { return m_fire.FromActor(actor); }
  void SetMaterial(EFireObject* fire, const char* material) override {
    m_fire.SetMaterial(fire, material);
  }
  void SetInnerRadius(EFireObject* fire, float radius) override {
    m_fire.SetInnerRadius(fire, radius);
  }
  void SetOuterRadius(EFireObject* fire, float radius) override {
    m_fire.SetOuterRadius(fire, radius);
  }
  float GetInnerRadius(const EFireObject* fire) const override {
    return m_fire.GetInnerRadius(fire);
  }
  // One FireObjectServices answers every fire call of this class. It lives inside the static
  // object that ConnectEnvironment registers, so anything it keeps between calls is shared by all
  // users of the seam.
  FireObjectServices m_fire;
  // --- sky ---
  int GetSunValue() const override { return ESceneSky::GetSunValue(); }
  // --- decals ---
  void PlaceDirtSpot(EGenericObject& owner, const OstVector_cl& position, float radius, int value,
                     const char* texture) override {
    // The seam carries the value as an int while the decals take a float, hence the cast: 100
    // arrives as 100.0f. Whole numbers stay exact up to 16777216.
    decals::PlaceDirtSpot(owner, position, radius, static_cast<float>(value), texture);
  }
};

// Passes each light call to m_lights. A light is known outside by the Handle that CreateLight
// returns; the later calls name the light by it, up to RemoveLight. Packing and unpacking are the
// exception and go by the owner and a light id.
class EnvironmentLightServices final : public EObjectLightServices {
 public:
  // --- lights ---
  Handle CreateLight(const EGenericObject* owner, const ELightInfo& info,
                     const EObjectLightBlink& first, const EObjectLightBlink& second,
                     float randomFraction) override {
    // Both blink descriptions and the random fraction go on unchanged, so any rule for combining
    // them belongs to ELightSourceServices.
    return m_lights.CreateLight(owner, info, first, second, randomFraction);
  }
  void SetLightEnabled(Handle light, bool on) override { m_lights.SetLightEnabled(light, on); }
  void SetLightPreviewOverride(Handle light, int mode) override {
    m_lights.SetLightPreviewOverride(light, mode);
  }
  void SetLightTransform(Handle light, const OstVector_cl& position,
                         const OstMatrix3x3_cl& rotation) override {
    m_lights.SetLightTransform(light, position, rotation);
  }
  void MoveLight(Handle light, const OstVector_cl& movement,
                 const OstMatrix3x3_cl& rotation) override {
    m_lights.MoveLight(light, movement, rotation);
  }
  void SetLightSwitches(Handle light, const EObjectLightSwitches& switches) override {
    m_lights.SetLightSwitches(light, switches);
  }
  void SetLightmapOffset(Handle light, const OstVector_cl& offset) override {
    m_lights.SetLightmapOffset(light, offset);
  }
  void UpdateLight(Handle light) override { m_lights.UpdateLight(light); }
  void RemoveLight(Handle light) override { m_lights.RemoveLight(light); }
  // Counterpart of UnpackLight: the bytes written to out here are what UnpackLight reads for the
  // same owner and light id. A change to the byte layout therefore has to be made on both sides,
  // in ELightSourceServices.
  bool PackLight(const EGenericObject& owner, int lightId, std::vector<uint8_t>& out) override {
    return m_lights.PackLight(owner, lightId, out);
  }
  bool UnpackLight(const EGenericObject& owner, int lightId,
                   const std::vector<uint8_t>& bytes) override {
    return m_lights.UnpackLight(owner, lightId, bytes);
  }

 private:
  // The one light service behind all handles given out by this class. A handle has a meaning only
  // for this object, which is why the class is registered as a single static instance.
  ELightSourceServices m_lights;
};

// Stateless: a trail is described completely by the EObjectMarkTrail passed in, and the decals do
// the rest.
class EnvironmentMarkServices final : public EObjectMarkServices {
 public:
  // --- decals ---
  void AddTrail(const EObjectMarkTrail& trail) override { decals::AddTrail(trail); }
};

// Stateless as well: the object asked about is passed on to the hose code, which fills in the
// point and says through the result whether it has one.
class EnvironmentHoseReach final : public EHoseReachServices {
 public:
  // --- hose ---
  bool GetReachPoint(const EGenericObject* object, OstVector_cl& point) const override {
    return EFireHose::GetReachPoint(object, point);
  }
};

}  // namespace

// Puts the environment behind its five seams and registers its actor creators. The seams have to
// be set before anything asks them, and the creators registered before the scene's factory is
// asked for such actors, so this belongs to the program's start.
void ConnectEnvironment() {
  // The service objects are function statics because the seams are given their addresses: they
  // must outlive this call. They are built on the first call, and a second call would register the
  // same objects again instead of new ones.
  static EnvironmentSceneServices scene;
  ESceneEnvironmentServices::Set(&scene);
  static EnvironmentFireServices fire;
  EObjectFireServices::Set(&fire);
  static EnvironmentLightServices lights;
  EObjectLightServices::Set(&lights);
  static EnvironmentMarkServices marks;
  EObjectMarkServices::Set(&marks);
  static EnvironmentHoseReach hoseReach;
  EHoseReachServices::Set(&hoseReach);
  // The actors the scene's factory makes: fire objects, liquids and detail
  // polygons.
  FireObjectAnswers::RegisterFireObjectCreator();
  // The fire creator is registered by the fire area and the surface creators by the surfaces, so a
  // new kind of actor is added in its own area and not in this function.
  RegisterSurfaceActorCreators();
}
