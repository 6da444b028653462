// EActor: the base of everything the scene holds. It carries the kind (one
// ActorType bit), the scene's id, a name, an axis-aligned box from which
// position and radii follow, the spatial grid's bookkeeping and a few flags,
// and writes the record that opens every actor's block in a map file
// (version 258) and every actor's save-game record.
//
// Map record, little-endian: version (uint32), type (uint32; before 258 a
// bit index, turned into 1 << (index mod 32)), id (int32), name (map-file
// string), and from 257 on the bounds' min and max (6 float32). A record cut
// short makes Read false.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstVector.h"
#include "world/actors/ActorType.h"
#include "world/serializer/ESerializer.h"

#include <cstdint>

class BLFile;

// A number that tells actors apart for the program's whole run, also when
// one takes over the id (and the memory) of another that went: each actor
// made or copied draws the next. Never 0.
class EActorSerial {
 public:
  EActorSerial() : m_value(Next()) {}
  EActorSerial(const EActorSerial&) : m_value(Next()) {}
  EActorSerial& operator=(const EActorSerial&) { return *this; }
  uint32_t Get() const { return m_value; }

 private:
  static uint32_t Next();
  uint32_t m_value;
};

class EActor : public ESerializable {
 public:
  // The map record version Write stores.
  static constexpr uint32_t kMapVersion = 258;

  ~EActor() override = default;

  bool SerializeTo(ESerializer& serializer) override;
  // The user data only from stream version 260 on.
  bool SerializeFrom(ESerializer& serializer) override;
  // Called by the scene each time it registers the actor.
  virtual void OnAddedToScene() {}
  virtual void Cleanup() {}
  // Half the box's diagonal; half its diagonal in the xy plane; its centre.
  virtual float GetRadius() const;
  virtual float GetRadius2D() const;
  virtual OstVector_cl GetPosition() const;
  // False for a missing file; Write is true otherwise.
  virtual bool Write(BLFile* file);
  // "?Invalid actor version" and false above 258; false for a record cut
  // short. The bounds-empty flag stays as it was.
  virtual bool Read(BLFile* file);
  virtual void Hide() { m_hidden = true; }
  virtual void Show() { m_hidden = false; }
  // The point a unit approaches: the own position moved by the 2D radius
  // towards the initiator (+x when they coincide); the position without one.
  virtual OstVector_cl GetApproachPoint(EActor* initiator, int targetPointKind, int, int);
  // Through the engine's box drawing, width 1; nothing while the bounds are
  // empty.
  virtual void DrawBoundingBox(uint8_t r, uint8_t g, uint8_t b);
  virtual void SetBurningFlag(bool burning) { m_burning = burning; }
  virtual void UpdateBurningFlag() {}

  // Min and max to 0, the bounds empty: the next point sets both.
  void ResetBounds();
  void AddPointToBounds(float x, float y, float z);
  void AddVectorToBounds(const OstVector_cl& v);
  void AddBoxToBounds(const OstBoundingBox_cl& box);
  // Edge to edge in the xy plane: negative when the two overlap.
  float GetDistanceTo(const EActor& other) const;
  float GetDistanceToPoint(float x, float y) const;
  float GetDistanceToPoint(const OstVector_cl& p) const;

  ActorType GetType() const { return m_type; }
  int GetID() const { return m_id; }
  void SetID(int id) { m_id = id; }
  // This actor's serial (EActorSerial).
  uint32_t GetSerial() const { return m_serial.Get(); }
  const BLString& GetName() const { return m_name; }
  void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
  const OstBoundingBox_cl& GetBounds() const { return m_bounds; }
  bool AreBoundsEmpty() const { return m_boundsEmpty; }
  bool IsHidden() const { return m_hidden; }
  bool IsEntityReleased() const { return m_entityReleased; }
  void SetEntityReleased(bool released) { m_entityReleased = released; }
  bool IsBurning() const { return m_burning; }
  int GetUserData() const { return m_userData; }
  void SetUserData(int value) { m_userData = value; }
  // The spatial grid's cells (first x, first y, last x, last y; -1 outside
  // the grid) and its query stamp.
  int* GetGridCells() { return m_gridCells; }
  int GetGridQueryStamp() const { return m_gridQueryStamp; }
  void SetGridQueryStamp(int stamp) { m_gridQueryStamp = stamp; }

 protected:
  explicit EActor(ActorType type);

 private:
  ActorType m_type;
  int32_t m_id = -1;
  BLString m_name;
  int32_t m_gridCells[4] = {-1, -1, -1, -1};
  int32_t m_gridQueryStamp = 0;
  OstBoundingBox_cl m_bounds;
  bool m_boundsEmpty = true;
  bool m_hidden = false;
  bool m_entityReleased = false;
  bool m_burning = false;
  int32_t m_userData = 0;
  EActorSerial m_serial;
};
