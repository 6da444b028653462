/*
 * Reads terrain classes from an XML file and answers what factor a named class gives each kind of
 * mover. Load empties the table, makes one spec per "terrain" element, fills its factor array
 * through the element-to-mover list, and enters it under its name. Find hands out pointers to
 * those specs, and GetValue or GetValues then read the array. The table owns the specs it has
 * entered, so a pointer from Find is valid only until the next Load or Clear.
 */
#include "environment/terrain/ETerrainClassTable.h"

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlString.h"

#include <cmath>

namespace {

// The factor elements, each read into the mover class it names.
struct TerrainFactorElement {
  const char* element;
  int mover;
};
constexpr TerrainFactorElement kTerrainFactorElements[] = {
    {"car", TC_CAR},
    {"truck", TC_TRUCK},
    {"offroad", TC_OFFROAD},
    {"track", TC_TRACK},
    {"boat", TC_BOAT},
    {"ship", TC_SHIP},
    {"diver", TC_DIVER},
    {"airplane", TC_AIRPLANE},
    {"civilian", TC_CIVILIAN},
    {"squad", TC_SQUAD},
    {"helilanding", TC_HELILANDING},
    {"animal", TC_ANIMAL},
    {"virtualfloor", TC_VIRTUALFLOOR},
    {"traffic", TC_TRAFFIC},
};

// The attribute "value" as a number; 0 when absent, malformed or not
// finite (a route cost of infinity or NaN would poison every comparison).
float ReadTerrainFactor(const XmlElement& element) {
  const char16_t* text = element.Attribute("value");
  if (text == nullptr) return 0.0f;
  const float value = static_cast<float>(XmlAttribute(u"value", text).DoubleValue());
  return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

// Copies nine of the factors into the grid's form; the car's factor becomes the plain value, and
// classes such as track or animal are reachable only through GetValue.
EGridTerrain ETerrainClassSpec::GetValues() const {
  EGridTerrain values;
  values.value = factors[TC_CAR];
  values.truck = factors[TC_TRUCK];
  values.offroad = factors[TC_OFFROAD];
  values.civilian = factors[TC_CIVILIAN];
  values.squad = factors[TC_SQUAD];
  values.boat = factors[TC_BOAT];
  values.ship = factors[TC_SHIP];
  values.diver = factors[TC_DIVER];
  values.virtualFloor = factors[TC_VIRTUALFLOOR];
  return values;
}

float ETerrainClassSpec::GetValue(int mover) const {
  // The index is checked before the array is touched, so an unknown mover reads as 0.
  if (mover <= TC_NONE || mover >= TC_NUM_CLASSES || mover == TC_UNUSED) return 0.0f;
  return factors[mover];
}

bool ETerrainClassTable::Load(const char* file) {
  // Emptied before the file is tried, so a failed load leaves an empty table and not the old
  // classes.
  Clear();
  XmlDocument document;
  if (file == nullptr || !document.LoadFile(file)) return false;
  const XmlElement* root = document.FirstChildElement();
  // A document without a root element still counts as loaded, with no classes.
  if (root == nullptr) return true;
  for (const XmlElement* element = root->FirstChildElement("terrain"); element != nullptr;
       element = element->NextSiblingElement("terrain")) {
    auto* spec = new ETerrainClassSpec();
    if (const char16_t* name = element->Attribute("name")) spec->name = XmlString(name).ToNarrow();
    for (const TerrainFactorElement& factor : kTerrainFactorElements) {
      // Only the first child of each name is read; a missing one leaves the factor as the spec was
      // constructed.
      if (const XmlElement* child = element->FirstChildElement(factor.element)) {
        spec->factors[factor.mover] = ReadTerrainFactor(*child);
      }
    }
    if (s_debug.m_boolValue) BLGetConsole()->PrintLog("Terrain loaded: %s", spec->name);
    // The first class of a name stays; a later one of the same name (in any
    // case) is not entered.
    const auto* node = m_classes.Insert(spec->name, spec);
    // The table has taken the spec only if the returned node holds this very pointer; otherwise it
    // must be freed here.
    if (node == nullptr || node->GetValue() != spec) delete spec;
  }
  return true;
}

void ETerrainClassTable::Clear() {
  for (auto* node = m_classes.GetFirst(); node != nullptr; node = m_classes.GetNext(node)) {
    // The specs go first, because clearing the map afterwards drops the last pointers to them.
    delete node->GetValue();
  }
  m_classes.Clear();
}

const ETerrainClassSpec* ETerrainClassTable::Find(const char* name) const {
  if (name == nullptr || name[0] == '\0') return nullptr;
  const auto* node = m_classes.Find(BLString(name));
  return node != nullptr ? node->GetValue() : nullptr;
}
