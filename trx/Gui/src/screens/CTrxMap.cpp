/*
 * Runs a sliding map dialog on which vehicle icons move along polylines between two markers, with
 * labels counting down the remaining time. SetUpFromScene or the single setters place the markers
 * and store the waypoints, and each such change drops the built geometry. The next Update rebuilds
 * it, and until then AddVehicleIcon refuses new vehicles. Every Update takes the elapsed time off
 * each traveller, moves its icon, sorts the travellers by distance and calls RefreshLabels, which
 * shares out the few label slots and searches a free spot for each box.
 */
#include "Gui/screens/CTrxMap.h"

#include <algorithm>
#include <cmath>

#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"
#include "baselib/text/BLString.h"
#include "gfx/text/TextManager.h"
#include "world/scene/ESceneRegistries.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

// Module-wide, as the two add operations share the icons.
int g_nextIcon = 0;
// Neither counter goes back to 0 in Reset or Clear, so the next vehicle takes the icon after the
// last one handed out.
int g_nextIconWithValue = 0;

struct Abbreviation {
  int type;
  const char* text;
};
// The numbers are VehicleType values and must stay in step with the ranges in IconOf, which covers
// the same 1 to 24.
constexpr Abbreviation kAbbreviations[] = {
    {1, "FGRR"},    {2, "FGRB"}, {3, "FGRI"}, {4, "ASF"},  {5, "DEKON"}, {6, "DLK"},
    {7, "RW"},      {8, "TLF"},  {9, "LF"},   {10, "FLB"}, {11, "LPF"},  {12, "FMB"},
    {13, "TFMB"},   {14, "SW"},  {15, "MTW"}, {16, "PHC"}, {17, "STW"},  {18, "WAW"},
    {19, "FLIGHT"}, {20, "ITW"}, {21, "NEF"}, {22, "RHC"}, {23, "RHF"},  {24, "RTW"}};

// Picks the image by the range the type falls in; a type outside 1 to 24 gives null, and
// AddVehicleIcon then leaves the icon's bitmap as it was.
const char* IconOf(VehicleType type) {
  const int t = static_cast<int>(type);
  if (t >= 1 && t <= 3) return "base:UI/Game/Map/map_iconthw01_nos3tc.tga";
  if (t >= 4 && t <= 13) return "base:UI/Game/Map/map_iconfire01_nos3tc.tga";
  if (t >= 14 && t <= 19) return "base:UI/Game/Map/map_iconpolice01_nos3tc.tga";
  if (t >= 20 && t <= 24) return "base:UI/Game/Map/map_iconambulance01_nos3tc.tga";
  return nullptr;
}

// Brings an angle into one turn from 0. fmod keeps the sign of its input, so a negative result
// needs a full turn added: -pi/2 becomes 3pi/2.
float Wrap(float angle) {
  angle = std::fmod(angle, kTwoPi);
  return angle < 0 ? angle + kTwoPi : angle;
}

// Calls WakeUp or Sleep only when the state really changes, so the refresh in every Update does
// not wake elements that are already awake.
void MapShow(UIElement* element, bool shown) {
  if (element == nullptr || element->IsSleeping() != shown) return;
  if (shown)
    element->WakeUp();
  else
    element->Sleep();
}

float HalfDiagonal(const UIElement* element) {
  return element != nullptr ? 0.5f * std::hypot(element->GetWidth(), element->GetHeight()) : 0;
}

void CentreOn(UIElement* element, float x, float y) {
  if (element != nullptr)
    element->SetPos(x - element->GetWidth() / 2, y - element->GetHeight() / 2);
}

}  // namespace

CTrxMap::CTrxMap() = default;

// Looks the elements up by name, so the strings must match the layout file letter for letter,
// "vh_conection" included. Results are not checked here; the code that uses these pointers tests
// them for null first.
bool CTrxMap::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  for (int d = 0; d < kLabels; ++d) {
    Label& label = m_labels[d];
    label.background = FindElement<UIElement>(*this, BLString("vh_background%d", d));
    label.point = FindElement<UIElement>(*this, BLString("vh_point%d", d));
    label.connection = FindElement<UIElement>(*this, BLString("vh_conection%d", d));
    label.name = FindElement<UIStaticText>(*this, BLString("vh_name%d", d));
    label.staticContent = FindElement<UIElement>(*this, BLString("vh_staticcontent%d", d));
    label.content = FindElement<UIStaticText>(*this, BLString("vh_content%d", d));
    label.staticRemain = FindElement<UIElement>(*this, BLString("vh_staticremainarrivaltime%d", d));
    label.remain = FindElement<UIStaticText>(*this, BLString("vh_remainarrivaltime%d", d));
    label.box = FindElement<UIElement>(*this, BLString("vh_Box%d", d));
    ShowLabel(label, false);
  }
  for (int i = 0; i < kIcons; ++i) {
    m_icons[i] = FindElement<UIElement>(*this, BLString("point%i", i));
    MapShow(m_icons[i], false);
  }
  m_background = FindElement<UIElement>(*this, "map_background");
  m_basis = FindElement<UIElement>(*this, "map_basis");
  m_mission = FindElement<UIElement>(*this, "map_mission");
  m_basisText = FindElement<UIStaticText>(*this, "map_basistext");
  m_missionText = FindElement<UIStaticText>(*this, "map_missiontext");
  m_close = FindElement<UIElement>(*this, "map_closebutton");
  m_box = FindElement<UIElement>(*this, "map_box");
  float x = 0, y = 0;
  GetPos(x, y);
  const float closeWidth = m_close != nullptr ? m_close->GetWidth() : 0;
  // Both positions assume a screen 1024 wide: one puts the dialog's right edge at 1024, the other
  // leaves only the close button's width before it. A dialog 400 wide with a button of 30 gets x
  // 624 and x 994.
  SetSlide(1024 - GetWidth(), y, 1024 - closeWidth, y, 0.15f);
  return true;
}

// Drops every pointer into the layout, those held by travellers and m_placement too, before the
// base class clears its own state, so none is left pointing at an element that may go.
void CTrxMap::Clear() {
  for (Label& label : m_labels) label = Label();
  for (UIElement*& icon : m_icons) icon = nullptr;
  m_background = m_basis = m_mission = m_close = m_box = nullptr;
  m_basisText = m_missionText = nullptr;
  m_travellers.clear();
  m_order.clear();
  m_placement.clear();
  UISlidingDialog::Clear();
}

bool CTrxMap::HandleEvent(const UIEvent& event) {
  // One button works both ways: it slides the dialog out when shown and back in when not.
  if (event.GetType() == 0 && event.GetSender() != nullptr && event.GetSender() == m_close) {
    if (IsUIElementShown())
      SlideOut();
    else
      SlideIn();
    return true;
  }
  return UISlidingDialog::HandleEvent(event);
}

void CTrxMap::WakeUp() {
  UISlidingDialog::WakeUp();
  // Lays the labels out at once instead of leaving them stale until the next Update.
  RefreshLabels();
}

// --- Markers, texts and paths ---

CTrxMap::MapPoint CTrxMap::Centre(const UIElement* element) const {
  if (element == nullptr) return {};
  float x = 0, y = 0;
  element->GetPos(x, y);
  return {x + element->GetWidth() / 2, y + element->GetHeight() / 2};
}

// x and y are the wanted centre. The top left corner is held at 0 or more, so a marker 20 wide
// asked for at x 5 sits at 0 and its centre ends up at 10.
void CTrxMap::SetBasisPos(float x, float y) {
  if (m_basis != nullptr)
    m_basis->SetPos(std::max(0.0f, x - m_basis->GetWidth() / 2),
                    std::max(0.0f, y - m_basis->GetHeight() / 2));
  m_geometryReady = false;
}

// Clamps like SetBasisPos, and also moves the caption, which hangs on this marker.
void CTrxMap::SetMissionPos(float x, float y) {
  if (m_mission != nullptr)
    m_mission->SetPos(std::max(0.0f, x - m_mission->GetWidth() / 2),
                      std::max(0.0f, y - m_mission->GetHeight() / 2));
  m_geometryReady = false;
  PlaceMissionText();
}

void CTrxMap::SetMissionText(const char* textId) {
  if (m_missionText == nullptr) return;
  m_missionText->SetTextKey(BLString(textId != nullptr ? textId : "").ToWide());
  PlaceMissionText();
}

// Runs after a change of the mission marker or its text, since the position depends on the text's
// measured size. All four elements are needed; without one of them the text stays where it is.
void CTrxMap::PlaceMissionText() {
  if (m_missionText == nullptr || m_basis == nullptr || m_mission == nullptr || m_box == nullptr)
    return;
  const float width = m_missionText->GetTextWidth();
  const float height = m_missionText->GetTextHeight();
  const MapPoint mission = Centre(m_mission);
  float basisX = 0, basisTop = 0;
  m_basis->GetPos(basisX, basisTop);
  float x = std::max(25.0f, mission.x - width / 2);
  // Keeps the text off the right edge. With a box 500 wide and a text of 100, a mission at 480
  // asks for x 430, which is over the limit of 390, so x becomes 385.
  if (!(x < m_box->GetWidth() - width - 10)) x = m_box->GetWidth() - width - 15;
  float y = mission.y + 12;
  // Normally the text goes below the marker; it goes above when it would come too near the bottom
  // or when the mission lies higher than the top of the basis.
  if (y > m_box->GetHeight() - 20 || mission.y < basisTop) y = mission.y - height - 12;
  // Above may in turn be too close to the top edge, and then the text returns below with a wider
  // gap.
  if (y < 25) y = mission.y + 25;
  m_missionText->SetPos(x, y);
}

void CTrxMap::SetUpFromScene(const EMapScreenData& data) {
  // The basis has to be set first: SetMissionPos places the caption, and that compares the mission
  // with the top of the basis.
  SetBasisPos(data.basePosition.x, data.basePosition.y);
  SetMissionPos(data.secondPosition.x, data.secondPosition.y);
  for (int path = 0; path < kPaths; ++path) {
    std::vector<MapPoint> points;
    points.reserve(data.waypoints[path].size());
    for (const EMapScreenData::Point& point : data.waypoints[path])
      points.push_back({point.x, point.y});
    // Paths without waypoints are set as well, which clears what an earlier scene left in them.
    SetPath(path, points);
  }
}

// Takes only the points between the markers; BuildGeometry adds both ends. Travellers already
// under way continue on the new path after the next Update, as they store the path's index and not
// its points.
bool CTrxMap::SetPath(int path, const std::vector<MapPoint>& points) {
  if (path < 0 || path >= kPaths) return false;
  m_paths[path] = points;
  m_geometryReady = false;
  return true;
}

// Gives 1 for a bad index, and also while the geometry is out of date, rather than a length that
// no longer fits.
float CTrxMap::GetPathLength(int path) const {
  if (!m_geometryReady || path < 0 || path >= kPaths) return 1.0f;
  return m_lengths[path];
}

// Turns each path into segments that know their start and end distance from the basis. Two pieces
// of 30 and 40 get the ranges 0 to 30 and 30 to 70, and the path length is 70.
void CTrxMap::BuildGeometry() {
  const MapPoint basis = Centre(m_basis), mission = Centre(m_mission);
  for (int p = 0; p < kPaths; ++p) {
    std::vector<Segment>& segments = m_segments[p];
    segments.clear();
    std::vector<MapPoint> points;
    // The ends come from the markers' real centres, after clamping, so the path meets what is
    // drawn. A path without waypoints still gets one straight segment, and Update relies on there
    // being at least one.
    points.push_back(basis);
    points.insert(points.end(), m_paths[p].begin(), m_paths[p].end());
    points.push_back(mission);
    float total = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      Segment s;
      s.start = points[i];
      s.end = points[i + 1];
      const float dx = s.end.x - s.start.x, dy = s.end.y - s.start.y;
      s.length = std::hypot(dx, dy);
      // Two points on the same spot would divide by zero, so such a segment keeps its initial
      // direction.
      if (s.length >= 0.000001f) s.direction = {dx / s.length, dy / s.length};
      s.from = total;
      total += s.length;
      s.to = total;
      segments.push_back(s);
    }
    m_lengths[p] = total;
  }
  m_geometryReady = true;
}

// --- Travellers ---

bool CTrxMap::AddVehicleIcon(int path, VehicleType type, int number, float travelSeconds) {
  // After a setter or Reset, an Update must run before vehicles can be added.
  if (!m_geometryReady || path < 0 || path >= kPaths) return false;
  UIElement* icon = m_icons[g_nextIcon];
  g_nextIcon = (g_nextIcon + 1) % kIcons;
  MapShow(icon, true);
  if (const char* image = IconOf(type))
    if (auto* bitmap = dynamic_cast<UIStaticBitmap*>(icon)) bitmap->ChangeBitmap(image, true);
  Traveller traveller;
  traveller.type = type, traveller.icon = icon, traveller.path = path;
  traveller.number = number;
  traveller.travel = traveller.remaining = travelSeconds;
  m_travellers.push_back(traveller);
  return true;
}

bool CTrxMap::AddVehicleIcon(int path, VehicleType type, int number, float travelSeconds,
                             int value) {
  if (!m_geometryReady || path < 0 || path >= kPaths) return false;
  // The second variant counts its own turn over the icons.
  const int kept = g_nextIcon;
  // Lends its own counter to the first variant for the length of the call, then stores the
  // advanced value and puts the other counter back.
  g_nextIcon = g_nextIconWithValue;
  const bool added = AddVehicleIcon(path, type, number, travelSeconds);
  g_nextIconWithValue = g_nextIcon;
  g_nextIcon = kept;
  if (added) m_travellers.back().value = value;
  return added;
}

// Empties the paths and removes all travellers, but leaves the markers where they are. Label slots
// are released too, as their owners are gone.
void CTrxMap::Reset() {
  for (auto& path : m_paths) path.clear();
  for (Traveller& traveller : m_travellers) MapShow(traveller.icon, false);
  m_travellers.clear();
  m_order.clear();
  for (Label& label : m_labels) {
    label.inUse = false;
    ShowLabel(label, false);
  }
  m_geometryReady = false;
}

// Rounds up, so the display reaches 0:00 only when no time is left: 61.2 seconds show as 1:02.
// Negative times count as 0.
BLString CTrxMap::FormatRemaining(float seconds) {
  const int whole = static_cast<int>(std::ceil(std::max(0.0f, seconds)));
  return BLString("%i:%02i", whole / 60, whole % 60);
}

// Builds a string table key, such as ID_ABBR_DLK for type 6; an unlisted type gets the general
// vehicle name key.
BLString CTrxMap::AbbreviationKey(VehicleType type) {
  for (const Abbreviation& a : kAbbreviations)
    if (a.type == static_cast<int>(type)) return BLString("ID_ABBR_%s", a.text);
  return BLString("ID_STATIC_VEHICLE_NAME");
}

// The index is a rank in m_order, smallest distance first as of the last Update, not the order of
// adding.
UIElement* CTrxMap::GetIcon(int index) const {
  if (index < 0 || index >= static_cast<int>(m_order.size())) return nullptr;
  return m_travellers[static_cast<size_t>(m_order[static_cast<size_t>(index)])].icon;
}

// Gives -1 both for an index out of range and for a traveller that holds no label.
int CTrxMap::GetLabelSlot(int index) const {
  if (index < 0 || index >= static_cast<int>(m_order.size())) return -1;
  return m_travellers[static_cast<size_t>(m_order[static_cast<size_t>(index)])].slot;
}

UIElement* CTrxMap::GetLabelBox(int slot) const {
  return slot >= 0 && slot < kLabels ? m_labels[slot].box : nullptr;
}

UIStaticText* CTrxMap::GetLabelTime(int slot) const {
  return slot >= 0 && slot < kLabels ? m_labels[slot].remain : nullptr;
}

bool CTrxMap::IsLabelShown(int slot) const {
  const UIElement* box = GetLabelBox(slot);
  return box != nullptr && !box->IsSleeping();
}

void CTrxMap::Update() {
  UISlidingDialog::Update();
  if (!m_geometryReady) BuildGeometry();
  for (size_t i = 0; i < m_travellers.size();) {
    Traveller& t = m_travellers[i];
    t.remaining -= m_accumulated;
    // A traveller at exactly 0 is still drawn at its end point; it goes once the time drops below.
    // Its slot must be released here, or the label would stay taken for good.
    if (t.remaining < 0) {
      MapShow(t.icon, false);
      if (t.slot >= 0) {
        m_labels[t.slot].inUse = false;
        ShowLabel(m_labels[t.slot], false);
      }
      // The erase moves the next traveller to index i and makes t invalid, so the loop continues
      // without counting up.
      m_travellers.erase(m_travellers.begin() + static_cast<long>(i));
      continue;
    }
    const float length = m_lengths[t.path];
    // The distance is measured from the basis end and shrinks with the time, so an icon starts at
    // the mission marker and ends at the basis. With 10 of 40 seconds left on a length of 200 it
    // stands 50 from the basis.
    t.distance = t.travel > 0 ? t.remaining / t.travel * length : 0;
    for (const Segment& s : m_segments[t.path]) {
      // Finds the segment holding the distance: with ranges 0 to 30 and 30 to 70, 50 lies 20 into
      // the second. The last segment takes whatever is left, so rounding cannot leave an icon
      // unplaced.
      if (t.distance > s.to && &s != &m_segments[t.path].back()) continue;
      const float along = t.distance - s.from;
      CentreOn(t.icon, s.start.x + s.direction.x * along, s.start.y + s.direction.y * along);
      break;
    }
    ++i;
  }
  // Rebuilt from scratch, because adding and erasing shift the indices it holds.
  m_order.resize(m_travellers.size());
  for (size_t i = 0; i < m_order.size(); ++i) m_order[i] = static_cast<int>(i);
  // The stable sort keeps travellers at equal distance in their order of adding, so their labels
  // do not swap from one Update to the next.
  std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) {
    return m_travellers[static_cast<size_t>(a)].distance <
           m_travellers[static_cast<size_t>(b)].distance;
  });
  RefreshLabels();
  // Zeroed after use, so the same time is not taken off twice.
  m_accumulated = 0;
}

// --- Labels ---

void CTrxMap::ShowLabel(Label& label, bool shown) {
  for (UIElement* element :
       {label.background, label.point, label.connection, static_cast<UIElement*>(label.name),
        label.staticContent, static_cast<UIElement*>(label.content), label.staticRemain,
        static_cast<UIElement*>(label.remain), label.box})
    MapShow(element, shown);
}

// Works in three steps: hand out slots by rank, fill and show the labels, then place the boxes one
// after another so that each avoids those before it.
void CTrxMap::RefreshLabels() {
  m_placement.clear();
  // m_order is out of date when vehicles were added since the last Update, as can happen on
  // WakeUp; the labels then wait for that Update.
  if (m_order.size() != m_travellers.size()) return;
  // Travellers ranked past the number of labels give up their slots first, which leaves enough
  // free ones for those that moved up.
  for (size_t k = kLabels; k < m_order.size(); ++k) {
    Traveller& t = m_travellers[static_cast<size_t>(m_order[k])];
    if (t.slot < 0) continue;
    m_labels[t.slot].inUse = false;
    t.slot = -1;
  }
  for (size_t k = 0; k < m_order.size() && k < kLabels; ++k) {
    Traveller& t = m_travellers[static_cast<size_t>(m_order[k])];
    if (t.slot < 0) {
      for (int d = 0; d < kLabels; ++d) {
        if (m_labels[d].inUse) continue;
        t.slot = d;
        m_labels[d].inUse = true;
        // Only a newly taken slot starts at angle 0. A kept slot starts its search from the last
        // angle, which holds the box steady while the icon moves.
        m_labels[d].angle = 0;
        break;
      }
    }
    if (t.slot < 0) continue;
    Label& label = m_labels[t.slot];
    if (label.name != nullptr) label.name->SetTextKey(AbbreviationKey(t.type).ToWide());
    if (label.content != nullptr) label.content->SetText(BLString("%i", t.number).ToWide());
    if (label.remain != nullptr) label.remain->SetText(FormatRemaining(t.remaining).ToWide());
    // The distance starts afresh each time, so a box pushed far out comes back once there is room.
    label.distance = 35;
    label.anchor = Centre(t.icon);
    LayOut(label);
    ShowLabel(label, true);
    m_placement.push_back(&label);
  }
  for (Label& label : m_labels)
    if (!label.inUse) ShowLabel(label, false);
  std::vector<Label*> before;
  for (Label* label : m_placement) {
    if (!SearchPlace(*label, before)) {
      // The label still joins the obstacles below, so its box is moved away from the last rejected
      // spot. The traveller keeps the slot and tries again at the next refresh.
      if (label->box != nullptr) label->box->SetPos(1000, 1000);
      ShowLabel(*label, false);
    }
    before.push_back(label);
  }
}

// Half the box's extent in the direction: through the side it leaves by.
float CTrxMap::Radius(const Label& label, float angle) const {
  if (label.box == nullptr) return 0;
  const float hw = label.box->GetWidth() / 2, hh = label.box->GetHeight() / 2;
  const float c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
  // Compares the direction with the box's diagonal. For a box of 80 by 20, angle 0 leaves by the
  // side at 40, while 45 degrees leaves by the top or bottom at about 14.1.
  if (c * hh >= s * hw) return c > 1e-9f ? hw / c : hh;
  return s > 1e-9f ? hh / s : hw;
}

// Places the parts from angle, distance and anchor. The distance is the gap between the point's
// half diagonal and the box's border, so the box centre lies at the sum of all three lengths.
void CTrxMap::LayOut(Label& label) const {
  label.angle = Wrap(label.angle);
  const float gap = label.distance + HalfDiagonal(label.point);
  const float centre = gap + Radius(label, label.angle);
  const float cx = label.anchor.x + centre * std::cos(label.angle);
  const float cy = label.anchor.y + centre * std::sin(label.angle);
  CentreOn(label.box, cx, cy);
  CentreOn(label.point, label.anchor.x, label.anchor.y);
  if (label.connection != nullptr) {
    label.connection->SetPos(label.anchor.x, label.anchor.y);
    // The line ends at the box's border. A box pushed over its own anchor would make the length
    // negative, hence the floor of 0.
    label.connection->SetWidth(std::max(0.0f, centre - Radius(label, label.angle)));
    label.connection->SetRotation(-label.angle * 180.0f / kPi);
  }
}

CTrxMap::Rect CTrxMap::BoxRect(const Label& label) const {
  if (label.box == nullptr) return {0, 0, 0, 0};
  float x = 0, y = 0;
  label.box->GetPos(x, y);
  return {x, y, x + label.box->GetWidth(), y + label.box->GetHeight()};
}

namespace {

struct Span {
  float left, top, right, bottom;
};

// Needs an element that is not null; the callers test before they call.
Span SpanOf(const UIElement* element) {
  float x = 0, y = 0;
  element->GetPos(x, y);
  return {x, y, x + element->GetWidth(), y + element->GetHeight()};
}

// Edges that merely touch do not overlap, so a box pushed flush against another is accepted.
bool Overlap(const Span& a, const Span& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The signed move along one axis that clears the other span.
float ClearingMove(float low, float high, float otherLow, float otherHigh) {
  float move = 0;
  // A low edge inside the other span moves up past its end, a high edge inside moves back before
  // its start. 10 to 30 against 20 to 50 gives -10.
  if (low >= otherLow && low <= otherHigh) {
    move = otherHigh - low;
  } else if (high >= otherLow && high <= otherHigh) {
    move = otherLow - high;
  } else {
    // Here the span encloses the other one, and the shorter way out wins: 0 to 100 around 20 to 30
    // gives 30, not -80.
    const float forward = otherHigh - low, backward = otherLow - high;
    move = std::fabs(forward) <= std::fabs(backward) ? forward : backward;
  }
  // A whole unit at least, so that tiny overlaps do not lead to endless tiny pushes.
  if (move != 0 && std::fabs(move) < 1) move = move > 0 ? 1.0f : -1.0f;
  return move;
}

}  // namespace

bool CTrxMap::Acceptable(Label& label, const std::vector<Label*>& before, float& pushX,
                         float& pushY, bool& failed) {
  // Three outcomes: true means the place is good; false with failed set ends this candidate; false
  // without it means angle and distance were changed to dodge one obstacle, and the caller must
  // lay out and test again.
  failed = false;
  const Rect r = BoxRect(label);
  const Span box{r.left, r.top, r.right, r.bottom};
  if (m_box != nullptr) {
    const Span area = SpanOf(m_box);
    if (box.left < area.left + 25 || box.top < area.top + 25 || box.right > area.right - 5 ||
        box.bottom > area.bottom - 5) {
      failed = true;
      return false;
    }
  }
  std::vector<Span> others;
  if (m_basis != nullptr) others.push_back(SpanOf(m_basis));
  if (m_mission != nullptr) others.push_back(SpanOf(m_mission));
  // The label's own icon counts as an obstacle too, so the box never covers it.
  for (const Traveller& t : m_travellers)
    if (t.icon != nullptr && !t.icon->IsSleeping()) others.push_back(SpanOf(t.icon));
  for (const Label* earlier : before) {
    const Rect e = BoxRect(*earlier);
    others.push_back({e.left, e.top, e.right, e.bottom});
  }
  for (const Span& other : others) {
    if (!Overlap(box, other)) continue;
    const float mx = ClearingMove(box.left, box.right, other.left, other.right);
    const float my = ClearingMove(box.top, box.bottom, other.top, other.bottom);
    // A push may not go against earlier pushes on the same axis. Otherwise a box between two
    // obstacles would be sent back and forth for ever.
    auto allowed = [](float move, float pushed) { return move != 0 && move * pushed >= 0; };
    float dx = 0, dy = 0;
    // Tries the axis with the shorter move first and falls back to the other.
    const bool xFirst = std::fabs(mx) <= std::fabs(my);
    if (xFirst && allowed(mx, pushX))
      dx = mx;
    else if (allowed(my, pushY))
      dy = my;
    else if (!xFirst && allowed(mx, pushX))
      dx = mx;
    else {
      failed = true;
      return false;
    }
    pushX += dx, pushY += dy;
    const float cx = (box.left + box.right) / 2 + dx, cy = (box.top + box.bottom) / 2 + dy;
    // Turns the shifted centre back into angle and distance, the reverse of LayOut, so that the
    // next LayOut puts the box there.
    label.angle = Wrap(std::atan2(cy - label.anchor.y, cx - label.anchor.x));
    label.distance = std::hypot(cx - label.anchor.x, cy - label.anchor.y) -
                     HalfDiagonal(label.point) - Radius(label, label.angle);
    return false;
  }
  return true;
}

// Tries 16 directions, 22.5 degrees apart, on ever wider circles until Acceptable agrees. The
// result stays in the label's angle and distance, already laid out.
bool CTrxMap::SearchPlace(Label& label, const std::vector<Label*>& before) {
  if (label.box == nullptr) return true;
  float base = label.distance;
  const float start = label.angle;
  const float limit = m_box != nullptr ? m_box->GetHeight() : 0;
  for (;;) {
    for (int k = 0; k < 16; ++k) {
      const float angle = start + static_cast<float>(k) * kPi / 8;
      for (int candidate = 0; candidate < 2; ++candidate) {
        label.angle = angle;
        if (candidate == 0)
          label.distance = base;
        else
          label.distance += 1.5f * Radius(label, Wrap(angle));
        float pushX = 0, pushY = 0;
        for (;;) {
          LayOut(label);
          bool failed = false;
          if (Acceptable(label, before, pushX, pushY, failed)) return true;
          if (failed) break;
        }
      }
    }
    const float previous = base;
    base = std::max(base, label.distance);
    // The search ends once the circle is as wide as the map box is high; without a map box the
    // limit is 0 and one circle is all. The negated comparison also stops on a NaN.
    if (!(base < limit)) return false;
    // A box less than a unit across hardly widens the search (it would
    // circle for ever, or nearly): it gives up, as does a circle that
    // leaves the base distance where it was.
    const float radius = Radius(label, label.angle);
    if (!(radius >= 1.0f)) return false;
    base += 2.1f * radius;
    if (!(base > previous)) return false;
    label.angle = start;
  }
}
