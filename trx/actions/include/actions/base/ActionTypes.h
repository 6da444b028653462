// The values every push and every mission hook of the actions passes: the
// insert mode of a push, the mission's answer before an action starts, and
// the callback record the three mission hooks receive. All of them are
// visible to the mission scripts, so the values and the field order stay as
// they are.
#pragma once

#include <cstdint>

class EActor;
class EGenericObject;

// Where a pushed action goes in its owner's queue. The underlying type is
// fixed so that code below the actions (the object's push declarations)
// can declare the enumeration without this header:
//   enum ActionInsertMode : int;
enum ActionInsertMode : int {
  ACTION_APPEND = 0,            // at the end of the queue
  ACTION_INSERT = 1,            // before the first action
  ACTION_INSERTAFTERFIRST = 2,  // after the first action
  ACTION_INSERTBEFORELAST = 3,  // before the last action
  ACTION_NEWLIST = 4,           // abort and clear the queue, then append
  ACTION_REPLACEFIRST = 5       // drop the first action and put the new one first
};

// The mission's answer to OnPreAction.
enum ActionCallbackResult : int {
  ACTION_CONTINUE = 0,  // run the action
  ACTION_SKIP = 1,      // drop it without running it
  ACTION_CLEAR = 2      // abort and clear the whole queue
};

// One parameter word of a callback. The pointer kinds carry a whole 64-bit
// address, so a word is as wide as a pointer; the scalar kinds use its low
// bytes.
union ActionParameters {
  float fValue;
  int32_t iValue;
  bool bValue;
  const char* cValue;  // text, owned by the action
  EActor* aValue;      // an actor of the scene, not owned
  void* pValue;        // anything else, not owned
};
static_assert(sizeof(ActionParameters) == sizeof(void*), "a parameter word holds a pointer");

// What an action tells the mission about itself (EAction::GetCallbackData):
// its owner and up to eight parameter words, whose meaning each action class
// defines. Valid for the duration of the hook call only.
struct ActionCallback {
  EGenericObject* Owner;
  ActionParameters Parameters[8];
};
