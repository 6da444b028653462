// EMaterial: a fire material, how a burnable thing heats, ignites, burns and
// cools. Its XML element is "material" in the mod's materials file (Specs/materials.xml).
#pragma once

#include "baselib/text/BLString.h"

class XmlElement;

class EMaterial {
 public:
  EMaterial() = default;

  // Appends one "material" element to parent: "name", the six numbers as
  // "%.2f", "explode" as 0 or 1. Always true.
  bool WriteXml(XmlElement& parent) const;
  // Reads one "material" element: the name from "name", each number only
  // when its attribute is there, explode true only for a non-zero integer.
  // Always true.
  bool ReadXml(const XmlElement& material);

  BLString name = "Unnamed";
  // Ignition threshold: above it a fire object starts burning.
  float combustion = 1000.0f;
  // Highest temperature while burning.
  float maxTemp = 400.0f;
  // Seconds of burning at maxTemp until the fuel is used up.
  float burnTime = 120.0f;
  // Seconds a burning fire object takes to heat up to maxTemp.
  float chargeTime = 60.0f;
  // Temperature lost per second while not burning.
  float cooling = 2.0f;
  // Heat received is reduced by this much per second.
  float heatRes = 0.0f;
  // Explodes once when it ignites.
  bool explode = false;
};
