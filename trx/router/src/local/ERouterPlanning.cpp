// Manoeuvre planning: which manoeuvres the local search puts on its open
// list to take the actor from one node, in a given state, to another. The
// heading difference between the actor and the way to the destination picks
// the case (ahead, behind, to a side); the destination's own heading, when
// it has one, decides between a straight, a curve and a shunt. A container
// volume on the way is entered and left through its ends by passage nodes
// first.
#include "local/ERouterLocalSearch.h"

#include "router/environment/ERouterEnvironment.h"
#include "service/ERouterVars.h"
#include "world/geometry/EOrientedBox.h"
#include "world/geometry/GeometryHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
namespace local_planning {

constexpr float kPi = 3.14159265f;

// Passage codes of container nodes: the case, then the end (0 the +x end,
// 1 the -x end) times 3, then the side (0 +y, 1 -y, 2 the crossing point of
// the way). They never meet obstacle corners: a passage node has no
// obstacle and its container set.
constexpr int kPassageEnter = 1000;
constexpr int kPassageLeave = 1100;
constexpr int kPassageTransfer = 1200;
constexpr int kSideCrossing = 2;

// |a - b| folded into [0, pi].
float Fold(float a, float b) {
  float d = std::fabs(std::fmod(a - b, kTwoPi));
  if (d > kPi) d = kTwoPi - d;
  return d;
}

OstVector_cl TurnLeft(const OstVector_cl& v) {
  return OstVector_cl(-v.y, v.x, 0.0f);
}

OstVector_cl Scaled(float heading, float length) {
  return HeadingToVector(heading) * length;
}

// A straight as a curve: the quadratic through the midpoint.
EBezierCurve StraightCurve(const OstVector_cl& a, const OstVector_cl& b) {
  return EBezierCurve(a, (a + b) * 0.5f, b);
}

// The point one arm from p on the side away from `away`.
OstVector_cl Beyond(const OstVector_cl& p, const OstVector_cl& away, float arm) {
  const OstVector_cl d = away - p;
  const float length = d.GetLength();
  if (!(length > 0.0f)) return p;
  return p - d * (arm / length);
}

// A point's coordinates along the first two axes of a container volume.
void ToVolume(const EOrientedBox& volume, const OstVector_cl& p, float& lx, float& ly) {
  const OstVector_cl d = p - volume.GetPosition();
  lx = d.Dot(volume.GetAxis(0));
  ly = d.Dot(volume.GetAxis(1));
}

OstVector_cl FromVolume(const EOrientedBox& volume, float lx, float ly) {
  return volume.GetPosition() + volume.GetAxis(0) * lx + volume.GetAxis(1) * ly;
}

float SignOf(float v) {
  return v < 0.0f ? -1.0f : 1.0f;
}

// Where the way a-b (in volume coordinates) crosses the line x = lineX, its y
// clamped to +-halfSpan (0 when the span is empty).
float CrossingY(float ax, float ay, float bx, float by, float lineX, float halfSpan) {
  float y = ay;
  if (std::fabs(bx - ax) > 1e-6f) y = ay + (lineX - ax) / (bx - ax) * (by - ay);
  if (!(halfSpan > 0.0f)) return 0.0f;
  return std::fmax(-halfSpan, std::fmin(halfSpan, y));
}

}  // namespace local_planning
}  // namespace

void ERouterLocalSearch::PlanMoves(SearchNode* from, SearchNode* to, const SearchState& state,
                                   int parentMove, int depth, float cost, bool direct) {
  using namespace local_planning;
  if (from == nullptr || to == nullptr) return;
  if (PlanPassage(from, to, state, parentMove, depth, cost)) return;

  const SearchState& S = state;
  const OstVector_cl& sp = S.position;
  const OstVector_cl& tp = to->position;
  const int d = depth + 1;
  const bool onlyFirst = !m_planAlternatives || direct;
  const float arm = std::fmin(m_stepLength * 0.5f, (tp - sp).GetLength() * 0.5f);
  const OstVector_cl As = Scaled(S.heading, arm);
  const OstVector_cl At = to->hasHeading ? Scaled(to->heading, arm) : OstVector_cl(0, 0, 0);
  const float mad = tx_rf_mad.m_floatValue;
  const float curveLimit = tx_rf_tdtf.m_floatValue * kPi;
  const bool noAlternatives = (m_flags & kFlagNoAlternatives) != 0;

  const float D = VectorToHeading(tp - from->position);
  const float delta = Fold(S.heading, D);

  auto straight = [&](uint8_t direction) {
    AddStraightItem(S, parentMove, from, to, d, cost, direction);
  };
  auto curve = [&](uint8_t direction, const EBezierCurve& c) {
    AddCurveItem(S, parentMove, from, to, d, cost, direction, c);
  };
  auto shunt = [&](uint8_t direction, const EBezierCurve& first, const EBezierCurve& second) {
    AddShuntingItem(S, parentMove, from, to, d, cost, direction, first, second);
  };
  // The person turns on the spot towards the destination, then walks.
  auto turnOnTheSpot = [&] {
    SearchState turned = S;
    turned.heading = D;
    AddStraightItem(turned, parentMove, from, to, d, cost + tx_rf_htp.m_floatValue, kSearchForward);
  };
  // The shunt that drives round a large heading change: from the point X
  // (one arm ahead or behind), a quarter arm to T's heading side, one arm
  // further away from T, then straight onto T.
  auto wideShunt = [&](const OstVector_cl& X) {
    const OstVector_cl Q = Cross2D(sp, tp, tp + At) >= 0.0f ? TurnLeft(As) : TurnLeft(As) * -1.0f;
    const OstVector_cl P = X + Q;
    const OstVector_cl G = Beyond(P, tp, arm);
    shunt(kSearchForward, EBezierCurve(sp, X, P, G), StraightCurve(G, tp));
  };

  if (delta < mad) {
    // Aligned: T lies ahead.
    if (!to->hasHeading) {
      straight(kSearchForward);
      return;
    }
    const float w = Fold(S.heading, to->heading);
    if (w < mad) {
      straight(kSearchForward);
      return;
    }
    if (w < curveLimit || noAlternatives) {
      curve(kSearchForward, EBezierCurve(sp, sp + As, tp - At, tp));
      if (onlyFirst) return;
      shunt(kSearchForward, EBezierCurve(sp, sp + As, tp, tp + At), StraightCurve(tp + At, tp));
      return;
    }
    if (onlyFirst) return;
    wideShunt(sp + As);
    return;
  }

  if (std::fabs(kPi - delta) < mad) {
    // Reverse: T lies behind.
    if (m_person) {
      if (m_mayCurve) {
        const OstVector_cl Q = TurnLeft(As);
        curve(kSearchForward, EBezierCurve(sp, sp + As, sp + As + Q, tp));
        curve(kSearchForward, EBezierCurve(sp, sp + As, sp + As - Q, tp));
      }
      turnOnTheSpot();
      return;
    }
    if (!to->hasHeading) {
      straight(kSearchReverse);
      if (onlyFirst) return;
      const OstVector_cl R = sp - As;
      for (float side : {1.0f, -1.0f}) {
        const OstVector_cl K = R + TurnLeft(As) * side;
        const OstVector_cl M = Beyond(K, tp, arm);
        shunt(kSearchReverse, EBezierCurve(sp, R, K, M), StraightCurve(M, tp));
      }
      return;
    }
    const float U = Fold(S.heading, to->heading);
    if (U < mad) {
      straight(kSearchReverse);
      return;
    }
    if (U < curveLimit) {
      curve(kSearchReverse, EBezierCurve(sp, sp - As, tp + At, tp));
      if (onlyFirst) return;
      shunt(kSearchReverse, EBezierCurve(sp, sp - As, tp, tp - At), StraightCurve(tp - At, tp));
      return;
    }
    if (onlyFirst) return;
    wideShunt(sp - As);
    return;
  }

  // Turn: T lies to a side.
  const OstVector_cl Q = TurnLeft(As);
  const OstVector_cl heading = HeadingToVector(S.heading);
  const bool left = Cross2D(sp, sp + heading, tp) > 0.0f;
  const bool ahead = (tp - sp).x * heading.x + (tp - sp).y * heading.y > 0.0f;
  if (to->hasHeading) {
    const float w = Fold(S.heading, to->heading);
    if (w < curveLimit) {
      if (ahead) {
        curve(kSearchForward, EBezierCurve(sp, sp + As, tp - At, tp));
        if (onlyFirst) return;
        shunt(kSearchForward, EBezierCurve(sp, sp + As, tp, tp + At), StraightCurve(tp + At, tp));
        return;
      }
      if (m_person) {
        turnOnTheSpot();
        return;
      }
      curve(kSearchReverse, EBezierCurve(sp, sp - As, tp + At, tp));
      if (onlyFirst) return;
      shunt(kSearchReverse, EBezierCurve(sp, sp - As, tp, tp - At), StraightCurve(tp - At, tp));
      return;
    }
    curve(kSearchForward, EBezierCurve(sp, sp + As, tp - At, tp));
    if (m_person) return;
    curve(kSearchReverse, EBezierCurve(sp, sp - As, tp + At, tp));
    if (onlyFirst) return;
    const OstVector_cl X = ahead ? sp + As : sp - As;
    const EBezierCurve first(sp, X, left ? X + Q : X - Q);
    const OstVector_cl end = first.GetPoint(2);
    OstVector_cl tangent = first.GetTangent(1.0f);
    const float tangentLength = tangent.GetLength();
    if (tangentLength > 0.0f) tangent = tangent * (1.0f / tangentLength);
    const float half = m_stepLength * 0.5f;
    const EBezierCurve second(end, end + tangent * half, tp - HeadingToVector(to->heading) * half,
                              tp);
    shunt(ahead ? kSearchForward : kSearchReverse, first, second);
    return;
  }

  if (m_mayCurve) {
    if (ahead) {
      curve(kSearchForward, EBezierCurve(sp, sp + As, tp));
    } else {
      curve(kSearchForward, EBezierCurve(sp, sp + As, left ? sp + As + Q : sp + As - Q, tp));
    }
  }
  if (m_person) {
    turnOnTheSpot();
    return;
  }
  if (!ahead) {
    curve(kSearchReverse, EBezierCurve(sp, sp - As, tp));
  } else {
    curve(kSearchReverse, EBezierCurve(sp, sp - As, left ? sp - As + Q : sp - As - Q, tp));
  }
  if (onlyFirst) return;
  // Forward away from T's side, then back onto T.
  const OstVector_cl P = left ? sp + As - Q : sp + As + Q;
  const OstVector_cl G = Beyond(P, tp, arm);
  shunt(kSearchForward, EBezierCurve(sp, sp + As, P, G), StraightCurve(G, tp));
  // Back, then forward onto T.
  const OstVector_cl R = sp - As;
  const OstVector_cl H = Beyond(R, tp, arm);
  shunt(kSearchReverse, EBezierCurve(sp, R, H), StraightCurve(H, tp));
  AddStepNodes(from, to, S, parentMove, depth, cost, As);
}

void ERouterLocalSearch::AddStepNodes(SearchNode* from, SearchNode* to, const SearchState& state,
                                      int parentMove, int depth, float cost,
                                      const OstVector_cl& arm) {
  const ECollisionObject* obstacle = nullptr;
  int numCorners = 0;
  if (to->obstacleId != 0) {
    obstacle = GetObstacle(*to);
    // An obstacle that has left the environment is near nothing.
    if (obstacle == nullptr) return;
    bool near = false;
    if (obstacle->GetType() == ECollisionObject::kTypeVirtual) {
      near = obstacle->GetDistance(from->position) <= m_cornerOffset;
    } else if (const auto* box = dynamic_cast<const ECollisionBox*>(obstacle)) {
      near = (from->position - box->GetBox().GetPosition()).GetLength() <=
             box->GetBox().GetRadius2D() + m_cornerOffset;
    }
    if (!near) return;
    numCorners = obstacle->GetOutline().GetNumPoints();
  }
  // The codes follow the obstacle's corner codes (in 64 bits: a loaded
  // corner may be anything).
  auto code = [&](int times, int none) {
    if (obstacle == nullptr) return none;
    const int64_t sum = static_cast<int64_t>(to->corner) + int64_t{times} * numCorners;
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
  };
  struct Step {
    OstVector_cl position;
    int code;
    uint8_t direction;
  };
  const Step steps[2] = {
      {state.position + arm, code(1, -2), static_cast<uint8_t>(kSearchForward | kSearchDirect)},
      {state.position - arm, code(2, -3), static_cast<uint8_t>(kSearchReverse | kSearchDirect)},
  };
  for (const Step& step : steps) {
    if (!AddDetourRecord(state, obstacle, step.code)) continue;
    SearchNode* node = CreateCornerNode(step.position, obstacle, to->sense, step.code, to->depth);
    if (to->GetNumLinks() > 0) {
      for (int link : to->GetLinks()) node->AddLink(link);
    } else {
      AddTargetNodes(node, false);
    }
    AddStraightItem(state, parentMove, from, node, depth + 1, cost, step.direction);
  }
}

bool ERouterLocalSearch::PlanPassage(SearchNode* from, SearchNode* to, const SearchState& state,
                                     int parentMove, int depth, float cost) {
  using namespace local_planning;
  if ((m_flags & kFlagNoAlternatives) != 0 || to->containerId != -1) return false;
  ERouterEnvironment& environment = GetEnvironment();
  const OstVector_cl& sp = state.position;
  const OstVector_cl& tp = to->position;
  const EActor* A = environment.FindContainerAt(sp);
  const EActor* B = environment.FindContainerAt(tp);
  if (A == B) {
    if (A != nullptr) return false;
    B = environment.FindContainerAt2D(tp);
    if (B == nullptr) return false;
  }

  // The passage points in the volume's coordinates, with their codes.
  struct Passage {
    float lx;
    float ly;
    int code;
  };
  Passage passages[2];
  int numPassages = 0;
  // Entering from outside (A none), leaving A (B none), or entering B from
  // inside A.
  const bool entering = A == nullptr;
  const bool leaving = !entering && B == nullptr;
  const EActor* container = leaving ? A : B;
  const EOrientedBox* volume = environment.GetContainerVolume(container);
  if (volume == nullptr) return false;
  const float hl = volume->GetExtents().x;
  const float hw = volume->GetExtents().y;
  if (!(hl > 0.0f)) return false;
  float sx, sy, tx, ty;
  ToVolume(*volume, sp, sx, sy);
  ToVolume(*volume, tp, tx, ty);

  if (entering) {
    // Through the end facing S, between two points just outside its sides.
    const float u = sx / hl;
    if (!(std::fabs(u) > 1.0f)) return false;
    const float endX = SignOf(u) * hl;
    const float side = hw + m_cornerOffset;
    // The way must cross the segment between the two points.
    if ((tx - endX) * (sx - endX) > 0.0f || std::fabs(tx - sx) <= 1e-6f) return false;
    const float y = sy + (endX - sx) / (tx - sx) * (ty - sy);
    if (!(std::fabs(y) <= side)) return false;
    const int end = u > 0.0f ? 0 : 1;
    passages[numPassages++] = {endX, side, kPassageEnter + end * 3 + 0};
    passages[numPassages++] = {endX, -side, kPassageEnter + end * 3 + 1};
  } else {
    // The end of the volume on T's side (leaving) or on S's side (entering
    // from inside another): where the way crosses a line just beyond it
    // (leaving) or just inside it, or two points just inside it towards
    // its sides when that point lies beside the volume. Such nodes stay
    // within the map boundary unless T lies outside it too.
    const float v = (leaving ? tx : sx) / hl;
    const int end = v >= 0.0f ? 0 : 1;
    const int base = leaving ? kPassageLeave : kPassageTransfer;
    const float span = hw - m_cornerOffset;
    if (std::fabs(v) > 1.0f) {
      const float lineX = SignOf(v) * (leaving ? hl + 1.0f : hl - 1.0f);
      passages[numPassages++] = {lineX, CrossingY(sx, sy, tx, ty, lineX, span),
                                 base + end * 3 + kSideCrossing};
    } else {
      const float lineX = SignOf(v) * (hl - 1.0f);
      passages[numPassages++] = {lineX, span, base + end * 3 + 0};
      passages[numPassages++] = {lineX, -span, base + end * 3 + 1};
    }
  }

  bool planned = false;
  for (int i = 0; i < numPassages; ++i) {
    const OstVector_cl p = OnGround(FromVolume(*volume, passages[i].lx, passages[i].ly), sp.z);
    if (!entering && IsOutsideMap(p, tp)) continue;
    SearchNode* node = CreatePassageNode(p, container, passages[i].code);
    from->RemoveLink(to->id);
    from->AddLink(node->id);
    node->AddLink(to->id);
    PlanMoves(from, node, state, parentMove, depth, cost, false);
    planned = true;
  }
  return planned;
}
