// The fire object's two records, the map record and the save record, and
// its editing in the map editor: the moves with their undo steps, the undo
// step itself and the editor's drawing of a selected fire object.
//
// Both readers read the whole record into locals first and check every
// count, length and value before anything of the fire object changes, so a
// damaged record leaves the lists as they were.
#include "environment/fire/EFireObject.h"
#include "environment/fire/EFireObjectUndo.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "environment/fire/EFireEditorServices.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "world/geometry/EditorServices.h"
#include "world/prototypes/EMaterial.h"
#include "world/serializer/EParticleEffectSaveState.h"
#include "world/serializer/ESerializer.h"
#include "world/serializer/MapFileIO.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Read tells the map records apart by these versions: below 257 there is no smut value, 258 adds
// one small and one large flame, and 259 appends the angles of both. The newest form,
// kRecordVersion, holds two counted lists instead.
constexpr int32_t kFireOldestVersion = 256;
constexpr int32_t kFireSmutVersion = 257;
constexpr int32_t kFireSingleEffectsVersion = 258;
constexpr int32_t kFireAnglesVersion = 259;
// The smallest flame of a map list: an empty name (length and zero) and
// two vectors; of a save list, an empty name, two vectors and the flag.
constexpr int kFireMinMapEffectBytes = 4 + 1 + 12 + 12;
constexpr int kFireMinSavedEffectBytes = 4 + 12 + 12 + 1;
// Half the length of a marker line in world units, so a cross spans 60 along each axis.
constexpr float kFireCrossHalf = 30.0f;
constexpr int kFireGroundSegments = 20;

// A flame as a record holds it before the fire object takes it.
struct FireEffectRecord {
  BLString name;
  OstVector_cl offset;
  OstVector_cl angles;
  // Set from the save record when the flame was live. The map record stores no such flag, so there
  // it stays false.
  bool hasInstance = false;
  // The packed particle state of the save record. It may be empty even for a live flame; nothing
  // is unpacked into the new effect then.
  std::vector<uint8_t> state;
};

// A short read counts as a failure: 3 of 4 wanted bytes at the end of a file give false, so the
// callers need no check of their own for the end.
bool FireGet(BLFile* file, void* data, int size) {
  return file->Read(data, size) == size;
}

bool FirePut(BLFile* file, const void* data, int size) {
  return file->Write(data, size) == size;
}

// The count is in floats, not bytes: 3 asks for 12 bytes at once, and a vector that is cut off
// fails as a whole.
bool FireGetFloats(BLFile* file, float* values, int count) {
  return FireGet(file, values, 4 * count);
}

// Neither std::max nor std::clamp removes a NaN, as its comparisons are false and it comes back
// unchanged. The readers therefore refuse such numbers before they limit the radii.
bool Finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// A stored count of flames: within the limit and the bytes left.
bool FireCountFits(int32_t count, long long bytesLeft, int minBytes) {
  // The bytes left bound the count before memory is taken for it: with 100 bytes left and 29 per
  // flame, 3 flames need 87 and pass, 4 need 116 and fail. The product is formed in long long, so
  // it cannot overflow an int.
  return count >= 0 && count <= EFireObject::kMaxEffectsPerList &&
         static_cast<long long>(count) * minBytes <= bytesLeft;
}

bool ReadMapEffect(BLFile* file, bool withAngles, FireEffectRecord& out) {
  float v[3];
  if (!ReadString(file, out.name) || !FireGetFloats(file, v, 3)) return false;
  out.offset = OstVector_cl(v[0], v[1], v[2]);
  if (withAngles) {
    if (!FireGetFloats(file, v, 3)) return false;
    out.angles = OstVector_cl(v[0], v[1], v[2]);
  }
  return true;
}

// Mirrors WriteMapEffectList field by field: the count, then name, offset and angles of each
// flame. A change to one needs the same change in the other, and a new record version so that
// existing maps still load.
bool ReadMapEffectList(BLFile* file, std::vector<FireEffectRecord>& out) {
  int32_t count = 0;
  if (!FireGet(file, &count, 4)) return false;
  // Measured after the count has been read, so it covers just the bytes the flames can occupy.
  const long long left = static_cast<long long>(file->GetSize()) - file->GetPosition();
  if (!FireCountFits(count, left, kFireMinMapEffectBytes)) return false;
  // A negative count would turn into a huge size_t here, so the check above has to come first.
  out.resize(static_cast<size_t>(count));
  for (FireEffectRecord& record : out) {
    float v[3];
    if (!ReadString(file, record.name) || !FireGetFloats(file, v, 3)) return false;
    record.offset = OstVector_cl(v[0], v[1], v[2]);
    if (!FireGetFloats(file, v, 3)) return false;
    record.angles = OstVector_cl(v[0], v[1], v[2]);
  }
  return true;
}

// Stores what describes a flame, not its running effect or the state of the list; those two go
// into the save record.
bool WriteMapEffectList(BLFile* file, const EFireObject::EffectList& list) {
  const int32_t count = static_cast<int32_t>(list.size());
  if (!FirePut(file, &count, 4)) return false;
  for (const auto& record : list) {
    // One block of 24 bytes, offset before angles, which ReadMapEffectList takes back as two reads
    // of 12.
    const float values[6] = {record->offset.x, record->offset.y, record->offset.z,
                             record->angles.x, record->angles.y, record->angles.z};
    if (!WriteString(file, record->name) || !FirePut(file, values, sizeof(values))) return false;
  }
  return true;
}

// The serializer's view of a flame's particle effect: packs a live one;
// reading, it keeps the saved bytes until the fire object takes the record.
class FireEffectBlob final : public EParticleEffectSaveState {
 public:
  using EParticleEffectSaveState::EParticleEffectSaveState;
  // The bytes are copied because the buffer belongs to the caller. Returning the size reports the
  // whole buffer as used, and 0 reports that nothing was taken.
  int Unpack(const uint8_t* buffer, int size) override {
    if (buffer == nullptr || size <= 0) return 0;
    bytes.assign(buffer, buffer + size);
    return size;
  }
  std::vector<uint8_t> bytes;
};

void WriteSavedEffectList(ESerializer& s, int state, const EFireObject::EffectList& list) {
  s.WriteInt(state);
  s.WriteInt(static_cast<int32_t>(list.size()));
  for (const auto& record : list) {
    s.WriteBLString(record->name);
    s.WriteVector(record->offset);
    s.WriteVector(record->angles);
    // The flag tells the reader whether a packed effect follows. For a flame without an instance
    // the entry ends here.
    s.WriteBool(record->instance != nullptr);
    if (record->instance == nullptr) continue;
    FireEffectBlob blob(record->instance);
    s.WriteParticleEffect(&blob);
  }
}

bool ReadSavedEffectList(ESerializer& s, int32_t& state, std::vector<FireEffectRecord>& out) {
  int32_t count = 0;
  s.ReadInt(&state);
  s.ReadInt(&count);
  // The state is checked along with the count because SerializeFrom stores it as the list's state
  // and compares it with kEffectsFading.
  if (s.Failed() || state < EFireObject::kEffectsOff || state > EFireObject::kEffectsRunning)
    return false;
  if (!FireCountFits(count, s.GetBytesLeft(), kFireMinSavedEffectBytes)) return false;
  out.resize(static_cast<size_t>(count));
  for (FireEffectRecord& record : out) {
    record.name = "";
    s.ReadBLString(&record.name);
    s.ReadVector(&record.offset);
    s.ReadVector(&record.angles);
    s.ReadBool(&record.hasInstance);
    // The flag just read decides whether a particle block follows, so a failed read must end the
    // loop before it is used.
    if (s.Failed()) return false;
    if (!record.hasInstance) continue;
    // No effect is attached: the blob merely collects the bytes. SerializeFrom creates the effect
    // once the whole record has passed its checks.
    FireEffectBlob blob(nullptr);
    s.ReadParticleEffect(&blob);
    record.state = std::move(blob.bytes);
  }
  return !s.Failed();
}

}  // namespace

// --- The map record ---

bool EFireObject::Write(BLFile* file) {
  if (!EActor::Write(file)) return false;
  const EMaterial* material = GetMaterial();
  const int32_t version = kRecordVersion;
  const float values[5] = {m_position.x, m_position.y, m_position.z, m_innerRadius, m_outerRadius};
  // The chain fixes the layout and stops at the first failed write: version, position with both
  // radii, material name, smut, small flames, large flames. The name comes from the material that
  // was looked up, so an empty one is stored when GetMaterial gives none.
  return FirePut(file, &version, 4) && FirePut(file, values, sizeof(values)) &&
         WriteString(file, material != nullptr ? material->name : BLString()) &&
         FirePut(file, &m_smutIntensity, 4) && WriteMapEffectList(file, m_smallEffects) &&
         WriteMapEffectList(file, m_largeEffects);
}

bool EFireObject::Read(BLFile* file) {
  // The actor block names the kind too; a fire object's must be its own.
  if (!EActor::Read(file) || GetType() != ACTOR_FIREOBJECT) return false;
  int32_t version = 0;
  if (!FireGet(file, &version, 4)) return false;
  if (version > kRecordVersion) {
    BLGetConsole()->PrintLog("Invalid fire-object version");
    return false;
  }
  // A version below the oldest known one is read in the shortest form instead of being refused: 0
  // becomes 256.
  version = std::max(version, kFireOldestVersion);

  float values[5];
  BLString material;
  float smut = 0.0f;
  std::vector<FireEffectRecord> small;
  std::vector<FireEffectRecord> large;
  if (!FireGetFloats(file, values, 5) || !ReadString(file, material)) return false;
  if (version >= kFireSmutVersion && !FireGet(file, &smut, 4)) return false;
  if (version == kFireSingleEffectsVersion || version == kFireAnglesVersion) {
    small.resize(1);
    large.resize(1);
    if (!ReadMapEffect(file, false, small[0]) || !ReadMapEffect(file, false, large[0]))
      return false;
    if (version == kFireAnglesVersion) {
      // Version 259 stores both sets of angles behind the second flame, not with each flame. The
      // flames are therefore read without them, and the angles are filled in here, small before
      // large.
      float angles[6];
      if (!FireGetFloats(file, angles, 6)) return false;
      small[0].angles = OstVector_cl(angles[0], angles[1], angles[2]);
      large[0].angles = OstVector_cl(angles[3], angles[4], angles[5]);
    }
  } else if (version == kRecordVersion) {
    if (!ReadMapEffectList(file, small) || !ReadMapEffectList(file, large)) return false;
  }
  // The last check before members change; a failure up to here drops just the locals.
  if (!Finite({values[0], values[1], values[2], values[3], values[4], smut})) return false;

  m_position = OstVector_cl(values[0], values[1], values[2]);
  // The outer radius comes first because it is the upper bound of the clamp, which must not lie
  // below 0. A stored inner 80 with outer 50 gives 50 and 50; an outer of -5 makes both 0.
  m_outerRadius = std::max(values[4], 0.0f);
  m_innerRadius = std::clamp(values[3], 0.0f, m_outerRadius);
  m_materialName = material;
  UpdateBounds();
  UpdateRadiusMarker();
  if (version >= kFireSmutVersion) {
    SetSmutIntensity(smut);
    BuildSmutMesh();
  }
  // The single flames of the older records count only when they are named.
  const bool all = version == kRecordVersion;
  // In the newest form unnamed flames are passed on too. A version 258 record with an empty small
  // name and a named large one adds just the large flame.
  for (const FireEffectRecord& r : small) {
    if (all || r.name.Length() > 0) AddSmallFireChild(r.name.GetText(), r.offset, r.angles);
  }
  for (const FireEffectRecord& r : large) {
    if (all || r.name.Length() > 0) AddLargeFireChild(r.name.GetText(), r.offset, r.angles);
  }
  // Joins the editor's list last, so a refused record leaves no entry there.
  if (EEditorServices::Get()->IsEditorPresent())
    EFireEditorServices::Get()->AddToFireObjectList(this);
  return true;
}

// --- The save record ---

bool EFireObject::SerializeTo(ESerializer& s) {
  // SerializeFrom reads these fields in exactly this order and this part carries no version, so
  // both methods have to change together.
  if (!EActor::SerializeTo(s)) return false;
  s.WriteVector(m_position);
  s.WriteMatrix3(m_rotation);
  s.WriteFloat(m_innerRadius);
  s.WriteFloat(m_outerRadius);
  s.WriteBLString(m_materialName);
  s.WriteBool(m_showRadii);
  s.WriteBool(m_radiiShown);
  s.WriteFloat(m_temperature);
  s.WriteFloat(m_energy);
  s.WriteFloat(m_fuel);
  s.WriteBool(IsBurning());
  s.WriteFloat(m_smutIntensity);
  s.WriteBool(m_inhouse);
  s.WriteBool(m_exploded);
  WriteSavedEffectList(s, m_smallState, m_smallEffects);
  WriteSavedEffectList(s, m_largeState, m_largeEffects);
  s.WriteInt(m_childId);
  s.WriteBLString(m_smutTextureName);
  s.WriteBool(m_active);
  s.WriteBool(m_unlinked);
  s.WriteBool(m_finished);
  // The writes are not checked one by one; this single question to the serializer answers for
  // them.
  return !s.Failed();
}

bool EFireObject::SerializeFrom(ESerializer& s) {
  if (!EActor::SerializeFrom(s) || GetType() != ACTOR_FIREOBJECT) return false;
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
  float inner = 0.0f;
  float outer = 0.0f;
  BLString material;
  bool showRadii = false;
  bool radiiShown = false;
  float temperature = 0.0f;
  float energy = 0.0f;
  float fuel = 0.0f;
  bool burning = false;
  float smut = 0.0f;
  bool inhouse = false;
  bool exploded = false;
  s.ReadVector(&position);
  s.ReadMatrix3(&rotation);
  s.ReadFloat(&inner);
  s.ReadFloat(&outer);
  s.ReadBLString(&material);
  s.ReadBool(&showRadii);
  s.ReadBool(&radiiShown);
  s.ReadFloat(&temperature);
  s.ReadFloat(&energy);
  s.ReadFloat(&fuel);
  s.ReadBool(&burning);
  s.ReadFloat(&smut);
  s.ReadBool(&inhouse);
  s.ReadBool(&exploded);
  // Asked before the lists, whose states and counts would mean nothing after a failed read.
  if (s.Failed()) return false;
  int32_t smallState = kEffectsOff;
  int32_t largeState = kEffectsOff;
  std::vector<FireEffectRecord> small;
  std::vector<FireEffectRecord> large;
  if (!ReadSavedEffectList(s, smallState, small) || !ReadSavedEffectList(s, largeState, large))
    return false;
  int32_t childId = -1;
  BLString smutTexture;
  bool active = true;
  bool unlinked = false;
  bool finished = false;
  s.ReadInt(&childId);
  s.ReadBLString(&smutTexture);
  s.ReadBool(&active);
  s.ReadBool(&unlinked);
  s.ReadBool(&finished);
  if (s.Failed()) return false;
  if (!Finite({position.x, position.y, position.z, inner, outer, temperature, energy, fuel, smut}))
    return false;

  // The record has been read and checked in full, so the old state may go. The flames are stopped
  // before their records are dropped, and the lists are emptied so that the loaded flames replace
  // the old ones instead of joining them.
  StopSmall();
  StopLarge();
  m_smallEffects.clear();
  m_largeEffects.clear();
  m_position = position;
  m_rotation = rotation;
  m_outerRadius = std::max(outer, 0.0f);
  m_innerRadius = std::clamp(inner, 0.0f, m_outerRadius);
  m_materialName = material;
  m_temperature = temperature;
  m_energy = energy;
  m_fuel = fuel;
  SetBurningFlag(burning);
  m_inhouse = inhouse;
  m_exploded = exploded;
  // A flame saved while its list faded emits nothing more and runs out.
  auto take = [](EffectList& list, int state, std::vector<FireEffectRecord>& records) {
    // The records are built here and not through AddSmallFireChild or AddLargeFireChild, because a
    // flame that was live also needs its saved particle state.
    for (FireEffectRecord& r : records) {
      auto record = std::make_unique<EFireEffect>();
      record->name = r.name;
      record->offset = r.offset;
      record->angles = r.angles;
      if (r.hasInstance) {
        // Without an effect from the manager the flame still keeps its name, offset and angles,
        // and just has no instance.
        record->instance = ParticleManager::GetInstance()->CreateEffect(r.name.GetText());
        if (record->instance != nullptr && !r.state.empty())
          record->instance->Unpack(r.state.data(), r.state.size());
        // Comes after Unpack, so that the stop acts on the restored state.
        if (record->instance != nullptr && state == kEffectsFading)
          record->instance->StopEmitting();
      }
      list.push_back(std::move(record));
    }
  };
  take(m_smallEffects, smallState, small);
  take(m_largeEffects, largeState, large);
  m_smallState = smallState;
  m_largeState = largeState;
  m_childId = childId;
  m_active = active;
  m_unlinked = unlinked;
  m_finished = finished;
  m_showRadii = showRadii;
  // Starts from what is really there, a marker or none, not from the saved value. SetMarkerVisible
  // then receives the saved value and brings the marker in line with it.
  m_radiiShown = m_marker != nullptr;
  SetMarkerVisible(radiiShown);
  SetSmutTexture(smutTexture.GetText());
  SetSmutIntensity(smut);
  UpdateBounds();
  UpdateRadiusMarker();
  return true;
}

// --- Editing ---

void EFireObject::RecordUndo(const char* kind, bool dialogOnly) {
  // The editor edits the free-standing fire objects; an owned one follows
  // its owner, whose own steps undo it.
  EEditorServices* editor = EEditorServices::Get();
  // Tested before the step is created, so without an editor, or for an owned fire object, nothing
  // is allocated.
  if (m_owner != nullptr || !editor->IsEditorPresent()) return;
  if (dialogOnly && !EFireEditorServices::Get()->IsFireObjectDialogShown()) return;
  // The step copies the position, radii and material as it is built. RecordUndo must therefore run
  // before the edit, as it does in the moves below; afterwards the step would hold the new values.
  editor->AddCommand(new EFireObjectUndo(this, kind), 1);
}

void EFireObject::Move(const OstVector_cl& delta) {
  RecordUndo("Move", false);
  m_position = m_position + delta;
  UpdateBounds();
  UpdateRadiusMarker();
}

void EFireObject::MoveToFloor() {
  RecordUndo("Move To Floor", false);
  // Raises the centre by the inner radius, so the inner sphere just touches the ground: ground at
  // 100 and a radius of 50 give z = 150.
  m_position.z =
      EEditorServices::Get()->GetGroundHeight(m_position.x, m_position.y) + m_innerRadius;
  UpdateBounds();
  UpdateRadiusMarker();
}

void EFireObject::MoveCenterToFloor() {
  RecordUndo("Move Center To Floor", false);
  // Puts the centre itself on the ground, so half of the inner sphere lies below it.
  m_position.z = EEditorServices::Get()->GetGroundHeight(m_position.x, m_position.y);
  UpdateBounds();
  UpdateRadiusMarker();
}

void EFireObject::SetDefaultSize() {
  RecordUndo("Default Size", false);
  // The inner radius is the measure and stays as it is: 50 gives an outer radius of 100.
  m_outerRadius = 2.0f * m_innerRadius;
  UpdateBounds();
  UpdateRadiusMarker();
}

// Swaps instead of assigning, so the caller ends up with the values the fire object had. With 200
// here and 100 in the step, the first call gives 100 here and 200 in the step, and a second call
// turns that round again.
void EFireObject::ExchangeEditedValues(OstVector_cl& position, float& innerRadius,
                                       float& outerRadius, BLString& material) {
  // Copied before PlaceAt overwrites it, since the caller is to get the old position back.
  const OstVector_cl ownPosition = m_position;
  PlaceAt(position, m_rotation);
  position = ownPosition;
  // The radii are swapped directly as a pair, so neither is limited against the other while just
  // one has changed.
  std::swap(m_innerRadius, innerRadius);
  std::swap(m_outerRadius, outerRadius);
  std::swap(m_materialName, material);
  UpdateBounds();
  UpdateRadiusMarker();
}

void EFireObject::DebugDraw() {
  EEditorServices* editor = EEditorServices::Get();
  const OstVector_cl c = GetPosition();
  const float h = kFireCrossHalf;
  // Three white lines cross at the fire object's own position; the yellow ones of DrawGroundMarker
  // show the spot on the ground at the same x and y.
  editor->DrawLine3DCoords(c.x - h, c.y, c.z, c.x + h, c.y, c.z, 255, 255, 255, 1.0f);
  editor->DrawLine3DCoords(c.x, c.y - h, c.z, c.x, c.y + h, c.z, 255, 255, 255, 1.0f);
  editor->DrawLine3DCoords(c.x, c.y, c.z - h, c.x, c.y, c.z + h, 255, 255, 255, 1.0f);
  DrawGroundMarker();
}

void EFireObject::DrawGroundMarker() {
  EEditorServices* editor = EEditorServices::Get();
  const OstVector_cl c = GetPosition();
  const float ground = editor->GetGroundHeight(c.x, c.y);
  const float h = kFireCrossHalf;
  editor->DrawLine3DCoords(c.x - h, c.y, ground, c.x + h, c.y, ground, 255, 255, 0, 1.0f);
  editor->DrawLine3DCoords(c.x, c.y - h, ground, c.x, c.y + h, ground, 255, 255, 0, 1.0f);
  editor->DrawLine3DCoords(c.x, c.y, ground - h, c.x, c.y, ground + h, 255, 255, 0, 1.0f);
  EFireEditorServices* fires = EFireEditorServices::Get();
  // Both rings are centred on the fire object but drawn at ground height, so they show its reach
  // even when it hangs in the air.
  fires->DrawGroundCircle(m_position, m_innerRadius, kFireGroundSegments, 255, 255, 0, 1.0f);
  fires->DrawGroundCircle(m_position, m_outerRadius, kFireGroundSegments, 255, 255, 0, 1.0f);
}

// --- The undo step ---

BLString EFireObjectUndo::MakeName(const char* kind) {
  // A null or empty kind adds nothing to the name; "Move" gives "Edit Fire-Object : Move".
  const bool named = kind != nullptr && kind[0] != 0;
  return BLString("Edit Fire-Object %s%s", named ? ": " : "", named ? kind : "");
}

// Takes the values as they are now. Undo reaches the fire object through the pointer given here,
// so it must still exist when the step is undone.
EFireObjectUndo::EFireObjectUndo(EFireObject* fire, const char* kind)
    : EUndoCommand(MakeName(kind).GetText()),
      m_fire(fire),
      m_position(fire->GetFirePosition()),
      m_innerRadius(fire->GetInnerRadius()),
      m_outerRadius(fire->GetOuterRadius()),
      m_material(fire->GetMaterialName()) {}

bool EFireObjectUndo::Undo() {
  // The step holds the undone values afterwards, so running it once more brings the edit back.
  m_fire->ExchangeEditedValues(m_position, m_innerRadius, m_outerRadius, m_material);
  return true;
}
