// The physics control: stepping by the timer, the frame's entity updates,
// contact routing, debug lines and the overlay, the control's lifetime.
#include "physics/control/PHControl.h"

#include "baselib/console/BLConsole.h"
#include "baselib/system/BLTimer.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/system/UpdateChain.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstObject3D.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/system/OstMessage.h"
#include "ostra71/system/OstProfiling.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/PHVars.h"
#include "physics/debug/PHDebugDraw.h"
#include "physics/entity/PHEntityRagdoll.h"
#include "physics/entity/PHStaticPrimitives.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/grid/PHObjectGrid.h"
#include "physics/world/PHSimWorld.h"
#include "physics/xml/PHXmlSerializer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// These ids are matched by number to the names in PHStartup.cpp's table, so a changed id must
// change there too.
constexpr int kControlProfileOverall = 3910;
constexpr int kControlProfileAnimateCollision = 3911;
constexpr int kControlProfileStep = 3912;
constexpr int kControlProfileAnimatePhysics = 3913;
// The first message parameter carries the PHContactEvent pointer as an integer, and the receiver
// casts it back.
constexpr int kContactMessage = -9999;

// The instance GetPhysicsControl hands out; a control left at exit is
// destroyed then.
std::unique_ptr<PHControl> g_control;
// The control the world's callbacks reach.
PHControl* g_callbackControl = nullptr;

void SendContactMessage(OstObject3D_cl* entity, const PHContactEvent* event) {
  OstBase_cl::SendMsg(entity, kContactMessage, reinterpret_cast<intptr_t>(event), 0);
}

// The engine entity at the object's drawn pose, or at its current one.
void PlaceEntity(PHPhysicsObject* object, bool interpolated) {
  // An entity that is not an OstBaseEntity_cl fails the cast and is left where it stands.
  auto* entity = dynamic_cast<OstBaseEntity_cl*>(object->GetEntity());
  if (entity == nullptr) return;
  if (interpolated)
    AnimateEntityFromPhysicsObject(entity, *object);
  else
    PlaceEntityAtPhysicsObject(entity, *object);
}

}  // namespace

// Sender and placer start on the defaults and their setters turn null back into them, so both are
// called without a null test.
PHControl::PHControl() : m_entitySender(SendContactMessage), m_entityPlacer(PlaceEntity) {
  // The world comes first: the serializer keeps to it, and every later line of the constructor
  // configures it.
  m_world = new PHSimWorld();
  m_serializer = std::make_unique<PHXmlSerializer>(*m_world);
  // GetPhysicsControl stores its pointer only after this constructor returns, so the world's
  // callbacks go through this separate pointer, which is valid from here on.
  g_callbackControl = this;
  PHSetDebugLineKeeper(this);
  m_world->SetContactCallback(&PHControl::OnWorldContact, nullptr);
  m_world->SetStaticMeshCallback(&PHControl::CollectStaticGeometry, nullptr,
                                 &PHControl::CountStaticGeometry);
  m_world->SetGravity(OstVector_cl(0.0f, 0.0f, ph_gravity.m_floatValue));
  const float step = ph_stepsize.m_floatValue;
  // The same range that the ph_stepsize variable accepts; any other value leaves the world on the
  // step size it already has.
  if (step >= 0.001f && step <= 1.0f) m_world->SetStepSize(step);
  m_world->SetMaxSteps(ph_maxsteps.m_intValue);
  m_maxSteps = m_world->GetMaxSteps();
  SetDebugLevel(ph_debug.m_intValue);
}

PHControl::~PHControl() {
  if (m_timer != nullptr) Unregister();
  // The current serializer is a bare global pointer, so it is cleared before the object behind it
  // goes.
  if (PHSerializer::GetCurrent() == m_serializer.get()) PHSerializer::SetCurrent(nullptr);
  // The serializer was built on the world and is therefore destroyed before it.
  m_serializer.reset();
  delete m_world;
  // The globals are cleared only while they still name this control; one made later may have taken
  // them over.
  if (g_callbackControl == this) g_callbackControl = nullptr;
  if (PHGetDebugLineKeeper() == this) PHSetDebugLineKeeper(nullptr);
}

// Fills the world's static mesh with the level triangles inside the bounds. The mesh has room for
// a fixed number, so those that do not fit are counted as refused and logged, not added.
void PHControl::CollectStaticGeometry(void*, const OstVector_cl bounds[2], PHTriMesh* mesh) {
  if (mesh == nullptr) return;
  const PHPrimitiveBox box = PHPrimitiveBox::Around(bounds[0], bounds[1]);
  const int refused = AddStaticWorldTriangles(*mesh, &box);
  if (refused > 0)
    BLGetConsole()->PrintLog(
        "?The level's collision mesh was made for %d triangles: %d more left out",
        mesh->GetExpectedTriangleCount(), refused);
}

int PHControl::CountStaticGeometry(void*) {
  return CountStaticWorldTriangles();
}

void PHControl::SetEntityContactSender(EntityContactSender sender) {
  m_entitySender = sender ? sender : SendContactMessage;
}

void PHControl::SetEntityPlacer(EntityPlacer placer) {
  m_entityPlacer = placer ? placer : PlaceEntity;
}

// Does nothing while a timer exists, so a second call cannot add OnUpdate twice. The timer is left
// stopped with m_timerPaused set, and the first Step starts it, which keeps loading time out of
// the first elapsed time.
void PHControl::Register() {
  if (m_timer != nullptr) return;
  // The length of the step-count window in timer ticks. The overlay's SPS figure is the number of
  // steps in one such window.
  m_windowLength = 1000;
  UpdateChain::GetInstance()->Add(&PHControl::OnUpdate);
  m_timer = BLTimerManager::GetInstance()->CreateTimer(kTimerResolution);
  m_timer->Stop();
  m_timerPaused = true;
  m_previousTicks = m_remainder = m_windowStart = 0;
  m_stepCounter = m_windowSteps = 0;
}

void PHControl::Unregister() {
  // The update is taken off the chain before the timer it reads is destroyed.
  UpdateChain::GetInstance()->Remove(&PHControl::OnUpdate);
  if (m_timer != nullptr) BLTimerManager::GetInstance()->DestroyTimer(m_timer);
  m_timer = nullptr;
}

// Pausing stops the timer at once. Resuming only resets the counts: m_timerPaused stays set, and
// the next Step starts the timer again.
void PHControl::SetPaused(bool paused) {
  m_paused = paused;
  if (paused) {
    if (m_timer != nullptr) m_timer->Stop();
    m_timerPaused = true;
    return;
  }
  // The tick base is taken anew and the part step dropped, so time from before the pause is not
  // stepped afterwards.
  m_previousTicks = m_timer != nullptr ? static_cast<unsigned>(m_timer->GetTickCount()) : 0;
  m_remainder = 0;
  m_stepCounter = 0;
  m_windowStart = 0;
  m_windowSteps = 0;
}

// Opens a settling phase: feedback is off and frozen objects are frozen again, until Step finds
// more than 30 steps done and ends it. The argument is not used.
void PHControl::Start(int) {
  SetPaused(false);
  m_settled = false;
  m_world->SetFeedbackEnabled(false);
  RefreezeObjects();
  // Read after SetPaused(false), which has just zeroed the counter.
  m_startStep = m_stepCounter;
}

void PHControl::Stop() {
  SetPaused(true);
}

// Moves the world one step without the timer, so it also works while paused. The handler runs
// before the world's step here but after it in Step, so a handler must not rely on either order.
void PHControl::SingleStep() {
  m_debugLines.clear();
  if (m_stepHandler) m_stepHandler(m_stepUser);
  m_world->Step();
  ++m_stepCounter;
  ++m_windowSteps;
}

// Turns the time since the last call into whole world steps and carries the rest over. With
// stepTicks 30 and an elapsed time of 70, two steps run and 10 ticks remain for the next call.
void PHControl::Step() {
  // Lines last until the next step call. A paused control does not get here, so its last lines go
  // on being drawn.
  m_debugLines.clear();
  if (m_timer == nullptr) return;
  if (m_timerPaused) {
    m_timer->Start();
    m_timerPaused = false;
  }
  const unsigned now = static_cast<unsigned>(m_timer->GetTickCount());
  // The unsigned difference stays right when the tick count wraps. With a length of 1000 the
  // window closes once 1000 ticks have passed.
  if (now - m_windowStart > static_cast<unsigned>(m_windowLength - 1)) {
    m_stepsPerSecond = m_windowSteps;
    m_windowSteps = 0;
    m_windowStart = now;
  }
  // Ends the settling phase that Start opened. The test comes before this update's steps, so at
  // least 31 have already run.
  if (!m_settled && m_stepCounter - m_startStep > 30) {
    RefreezeObjects();
    m_settled = true;
    m_world->SetFeedbackEnabled(true);
    SyncObjectsWithEntities();
  }
  // A game speed of 0 (or one that is no number) stops the clock rather
  // than dividing by it.
  const double ticks = static_cast<double>(m_world->GetStepMilliseconds()) / m_timeScale;
  // Stays 1 for any quotient below 1, so the division below never meets a zero: a 30 ms step at
  // time scale 60 gives 0.5 and counts as 1 tick. At scale 2 it gives 15, twice as many steps.
  unsigned stepTicks = 1;
  if (ticks >= 4294967295.0 || std::isnan(ticks))
    stepTicks = 4294967295u;
  else if (ticks >= 1.0)
    stepTicks = static_cast<unsigned>(ticks);
  const unsigned elapsed = m_remainder + (now - m_previousTicks);
  m_previousTicks = now;
  const unsigned due = elapsed / stepTicks;
  // The backlog is compared unsigned: a resumed timer makes a wrapped,
  // huge elapsed time, which must run one step, not billions.
  unsigned count;
  // A backlog above the limit is dropped, not cut down to the limit. With a limit of 30 and
  // stepTicks 30, 1000 ticks make 33 steps due, so one runs and the remainder is cleared. The max
  // keeps a negative limit from becoming a huge unsigned one.
  if (due > static_cast<unsigned>(std::max(m_maxSteps, 0))) {
    count = 1;
    m_remainder = 0;
  } else {
    count = due;
    m_remainder = elapsed % stepTicks;
  }
  // Read after the comparison, so a changed limit counts from the next update.
  m_maxSteps = m_world->GetMaxSteps();
  for (unsigned i = 0; i < count; ++i) {
    m_world->Step();
    ++m_stepCounter;
    ++m_windowSteps;
    if (m_stepHandler) m_stepHandler(m_stepUser);
  }
  m_stepsThisUpdate = static_cast<int>(count);
  // Stays unchanged in an update without steps, so the alpha below grows from one such update to
  // the next.
  if (count > 0) m_lastStepTicks = now;
  // The share of a step that has passed since the last update that stepped, and 0 in an update
  // that did. With a step of 0.03 s, 1000 ticks a second and time scale 1, 15 ticks later gives
  // 0.5.
  m_alpha = m_timeScale * (static_cast<float>(now - m_lastStepTicks) / m_world->GetStepSeconds()) *
            (1.0f / static_cast<float>(kTimerResolution));
  if (m_overlay) DrawOverlay();
}

// One frame: step the world or, when paused, only clear its contacts, then bring the entities to
// their objects and draw the lines. The placing and drawing go on while paused.
void PHControl::AutoUpdate() {
  if (m_paused) {
    m_world->ClearContacts();
  } else {
    OstProfilingScope scope(kControlProfileStep);
    Step();
  }
  {
    OstProfilingScope scope(kControlProfileAnimatePhysics);
    for (int i = 0; i < m_world->GetObjectCount(); ++i) {
      PHPhysicsObject* object = m_world->GetObject(i);
      // An object that came to rest during this update's steps is still placed once more: after 2
      // steps a resting count of 2 passes and 3 is skipped. A skipped object's debug shape is not
      // drawn either.
      if (object->GetRestingSteps() > static_cast<uint32_t>(m_stepsThisUpdate)) continue;
      // The alpha goes to every body before the placer runs, so the entity's pose can be taken
      // with this frame's value.
      for (int b = 0; b < object->GetBodyCount(); ++b)
        object->GetBody(b)->SetInterpolationAlpha(m_alpha);
      if (object->GetEntity() != nullptr) m_entityPlacer(object, true);
      if (object->GetDrawBoundingBox()) DrawPhysicsObject(*object, 255, 40, 40, 1.0f);
    }
  }
  {
    // A static collision object's entity is placed only within two updates
    // of its move.
    OstProfilingScope scope(kControlProfileAnimateCollision);
    for (int i = 0; i < m_world->GetCollisionObjectCount(); ++i) {
      PHCollisionObject* object = m_world->GetCollisionObject(i);
      // Moving objects are placed on each update. The replaceable entity placer has no part here;
      // it serves physics objects only.
      if (!object->IsStatic() || object->GetMovedCountdown() > 0) {
        object->SetInterpolationAlpha(m_alpha);
        if (object->GetEntity() != nullptr)
          AnimateEntityFromCollisionObject(object->GetEntity(), *object);
        object->ClearMovedCountdown();
      }
      if (object->GetDrawBoundingBox()) DrawCollisionObject(*object, 40, 150, 255, 1.0f);
    }
  }
  for (const DebugLine& line : m_debugLines)
    Ostra::Game.DrawSingleLine(line.start, line.end, line.rgb[0], line.rgb[1], line.rgb[2],
                               line.width);
  for (const DebugLine& line : m_keptLines)
    Ostra::Game.DrawSingleLine(line.start, line.end, line.rgb[0], line.rgb[1], line.rgb[2],
                               line.width);
}

int PHControl::OnUpdate() {
  OstProfilingScope scope(kControlProfileOverall);
  // The chain calls a static function, so the instance is looked up each time and may be absent.
  if (g_control) g_control->AutoUpdate();
  return 0;
}

void PHControl::OnWorldContact(void*, const PHContactEvent* event) {
  if (g_callbackControl != nullptr) g_callbackControl->RouteContact(event);
}

// Passes one contact on in a fixed order: the general handler, the object's listener, its entity,
// then its callbacks. The handler also sees events that name no object. A physics object goes
// before a collision object as the receiving side.
void PHControl::RouteContact(const PHContactEvent* event) {
  if (m_contactHandler) m_contactHandler(m_contactUser, event);
  PHObject* self = event->physicsObject ? event->physicsObject : event->collisionObject;
  if (self == nullptr) return;
  if (PHContactListener* listener = self->GetContactListener()) listener->OnContact(event);
  if (self->GetEntity() != nullptr) m_entitySender(self->GetEntity(), event);
  PHObject* other =
      event->otherPhysicsObject ? event->otherPhysicsObject : event->otherCollisionObject;
  // The callbacks select by the other party, so without one there is nothing to match; the
  // listener and the entity have been told by then.
  if (other == nullptr) return;
  // A copy: a callback may add callbacks.
  const std::vector<PHContactCallbackEntry> callbacks = self->GetContactCallbacks();
  for (const PHContactCallbackEntry& entry : callbacks) {
    if (entry.function == nullptr) continue;
    // Name and object are tested separately, so an entry that matches on both is called twice.
    if (entry.nameId == other->GetNameId()) entry.function(entry.user, event);
    if (entry.object == other) entry.function(entry.user, event);
  }
}

// Any level but 0 shows the overlay, and only 2 also turns on the world's debug mode; 1 and 3 both
// give the overlay alone.
void PHControl::SetDebugLevel(int level) {
  m_overlay = level != 0;
  m_world->SetDebug(level == 2);
}

void PHControl::AddDebugLine(const OstVector_cl& start, const OstVector_cl& end, uint8_t r,
                             uint8_t g, uint8_t b, float width) {
  m_debugLines.push_back(DebugLine{start, end, {r, g, b}, width});
}

void PHControl::AddPersistentDebugLine(const OstVector_cl& start, const OstVector_cl& end,
                                       uint8_t r, uint8_t g, uint8_t b, float width) {
  // The whole list is emptied, not just its oldest line. The test comes before the insertion, so
  // the list can reach kMaxKeptLines + 1.
  if (m_keptLines.size() > kMaxKeptLines) m_keptLines.clear();
  m_keptLines.push_back(DebugLine{start, end, {r, g, b}, width});
}

// The entry point for the free functions of PHDebugDraw.cpp, which reach the control through the
// keeper pointer.
void PHControl::KeepDebugLine(const OstVector_cl& start, const OstVector_cl& end, uint8_t r,
                              uint8_t g, uint8_t b, float width, bool kept) {
  if (kept)
    AddPersistentDebugLine(start, end, r, g, b, width);
  else
    AddDebugLine(start, end, r, g, b, width);
}

void PHControl::RefreezeObjects() {
  for (int i = 0; i < m_world->GetObjectCount(); ++i) {
    PHPhysicsObject* object = m_world->GetObject(i);
    if (object->IsFrozen()) object->Freeze(true);
  }
}

// Places every entity at its object's current pose without interpolation, including the resting
// objects that AutoUpdate passes over.
void PHControl::SyncObjectsWithEntities() {
  for (int i = 0; i < m_world->GetObjectCount(); ++i) {
    PHPhysicsObject* object = m_world->GetObject(i);
    if (object->GetEntity() != nullptr) m_entityPlacer(object, false);
  }
}

// Called from Step alone, so the overlay is not drawn while the control is paused.
void PHControl::DrawOverlay() {
  const OstVector_cl camera = Ostra::Camera.GetPosition();
  Ostra::Message.Print(1, 10, 85, "x: %f y: %f z: %f", static_cast<double>(camera.x),
                       static_cast<double>(camera.y), static_cast<double>(camera.z));
  Ostra::Message.Print(1, 10, 100, "SPS: %d", m_stepsPerSecond);
  Ostra::Message.Print(1, 10, 115, "RB-Contacts: %d", m_world->GetBodyContactCount());
  Ostra::Message.Print(1, 10, 125, "CO-Contacts: %d", m_world->GetObjectContactCount());
  Ostra::Message.Print(1, 10, 140, "Enabled RB: %d", m_world->GetEnabledBodyCount());
  Ostra::Message.Print(1, 10, 150, "Enabled CO: %d", m_world->GetEnabledCollisionObjectCount());
  // The world's grid, 4 pixels a cell from (0, 170): its lines, and a mark
  // for each cell listing more than one collision object (green) or more
  // than one physics object (blue).
  const PHObjectGrid& grid = m_world->GetGrid();
  const int columns = grid.GetColumns(), rows = grid.GetRows();
  const float top = 170.0f;
  for (int i = 0; i < columns; ++i)
    Ostra::Game.DrawSingleLine2D(4.0f * i, top, 4.0f * i, 4.0f * rows + top, 255, 255, 255, 1.0f);
  for (int j = 0; j < rows; ++j)
    Ostra::Game.DrawSingleLine2D(0.0f, 4.0f * j + top, 4.0f * columns, 4.0f * j + top, 255, 255,
                                 255, 1.0f);
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      // The middle of the cell across and its top edge: column 3, row 2 gives x 14 and y 178.
      const float x = 4.0f * i + 2.0f, y = 4.0f * j + top;
      const size_t collision = grid.GetCollisionCell(i, j).size();
      const size_t physics = grid.GetPhysicsCell(i, j).size();
      // The green falls as the cell fills: 2 objects give 254, 10 give 246.
      if (collision > 1)
        Ostra::Game.DrawSingleLine2D(x, y, x, y + 3.0f, 0,
                                     static_cast<uint8_t>((256 - collision) % 256), 0, 3.0f);
      // Drawn over the same spot, so it covers the collision mark. The green part is 80 for 2
      // objects and wraps past 255: 7 objects give 280 % 256 = 24.
      if (physics > 1)
        Ostra::Game.DrawSingleLine2D(x, y, x, y + 3.0f, 0,
                                     static_cast<uint8_t>((40 * physics) % 256), 255, 3.0f);
    }
}

// Makes the control on first use. Code that must not create one asks PhysicsControlExists first.
PHControl* GetPhysicsControl() {
  if (!g_control) g_control.reset(new PHControl());
  return g_control.get();
}

bool PhysicsControlExists() {
  return g_control != nullptr;
}

void DestroyPhysicsControl() {
  // The reset empties g_control before the destructor runs, so PhysicsControlExists already
  // answers false during the teardown.
  g_control.reset();
}
