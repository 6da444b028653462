// ESquadVehicleCatalogue: the squad vehicles the player may order, read from
// "mod:/Specs/vehicles.xml": the departments' groups, each vehicle with its
// crews, equipment, price, speed and interface texts, and the campaign
// missions it is available in. One program-wide catalogue, made with the
// game objects and deleted with them. Whether a vehicle may be ordered
// depends on the running game, which the program answers through
// ESquadGameContext. Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class XmlDocument;

// The texts of the interface element under a vehicle, crew or equipment.
struct ESquadInterfaceTexts {
  BLWString id;
  BLWString image;
  BLWString bigImage;
  BLWString trivia;
  BLWString purpose;
  BLWString tooltip;
};

struct ESquadCrew {
  BLWString name;
  BLString prototype;
  BLString alternative;
  int seats = 0;
  // Campaign mission indexes; 0 stands for every mission.
  std::vector<int> requiredMissions;
  int price = 0;
  int freeplayPrice = 0;
  ESquadInterfaceTexts texts;
};

struct ESquadEquipment {
  BLWString name;
  ESquadInterfaceTexts texts;
};

struct ESquadVehicle {
  BLWString name;
  BLString prototype;
  int seats = 0;
  std::vector<int> requiredMissions;
  int speed = 80;
  int price = 0;
  int transportPlaces = 0;
  bool hidden = false;
  ESquadInterfaceTexts texts;
  std::vector<ESquadCrew> crews;
  std::vector<ESquadEquipment> equipment;
};

// A group of vehicles; department 0 fire department, 1 police, 2
// ambulance, 3 technical relief, -1 for a name of none of them.
struct ESquadGroup {
  int department = -1;
  std::vector<ESquadVehicle> vehicles;
};

// What availability asks of the running game.
class ESquadGameContext {
 public:
  virtual ~ESquadGameContext() = default;
  virtual bool HasGame() const { return false; }
  virtual bool IsFreePlay() const { return false; }
  // Free play's base list ("freeplaybase.xml") names the prototype.
  virtual bool IsFreeplayBaseVehicle(const char* prototype) const {
    (void)prototype;
    return false;
  }
  virtual bool HasMission() const { return false; }
  // The running mission's campaign index; -1 outside the campaign.
  virtual int GetCampaignMissionIndex() const { return -1; }
  // The campaign mission of the index has a score already.
  virtual bool WasMissionPlayed(int index) const {
    (void)index;
    return false;
  }

  // Never null; Set(nullptr) installs the default (no game) again.
  static ESquadGameContext* Get();
  static void Set(ESquadGameContext* context);
};

class ESquadVehicleCatalogue {
 public:
  static constexpr const char* kFileName = "mod:/Specs/vehicles.xml";
  // GetSpeed of a prototype no vehicle lists.
  static constexpr float kUnlistedSpeed = 15.0f;

  // Reads kFileName; the catalogue becomes the program's (GetInstance).
  ESquadVehicleCatalogue();
  // An empty catalogue that reads nothing yet (tests, fuzzing).
  enum EmptyTag { kEmpty };
  explicit ESquadVehicleCatalogue(EmptyTag);
  virtual ~ESquadVehicleCatalogue();
  ESquadVehicleCatalogue(const ESquadVehicleCatalogue&) = delete;
  ESquadVehicleCatalogue& operator=(const ESquadVehicleCatalogue&) = delete;
  // The program's catalogue; null when memory runs out.
  static ESquadVehicleCatalogue* MakeDefault();
  // Null when there is none.
  static ESquadVehicleCatalogue* GetInstance();

  // Drops every group and reads kFileName again. A missing file leaves the
  // catalogue empty without a message; a file that does not parse gets a
  // "?" line. False in both cases.
  bool Reload();
  // As Reload, from the bytes of a file (name for the messages).
  bool ReadBytes(const void* data, size_t size, const char* name);

  bool IsVisible(const ESquadVehicle& vehicle) const { return !vehicle.hidden; }
  // In free play: listed in free play's base list. In a campaign mission:
  // its index or 0 in the requires list. Any other mission: true. False
  // when hidden, without a game or without a mission.
  bool IsAvailable(const ESquadVehicle& vehicle) const;
  // As IsAvailable, but always in free play and hidden or not.
  bool IsCrewAvailable(const ESquadCrew& crew) const;
  // True only in the campaign mission the requires list names first, while
  // that mission has no score (never hidden or in free play).
  bool IsNew(const ESquadVehicle& vehicle) const;
  // The first record of the prototype's speed / 9; kUnlistedSpeed without.
  float GetSpeed(const char* prototype) const;
  const ESquadVehicle* FindVehicle(const char* prototype) const;
  const ESquadVehicle* FindByName(const BLWString& name) const;
  // The name of the crew that a vehicle of the type (its prototype's task
  // type, through the program's prototype lookup) lists with the person
  // prototype file; empty when none does.
  BLWString GetUnitName(int vehicleType, const char* personPrototype) const;

  // Groups by name.
  const std::map<std::u16string, ESquadGroup>& GetGroups() const { return m_groups; }

 private:
  void ReadGroups(const XmlDocument& document, const char* name);

  std::map<std::u16string, ESquadGroup> m_groups;
};
