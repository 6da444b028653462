/*
 * Reads the squad vehicles a mod offers from XML into named groups in memory, then answers which
 * of them the current game may use, which are new and how fast they go. Reload and ReadBytes both
 * empty the groups, parse a document and pass it to ReadGroups, which builds the records through
 * the local Read functions. The availability queries combine those records with the game context
 * registered through Set, so answers change with the mission while the records stay the same.
 * Pointers handed out by the Find methods lead into the groups and become invalid with the next
 * load.
 */
#include "Game/squad/ESquadVehicleCatalogue.h"

#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlDocument.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EVehiclePrototype.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Points at the catalogue constructed last, without owning it.
ESquadVehicleCatalogue* g_catalogue = nullptr;
ESquadGameContext g_noGame;
ESquadGameContext* g_gameContext = nullptr;

// Used as a factor, whatever its name says: a listed speed of 90 becomes about 10.
constexpr float kCatalogueSpeedDivisor = 0.11111111f;

struct CatalogueDepartment {
  const char16_t* name;
  int department;
};
constexpr CatalogueDepartment kCatalogueDepartments[] = {
    {u"Fire Dept", 0}, {u"Police", 1}, {u"Ambulance", 2}, {u"THW", 3}};

int DepartmentOf(const std::u16string& name) {
  // The comparison is exact, including case: "Police" gives 1, "police" gives -1. A group with -1
  // is still kept.
  for (const CatalogueDepartment& entry : kCatalogueDepartments)
    if (name == entry.name) return entry.department;
  return -1;
}

BLWString WideAttribute(const XmlElement& element, const char* name) {
  // A missing attribute and an empty one both end as an empty string, so callers can't tell them
  // apart.
  const char16_t* value = element.Attribute(name);
  return value != nullptr ? BLWString(value) : BLWString();
}

BLString NarrowAttribute(const XmlElement& element, const char* name) {
  return WideAttribute(element, name).ToNarrow();
}

// The C runtime's atoi over the narrow text: leading digits, 0 for none.
int IntAttribute(const XmlElement& element, const char* name, int fallback) {
  const char16_t* value = element.Attribute(name);
  // The fallback stands in only for a missing attribute. One that is present without leading
  // digits gives 0, so speed="" means 0 and not the default of 80.
  if (value == nullptr) return fallback;
  return std::atoi(BLWString(value).ToNarrow().GetText());
}

// Mission indexes split at spaces and commas.
std::vector<int> MissionList(const XmlElement& element) {
  std::vector<int> list;
  const BLString text = NarrowAttribute(element, "requires");
  std::string token;
  // The terminator runs through the same branch as a separator, so the last number is stored too.
  // For "3, 5" the comma stores 3, the space finds an empty token and stores nothing, and the end
  // stores 5.
  for (const char* c = text.GetText();; ++c) {
    if (*c == ' ' || *c == ',' || *c == '\0') {
      if (!token.empty()) list.push_back(std::atoi(token.c_str()));
      token.clear();
      if (*c == '\0') break;
    } else {
      token += *c;
    }
  }
  return list;
}

void ReadInterfaceTexts(const XmlElement& owner, ESquadInterfaceTexts& texts) {
  const XmlElement* element = owner.FirstChildElement("interface");
  // Without the element the texts keep the state they came with.
  if (element == nullptr) return;
  texts.id = WideAttribute(*element, "id");
  texts.image = WideAttribute(*element, "image");
  texts.bigImage = WideAttribute(*element, "bigimage");
  texts.trivia = WideAttribute(*element, "trivia");
  texts.purpose = WideAttribute(*element, "purpose");
  texts.tooltip = WideAttribute(*element, "tooltip");
}

ESquadCrew ReadCrew(const XmlElement& element) {
  ESquadCrew crew;
  crew.name = WideAttribute(element, "name");
  crew.prototype = NarrowAttribute(element, "prototype");
  crew.alternative = NarrowAttribute(element, "alternative");
  crew.seats = IntAttribute(element, "space", 0);
  crew.requiredMissions = MissionList(element);
  crew.price = IntAttribute(element, "price", 0);
  // The normal price must be read first, because it is the fallback here.
  crew.freeplayPrice = IntAttribute(element, "freeplayPrice", crew.price);
  ReadInterfaceTexts(element, crew.texts);
  return crew;
}

ESquadVehicle ReadVehicle(const XmlElement& element, const char* file) {
  ESquadVehicle vehicle;
  vehicle.name = WideAttribute(element, "name");
  vehicle.prototype = NarrowAttribute(element, "prototype");
  // This only reports the vehicle by file and name; it is still filled in and added to its group.
  if (vehicle.prototype.Length() == 0) {
    BLGetConsole()->Print("?%s: vehicle \"%s\" has no prototype", file,
                          vehicle.name.ToNarrow().GetText());
  }
  vehicle.seats = IntAttribute(element, "space", 0);
  vehicle.requiredMissions = MissionList(element);
  vehicle.speed = IntAttribute(element, "speed", 80);
  vehicle.price = IntAttribute(element, "price", 0);
  vehicle.transportPlaces = IntAttribute(element, "loadspace", 0);
  vehicle.hidden = IntAttribute(element, "nodisplay", 0) > 0;
  ReadInterfaceTexts(element, vehicle.texts);
  for (const XmlElement* crew = element.FirstChildElement("crew"); crew != nullptr;
       crew = crew->NextSiblingElement("crew"))
    vehicle.crews.push_back(ReadCrew(*crew));
  for (const XmlElement* item = element.FirstChildElement("equipment"); item != nullptr;
       item = item->NextSiblingElement("equipment")) {
    ESquadEquipment equipment;
    equipment.name = WideAttribute(*item, "name");
    ReadInterfaceTexts(*item, equipment.texts);
    vehicle.equipment.push_back(std::move(equipment));
  }
  return vehicle;
}

// An entry of 0 stands for all missions: {3, 0} matches index 7, while {3} does not. An empty list
// matches nothing.
bool ListsMission(const std::vector<int>& list, int index) {
  for (int entry : list)
    if (entry == index || entry == 0) return true;
  return false;
}

// Availability outside free play: a campaign mission must be listed.
bool AvailableInMission(const ESquadGameContext& context, const std::vector<int>& list) {
  if (!context.HasMission()) return false;
  const int index = context.GetCampaignMissionIndex();
  // An index of -1 makes the item available whatever its list says; other indexes must be matched
  // by the list.
  return index == -1 || ListsMission(list, index);
}

}  // namespace

ESquadGameContext* ESquadGameContext::Get() {
  // The result is never null, so the queries below dereference it unchecked.
  return g_gameContext != nullptr ? g_gameContext : &g_noGame;
}

void ESquadGameContext::Set(ESquadGameContext* context) {
  // Only the pointer is kept. The context must stay alive until another one, or null for the
  // fallback, is set.
  g_gameContext = context;
}

ESquadVehicleCatalogue::ESquadVehicleCatalogue() {
  g_catalogue = this;
  // The result is ignored: after a failed load the catalogue exists but is empty.
  Reload();
}

ESquadVehicleCatalogue::ESquadVehicleCatalogue(EmptyTag) {
  // Registers the catalogue without touching the file, which leaves the filling to ReadBytes or a
  // later Reload.
  g_catalogue = this;
}

ESquadVehicleCatalogue::~ESquadVehicleCatalogue() {
  // The check keeps an older catalogue from unregistering a newer one that has taken its place.
  if (g_catalogue == this) g_catalogue = nullptr;
}

ESquadVehicleCatalogue* ESquadVehicleCatalogue::MakeDefault() {
  // Gives null when there is no memory for the object; otherwise the caller owns it.
  return new (std::nothrow) ESquadVehicleCatalogue();
}

ESquadVehicleCatalogue* ESquadVehicleCatalogue::GetInstance() {
  return g_catalogue;
}

bool ESquadVehicleCatalogue::Reload() {
  // Clearing comes before loading, so a failure leaves no vehicles of the former mod behind.
  m_groups.clear();
  XmlDocument document;
  if (!document.LoadFile(kFileName)) {
    // A mod without the file simply has no squad vehicles.
    if (document.Error() && document.ErrorId() != XmlDocument::kErrorOpeningFile) {
      BLGetConsole()->Print("?%s: %s", kFileName,
                            BLWString(document.ErrorDesc()).ToNarrow().GetText());
    }
    return false;
  }
  ReadGroups(document, kFileName);
  return true;
}

bool ESquadVehicleCatalogue::ReadBytes(const void* data, size_t size, const char* name) {
  m_groups.clear();
  XmlDocument document;
  // Null or empty data never reaches the parser. The name serves only the console messages.
  if (data == nullptr || size == 0 || !document.LoadBytes(data, size)) {
    if (document.Error())
      BLGetConsole()->Print("?%s: %s", name, BLWString(document.ErrorDesc()).ToNarrow().GetText());
    return false;
  }
  ReadGroups(document, name);
  return true;
}

void ESquadVehicleCatalogue::ReadGroups(const XmlDocument& document, const char* name) {
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) return;
  for (const XmlElement* group = root->FirstChildElement("group"); group != nullptr;
       group = group->NextSiblingElement("group")) {
    const char16_t* groupName = group->Attribute("name");
    if (groupName == nullptr) {
      BLGetConsole()->Print("?%s: a group without a name is left out", name);
      continue;
    }
    // A second group of the same name adds its vehicles to the first.
    ESquadGroup& entry = m_groups[std::u16string(groupName)];
    // The department follows from the name alone, so a repeated group sets the same value again.
    entry.department = DepartmentOf(groupName);
    for (const XmlElement* vehicle = group->FirstChildElement("vehicle"); vehicle != nullptr;
         vehicle = vehicle->NextSiblingElement("vehicle"))
      entry.vehicles.push_back(ReadVehicle(*vehicle, name));
  }
}

bool ESquadVehicleCatalogue::IsAvailable(const ESquadVehicle& vehicle) const {
  const ESquadGameContext& context = *ESquadGameContext::Get();
  if (vehicle.hidden || !context.HasGame()) return false;
  // Free play ignores the mission list and lets the context decide by prototype.
  if (context.IsFreePlay()) return context.IsFreeplayBaseVehicle(vehicle.prototype.GetText());
  return AvailableInMission(context, vehicle.requiredMissions);
}

bool ESquadVehicleCatalogue::IsCrewAvailable(const ESquadCrew& crew) const {
  const ESquadGameContext& context = *ESquadGameContext::Get();
  if (!context.HasGame()) return false;
  // Unlike vehicles, crews are not restricted in free play.
  if (context.IsFreePlay()) return true;
  return AvailableInMission(context, crew.requiredMissions);
}

bool ESquadVehicleCatalogue::IsNew(const ESquadVehicle& vehicle) const {
  const ESquadGameContext& context = *ESquadGameContext::Get();
  if (vehicle.hidden || !context.HasGame() || context.IsFreePlay() || !context.HasMission())
    return false;
  const int index = context.GetCampaignMissionIndex();
  if (index < 0 || vehicle.requiredMissions.empty() || context.WasMissionPlayed(index))
    return false;
  // Only the first listed mission introduces a vehicle: with "4,6" it is new in mission 4 until
  // that has been played, and never in mission 6.
  return vehicle.requiredMissions.front() == index;
}

float ESquadVehicleCatalogue::GetSpeed(const char* prototype) const {
  const ESquadVehicle* vehicle = FindVehicle(prototype);
  // The default speed of 80 gives about 8.89 here; a null or unknown prototype gives
  // kUnlistedSpeed.
  return vehicle != nullptr ? static_cast<float>(vehicle->speed) * kCatalogueSpeedDivisor
                            : kUnlistedSpeed;
}

// Searches group by group and returns the first match, so a prototype listed twice always yields
// the same entry until the next load.
const ESquadVehicle* ESquadVehicleCatalogue::FindVehicle(const char* prototype) const {
  if (prototype == nullptr) return nullptr;
  for (const auto& group : m_groups)
    for (const ESquadVehicle& vehicle : group.second.vehicles)
      if (vehicle.prototype == prototype) return &vehicle;
  return nullptr;
}

const ESquadVehicle* ESquadVehicleCatalogue::FindByName(const BLWString& name) const {
  // Building a u16string makes this a comparison of characters rather than of two pointers.
  for (const auto& group : m_groups)
    for (const ESquadVehicle& vehicle : group.second.vehicles)
      if (std::u16string(vehicle.name.GetText()) == name.GetText()) return &vehicle;
  return nullptr;
}

BLWString ESquadVehicleCatalogue::GetUnitName(int vehicleType, const char* personPrototype) const {
  EPrototypeLookup* prototypes = EPrototypeLookup::GetInstance();
  if (prototypes == nullptr || personPrototype == nullptr) return BLWString();
  for (const auto& group : m_groups) {
    for (const ESquadVehicle& vehicle : group.second.vehicles) {
      // The crews first: only a vehicle that lists the person is looked up.
      const auto crew = std::find_if(vehicle.crews.begin(), vehicle.crews.end(),
                                     [personPrototype](const ESquadCrew& listed) {
                                       // Only the main prototype counts; a person known just as a
                                       // crew's alternative is not found.
                                       return listed.prototype == personPrototype;
                                     });
      if (crew == vehicle.crews.end()) continue;
      const auto* prototype =
          dynamic_cast<const EVehiclePrototype*>(prototypes->FindPrototype(vehicle.prototype));
      // A prototype that is missing or of another class, or a different task type, moves the
      // search on to the next vehicle, since several may list the same person.
      if (prototype != nullptr && prototype->taskType == vehicleType) return crew->name;
    }
  }
  return BLWString();
}
