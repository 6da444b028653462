// The seams that several subsystems answer, each installed here once as one
// class that forwards every call to the subsystem answering it, so that a
// subsystem joining later adds its calls without displacing the others'.
// What a seam's class does not forward keeps the seam's default.
//   ESceneStreamServices  the route finder's section of the save stream
//   EMapFileServices      the route finder's obstacle passes after a map
//                         load (blocked objects removed, static boxes
//                         merged); the vehicles' enclosed persons
//   ESceneNeighbours      (the defaults for now)
//   EPersonServices       the environment's screen quads for the status
//                         bars
//   ECarryActionServices  the vehicles' rescue helicopter stretcher, the
//                         boat transporter's boat test and the crane's arm
//                         and hook
#include "GameSubsystems.h"
#include "environment/draw/EScreenQuadTable.h"
#include "objects/persons/EPersonServices.h"
#include "router/service/ERouteFinder.h"
#include "vehicles/roles/VehicleCarryServices.h"
#include "vehicles/roles/VehicleRegistration.h"
#include "world/scene/ESceneMapFile.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/scene/ESceneStream.h"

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
};

class GameMapFileServices final : public EMapFileServices {
 public:
  // --- route finder ---
  void RebuildRouteObstacles() override { TRX::Router()->RemoveBlockedObjects(); }
  void ResolveRouteCollisionObjects() override { TRX::Router()->OptimizeBoxes(); }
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
};

class GameSceneNeighbours final : public ESceneNeighbours {};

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
};

// The vehicles answer the carrying actions' calls.
class GameCarryServices final : public VehicleCarryServices {};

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
  static GamePersonServices persons;
  EPersonServices::Set(&persons);
  static GameCarryServices carrying;
  ECarryActionServices::Set(&carrying);
}
