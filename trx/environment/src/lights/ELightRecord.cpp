// The save records of lights and of their descriptions, and the byte form
// they are written in.
#include "environment/lights/ELightRecord.h"

#include "environment/lights/ELightSource.h"
#include "world/prototypes/EFireChildInfo.h"

#include <algorithm>
#include <cstring>
#include <string>

// --- The byte form ---

void ELightRecordWriter::Put(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

void ELightRecordWriter::Bool(bool value) {
  const uint8_t byte = value ? 1 : 0;
  Put(&byte, 1);
}
void ELightRecordWriter::Int(int32_t value) {
  Put(&value, 4);
}
void ELightRecordWriter::UInt(uint32_t value) {
  Put(&value, 4);
}
void ELightRecordWriter::Float(float value) {
  Put(&value, 4);
}
void ELightRecordWriter::Vector(const OstVector_cl& value) {
  Float(value.x), Float(value.y), Float(value.z);
}
void ELightRecordWriter::Matrix(const OstMatrix3x3_cl& value) {
  for (float element : value.m) Float(element);
}
void ELightRecordWriter::String(const BLString& text) {
  const int32_t length = text.Length();
  Int(length);
  Put(text.GetText(), static_cast<size_t>(length));
}
void ELightRecordWriter::Points(const std::vector<OstVector_cl>& points) {
  UInt(static_cast<uint32_t>(points.size()));
  for (const OstVector_cl& p : points) Vector(p);
}

bool ELightRecordReader::Get(void* data, size_t size) {
  if (m_failed || size > m_left) {
    m_failed = true;
    return false;
  }
  std::memcpy(data, m_data, size);
  m_data += size;
  m_left -= size;
  return true;
}

bool ELightRecordReader::Bool(bool& value) {
  uint8_t byte = 0;
  if (!Get(&byte, 1)) return false;
  value = byte != 0;
  return true;
}
bool ELightRecordReader::Int(int32_t& value) {
  return Get(&value, 4);
}
bool ELightRecordReader::UInt(uint32_t& value) {
  return Get(&value, 4);
}
bool ELightRecordReader::Float(float& value) {
  return Get(&value, 4);
}
bool ELightRecordReader::Vector(OstVector_cl& value) {
  float xyz[3];
  if (!Get(xyz, sizeof(xyz))) return false;
  value = OstVector_cl(xyz[0], xyz[1], xyz[2]);
  return true;
}
bool ELightRecordReader::Matrix(OstMatrix3x3_cl& value) {
  float m[9];
  if (!Get(m, sizeof(m))) return false;
  std::memcpy(value.m, m, sizeof(m));
  return true;
}
bool ELightRecordReader::String(BLString& text) {
  int32_t length = 0;
  if (!Int(length)) return false;
  if (length < 0 || length > kMaxLightRecordString || static_cast<size_t>(length) > m_left) {
    m_failed = true;
    return false;
  }
  std::string chars(static_cast<size_t>(length), '\0');
  if (!Get(chars.data(), chars.size())) return false;
  text = chars.c_str();
  return true;
}
bool ELightRecordReader::Points(std::vector<OstVector_cl>& points) {
  uint32_t count = 0;
  if (!UInt(count)) return false;
  // The count is checked before anything is allocated for it.
  if (count > kMaxLitPolygonPoints || static_cast<size_t>(count) * 12u > m_left) {
    m_failed = true;
    return false;
  }
  std::vector<OstVector_cl> read(count);
  for (OstVector_cl& p : read) {
    if (!Vector(p)) return false;
  }
  points.swap(read);
  return true;
}

// --- The description record ---

namespace {

// One field list for both directions: Desc is const for writing.
template <class Stream, class Desc>
bool TransferLightDesc(Stream& s, Desc& d) {
  s.Int(d.id);
  s.Bool(d.radiate), s.Bool(d.corona), s.Bool(d.billboard);
  s.Float(d.flashFrequency), s.Float(d.flashOffset), s.Float(d.coronaSize);
  s.UInt(d.colour);
  s.Vector(d.offset);
  for (auto& point : d.points) s.Vector(point);
  s.String(d.lightmap), s.String(d.coronaTexture);
  s.Bool(d.capIntensity);
  s.Float(d.intensityLimit);
  s.Int(d.lightType), s.Int(d.lightVis);
  s.Bool(d.litPolygon);
  s.Points(d.polygonPoints);
  s.UInt(d.polygonColour);
  s.Bool(d.textured);
  s.Bool(d.brightLight);
  return !s.Failed();
}

}  // namespace

void WriteLightDescRecord(ELightRecordWriter& out, const ELightInfo& desc) {
  TransferLightDesc(out, desc);
}

bool ReadLightDescRecord(ELightRecordReader& in, ELightInfo& desc) {
  return TransferLightDesc(in, desc);
}

// --- The light's record ---

template <class Stream, class Light>
void ELightSource::TransferState(Stream& s, Light& l) {
  s.Int(l.m_maxIntensity), s.Int(l.m_intensity);
  s.Float(l.m_coronaFade);
  s.Bool(l.m_radiate), s.Bool(l.m_corona), s.Bool(l.m_billboard);
  s.Bool(l.m_switches.brakeOn), s.Bool(l.m_switches.blueOn), s.Bool(l.m_switches.specialOn);
  s.Bool(l.m_switches.headOn);
  s.Int(l.m_switches.trafficColour);
  s.Vector(l.m_position), s.Vector(l.m_euler), s.Vector(l.m_coronaPosition);
  s.Vector(l.m_appliedOffset);
  s.String(l.m_lightmapName), s.String(l.m_coronaName);
  s.Matrix(l.m_rotation), s.Matrix(l.m_billboardRotation);
  s.Vector(l.m_lightmapBox.min), s.Vector(l.m_lightmapBox.max);
  s.Int(l.m_lastLampLevel);
  s.Int(l.m_morning.hours), s.Int(l.m_morning.minutes), s.Int(l.m_morning.seconds);
  s.Int(l.m_evening.hours), s.Int(l.m_evening.minutes), s.Int(l.m_evening.seconds);
  s.Float(l.m_countdown);
  s.Bool(l.m_on), s.Bool(l.m_randomStartPending);
  s.Vector(l.m_polygonBox.min), s.Vector(l.m_polygonBox.max);
  s.Float(l.m_flashPhase);
  s.Vector(l.m_coronaBox.min), s.Vector(l.m_coronaBox.max);
  s.Vector(l.m_lightmapOffset);
  s.Int(l.m_coronaTestCounter);
}

void ELightSource::SerializeTo(ELightRecordWriter& out) const {
  out.Bool(m_enabled);
  out.Bool(m_desc != nullptr);
  if (m_desc != nullptr) WriteLightDescRecord(out, *m_desc);
  TransferState(out, *this);
}

void ELightSource::DropDescription() {
  m_desc = nullptr;
  m_ownedDesc.reset();
}

ELightInfo& ELightSource::OwnDescription() {
  // A copy of the description the light had (or a default one), so that
  // what the record leaves out, as the burn status, stays.
  auto owned = std::make_unique<ELightInfo>(m_desc != nullptr ? *m_desc : ELightInfo());
  m_ownedDesc = std::move(owned);
  m_desc = m_ownedDesc.get();
  return *m_ownedDesc;
}

bool ELightSource::SerializeFrom(ELightRecordReader& in) {
  // The whole record is read once into a scratch light first, so that a
  // damaged one changes nothing here.
  {
    ELightRecordReader probe = in;
    ELightSource scratch{NoTextures{}};
    bool enabled = false;
    bool hasDesc = false;
    probe.Bool(enabled);
    probe.Bool(hasDesc);
    ELightInfo desc;
    if (hasDesc) ReadLightDescRecord(probe, desc);
    TransferState(probe, scratch);
    if (probe.Failed()) return false;
  }
  bool hasDesc = false;
  in.Bool(m_enabled);
  in.Bool(hasDesc);
  if (hasDesc) {
    ReadLightDescRecord(in, OwnDescription());
  } else {
    DropDescription();
  }
  TransferState(in, *this);
  // Values a record may carry out of their range.
  m_maxIntensity = std::clamp(m_maxIntensity, 0, 255);
  m_intensity = std::clamp(m_intensity, 0, 255);
  m_coronaFade = m_coronaFade >= 0.0f ? std::min(m_coronaFade, 1.0f) : 0.0f;
  m_coronaTestCounter = std::clamp(m_coronaTestCounter, 0, kCoronaTestInterval);
  if (m_desc == nullptr) {
    // Inert: the meshes of the description it had go too.
    CreateMeshes();
    return true;
  }
  // The textures of the description's names (their folders as made).
  m_lightmapName = m_desc->lightmap;
  m_coronaName = m_desc->coronaTexture;
  LoadTextures();
  m_polygonEditCount = 0;
  const OstMatrix3x3_cl rotation = m_rotation;
  const bool on = m_on;
  // The corona's place follows from the rotation before the meshes are
  // built, so that their boxes agree with the placement read.
  if (m_corona) m_coronaPosition = rotation * m_appliedOffset;
  CreateMeshes();
  SetPosition(m_position);
  SetRotation(rotation);
  SetOn(on);
  m_rebuildLightmap = m_rebuildCorona = m_rebuildPolygon = true;
  return true;
}
