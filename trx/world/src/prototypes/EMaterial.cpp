/*
 * Saves a material as one "material" element and reads it back, with both directions driven by one
 * table that pairs attribute names with float members.
 */
#include "world/prototypes/EMaterial.h"

#include "baselib/xml/XmlDocument.h"

namespace {

struct NumberField {
  const char* attribute;
  float EMaterial::*field;
};

constexpr NumberField kNumbers[] = {
    {"combustion", &EMaterial::combustion}, {"maxtemp", &EMaterial::maxTemp},
    {"burntime", &EMaterial::burnTime},     {"chargetime", &EMaterial::chargeTime},
    {"cooling", &EMaterial::cooling},       {"heatres", &EMaterial::heatRes},
};

}  // namespace

bool EMaterial::WriteXml(XmlElement& parent) const {
  XmlElement* element = new XmlElement("material");
  element->SetAttribute("name", name.GetText());
  for (const NumberField& n : kNumbers) {
    // Two decimals are kept: 0.126 is saved as 0.13 and comes back as that.
    element->SetAttribute(n.attribute, BLString("%.2f", static_cast<double>(this->*n.field)));
  }
  element->SetAttribute("explode", BLString("%i", explode ? 1 : 0));
  parent.AppendChild(element);
  return true;
}

bool EMaterial::ReadXml(const XmlElement& material) {
  const char16_t* text = material.Attribute("name");
  name = text ? XmlString(text).ToNarrow() : BLString();
  for (const NumberField& n : kNumbers) {
    const char16_t* value = material.Attribute(n.attribute);
    // A missing number leaves the member as it was, whereas a missing name or explode attribute
    // resets that member.
    if (value == nullptr) continue;
    this->*n.field = static_cast<float>(XmlAttribute(u"v", value).DoubleValue());
  }
  int value = 0;
  // Any non-zero integer counts as true.
  explode = material.Attribute("explode", &value) != nullptr && value != 0;
  return true;
}
