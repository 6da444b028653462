/*
 * Lays a hose between a coupled object and a person and draws it as five ribbon strips with up to
 * three couplings. Each Update finds both ends by id, lets Lay work out outlet, nozzle, state and
 * points, then turns the points into vertices that face the camera. The state counts the bends: 0
 * is straight, 1 and 2 have that many. The points persist between updates, because a bend stays
 * where the last straighter lay left it. The queries and the save record read the same members, as
 * the last lay or load left them.
 */
#include "environment/hose/EFireHose.h"

#include "gfx/world/VCamera.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstShaders.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace {

constexpr const char* kHoseSourceCouplingModel =
    "mod:/Models/Objects/Equipment/firehose_connector01.O3O";
constexpr const char* kHoseBendCouplingModel =
    "mod:/Models/Objects/Equipment/firehose_connector02.O3O";
constexpr const char* kHoseTexture = "mod:/Textures/firehose.dds";
constexpr const char* kHoseCouplingClass = "OstBaseEntity_cl";
// The couplings take the lit objects' effect with full ambient and back
// faces culled, and one sorting key after it.
constexpr int kHoseCouplingFamily = 1;
constexpr uint32_t kHoseCouplingVariant = (1u << 31) | (1u << 28);
constexpr int kHoseSortingKeyBase = 128;
// The strips are solid: drawn with the plain textured effect (no family),
// opaque, writing depth.
constexpr int kHosePlainTextured = -1;
constexpr int kHoseStripOrder = 8;
constexpr int kHoseStripSubOrder = 0;
// Points per strip, two vertices each. The drop and the rise take a joint, seven sag points and
// the outlet or nozzle, 9 in all; a section takes its start, its own points from the second on,
// and its end.
constexpr int kHoseStripPoints[EFireHose::kStripCount] = {9, 31, 31, 31, 9};

// The sag of the drop and the rise, from the end held up to the ground.
constexpr float kHoseSag[EFireHose::kSagPoints] = {0.0f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f};
constexpr float kHoseSagSpacing = 10.0f;
// Section 1 begins this far out along the direction; sections end this
// far before the nozzle.
constexpr float kHoseSectionInset = 70.0f;
// The short hose's arc is 15 steps long.
constexpr int kHoseArcSteps = 15;
// The source coupling stands this far out and up from the coupled object;
// the bend couplings this far past their bend.
constexpr float kHoseSourceCouplingOut = 19.0f;
constexpr float kHoseSourceCouplingUp = 45.0f;
constexpr float kHoseBendCouplingOut = 5.0f;
// The outlet: the share of the model box's length along the direction
// (turning with the hose, fixed along x) and of its height.
constexpr float kHoseOutletTurning = 0.5f;
constexpr float kHoseOutletFixed = 0.85f;
constexpr float kHoseOutletHeight = 0.6f;
// The nozzle lies this far behind the person's hose attachment.
constexpr float kHoseNozzleBack = -10.0f;
// A bend's turn into the new direction: O = this x the distance to the
// nozzle, in five points of 0.2 O x (k x old + j x new).
constexpr float kHoseTurnScale = 0.036f;
constexpr int kHoseTurnPoints = 5;
// The crossing points lie this far back and ahead of a bend.
constexpr float kHoseCrossBack = 100.0f;
constexpr float kHoseCrossAhead = 150.0f;
constexpr float kHoseVStep = 0.1f;
constexpr float kHoseNozzleV = 0.05f;

int g_lastHoseId = 0;
// The texture's v runs on from frame to frame: one counter for the first
// vertex pair of every strip, one for all other pairs. Kept as doubles and
// handed out less a whole number per strip (the texture repeats), so that
// they keep their precision however long a game runs.
double g_firstPairV = 0.0;
double g_otherPairV = 0.0;

const OstMBVertexDescriptor_t& HoseStripDescriptor() {
  static const OstMBVertexDescriptor_t descriptor = [] {
    OstMBVertexDescriptor_t d;
    d.stride = sizeof(EFireHose::Vertex);
    d.posOffset = offsetof(EFireHose::Vertex, x);
    d.texCoordOffset = offsetof(EFireHose::Vertex, u);
    d.colorOffset = offsetof(EFireHose::Vertex, r);
    return d;
  }();
  return descriptor;
}

EGrid* HoseGrid() {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? &scene->GetGrid() : nullptr;
}

// The terrain height at the point (0 without a scene).
float HoseTerrainAt(float x, float y) {
  EGrid* grid = HoseGrid();
  return grid != nullptr ? grid->GetTerrainHeight(x, y) : 0.0f;
}

// The point on the ground: the terrain plus the hose's radius.
OstVector_cl HoseOnGround(OstVector_cl p) {
  p.z = HoseTerrainAt(p.x, p.y) + EFireHose::kRadius;
  return p;
}

OstVector_cl HoseUnit(const OstVector_cl& v) {
  OstVector_cl u = v;
  u.Normalize();
  return u;
}

// The direction in the ground plane, length 1 (zero for a vertical one).
OstVector_cl HoseFlat(const OstVector_cl& v) {
  return HoseUnit(OstVector_cl(v.x, v.y, 0.0f));
}

float HoseDistance(const OstVector_cl& a, const OstVector_cl& b) {
  return (a - b).GetLength();
}

// The turn about the vertical that faces the direction.
OstMatrix3x3_cl HoseFacing(const OstVector_cl& direction) {
  OstMatrix3x3_cl turn;
  const float yaw = std::atan2(direction.y, direction.x) * 57.29577951f;
  Ostra::Math.EulerToMatrix(yaw, 0.0f, 0.0f, turn);
  return turn;
}

// The parameter of p's projection onto a..b; 1 (no leg to cross) for a
// leg of no length.
float HoseProjection(const OstVector_cl& p, const OstVector_cl& a, const OstVector_cl& b) {
  const OstVector_cl ab = b - a;
  const float length2 = ab.Dot(ab);
  // Not clamped: below 0 is before a, 1 is at b. With a at 0, b at 100 and p at 25 along x but 40
  // to the side, this is 2500 / 10000 = 0.25; the sideways part drops out.
  return length2 > 0.0f ? (p - a).Dot(ab) / length2 : 1.0f;
}

// The side of a strip's vertex pair: across the view ray and the hose
// there, from its neighbours (further ones where points coincide, as at the
// joints); across the ray and the vertical where the hose runs along the
// ray.
OstVector_cl HoseSide(const OstVector_cl* points, int count, int i, const OstVector_cl& ray) {
  // Squared lengths below this are taken as no direction.
  constexpr float kDegenerate = 1e-12f;
  // The reach widens only while the cross product vanishes. At the ends the indices are clamped,
  // so the first and last pair use a one-sided direction.
  for (int reach = 1; reach < count; ++reach) {
    const OstVector_cl along =
        points[std::min(i + reach, count - 1)] - points[std::max(i - reach, 0)];
    const OstVector_cl across = ray.Cross(along);
    const float length2 = across.Dot(across);
    if (length2 > kDegenerate) return across * (1.0f / std::sqrt(length2));
  }
  // The vertical serves unless the ray itself is vertical, when the x axis takes over. Both fail
  // only for a ray of almost no length, with the camera on the point, and then the fixed vector
  // below is returned.
  for (const OstVector_cl& axis :
       {OstVector_cl(0.0f, 0.0f, 1.0f), OstVector_cl(1.0f, 0.0f, 0.0f)}) {
    const OstVector_cl across = ray.Cross(axis);
    const float length2 = across.Dot(across);
    if (length2 > kDegenerate) return across * (1.0f / std::sqrt(length2));
  }
  return OstVector_cl(0.0f, 0.0f, 1.0f);
}

// SerializeTo writes a zero matrix for a coupling that doesn't exist; this test keeps it from
// being applied as a rotation on load.
bool IsZeroMatrix(const OstMatrix3x3_cl& m) {
  return std::all_of(std::begin(m.m), std::end(m.m), [](float v) { return v == 0.0f; });
}

}  // namespace

static_assert(sizeof(EFireHose::Vertex) == 24, "a hose strip vertex is 24 bytes");

// --- Life ---

EFireHose::EFireHose() : m_id(++g_lastHoseId) {
  const int effect =
      EShaderCache::GetInstance()->GetEffect(kHoseCouplingFamily, kHoseCouplingVariant);
  OstBaseEntity_cl* container = Ostra::Game.GetContainerEntity();
  for (int i = 0; i < 3; ++i) {
    OstBaseEntity_cl* coupling =
        Ostra::Game.CreateEntity(kHoseCouplingClass, OstVector_cl(), container,
                                 i == 0 ? kHoseSourceCouplingModel : kHoseBendCouplingModel);
    m_couplings[i] = coupling;
    if (coupling == nullptr) continue;
    Ostra::Shaders.AssignFXToEntity(coupling, effect);
    coupling->SetPrimarySortingKey((effect & 0xff) + kHoseSortingKeyBase);
    coupling->SetInvisibleInWorld(i != 0);
  }
  for (int s = 0; s < kStripCount; ++s) {
    EMeshBuffer& strip = m_strips[s];
    const int vertices = 2 * kHoseStripPoints[s];
    strip.Create(HoseStripDescriptor(), vertices, OST_MB_PRIMTYPE_TRISTRIP, kHosePlainTextured);
    OstMeshBuffer_cl* buffer = strip.GetBuffer();
    buffer->SetPrimitiveCount(vertices - 2);
    buffer->SetBaseTexture(kHoseTexture);
    buffer->SetDefaultTransparency(0);
    buffer->EnableDefaultZBufferWriting(true);
    strip.AddObject(kHoseStripOrder, kHoseStripSubOrder);
    strip.SetVisible(false);
  }
}

EFireHose::~EFireHose() {
  HideAll();
  for (EGenericObject* end : {FindPerson(), FindCoupledObject()}) {
    // An end may carry another hose by now, so its link is cleared only if it still points here.
    // Without this the end would keep a pointer to a destroyed hose.
    if (end != nullptr && end->GetFireHose() == this) end->SetFireHose(nullptr);
  }
  for (OstBaseEntity_cl*& coupling : m_couplings) {
    if (coupling != nullptr) Ostra::Game.RemoveEntityAndFreeModel(coupling);
    coupling = nullptr;
  }
}

// Returns null and creates nothing unless both arguments are generic objects. The hose comes from
// new and is linked into both ends; its strips stay hidden until Update lays them.
EFireHose* EFireHose::Connect(ESceneObject* person, ESceneObject* target) {
  auto* holder = dynamic_cast<EGenericObject*>(person);
  auto* coupled = dynamic_cast<EGenericObject*>(target);
  if (holder == nullptr || coupled == nullptr) return nullptr;
  auto* hose = new EFireHose();
  hose->SetPerson(holder);
  hose->SetCoupledObject(coupled);
  return hose;
}

int EFireHose::GetLastId() {
  return g_lastHoseId;
}

void EFireHose::SetLastId(int id) {
  g_lastHoseId = id;
}

// --- Ends ---

ESceneObject* EFireHose::GetPerson() const {
  return FindPerson();
}

// The ends are kept as ids and looked up on each use, so the hose itself holds no pointer to an
// object that may go away. A negative id stands for no end.
EGenericObject* EFireHose::FindPerson() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_personId < 0) return nullptr;
  return dynamic_cast<EGenericObject*>(scene->GetPerson(m_personId));
}

EGenericObject* EFireHose::FindCoupledObject() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_coupledId < 0) return nullptr;
  return dynamic_cast<EGenericObject*>(scene->GetGameObject(m_coupledId));
}

void EFireHose::SetPerson(EGenericObject* person) {
  m_personId = person != nullptr ? person->GetID() : -1;
  if (person != nullptr) person->SetFireHose(this);
}

void EFireHose::SetCoupledObject(EGenericObject* object) {
  m_coupledId = object != nullptr ? object->GetID() : -1;
  if (object != nullptr) object->SetFireHose(this);
}

// --- Update ---

void EFireHose::Update() {
  EGenericObject* person = FindPerson();
  EGenericObject* coupled = FindCoupledObject();
  if (person == nullptr || coupled == nullptr) {
    HideAll();
    return;
  }
  Lay(*person, *coupled);

  EScene* scene = EScene::GetInstance();
  const VCamera* view = scene != nullptr ? scene->GetViewCamera() : nullptr;
  const OstVector_cl camera = view != nullptr ? view->GetPosition() : Ostra::Camera.GetPosition();
  const bool sectionShown = m_state != 0 || HoseDistance(m_outlet, m_nozzle) >= kShortHose;
  // Writes hidden strips too. It runs even if neither end moved, since the ribbons must turn with
  // the camera.
  WriteStrips(camera);

  SetStripVisible(kSourceDrop, true);
  SetStripVisible(kSection1, sectionShown);
  SetStripVisible(kSection2, m_state >= 1);
  SetStripVisible(kSection3, m_state >= 2);
  SetStripVisible(kNozzleRise, true);
  for (int i = 0; i < 3; ++i) {
    if (m_couplings[i] != nullptr) m_couplings[i]->SetInvisibleInWorld(i > m_state);
  }
}

void EFireHose::Lay(EGenericObject& person, EGenericObject& coupled) {
  // 1: the direction the hose leaves in.
  const OstVector_cl& base = coupled.GetObjectPosition();
  OstVector_cl d = coupled.GetObjectRotation() * OstVector_cl(1.0f, 0.0f, 0.0f);
  if (m_turnToHose) {
    const OstVector_cl toPerson = person.GetObjectPosition() - base;
    if (toPerson.GetLength() > 0.0f) d = HoseUnit(toPerson);
  }

  // 2: the outlet, on the coupled object's model box, while the hose lies
  // straight.
  if (m_state == 0) {
    OstBaseEntity_cl* model = coupled.GetEntity();
    const OstBoundingBox_cl box =
        model != nullptr ? model->GetCurrentPoseBoundingBox() : OstBoundingBox_cl();
    const float share = m_turnToHose ? kHoseOutletTurning : kHoseOutletFixed;
    m_outlet = base + d * (share * (box.maxX - box.minX));
    m_outlet.z += kHoseOutletHeight * (box.maxZ - box.minZ);
  }

  // 3: the nozzle behind the person's hose attachment (the person's own
  // pose without one).
  const auto* firefighter = dynamic_cast<const EPerson*>(&person);
  const OstBaseEntity_cl* attachment =
      firefighter != nullptr ? firefighter->GetEquipmentModel() : nullptr;
  const OstVector_cl back(kHoseNozzleBack, 0.0f, 0.0f);
  m_nozzle = attachment != nullptr
                 ? attachment->GetPosition() + attachment->GetRotationMatrix() * back
                 : person.GetObjectPosition() + person.GetObjectRotation() * back;
  const float length = HoseDistance(m_outlet, m_nozzle);

  // 4: the state; the last rule that applies wins.
  if (length < kLegLength) m_state = 0;
  if (length > kLegLength) m_state = 1;
  // The first bend is laid only in state 0, so from state 1 on this measures from a fixed point.
  // Coming back within a leg of it lets the two rules above decide again, which undoes the second
  // bend.
  if (HoseDistance(m_nozzle, m_joints[kBend1]) > kLegLength) m_state = 2;
  if (m_reset) {
    m_state = 0;
    m_reset = false;
  }

  // 5: the source coupling and the coupled object face the hose.
  if (m_state == 0) {
    const OstMatrix3x3_cl facing = HoseFacing(d);
    if (OstBaseEntity_cl* source = m_couplings[0]) {
      OstVector_cl at = base + d * kHoseSourceCouplingOut;
      at.z += kHoseSourceCouplingUp;
      source->SetPosition(at);
      source->SetRotationMatrix(facing);
    }
    if (OstBaseEntity_cl* model = coupled.GetEntity()) model->SetRotationMatrix(facing);
  }

  // 6 to 8: the points.
  if (m_state == 0 && length < kShortHose) {
    LayShort(length);
  } else if (m_state == 0) {
    LayDrop(m_nozzle);
    OstVector_cl* section = m_sections[0];
    const OstVector_cl start = m_outlet + d * kHoseSectionInset;
    // The branch guarantees length >= kShortHose, so the step is never negative; at equality all
    // points of the section coincide.
    const float step = (length - kShortHose) / static_cast<float>(kSectionPoints);
    for (int i = 0; i < kSectionPoints; ++i) {
      section[i] = HoseOnGround(start + d * (step * static_cast<float>(i)));
    }
    m_joints[kGroundContact] = section[0];
    std::fill(std::begin(m_crossing), std::end(m_crossing), section[0]);
    // The bends travel with the section's far end while the hose is straight. When it grows beyond
    // a leg, state 1 finds its first bend here, where the last straight lay put it.
    m_joints[kBend1] = m_joints[kBend2] = m_joints[kRiseStart] = section[kSectionPoints - 1];
    m_bendDirections[0] = d;
    LayRise(m_nozzle - m_outlet);
  } else if (m_state == 1) {
    // Section 1, the first bend and its direction are no longer touched; only section 2 and the
    // rise follow the nozzle. The drop is therefore aimed at that fixed bend.
    LayDrop(m_joints[kBend1]);
    LayCrossingPair(0, m_joints[kBend1], m_bendDirections[0]);
    const OstVector_cl e = LayBendSection(m_sections[1], m_joints[kBend1], m_bendDirections[0]);
    // The second bend now trails the end of section 2, as the first did in state 0, ready to be
    // fixed when state 2 begins.
    m_joints[kBend2] = m_joints[kRiseStart] = m_sections[1][kSectionPoints - 1];
    m_bendDirections[1] = e;
    LayRise(e);
  } else {
    // Both bends are fixed now. No rule adds a third, so section 3 stretches towards the nozzle at
    // any distance; IsTooFar is the query that tests the length of a leg.
    LayDrop(m_joints[kBend1]);
    LayCrossingPair(1, m_joints[kBend2], m_bendDirections[1]);
    const OstVector_cl e = LayBendSection(m_sections[2], m_joints[kBend2], m_bendDirections[1]);
    m_joints[kRiseStart] = m_sections[2][kSectionPoints - 1];
    m_bendDirections[2] = e;
    LayRise(e);
  }

  // 9: the bend couplings.
  PlaceBendCouplings();
}

// Spreads the hose over 15 steps from outlet to nozzle: steps 0 to 6 form the drop, 8 to 14 the
// rise. Step 7 is left to the joint in the middle, and step 15 is the nozzle, which WriteStrips
// adds itself.
void EFireHose::LayShort(float length) {
  const OstVector_cl span = m_nozzle - m_outlet;
  // Below 1 here, as Lay calls this only under kShortHose. At half that length it is 0.5, so with
  // the outlet 60 above the ground the fourth drop point hangs 60 x 0.5 x 0.5 = 15 lower.
  const float sag = length / kShortHose;
  const auto arcPoint = [&](int step) {
    return m_outlet + span * (static_cast<float>(step) / static_cast<float>(kHoseArcSteps));
  };
  for (int k = 0; k < kSagPoints; ++k) {
    OstVector_cl p = arcPoint(k);
    const float ground = HoseTerrainAt(p.x, p.y) + kRadius;
    p.z = m_outlet.z - (m_outlet.z - ground) * kHoseSag[k] * sag;
    m_drop[k] = p;
    OstVector_cl q = arcPoint(kSagPoints + 1 + k);
    const float under = HoseTerrainAt(q.x, q.y) + kRadius;
    q.z = m_nozzle.z - (m_nozzle.z - under) * kHoseSag[kSagPoints - 1 - k] * sag;
    m_rise[k] = q;
  }
  const OstVector_cl& low = m_drop[kSagPoints - 1];
  const OstVector_cl middle = (low + m_rise[0]) * 0.5f;
  // The bends must come along too: the next Lay measures from kBend1, and one left more than a leg
  // behind would force state 2.
  std::fill(std::begin(m_joints), std::end(m_joints), middle);
  std::fill(std::begin(m_crossing), std::end(m_crossing), middle);
  for (int i = 0; i < kSectionPoints; ++i) {
    m_sections[0][i] =
        low + (m_rise[0] - low) * (static_cast<float>(i) / static_cast<float>(kSectionPoints));
  }
}

// The points run from the outlet to 60 out, where the sag reaches the ground. With the outlet 50
// up, the third one is 20 out and 0.3 x 50 = 15 lower. The first equals the outlet, so the strip
// begins with two equal points, which HoseSide copes with.
void EFireHose::LayDrop(const OstVector_cl& toward) {
  const OstVector_cl along = HoseFlat(toward - m_outlet);
  for (int k = 0; k < kSagPoints; ++k) {
    OstVector_cl p = m_outlet + along * (kHoseSagSpacing * static_cast<float>(k));
    const float ground = HoseTerrainAt(p.x, p.y) + kRadius;
    p.z = m_outlet.z - (m_outlet.z - ground) * kHoseSag[k];
    m_drop[k] = p;
  }
}

// Mirrors LayDrop with the sag table read backwards: the first point lies 70 before the nozzle on
// the ground, the last 10 before it at the nozzle's height.
void EFireHose::LayRise(const OstVector_cl& direction) {
  const OstVector_cl along = HoseFlat(direction);
  for (int k = 0; k < kSagPoints; ++k) {
    OstVector_cl p = m_nozzle - along * (kHoseSagSpacing * static_cast<float>(kSagPoints - k));
    const float ground = HoseTerrainAt(p.x, p.y) + kRadius;
    p.z = m_nozzle.z - (m_nozzle.z - ground) * kHoseSag[kSagPoints - 1 - k];
    m_rise[k] = p;
  }
}

// Turns from the direction at the bend towards the nozzle over five points, then runs straight.
// Returns the unit vector from bend to nozzle, which Lay stores as the next bend's direction and
// uses for the rise.
OstVector_cl EFireHose::LayBendSection(OstVector_cl* section, const OstVector_cl& bend,
                                       const OstVector_cl& bendDirection) {
  const OstVector_cl e = HoseUnit(m_nozzle - bend);
  const float turn = kHoseTurnScale * HoseDistance(bend, m_nozzle) * 0.2f;
  OstVector_cl previous = bend;
  for (int n = 0; n < kHoseTurnPoints; ++n) {
    // The weights run from 4 old + 0 new to 0 old + 4 new. At 1000 from the nozzle, turn is 0.036
    // x 1000 x 0.2 = 7.2, so the first point lies 28.8 along the old direction and the five
    // together cover 72 along each.
    const float k = static_cast<float>(kHoseTurnPoints - 1 - n);
    const float j = static_cast<float>(n);
    previous = HoseOnGround(previous + (bendDirection * k + e * j) * turn);
    section[n] = previous;
  }
  const OstVector_cl& fifth = section[kHoseTurnPoints - 1];
  const OstVector_cl step =
      (m_nozzle - e * kHoseSectionInset - fifth) * (1.0f / static_cast<float>(kSectionPoints));
  for (int m = kHoseTurnPoints; m < kSectionPoints; ++m) {
    section[m] = HoseOnGround(fifth + step * static_cast<float>(m - (kHoseTurnPoints - 1)));
  }
  return e;
}

// With the bend at x = 500 and the direction along +x, the pair lies at 400 and 650. Each pair
// takes two neighbouring entries, pair 0 for the first bend and pair 1 for the second.
void EFireHose::LayCrossingPair(int pair, const OstVector_cl& bend, const OstVector_cl& direction) {
  m_crossing[2 * pair] = HoseOnGround(bend - direction * kHoseCrossBack);
  m_crossing[2 * pair + 1] = HoseOnGround(bend + direction * kHoseCrossAhead);
}

void EFireHose::PlaceBendCouplings() {
  for (int i = 0; i < 2; ++i) {
    OstBaseEntity_cl* coupling = m_couplings[1 + i];
    if (coupling == nullptr) continue;
    const OstVector_cl& direction = m_bendDirections[i];
    coupling->SetPosition(m_joints[kBend1 + i] + direction * kHoseBendCouplingOut);
    coupling->SetRotationMatrix(HoseFacing(direction));
  }
}

// --- Strips ---

void EFireHose::WriteStrips(const OstVector_cl& camera) {
  OstVector_cl points[kMaxStripPoints];
  int n = 0;
  points[n++] = m_outlet;
  for (const OstVector_cl& p : m_drop) points[n++] = p;
  points[n++] = m_joints[kGroundContact];
  WriteStrip(kSourceDrop, points, n, camera, false);

  // The sections from their bend (the first section from its own first
  // point) to the next joint.
  const OstVector_cl* ends[kSections] = {&m_joints[kBend1], &m_joints[kBend2], &m_rise[0]};
  const OstVector_cl* starts[kSections] = {&m_sections[0][0], &m_joints[kBend1], &m_joints[kBend2]};
  for (int s = 0; s < kSections; ++s) {
    n = 0;
    points[n++] = *starts[s];
    // Begins at 1 because the start point takes the place of the section's first: 1 +
    // (kSectionPoints - 1) + 1 points in all.
    for (int i = 1; i < kSectionPoints; ++i) points[n++] = m_sections[s][i];
    points[n++] = *ends[s];
    WriteStrip(static_cast<Strip>(kSection1 + s), points, n, camera, false);
  }

  n = 0;
  points[n++] = m_joints[kRiseStart];
  for (const OstVector_cl& p : m_rise) points[n++] = p;
  points[n++] = m_nozzle;
  WriteStrip(kNozzleRise, points, n, camera, true);
}

void EFireHose::WriteStrip(Strip strip, const OstVector_cl* points, int count,
                           const OstVector_cl& camera, bool nozzleEnd) {
  EMeshBuffer& mesh = m_strips[strip];
  Vertex* out = mesh.Lock<Vertex>();
  if (out == nullptr || mesh.GetVertexCount() < 2 * count) return;
  // One whole number is taken off for the entire strip, not per vertex: from 12.9 the pairs get
  // 0.9, 1.0, 1.1. A separate floor for each would jump back to 0 inside the strip and squeeze the
  // texture there.
  const double firstShift = std::floor(g_firstPairV);
  const double otherShift = std::floor(g_otherPairV);
  for (int i = 0; i < count; ++i) {
    const OstVector_cl& p = points[i];
    const OstVector_cl side = HoseSide(points, count, i, p - camera);
    float v = 0.0f;
    if (nozzleEnd && i == count - 1) {
      // The nozzle end keeps this v in every frame and moves neither counter. An update that
      // writes all strips thus adds 5 steps to the first counter and 8 + 3 x 30 + 7 = 105 steps,
      // or 10.5, to the other.
      v = kHoseNozzleV;
    } else if (i == 0) {
      v = static_cast<float>(g_firstPairV - firstShift);
      g_firstPairV += kHoseVStep;
    } else {
      v = static_cast<float>(g_otherPairV - otherShift);
      g_otherPairV += kHoseVStep;
    }
    const OstVector_cl offset = side * kRadius;
    const OstVector_cl left = p - offset;
    const OstVector_cl right = p + offset;
    out[2 * i] = Vertex{left.x, left.y, left.z, 0.0f, v, 255, 255, 255, 255};
    out[2 * i + 1] = Vertex{right.x, right.y, right.z, 1.0f, v, 255, 255, 255, 255};
  }
  mesh.Unlock();
}

void EFireHose::SetStripVisible(Strip strip, bool visible) {
  m_strips[strip].SetVisible(visible);
}

bool EFireHose::IsStripVisible(Strip strip) const {
  const OstMeshBufferObject_cl* object = m_strips[strip].GetObject(0);
  return object != nullptr && object->IsVisible();
}

void EFireHose::HideAll() {
  for (EMeshBuffer& strip : m_strips) strip.SetVisible(false);
  for (OstBaseEntity_cl* coupling : m_couplings) {
    if (coupling != nullptr) coupling->SetInvisibleInWorld(true);
  }
}

// --- Queries ---

bool EFireHose::IsTooFar(const OstVector_cl& point) const {
  // A straight hose is never too far. In state 1 kBend2 is the trailing end of section 2; in state
  // 2 it is fixed, so this measures the last leg.
  return m_state != 0 && HoseDistance(point, m_joints[kBend2]) > kLegLength;
}

// For an index other than 1 or 2 the outputs stay untouched. The state isn't looked at, so a hose
// laid straight yields two equal points, whereas GetHoseCornerPoints refuses a bend the hose
// doesn't have.
bool EFireHose::GetCrossingPair(int index, float& x1, float& y1, float& z1, float& x2, float& y2,
                                float& z2) const {
  if (index != 1 && index != 2) return false;
  const OstVector_cl& a = m_crossing[2 * (index - 1)];
  const OstVector_cl& b = m_crossing[2 * (index - 1) + 1];
  x1 = a.x, y1 = a.y, z1 = a.z;
  x2 = b.x, y2 = b.y, z2 = b.z;
  return true;
}

int EFireHose::GetLegToCross(float x, float y) const {
  if (m_state == 0) return 0;
  const OstVector_cl p(x, y, HoseTerrainAt(x, y));
  // Below 1 means the point lies short of the leg's end, even if it lies before its start. A point
  // at 0.25 of the first leg gives 1; one past every bent leg gives 0.
  if (HoseProjection(p, m_outlet, m_joints[kBend1]) < 1.0f) return 1;
  if (m_state == 2 && HoseProjection(p, m_joints[kBend1], m_joints[kBend2]) < 1.0f) return 2;
  return 0;
}

EFireHose* EFireHose::OfObject(const EGenericObject* object) {
  return object != nullptr ? dynamic_cast<EFireHose*>(object->GetFireHose()) : nullptr;
}

bool EFireHose::GetReachPoint(const EGenericObject* object, OstVector_cl& point) {
  const EFireHose* hose = OfObject(object);
  if (hose == nullptr || hose->m_state == 0) return false;
  point = hose->m_joints[kBend2];
  return true;
}

int EFireHose::GetHoseSegmentOfPoint(const EGenericObject* object, const OstVector_cl& point) {
  const EFireHose* hose = OfObject(object);
  return hose != nullptr ? hose->GetLegToCross(point.x, point.y) : 0;
}

bool EFireHose::GetHoseCornerPoints(const EGenericObject* object, int bend, OstVector_cl& first,
                                    OstVector_cl& second) {
  const EFireHose* hose = OfObject(object);
  if (hose == nullptr || bend < 1 || bend > hose->m_state) return false;
  first = hose->m_crossing[2 * (bend - 1)];
  second = hose->m_crossing[2 * (bend - 1) + 1];
  return true;
}

// --- Save record ---

bool EFireHose::SerializeTo(ESerializer& s) {
  s.WriteInt(m_id);
  s.WriteBool(m_reset);
  for (const OstVector_cl& joint : m_joints) s.WriteVector(joint);
  s.WriteInt(FindCoupledObject() != nullptr ? m_coupledId : -1);
  s.WriteInt(FindPerson() != nullptr ? m_personId : -1);
  s.WriteVector(m_outlet);
  for (const OstVector_cl& p : m_drop) s.WriteVector(p);
  for (const auto& section : m_sections) {
    for (const OstVector_cl& p : section) s.WriteVector(p);
  }
  for (const OstVector_cl& p : m_rise) s.WriteVector(p);
  s.WriteVector(m_nozzle);
  for (const OstVector_cl& direction : m_bendDirections) s.WriteVector(direction);
  for (const OstVector_cl& p : m_crossing) s.WriteVector(p);
  s.WriteInt(m_state);
  const OstMatrix3x3_cl none(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (const OstBaseEntity_cl* coupling : m_couplings) {
    s.WriteVector(coupling != nullptr ? coupling->GetPosition() : OstVector_cl());
    s.WriteMatrix3(coupling != nullptr ? coupling->GetRotationMatrix() : none);
  }
  if (s.GetVersion() >= kTurnToHoseVersion) s.WriteBool(m_turnToHose);
  return !s.Failed();
}

// Id, state, end ids and coupling placements pass through locals and are applied only once the
// whole record has been read and the state is in 0 to 2.
bool EFireHose::SerializeFrom(ESerializer& s) {
  int32_t id = 0;
  s.ReadInt(&id);
  s.ReadBool(&m_reset);
  for (OstVector_cl& joint : m_joints) s.ReadVector(&joint);
  int32_t coupledId = -1;
  int32_t personId = -1;
  s.ReadInt(&coupledId);
  s.ReadInt(&personId);
  s.ReadVector(&m_outlet);
  for (OstVector_cl& p : m_drop) s.ReadVector(&p);
  for (auto& section : m_sections) {
    for (OstVector_cl& p : section) s.ReadVector(&p);
  }
  for (OstVector_cl& p : m_rise) s.ReadVector(&p);
  s.ReadVector(&m_nozzle);
  for (OstVector_cl& direction : m_bendDirections) s.ReadVector(&direction);
  for (OstVector_cl& p : m_crossing) s.ReadVector(&p);
  int32_t state = 0;
  s.ReadInt(&state);
  OstVector_cl positions[3];
  OstMatrix3x3_cl rotations[3];
  for (int i = 0; i < 3; ++i) {
    s.ReadVector(&positions[i]);
    s.ReadMatrix3(&rotations[i]);
  }
  if (s.GetVersion() >= kTurnToHoseVersion) {
    s.ReadBool(&m_turnToHose);
  } else {
    m_turnToHose = true;
  }
  if (s.Failed() || state < 0 || state > 2) return false;

  m_id = id;
  // Ids stay unique after a load: the scene files hoses by id.
  g_lastHoseId = std::max(g_lastHoseId, id);
  m_state = state;
  for (int i = 0; i < 3; ++i) {
    OstBaseEntity_cl* coupling = m_couplings[i];
    if (coupling == nullptr) continue;
    coupling->SetPosition(positions[i]);
    if (!IsZeroMatrix(rotations[i])) coupling->SetRotationMatrix(rotations[i]);
  }
  EScene* scene = EScene::GetInstance();
  // The ends must already be in the scene. One that isn't found is stored as -1, and Update then
  // keeps the hose hidden. Both setters also restore the ends' links to this hose.
  SetCoupledObject(scene != nullptr && coupledId >= 0
                       ? dynamic_cast<EGenericObject*>(scene->GetGameObject(coupledId))
                       : nullptr);
  SetPerson(scene != nullptr && personId >= 0
                ? dynamic_cast<EGenericObject*>(scene->GetPerson(personId))
                : nullptr);
  return true;
}
