#include "objects/core/EActionQueue.h"

#include "world/serializer/ESerializer.h"

namespace {

// The queue of an object while no action library is linked: nothing is ever
// queued. Its saved form is the one of an empty action list (count 0, not
// begun), so a save stays readable by the full program.
class EEmptyActionQueue final : public EActionQueue {
 public:
  int Update() override { return 1; }
  int GetCount() const override { return 0; }
  EAction* GetFirstAction() const override { return nullptr; }
  const char* GetFirstClassName() const override { return ""; }
  bool IsFirstInterruptible() const override { return true; }
  void AbortAll(bool) override {}
  void Clear() override {}
  void RemoveLast() override {}
  bool SerializeTo(ESerializer& serializer) override {
    serializer.WriteInt(0);
    serializer.WriteBool(false);
    return !serializer.Failed();
  }
  bool SerializeFrom(ESerializer& serializer) override {
    int32_t count = -1;
    bool begun = false;
    serializer.ReadInt(&count);
    if (count != 0) return false;
    serializer.ReadBool(&begun);
    return !serializer.Failed();
  }
};

EActionQueue* MakeEmptyQueue() {
  return new EEmptyActionQueue();
}

EActionQueue::Creator g_creator = &MakeEmptyQueue;

}  // namespace

EActionQueue* EActionQueue::Create() {
  return g_creator();
}

void EActionQueue::SetCreator(Creator creator) {
  g_creator = creator ? creator : &MakeEmptyQueue;
}

bool EActionQueue::PushAction(int, EAction*) {
  return false;
}

bool EActionQueue::RemoveAction(EAction*) {
  return false;
}

EAction* EActionQueue::GetNextAction() const {
  return nullptr;
}

const char* EActionQueue::GetNextClassName() const {
  return "";
}

const char* EActionQueue::GetFirstTag() const {
  return "";
}

const char* EActionQueue::GetClassNameAt(int index) const {
  (void)index;
  return "";
}
