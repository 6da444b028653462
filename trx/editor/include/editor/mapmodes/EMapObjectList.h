// EMapObjectList: a map tool's list box of map objects: one entry per
// object, its text the name and its data the actor id, kept sorted by text
// (ignoring case). The sort moves texts and data between the entries, so
// the list finds entries by their object and keeps the selected entry on
// its object through every change. A missing list box makes every call do
// nothing (and find nothing). Main thread only.
#pragma once

#include <cstdint>

#include "ostra71/math/OstVector.h"

class EActor;
class XControl;
class XListbox;

class EMapObjectList {
 public:
  explicit EMapObjectList(XListbox* list) : m_list(list) {}

  // The object's entry added and the list sorted; an object listed already
  // is not listed again. The key of its entry (-1 without a list box).
  int Add(const EActor& actor);
  // The key of the object's entry; -1 for none.
  int KeyOf(int id) const;
  bool Contains(int id) const { return KeyOf(id) != -1; }
  // The object's entry selected, the last entry when it has none (none for
  // an empty list); the selected key.
  int Select(int id);
  // The entry's text changed, the list sorted again, the entry of the id
  // selected; the selected key.
  int Rename(int id, const char* name);
  // The object's entry removed; the row it stood in (-1 when it had none).
  // The list's selection is cleared.
  int Remove(int id);
  void Clear();
  // The object id of the entry; -1 for none.
  int IdOf(int key) const;
  int GetSelected() const;
  int GetCount() const;
  // The id of the entry in the row; -1 for none.
  int IdAtRow(int row) const;
  XListbox* GetListbox() const { return m_list; }

 private:
  XListbox* m_list;
};

// The value written into the control's caption with the printf format
// (one float conversion, fixed by the code); nothing without a control.
void ShowValue(XControl* control, const char* format, float value);

// The point a Shift pick tests: the floor under the screen position, or
// the start of the world ray when no floor is hit; start and end get the
// ray.
void PickPointUnder(float x, float y, OstVector_cl& point, OstVector_cl& start, OstVector_cl& end);
