/*
 * Holds at most one EFireChildInfo and converts it to and from the binary stream and a FireChild
 * XML element. Both readers replace the held record with a new one, and both writers depend on one
 * being there. The XML reader accepts an older layout with the effects as attributes as well as
 * the present one with child elements; the writer produces only the latter. Ids come from a
 * counter shared through EFireChildInfo, which the XML reader keeps ahead of the ids it meets.
 */
#include "world/prototypes/EPrototypeFireChildSlot.h"

#include "baselib/xml/XmlDocument.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>

namespace {

BLString NarrowSlotText(const char16_t* text) {
  return text ? XmlString(text).ToNarrow() : BLString();
}

float SlotFloat(const XmlElement& e, const char* name, float absent) {
  const char16_t* text = e.Attribute(name);
  return text ? static_cast<float>(XmlAttribute(u"v", text).DoubleValue()) : absent;
}

int SlotInt(const XmlElement& e, const char* name, int absent) {
  int value = absent;
  return e.Attribute(name, &value) ? value : absent;
}

// Each component falls back by itself, so an element that has only the x attribute still takes y
// and z from absent.
OstVector_cl SlotVector(const XmlElement& e, const char* x, const char* y, const char* z,
                        const OstVector_cl& absent) {
  return OstVector_cl(SlotFloat(e, x, absent.x), SlotFloat(e, y, absent.y),
                      SlotFloat(e, z, absent.z));
}

// The format must consume exactly one floating-point value.
void SetFloat(XmlElement& e, const char* name, const char* format, float value) {
  e.SetAttribute(name, BLString(format, static_cast<double>(value)));
}

// The element name is the only thing that tells small from large effects, and ReadXml sorts them
// by it again. The order within the list is kept.
void WriteSlotEffects(XmlElement& fireChild, const char* name,
                      const std::vector<EFireEffectEntry>& effects) {
  for (const EFireEffectEntry& effect : effects) {
    XmlElement* e = new XmlElement(name);
    e->SetAttribute("Effect", effect.effect.GetText());
    SetFloat(*e, "PosX", "%.4f", effect.position.x);
    SetFloat(*e, "PosY", "%.4f", effect.position.y);
    SetFloat(*e, "PosZ", "%.4f", effect.position.z);
    SetFloat(*e, "RotX", "%.4f", effect.rotation.x);
    SetFloat(*e, "RotY", "%.4f", effect.rotation.y);
    SetFloat(*e, "RotZ", "%.4f", effect.rotation.z);
    fireChild.AppendChild(e);
  }
}

}  // namespace

// The earlier record is gone before reading starts, so a failed read leaves a new, possibly
// incomplete record in the slot and not the old one.
bool EPrototypeFireChildSlot::Read(ESerializer& serializer) {
  m_info = std::make_unique<EFireChildInfo>();
  return m_info->Read(serializer);
}

// An empty slot writes nothing to the stream and reports false.
bool EPrototypeFireChildSlot::Write(ESerializer& serializer) {
  return m_info ? m_info->Write(serializer) : false;
}

void EPrototypeFireChildSlot::ReadXml(const XmlElement& e) {
  const OstVector_cl zero(0.0f, 0.0f, 0.0f);
  const OstVector_cl position = SlotVector(e, "PosX", "PosY", "PosZ", zero);
  // A missing inner radius becomes 10 and a missing outer radius 100.
  m_info = std::make_unique<EFireChildInfo>(
      NarrowSlotText(e.Attribute("Name")).GetText(), position, SlotFloat(e, "InnerRadius", 10.0f),
      SlotFloat(e, "OuterRadius", 100.0f), NarrowSlotText(e.Attribute("Material")).GetText());
  EFireChildInfo& info = *m_info;

  const XmlElement* patch = e.FirstChildElement("Smutpatch");
  if (patch != nullptr) {
    info.SetSmutData(nullptr, SlotInt(*patch, "width", 0), SlotInt(*patch, "height", 0));
    // Missing centre coordinates are taken from the position of the fire child, whereas missing
    // target coordinates become 0.
    info.smutCentre = SlotVector(*patch, "centerX", "centerY", "centerZ", position);
    // The ray radius falls back to the inner radius and is never below 10 here: an inner radius of
    // 25 without rayradius gives 25, and a rayradius of 4 gives 10.
    info.rayRadius = std::max(SlotFloat(*patch, "rayradius", info.innerRadius), 10.0f);
    info.smutTexture = NarrowSlotText(patch->Attribute("smuttex"));
    info.smutTarget = SlotVector(*patch, "targetX", "targetY", "targetZ", zero);
  } else {
    info.SetSmutData(nullptr, 0, 0);
    info.rayRadius = 10.0f;
  }

  // This attribute alone selects the older layout. Effect child elements are then not looked at,
  // and a LargeFire attribute counts only beside a SmallFire one.
  if (e.Attribute("SmallFire") != nullptr) {
    // The older form: one small and at most one large effect as attributes.
    info.AddSmallFire(NarrowSlotText(e.Attribute("SmallFire")).GetText(),
                      SlotVector(e, "SPosX", "SPosY", "SPosZ", zero),
                      SlotVector(e, "SRotX", "SRotY", "SRotZ", zero));
    if (e.Attribute("LargeFire") != nullptr) {
      info.AddLargeFire(NarrowSlotText(e.Attribute("LargeFire")).GetText(),
                        SlotVector(e, "LPosX", "LPosY", "LPosZ", zero),
                        SlotVector(e, "LRotX", "LRotY", "LRotZ", zero));
    }
  } else {
    for (const XmlElement* c = e.FirstChildElement(); c; c = c->NextSiblingElement()) {
      const BLString kind = XmlString(c->Value()).ToNarrow();
      const bool small = kind == "SmallFire";
      // The Smutpatch element is a sibling of the effects, so the walk meets it too and has to
      // pass over it.
      if (!small && !(kind == "LargeFire")) continue;
      const BLString effect = NarrowSlotText(c->Attribute("Effect"));
      const OstVector_cl p = SlotVector(*c, "PosX", "PosY", "PosZ", zero);
      const OstVector_cl r = SlotVector(*c, "RotX", "RotY", "RotZ", zero);
      if (small) {
        info.AddSmallFire(effect.GetText(), p, r);
      } else {
        info.AddLargeFire(effect.GetText(), p, r);
      }
    }
  }

  info.inHouse = SlotInt(e, "Inhouse", 0) != 0;
  info.unlink = SlotInt(e, "Unlink", 0) != 0;
  // A missing ID and a stored -1 are treated alike: both ask for a fresh number.
  const int id = SlotInt(e, "ID", -1);
  info.id = id == -1 ? EFireChildInfo::NextId()++ : id;
  // Keeps fresh numbers clear of stored ones. With the counter at 5, a stored 9 moves it to 10; a
  // missing ID takes 5 and has already moved the counter to 6, so nothing more happens.
  if (EFireChildInfo::NextId() <= info.id) EFireChildInfo::NextId() = info.id + 1;
}

// An empty slot adds no element at all. Numbers are rounded to the decimals of each format, so a
// position of 1.239 comes back as 1.24.
void EPrototypeFireChildSlot::WriteXml(XmlElement& parent) const {
  if (!m_info) return;
  const EFireChildInfo& info = *m_info;
  XmlElement* e = new XmlElement("FireChild");
  e->SetAttribute("Name", info.name.GetText());
  SetFloat(*e, "PosX", "%.2f", info.position.x);
  SetFloat(*e, "PosY", "%.2f", info.position.y);
  SetFloat(*e, "PosZ", "%.2f", info.position.z);
  SetFloat(*e, "InnerRadius", "%.1f", info.innerRadius);
  SetFloat(*e, "OuterRadius", "%.1f", info.outerRadius);
  e->SetAttribute("Material", info.material.GetText());
  // Whether cells exist decides if the patch is written, not its width or height. Without the
  // element, ReadXml sets the ray radius to 10 whatever it was before.
  if (info.smutCells != nullptr) {
    XmlElement* patch = new XmlElement("Smutpatch");
    patch->SetAttribute("width", info.smutWidth);
    patch->SetAttribute("height", info.smutHeight);
    SetFloat(*patch, "centerX", "%.2f", info.smutCentre.x);
    SetFloat(*patch, "centerY", "%.2f", info.smutCentre.y);
    SetFloat(*patch, "centerZ", "%.2f", info.smutCentre.z);
    SetFloat(*patch, "rayradius", "%.2f", info.rayRadius);
    patch->SetAttribute("smuttex", info.smutTexture.GetText());
    SetFloat(*patch, "targetX", "%.2f", info.smutTarget.x);
    SetFloat(*patch, "targetY", "%.2f", info.smutTarget.y);
    SetFloat(*patch, "targetZ", "%.2f", info.smutTarget.z);
    e->AppendChild(patch);
  }
  // Effects always go out as child elements, so a record read from the older layout changes to the
  // newer one when it is saved.
  WriteSlotEffects(*e, "SmallFire", info.smallFires);
  WriteSlotEffects(*e, "LargeFire", info.largeFires);
  e->SetAttribute("ID", info.id);
  e->SetAttribute("Inhouse", info.inHouse ? 1 : 0);
  e->SetAttribute("Unlink", info.unlink ? 1 : 0);
  parent.AppendChild(e);
}
