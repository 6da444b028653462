/*
 * Draws the radar: it maps world positions onto a map picture, keeps a list of markers on it and
 * lets the player move the camera from it. SetWorldBounds has to succeed first, since the
 * conversion between world and radar, the markers and the camera jump all depend on its rectangle.
 * After that Update runs per frame: it blinks markers, rebuilds them from the scene at intervals
 * and turns the view display with the camera. AddMarker merges nearby points of one style into one
 * marker, aided by a cell index that exists just during a rebuild. HandleEvent serves the buttons,
 * including the stored camera views that the serializer saves.
 */
#include "Gui/screens/CTrxRadar.h"

#include <cmath>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/element/NodePath.h"
#include "Gui/element/UIContainer.h"
#include "Gui/element/UIElementServices.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/manager/UIManager.h"
#include "Gui/services/UIGameServices.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/text/BLWString.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "ostra71/math/OstMath.h"
#include "world/actors/ActorType.h"
#include "world/geometry/EPolygon.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"
#include "world/view/ScreenGeometry.h"

namespace {

// The styles' sub-node names, in the style table's order.
constexpr const char16_t* kStyleNodes[CTrxRadar::kStyleCount] = {u"ambulanceVehicle",
                                                                 u"ambulancePerson",
                                                                 u"fireDeptVehicle",
                                                                 u"fireDeptPerson",
                                                                 u"policeVehicle",
                                                                 u"policePerson",
                                                                 u"civilProtectionVehicle",
                                                                 u"civilProtectionPerson",
                                                                 u"missionSpot",
                                                                 u"tfmbSpot",
                                                                 u"fgrbSpot"};

// The result indexes m_styles, so the order of kStyleNodes has to match the Style values. Upper
// and lower case are treated alike, and -1 means the name is no style.
int StyleOfNode(const char16_t* name) {
  for (int i = 0; i < CTrxRadar::kStyleCount; ++i)
    if (BLWcsICmp(name, kStyleNodes[i]) == 0) return i;
  return -1;
}

constexpr const char* kPositionNormal[CTrxRadar::kViews] = {
    "base:UI/Game/radar/txgui_button_position1_nos3tc.tga",
    "base:UI/Game/radar/txgui_button_position2_nos3tc.tga",
    "base:UI/Game/radar/txgui_button_position3_nos3tc.tga"};
constexpr const char* kPositionPressed[CTrxRadar::kViews] = {
    "base:UI/Game/radar/txgui_button_position1_pressed_nos3tc.tga",
    "base:UI/Game/radar/txgui_button_position2_pressed_nos3tc.tga",
    "base:UI/Game/radar/txgui_button_position3_pressed_nos3tc.tga"};
constexpr const char* kVehiclesHigh = "base:UI/Game/radar/txgui_button_vehicles_high_nos3tc.tga";
constexpr const char* kVehiclesNormal = "base:UI/Game/radar/txgui_button_vehicles_nos3tc.tga";
constexpr const char* kMenHigh = "base:UI/Game/radar/txgui_button_men_high_nos3tc.tga";
constexpr const char* kMenNormal = "base:UI/Game/radar/txgui_button_men_nos3tc.tga";

// A layout value below 1 becomes 1.
float AtLeastOne(const char16_t* value) {
  const float parsed = static_cast<float>(std::atof(BLWString(value).ToNarrow().GetText()));
  // Text that is no number parses as 0 and so also ends up as 1; "0.5" gives 1 and "24" stays 24.
  // The NaN test is needed because a comparison with NaN is false.
  return parsed < 1.0f || std::isnan(parsed) ? 1.0f : parsed;
}

double Now() {
  return UIElementServices::Get()->GetTime();
}

// The vehicle catalogue's type ranges and their styles.
int VehicleStyle(VehicleType type) {
  const int t = static_cast<int>(type);
  if (t >= 1 && t <= 3) return CTrxRadar::kCivilProtectionVehicle;
  if (t >= 4 && t <= 13) return CTrxRadar::kFireDeptVehicle;
  if (t >= 14 && t <= 19) return CTrxRadar::kPoliceVehicle;
  if (t >= 20 && t <= 24) return CTrxRadar::kAmbulanceVehicle;
  if (t == 28) return CTrxRadar::kMissionSpot;
  // Types outside the ranges, such as 25 to 27, get no marker: RefreshMarkers skips a negative
  // style.
  return -1;
}

// A squad person's department: 1 fire brigade, 2 police, 3 ambulance, 4
// technical relief.
int PersonStyle(const EPerson& person) {
  // The condition is tested before the role, so an injured squad member appears as a mission spot
  // and not in the colour of the department.
  if (person.IsInjured() || person.IsDead() || person.IsContaminated())
    return CTrxRadar::kMissionSpot;
  if (person.GetRole() == ROLE_GANGSTER) return CTrxRadar::kMissionSpot;
  if (person.GetRole() != ROLE_SQUAD) return -1;
  switch (person.GetBehaviour()) {
    case 1:
      return CTrxRadar::kFireDeptPerson;
    case 2:
      return CTrxRadar::kPolicePerson;
    case 3:
      return CTrxRadar::kAmbulancePerson;
    case 4:
      return CTrxRadar::kCivilProtectionPerson;
    default:
      return -1;
  }
}

OstMatrix3x3_cl Rotation(const OstVector_cl& angles) {
  OstMatrix3x3_cl rotation;
  Ostra::Math.EulerToMatrix(angles.x, angles.y, angles.z, rotation);
  return rotation;
}

bool InsideBoundary(const EScene& scene, float x, float y) {
  const EPolygon* boundary = scene.GetBoundaryPolygon();
  // A scene without a boundary counts as outside, which stops both the view display and the camera
  // jump.
  return boundary != nullptr && boundary->IsPointInside(x, y);
}

void RadarSetAwake(UIElement* element, bool awake) {
  // Returns when the element is already in the wanted state, so callers may ask again in every
  // frame without repeated wake or sleep calls.
  if (element == nullptr || element->IsSleeping() != awake) return;
  if (awake)
    element->WakeUp();
  else
    element->Sleep();
}

}  // namespace

CTrxRadar::CTrxRadar() = default;

CTrxRadar::~CTrxRadar() {
  DestroyMarkers();
}

bool CTrxRadar::CheckSubNode(NodePath& path) {
  // Style nodes are accepted at depth 1; everything else is left to the base class.
  if (path.GetDepth() == 1 && StyleOfNode(path.GetLast()) >= 0) return true;
  return UISlidingDialog::CheckSubNode(path);
}

// Fills the style named by the node. Markers keep a pointer to their style, but their elements
// copy size, colour and image when created, so a later change does not restyle existing ones.
bool CTrxRadar::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  const int index = path.GetDepth() == 1 ? StyleOfNode(path.GetLast()) : -1;
  if (index < 0) return UISlidingDialog::ProcessAttribute(path, name, value);
  RadarMarkerStyle& style = m_styles[index];
  auto is = [name](const char16_t* attribute) { return BLWcsICmp(name, attribute) == 0; };
  if (is(u"image")) {
    style.image = BLWString(value).ToNarrow();
  } else if (is(u"imagewidth")) {
    style.imageWidth = AtLeastOne(value);
  } else if (is(u"imageheight")) {
    style.imageHeight = AtLeastOne(value);
  } else if (is(u"width")) {
    style.width = AtLeastOne(value);
  } else if (is(u"height")) {
    style.height = AtLeastOne(value);
  } else if (is(u"color") || is(u"imagecolor")) {
    style.color.SetFromString(value);
  } else {
    // An attribute the style does not know goes on to the base class, which decides whether it is
    // an error.
    return UISlidingDialog::ProcessAttribute(path, name, value);
  }
  return true;
}

bool CTrxRadar::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_box = FindElement<UIElement>(*this, "radarbox");
  m_display = FindElement<UIElement>(*this, "radardisplay");
  m_clip = FindElement<UIContainer>(*this, "radar_clip");
  m_background = FindElement<UIElement>(*this, "radarbackground");
  m_map = FindElement<UIGeneralButton>(*this, "radar_map");
  m_mapButton = FindElement<UIGeneralButton>(*this, "radar_map_button");
  m_openClose = FindElement<UIGeneralButton>(*this, "radar_openclose");
  for (int i = 0; i < kViews; ++i)
    m_positions[i] = FindElement<UIGeneralButton>(*this, BLString("radar_position%d", i + 1));
  m_men = FindElement<UIGeneralButton>(*this, "radar_men");
  m_vehicles = FindElement<UIGeneralButton>(*this, "radar_vehicles");
  m_square = FindElement<UIElement>(*this, "radar_square");
  if (m_box != nullptr) {
    float x = 0, y = 0;
    m_box->GetPos(x, y);
    const float closeWidth = m_openClose != nullptr ? m_openClose->GetWidth() : 0;
    // The two ends of the slide in a 1024 unit wide layout: the whole box at the right edge, or
    // just the open/close button left in view. A box 200 wide with a button 20 wide moves between
    // x 824 and x 1004.
    SetSlide(1024 - m_box->GetWidth(), y, 1024 - closeWidth, y, 0.15f);
  }
  if (m_map != nullptr) {
    // SetWorldBounds fits the picture into this size and refuses to work while it is zero, so the
    // layout has to be loaded before the bounds are set.
    m_mapHeight = m_map->GetHeight();
    m_mapWidth = m_map->GetWidth();
  }
  if (m_vehicles != nullptr) m_vehicles->SetStateImage(kVehiclesHigh, UISelectable::kNormal);
  if (m_men != nullptr) m_men->SetStateImage(kMenHigh, UISelectable::kNormal);
  m_styles[kMissionSpot].freePlayOnly = true;
  // Persistent markers go on blinking without a time limit and survive a refresh in which nothing
  // reports them.
  m_styles[kTfmbSpot].persistent = true;
  m_styles[kFgrbSpot].persistent = true;
  m_lastRefresh = 0;
  return true;
}

void CTrxRadar::Clear() {
  // Comes first, while the marker elements and their parent still exist; the base class clears the
  // dialog's own elements at the end.
  DestroyMarkers();
  m_box = m_display = m_background = m_square = nullptr;
  m_clip = nullptr;
  m_map = m_mapButton = m_openClose = m_men = m_vehicles = nullptr;
  for (UIGeneralButton*& button : m_positions) button = nullptr;
  m_vehiclesShown = m_personsShown = true;
  for (View& view : m_views) view.stored = false;
  UISlidingDialog::Clear();
}

void CTrxRadar::DestroyMarkers() {
  UIElementServices* services = UIElementServices::Get();
  for (auto* node = m_markers.GetHead(); node != nullptr; node = node->GetNext()) {
    RadarMarker& marker = node->GetValue();
    if (marker.element == nullptr) continue;
    // Detached before it is destroyed, so the parent keeps no pointer to a dead child.
    if (UIContainer* parent = marker.element->GetParent()) parent->RemoveChild(marker.element);
    services->DestroyElement(marker.element);
    marker.element = nullptr;
  }
  m_markers.Clear();
}

// --- Bounds and the picture ---

bool CTrxRadar::SetWorldBounds(float maxX, float maxY, float minX, float minY) {
  const float worldWidth = maxX - minX, worldHeight = maxY - minY;
  // An empty (or damaged) rectangle or a map element without size would
  // make the picture's size infinite or not a number.
  if (!(worldWidth > 0) || !(worldHeight > 0) || !std::isfinite(worldWidth) ||
      !std::isfinite(worldHeight) || !(m_mapWidth > 0) || !(m_mapHeight > 0)) {
    BLGetConsole()->PrintLog("?CTrxRadar::SetWorldBounds: no radar for (%g, %g) - (%g, %g)\n", minX,
                             minY, maxX, maxY);
    return false;
  }
  m_maxX = maxX, m_maxY = maxY, m_minX = minX, m_minY = minY;
  m_boundsSet = true;
  m_aspect = worldWidth / worldHeight;
  // Fits the world into the map element without distortion and centres it along the shorter side.
  // A world of 2000 by 1000 in a 200 by 200 element has aspect 2, which gives a picture of 200 by
  // 100 with left 0 and top 50.
  if (m_aspect >= m_mapWidth / m_mapHeight) {
    m_pictureWidth = m_mapWidth;
    m_pictureHeight = m_mapWidth / m_aspect;
    m_pictureLeft = 0;
    m_pictureTop = (m_mapHeight - m_pictureHeight) / 2;
  } else {
    m_pictureHeight = m_mapHeight;
    m_pictureWidth = m_aspect * m_mapHeight;
    m_pictureTop = 0;
    m_pictureLeft = (m_mapWidth - m_pictureWidth) / 2;
  }
  if (m_clip != nullptr) {
    m_clip->SetPos(m_pictureLeft, m_pictureTop);
    m_clip->SetSize(m_pictureWidth, m_pictureHeight);
  }
  // Stored camera views are dropped with the old bounds, so views from a save game must be read
  // after this call.
  ForgetViews();
  return true;
}

void CTrxRadar::GetPictureRect(float& left, float& top, float& width, float& height) const {
  left = m_pictureLeft, top = m_pictureTop, width = m_pictureWidth, height = m_pictureHeight;
}

// Scales into the picture and flips y, as the radar counts downwards. With a world from (0, 0) to
// (2000, 1000) and a 200 by 100 picture at top 50, the point (500, 250) becomes (50, 125). Needs
// valid bounds, otherwise it could divide by a zero extent; the callers test m_boundsSet.
void CTrxRadar::WorldToRadar(float x, float y, float& rx, float& ry) const {
  rx = (x - m_minX) * m_pictureWidth / (m_maxX - m_minX) + m_pictureLeft;
  ry = (1 - (y - m_minY) / (m_maxY - m_minY)) * m_pictureHeight + m_pictureTop;
}

void CTrxRadar::SetMapPicture(const char* file) {
  m_mapPicture = file != nullptr ? file : "";
  // An empty name leaves the present image on the map.
  if (m_map != nullptr && m_mapPicture.Length() > 0) m_map->SetImage(m_mapPicture.GetText());
}

void CTrxRadar::ForgetViews() {
  for (int i = 0; i < kViews; ++i) {
    m_views[i].stored = false;
    SetViewButton(i, false);
  }
}

void CTrxRadar::SetViewButton(int view, bool pressed) {
  UIGeneralButton* button = m_positions[view];
  if (button == nullptr) return;
  button->SetStateImage(pressed ? kPositionPressed[view] : kPositionNormal[view],
                        UISelectable::kNormal);
}

// --- Markers ---

void CTrxRadar::AddMissionSpotMarker(const OstVector_cl& position) {
  // The style is passed as the entry of m_styles itself, because markers are later compared by the
  // address of their style.
  AddMarker(position, m_styles[kMissionSpot], true);
}

void CTrxRadar::AddWaitingPointMarker(const OstVector_cl& position) {
  AddMarker(position, m_styles[kTfmbSpot], true);
}

void CTrxRadar::AddBridgePointMarker(const OstVector_cl& position) {
  AddMarker(position, m_styles[kFgrbSpot], true);
}

void CTrxRadar::SetWaitingPointActive(const OstVector_cl& position, bool on) {
  SetPointActive(position, kTfmbSpot, on);
}

void CTrxRadar::SetBridgePointActive(const OstVector_cl& position, bool on) {
  SetPointActive(position, kFgrbSpot, on);
}

void CTrxRadar::SetPointActive(const OstVector_cl& position, Style style, bool on) {
  if (!m_boundsSet) return;
  float rx = 0, ry = 0;
  WorldToRadar(position.x, position.y, rx, ry);
  for (auto* node = m_markers.GetHead(); node != nullptr; node = node->GetNext()) {
    RadarMarker& marker = node->GetValue();
    // Compares the floats exactly. This works when the caller passes the same position as on
    // adding and the bounds are unchanged, since the same calculation then gives the same values.
    if (marker.style != &m_styles[style] || marker.x != rx || marker.y != ry) continue;
    // The blink restarts on a change from off to on, so repeated calls with on do not disturb its
    // rhythm.
    if (on && !marker.active) marker.blinkStart = static_cast<float>(Now());
    marker.active = on;
    RadarSetAwake(marker.element, on);
    return;
  }
}

// Reports a point to the radar: a marker of the same style within the merge distance takes it
// over, otherwise a new one is created. During a refresh this also marks the marker as still
// needed.
void CTrxRadar::AddMarker(const OstVector_cl& position, const RadarMarkerStyle& style, bool blink) {
  if (!m_boundsSet) return;
  if (style.freePlayOnly && !UIGameServices::Get()->EFreeplayIsRunning()) return;
  float rx = 0, ry = 0;
  WorldToRadar(position.x, position.y, rx, ry);
  const auto now = static_cast<float>(Now());
  RadarMarker* found = nullptr;
  // Outside a refresh no index exists, so the list is scanned; both ways pick the earliest marker
  // in range.
  if (m_indexed) {
    found = FindIndexedMarker(style, rx, ry);
  } else {
    for (auto* node = m_markers.GetHead(); node != nullptr; node = node->GetNext()) {
      RadarMarker& marker = node->GetValue();
      if (marker.style != &style) continue;
      const float dx = marker.x - rx, dy = marker.y - ry;
      if (dx * dx + dy * dy <= kMergeDistance * kMergeDistance) {
        found = &marker;
        break;
      }
    }
  }
  if (found != nullptr) {
    RadarMarker& marker = *found;
    const float dx = marker.x - rx, dy = marker.y - ry;
    const float distance = std::sqrt(dx * dx + dy * dy);
    marker.seen = true;
    // A blink request moves the marker to this point and holds it there: with nearest at 0, no
    // other point of this refresh can be closer.
    if (blink && !marker.blinking) {
      marker.blinking = true;
      marker.nearest = 0;
      marker.candidateX = rx, marker.candidateY = ry;
      marker.blinkStart = now;
    } else if (distance < marker.nearest) {
      marker.nearest = distance;
      marker.candidateX = rx, marker.candidateY = ry;
    }
    return;
  }
  if (m_clip == nullptr) return;
  auto* element = dynamic_cast<UIStaticBitmap*>(
      UIElementServices::Get()->CreateElement(UIStaticBitmap::kClassName, false));
  if (element == nullptr) return;  // tried again at the next refresh
  m_clip->AddChild(element);
  element->SetSize(style.width, style.height);
  // Without an image size of its own the picture fills the marker.
  element->SetImageWidth(style.imageWidth > 0 ? style.imageWidth : style.width);
  element->SetImageHeight(style.imageHeight > 0 ? style.imageHeight : style.height);
  element->SetImageColor(style.color);
  if (style.image.Length() > 0) element->ChangeBitmap(style.image.GetText(), true);
  PlaceMarker(*element, rx, ry);
  RadarMarker marker;
  marker.element = element;
  marker.style = &style;
  // The candidate must start at the marker's own place, because the end of a refresh copies it
  // into x and y.
  marker.x = marker.candidateX = rx;
  marker.y = marker.candidateY = ry;
  marker.blinking = blink;
  marker.blinkStart = now;
  marker.seen = true;
  marker.nearest = 0;
  marker.active = true;
  // The index takes the copy inside the list, not the local variable, whose address would soon be
  // invalid. Indexing it at once lets later points of the same refresh merge with it.
  if (auto* node = m_markers.Add(marker); node != nullptr && m_indexed)
    IndexMarker(node->GetValue());
}

// --- The refresh's marker index ---
// Cells are twice the merge distance wide, so the square of the merge
// distance around a point covers two columns and two rows of them at most;
// of the markers there, the one earliest in the list takes the point, as a
// scan of the list would find it.

size_t CTrxRadar::CellHash::operator()(const CellKey& key) const {
  // Separate factors for the two coordinates keep cells with cx equal to cy from cancelling out in
  // the exclusive or. Negative cells wrap to large unsigned values, which is well defined.
  const auto style = reinterpret_cast<uintptr_t>(key.style);
  return std::hash<uint64_t>()(static_cast<uint64_t>(key.cx) * 0x9E3779B97F4A7C15ull ^
                               static_cast<uint64_t>(key.cy) * 0xC2B2AE3D27D4EB4Full ^ style);
}

bool CTrxRadar::CellOf(float rx, float ry, int64_t& cx, int64_t& cy) {
  // Far-out or damaged positions stay out of the cells.
  constexpr float kLimit = 1e7f;
  // Written as a negated comparison so that NaN is refused as well; converting such values to an
  // integer would be undefined.
  if (!(std::fabs(rx) < kLimit) || !(std::fabs(ry) < kLimit)) return false;
  // Rounds down instead of towards zero: -0.5 belongs to cell -1. Truncation would make the cells
  // around zero twice as wide.
  cx = static_cast<int64_t>(std::floor(rx / kCellSize));
  cy = static_cast<int64_t>(std::floor(ry / kCellSize));
  return true;
}

void CTrxRadar::IndexMarker(RadarMarker& marker) {
  // The running number records the order in the list, which settles later which of several markers
  // wins. The entry holds the marker's address, so list nodes must stay in place while the index
  // is in use.
  const IndexedMarker entry{m_indexedCount++, &marker};
  int64_t cx = 0, cy = 0;
  if (CellOf(marker.x, marker.y, cx, cy))
    m_cells[CellKey{marker.style, cx, cy}].push_back(entry);
  else
    m_uncelled.push_back(entry);
}

void CTrxRadar::IndexMarkers() {
  // Empties the vectors but keeps the cells, so their memory is used again at the next refresh.
  // Cells without markers are therefore normal.
  for (auto& [key, markers] : m_cells) markers.clear();
  m_uncelled.clear();
  m_indexedCount = 0;
  for (auto* node = m_markers.GetHead(); node != nullptr; node = node->GetNext())
    IndexMarker(node->GetValue());
  m_indexed = true;
}

// Finds the earliest marker of the style within the merge distance, or null. It has to agree with
// the list scan in AddMarker; a change to the distance test belongs in both.
RadarMarker* CTrxRadar::FindIndexedMarker(const RadarMarkerStyle& style, float rx, float ry) {
  constexpr float kMergeSquared = kMergeDistance * kMergeDistance;
  const IndexedMarker* best = nullptr;
  auto consider = [&](const IndexedMarker& entry) {
    const RadarMarker& marker = *entry.marker;
    // Markers later in the list than the best one so far are passed over before any distance is
    // computed, so the order of the cells has no effect on the result.
    if (marker.style != &style || (best != nullptr && best->order < entry.order)) return;
    const float dx = marker.x - rx, dy = marker.y - ry;
    if (dx * dx + dy * dy <= kMergeSquared) best = &entry;
  };
  for (const IndexedMarker& entry : m_uncelled) consider(entry);
  // The cells of the square around the point (a cell grows with its
  // position, so every marker inside lies in one of them).
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Were the merge distance 5 and a cell 10 wide, the point (12, 3) would span 7 to 17 and -2 to
  // 8, that is columns 0 and 1 and rows -1 and 0: four lookups instead of a pass over the whole
  // list.
  if (CellOf(rx - kMergeDistance, ry - kMergeDistance, x0, y0) &&
      CellOf(rx + kMergeDistance, ry + kMergeDistance, x1, y1)) {
    for (int64_t x = x0; x <= x1; ++x) {
      for (int64_t y = y0; y <= y1; ++y) {
        auto cell = m_cells.find(CellKey{&style, x, y});
        if (cell == m_cells.end()) continue;
        for (const IndexedMarker& entry : cell->second) consider(entry);
      }
    }
  } else {
    // A far-out point is compared with every marker of its style.
    for (auto& [key, markers] : m_cells)
      if (key.style == &style)
        for (const IndexedMarker& entry : markers) consider(entry);
  }
  return best != nullptr ? best->marker : nullptr;
}

// Centred on the radar point; the clip's children are placed from the
// picture's corner.
void CTrxRadar::PlaceMarker(UIElement& element, float rx, float ry) const {
  // With a picture starting at 0, a marker 8 wide for radar x 50 is placed at 46.
  element.SetPos(rx - m_pictureLeft - element.GetWidth() / 2,
                 ry - m_pictureTop - element.GetHeight() / 2);
}

// Does two jobs at different rates: the blinking in each call, and the rebuild from the scene
// after kRefreshSeconds have passed. The rebuild clears the seen flags, reports the current points
// through AddMarker, then moves or removes markers by the outcome.
void CTrxRadar::RefreshMarkers() {
  const auto now = static_cast<float>(Now());
  for (auto* node = m_markers.GetHead(); node != nullptr; node = node->GetNext()) {
    RadarMarker& marker = node->GetValue();
    // Inactive markers are skipped, or the blinking would wake what SetPointActive has put to
    // sleep.
    if (!marker.blinking || !marker.active) continue;
    const float age = now - marker.blinkStart;
    if (age < kBlinkSeconds || marker.style->persistent) {
      // A cycle lasts 1.5 seconds, with the marker visible for the first one. At age 3.2 the
      // remainder is 0.2 and it shows; at age 2.7 it is 1.2 and it is hidden.
      RadarSetAwake(marker.element, std::fmod(age, 1.5f) < 1.0f);
    } else {
      marker.blinking = false;
      // Blinking may end in the hidden part of the cycle, so the marker is woken here.
      RadarSetAwake(marker.element, true);
    }
  }
  if (now - m_lastRefresh < kRefreshSeconds) return;
  m_lastRefresh = now;
  for (auto* node = m_markers.GetHead(); node != nullptr; node = node->GetNext()) {
    node->GetValue().seen = false;
    // Larger than a distance that can occur within the merge range, so the first merged point
    // becomes the candidate.
    node->GetValue().nearest = 1e12f;
  }
  // From here until m_indexed is cleared, markers may be added but not erased.
  IndexMarkers();
  EScene* scene = EScene::GetInstance();
  UIGameServices* game = UIGameServices::Get();
  const bool freeplay = game->EFreeplayIsRunning();
  if (scene != nullptr) {
    const EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
    // Switching a kind of unit off needs no removal of its own: the markers are no longer reported
    // and disappear at the end of the next refresh unless something else keeps them.
    if (m_vehiclesShown) {
      if (const EScene::ActorMap* map = scene->GetActorMap(ACTOR_VEHICLE)) {
        for (auto* n = map->GetFirst(); n != nullptr; n = map->GetNext(n)) {
          auto* vehicle = dynamic_cast<EGenericObject*>(n->GetValue());
          if (vehicle == nullptr || vehicle->IsHidden()) continue;
          // A wreck or an accident overrides the vehicle's own type and becomes a mission spot, a
          // style that AddMarker accepts in free play alone.
          const int style = vehicles->IsWrecked(vehicle) || vehicles->IsRadarAccident(vehicle)
                                ? kMissionSpot
                                : VehicleStyle(vehicles->GetVehicleType(vehicle));
          if (style >= 0) AddMarker(vehicle->GetPosition(), m_styles[style], false);
        }
      }
    }
    if (m_personsShown) {
      if (const EScene::ActorMap* map = scene->GetActorMap(ACTOR_PERSON)) {
        for (auto* n = map->GetFirst(); n != nullptr; n = map->GetNext(n)) {
          const auto* person = dynamic_cast<const EPerson*>(n->GetValue());
          if (person == nullptr) continue;
          const int style = PersonStyle(*person);
          if (style >= 0) AddMarker(person->GetPosition(), m_styles[style], false);
        }
      }
    }
    if (freeplay) {
      const EScene::ActorMap& objects = scene->GetGameObjects();
      for (auto* n = objects.GetFirst(); n != nullptr; n = objects.GetNext(n)) {
        const auto* object = dynamic_cast<const EGenericObject*>(n->GetValue());
        if (object == nullptr || object->GetType() != ACTOR_OBJECT) continue;
        // Burning objects count as spots, and so do usable ones that have a virtual object.
        if (object->IsBurning() ||
            (object->HasVirtualObject() && (object->GetObjectFlags() & OF_USABLE) != 0))
          AddMarker(object->GetPosition(), m_styles[kMissionSpot], false);
      }
    }
  }
  if (freeplay) {
    std::vector<OstVector_cl>& marks = m_eventMarks;
    game->EFreeplayGetEventMarks(marks);
    for (const OstVector_cl& position : marks) AddMarker(position, m_styles[kMissionSpot], false);
  }
  // Switched off before the loop below erases nodes, since the index still holds their addresses.
  m_indexed = false;
  UIElementServices* services = UIElementServices::Get();
  for (auto* node = m_markers.GetHead(); node != nullptr;) {
    // Fetched first, because the node may be erased in this pass.
    auto* next = node->GetNext();
    RadarMarker& marker = node->GetValue();
    // Inactive markers are kept even when nothing reports them, so that SetPointActive can find
    // them and switch them on again.
    if (marker.active) {
      // A marker stays if it was reported, is still blinking or is persistent. A mission spot
      // added once thus remains for its blinking time and then needs a report at each refresh.
      if (marker.seen || marker.blinking || marker.style->persistent) {
        marker.x = marker.candidateX, marker.y = marker.candidateY;
        if (marker.element != nullptr) PlaceMarker(*marker.element, marker.x, marker.y);
      } else {
        if (marker.element != nullptr) {
          if (UIContainer* parent = marker.element->GetParent())
            parent->RemoveChild(marker.element);
          services->DestroyElement(marker.element);
        }
        m_markers.Erase(node);
      }
    }
    node = next;
  }
}

// --- The frame ---

bool CTrxRadar::PickFloor(float x, float y, OstVector_cl& point) {
  return PickFloorPoint(x, y, point);
}

void CTrxRadar::Update() {
  UISlidingDialog::Update();
  // Without bounds or a mission there is nothing to place, so just the sliding goes on.
  if (!m_boundsSet || !UIGameServices::Get()->GameHasMission()) return;
  RefreshMarkers();
  const bool shown = IsUIElementShown();
  // The square waits until the box has finished sliding in; ToggleRadar hides it before the box
  // slides out.
  if (shown && !IsSliding()) RadarSetAwake(m_square, true);
  if (shown) {
    EScene* scene = EScene::GetInstance();
    const BLConsoleVarRegistry* vars = BLConsoleVarRegistry::GetInstance();
    const BLConsoleVar* xres = vars->Find("r_xres");
    const BLConsoleVar* yres = vars->Find("r_yres");
    m_screenCentre = OstVector_cl(xres != nullptr ? xres->GetInt() / 2.0f : 0,
                                  yres != nullptr ? yres->GetInt() / 2.0f : 0, 0);
    OstVector_cl floor = m_floorPoint;
    const bool picked = PickFloor(m_screenCentre.x, m_screenCentre.y, floor);
    // A failed pick keeps the last good floor point, which JumpToCursor uses as the spot the
    // camera looks at.
    if (picked) m_floorPoint = floor;
    const ESceneCamera* camera = scene != nullptr ? scene->GetSceneCamera() : nullptr;
    if (picked && camera != nullptr && InsideBoundary(*scene, m_floorPoint.x, m_floorPoint.y)) {
      float rx = 0, ry = 0;
      WorldToRadar(m_floorPoint.x, m_floorPoint.y, rx, ry);
      const OstVector_cl direction = Rotation(camera->GetSceneCameraOrientation()).GetColumn(0);
      // Turns the camera's first axis, seen from above, into degrees from 0 to 360. A direction of
      // (0, -1) gives -90 and becomes 270.
      float heading = std::atan2(direction.y, direction.x) * 57.295776f;
      if (heading < 0) heading += 360;
      // The display is placed by its corner, so the corner's offset from the radar point has to
      // turn along with the heading.
      const OstVector_cl corner = Rotation(OstVector_cl(heading, 0, 0)) * OstVector_cl(-16, -16, 0);
      rx += corner.x, ry += corner.y;
      // While the radar itself moves the camera, the display keeps its place and rotation.
      if (!UIGameServices::Get()->GameIsCameraMovedByRadar() && m_display != nullptr) {
        ry = std::fmin(ry, m_pictureTop + m_pictureHeight - 1);
        rx = std::fmin(rx, m_pictureLeft + m_pictureWidth - 1);
        m_display->SetRotation(heading);
        m_display->SetPos(rx, ry);
      }
    }
  }
  // Checked per frame, so holding the button and dragging keeps moving the camera.
  if (m_mapButton != nullptr && m_mapButton->GetState() == UISelectable::kPressed) JumpToCursor();
}

void CTrxRadar::JumpToCursor() {
  if (!m_boundsSet || m_mapButton == nullptr) return;
  UIManager* manager = UIManager::Existing();
  EScene* scene = EScene::GetInstance();
  ESceneCamera* camera = scene != nullptr ? scene->GetSceneCamera() : nullptr;
  if (manager == nullptr || camera == nullptr) return;
  float px = 0, py = 0;
  manager->GetMousePosition(px, py);
  // Converts the mouse position from the screen to the button's own coordinates, in which the
  // picture rectangle is given.
  m_mapButton->GetScreenPlacement().InverseTransformPoint(px, py);
  if (px < 0 || py < 0 || px >= m_mapButton->GetWidth() || py >= m_mapButton->GetHeight()) return;
  if (px < m_pictureLeft || py < m_pictureTop || px >= m_pictureLeft + m_pictureWidth ||
      py >= m_pictureTop + m_pictureHeight)
    return;
  // The reverse of WorldToRadar: with the world of 2000 by 1000 and the 200 by 100 picture at top
  // 50, the cursor at (50, 125) gives x 500 and y 1000 - 1000 * 0.75 = 250.
  const float x = m_minX + (px - m_pictureLeft) / m_pictureWidth * (m_maxX - m_minX);
  const float y = m_maxY - (m_maxY - m_minY) * ((py - m_pictureTop) / m_pictureHeight);
  const OstVector_cl position = camera->GetSceneCameraPosition();
  // Keeps height and viewing angle by moving the camera along with the point it looks at. A camera
  // at (100, 100, 80) looking at (100, 160, 0) goes to (500, 190, 80) for a click on (500, 250).
  const OstVector_cl target = OstVector_cl(x, y, m_floorPoint.z) + (position - m_floorPoint);
  // Tests the new camera position, not the clicked point, so a click near the edge may have no
  // effect.
  if (!InsideBoundary(*scene, target.x, target.y)) return;
  camera->PlaceSceneCamera(target, camera->GetSceneCameraOrientation());
  UIGameServices::Get()->GameSetCameraMovedByRadar();
}

void CTrxRadar::ToggleRadar() {
  if (IsUIElementShown()) {
    RadarSetAwake(m_square, false);
    SlideOut();
  } else {
    SlideIn();
  }
}

// The flag flips even when the layout has no such button; RefreshMarkers reads it at the next
// rebuild.
void CTrxRadar::FlipUnits(bool vehicles) {
  bool& shown = vehicles ? m_vehiclesShown : m_personsShown;
  UIGeneralButton* button = vehicles ? m_vehicles : m_men;
  shown = !shown;
  if (button == nullptr) return;
  if (shown) {
    button->SetStateImage(vehicles ? kVehiclesHigh : kMenHigh, UISelectable::kNormal);
  } else {
    button->Unpress();
    button->SetStateImage(vehicles ? kVehiclesNormal : kMenNormal, UISelectable::kNormal);
  }
}

bool CTrxRadar::HandleEvent(const UIEvent& event) {
  const UIElement* sender = event.GetSender();
  // Past this point the sender is not null, so a button missing from the layout cannot match it by
  // accident.
  if (sender == nullptr || (event.GetType() != 0 && event.GetType() != 6))
    return UISlidingDialog::HandleEvent(event);
  int view = -1;
  for (int i = 0; i < kViews; ++i)
    if (sender == m_positions[i]) view = i;
  // Type 6 on a position button forgets its stored view, while type 0 stores one or goes to it.
  if (event.GetType() == 6) {
    if (view < 0) return UISlidingDialog::HandleEvent(event);
    if (m_views[view].stored) {
      m_views[view].stored = false;
      m_positions[view]->Unpress();
      SetViewButton(view, false);
    }
    return true;
  }
  if (sender == m_mapButton) {
    JumpToCursor();
    return true;
  }
  if (sender == m_openClose) {
    ToggleRadar();
    return true;
  }
  if (sender == m_vehicles || sender == m_men) {
    FlipUnits(sender == m_vehicles);
    return true;
  }
  if (view < 0) return UISlidingDialog::HandleEvent(event);
  EScene* scene = EScene::GetInstance();
  const ESceneCamera* camera = scene != nullptr ? scene->GetSceneCamera() : nullptr;
  View& stored = m_views[view];
  // The first click on an empty slot saves the camera, and later clicks move back to it until the
  // view is forgotten.
  if (stored.stored) {
    if (scene != nullptr) {
      // Moves still waiting are dropped first, so the camera heads for the stored view alone.
      scene->ClearCameraTransitions();
      scene->AddCameraTransition(stored.position, stored.orientation, 1.0f);
    }
  } else if (camera != nullptr) {
    stored.position = camera->GetSceneCameraPosition();
    stored.orientation = camera->GetSceneCameraOrientation();
    stored.up = Rotation(stored.orientation).GetColumn(2);
    stored.stored = true;
    SetViewButton(view, true);
  }
  return true;
}

// --- Save games ---

bool CTrxRadar::SerializeTo(ESerializer& serializer) const {
  for (const View& view : m_views) {
    serializer.WriteVector(view.position);
    serializer.WriteVector(view.orientation);
    serializer.WriteVector(view.up);
    serializer.WriteBool(view.stored);
  }
  return true;
}

bool CTrxRadar::SerializeFrom(ESerializer& serializer) {
  for (int i = 0; i < kViews; ++i) {
    View& view = m_views[i];
    // Read into a temporary first, so a failure in the middle cannot leave a view with mixed old
    // and new fields.
    View read;
    serializer.ReadVector(&read.position);
    serializer.ReadVector(&read.orientation);
    serializer.ReadVector(&read.up);
    serializer.ReadBool(&read.stored);
    // A short or damaged stream leaves the view as it was.
    if (serializer.Failed()) continue;
    view = read;
    // The button picture is not part of the stream, so it is set again from the flag.
    if (view.stored) SetViewButton(i, true);
  }
  return true;
}
