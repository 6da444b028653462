// PHObject: what physics objects and rigid bodies have in common.
#pragma once

class PHObject {
 public:
  virtual ~PHObject() = default;

  // Which collision handling the object takes part in; the simulation reads
  // it, the holder only keeps it.
  int GetCollisionMode() const { return m_collisionMode; }
  void SetCollisionMode(int mode) { m_collisionMode = mode; }

 protected:
  PHObject() = default;

 private:
  int m_collisionMode = 0;
};
