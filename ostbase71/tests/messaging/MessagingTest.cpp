/*
 * Checks how messages travel from senders to receivers, and how modules publish their printed text
 * over the same mechanism. The delivery tests write arrivals into a journal as short strings, so
 * one comparison covers who received what, from whom and in which order, even when a list changes
 * or a receiver is deleted in mid-delivery. Other tests cover callback receivers, reference counts
 * and class records. The channel tests hang receivers on a module's log broadcaster, which is
 * created on request and freed by a cleanup object.
 */
#include "ostbase71/messaging/VSenderReceiver.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace messaging_test {

namespace {

// Every delivery as "receiver<sender:message".
class Journal {
 public:
  void Name(const VSenderReceiver* who, const char* name) { m_names[who] = name; }
  void Record(const VSenderReceiver* receiver, const VSenderReceiver* sender, int message) {
    entries.push_back(NameOf(receiver) + "<" + NameOf(sender) + ":" + std::to_string(message));
  }
  std::vector<std::string> entries;

 private:
  // Looks up with find so that an unnamed participant yields "?" and adds no entry to the map.
  std::string NameOf(const VSenderReceiver* who) const {
    auto it = m_names.find(who);
    return it == m_names.end() ? "?" : it->second;
  }
  // Keyed by address and never dereferenced, so an entry may outlive the object it names.
  std::map<const VSenderReceiver*, std::string> m_names;
};

// Ends the chain: OnReceive does not call the base class, so a message is noted here and goes no
// further unless the hook sends one.
class Recorder : public VSenderReceiver {
 public:
  Recorder(Journal& journal, const char* name) : m_journal(journal) { journal.Name(this, name); }
  void OnReceive(VSenderReceiver* sender, int message, void* data) override {
    m_journal.Record(this, sender, message);
    lastData = data;
    // The hook runs last, after the entry and the data pointer are stored. Whatever it sends,
    // removes or deletes therefore shows up in the journal behind the message that caused it.
    if (onReceive) onReceive(message);
  }
  std::function<void(int)> onReceive;
  void* lastData = nullptr;

 private:
  Journal& m_journal;
};

class RecordingBroadcaster : public VBroadcaster {
 public:
  RecordingBroadcaster(Journal& journal, const char* name) : m_journal(journal) {
    journal.Name(this, name);
  }
  void OnReceive(VSenderReceiver* sender, int message, void* data) override {
    m_journal.Record(this, sender, message);
    // The base class does the forwarding to the listed receivers. Recording first puts the
    // broadcaster's own entry ahead of theirs.
    VBroadcaster::OnReceive(sender, message, data);
  }

 private:
  Journal& m_journal;
};

using Entries = std::vector<std::string>;

TEST(Messaging, BroadcastersDeliverDepthFirstInListOrder) {
  Journal j;
  RecordingBroadcaster root(j, "R"), inner(j, "B");
  Recorder a(j, "A"), c(j, "C"), d(j, "D");
  root.Add(a);
  root.Add(&inner);
  root.Add(d);
  inner.Add(c);
  int payload = 0;
  root.Send(5, &payload);
  // The inner broadcaster serves C, with itself as the sender, before D.
  EXPECT_EQ(j.entries, (Entries{"A<R:5", "B<R:5", "C<B:5", "D<R:5"}));
  // The data pointer passes through the inner broadcaster unchanged, although the sender is
  // replaced on the way.
  EXPECT_EQ(c.lastData, &payload);
  // Having forwarded the message, inner matches itself as the sender and no longer root, from
  // which it got the message.
  EXPECT_EQ(inner.EqualsSender(&inner), 1);
  EXPECT_EQ(inner.EqualsSender(&root), 0);
}

TEST(Messaging, SenderReceiverSendsToItsReceiversWithItselfAsSender) {
  Journal j;
  Recorder sender(j, "S"), r(j, "X");
  sender.AddReceiver(&r);
  sender.Send(7, nullptr);
  sender.RemoveReceiver(&r);
  sender.Send(8, nullptr);
  EXPECT_EQ(j.entries, (Entries{"X<S:7"}));
}

TEST(Messaging, ChangesDuringADeliveryTakeEffectFromTheNextMessage) {
  Journal j;
  RecordingBroadcaster b(j, "B");
  Recorder quitter(j, "Q"), stayer(j, "S"), late(j, "L");
  b.Add(quitter);
  b.Add(stayer);
  quitter.onReceive = [&](int) { b.Remove(quitter); };
  stayer.onReceive = [&](int message) {
    // Without the test for message 1, message 2 would list L a second time.
    if (message == 1) b.Add(late);
  };
  b.Send(1, nullptr);
  b.Send(2, nullptr);
  // Q removed itself during message 1 and still got it; L, added during 1,
  // first hears 2.
  EXPECT_EQ(j.entries, (Entries{"Q<B:1", "S<B:1", "S<B:2", "L<B:2"}));
}

TEST(Messaging, AReceiverListedTwiceHearsEachMessageTwice) {
  Journal j;
  RecordingBroadcaster b(j, "B");
  Recorder r(j, "R");
  b.Add(r);
  // The pointer and the reference form of Add feed the same list, so r now has two entries.
  b.Add(&r);
  b.Send(3, nullptr);
  b.Remove(r);  // drops one of the two entries
  b.Send(4, nullptr);
  EXPECT_EQ(j.entries, (Entries{"R<B:3", "R<B:3", "R<B:4"}));
}

TEST(Messaging, AReceiverDeletedDuringADeliveryIsSkipped) {
  // R delivers to I (a broadcaster) and then to V. While I delivers to K, K
  // deletes V: the outer delivery, whose snapshot still lists V, must skip it.
  Journal j;
  RecordingBroadcaster root(j, "R"), inner(j, "I");
  Recorder killer(j, "K"), after(j, "A");
  // On the heap, because the killer's hook has to destroy it while root is still delivering.
  Recorder* victim = new Recorder(j, "V");
  root.Add(inner);
  root.Add(victim);
  root.Add(after);
  inner.Add(killer);
  killer.onReceive = [&](int) {
    // Removing V first keeps root's own list free of a dangling pointer. The pass already under
    // way works from its snapshot, so it has to notice the deletion separately.
    root.Remove(victim);
    delete victim;
    victim = nullptr;
  };
  root.Send(9, nullptr);
  // V has no entry, and A's entry shows that the outer pass carries on behind the skipped
  // receiver.
  EXPECT_EQ(j.entries, (Entries{"I<R:9", "K<I:9", "A<R:9"}));
}

struct CallbackLog {
  int calls = 0;
  VSenderReceiver* sender = nullptr;
  int message = 0;
  void* data = nullptr;
};

// The callback is handed only the receiver and reads the message back from it, so the receiver
// must have stored sender, message and data before it calls. The user data must point to a
// CallbackLog.
void StoreCall(VReceiver* r) {
  auto* log = static_cast<CallbackLog*>(r->GetUserData());
  ++log->calls;
  log->sender = r->GetLastSender();
  log->message = r->GetLastMessage();
  log->data = r->GetLastData();
}

TEST(Messaging, ReceiverStoresTheMessageOnlyWhileEnabled) {
  CallbackLog log;
  VReceiver r(&StoreCall, &log);
  // Before the first delivery the message reads -1, which keeps it apart from message 0, the
  // number Print uses.
  EXPECT_EQ(r.GetLastMessage(), -1);
  EXPECT_EQ(r.IsEnabled(), 1);
  VBroadcaster b;
  b.Add(r);
  int data = 0;
  b.Send(4, &data);
  EXPECT_EQ(log.calls, 1);
  EXPECT_EQ(log.sender, &b);
  EXPECT_EQ(log.message, 4);
  EXPECT_EQ(log.data, &data);

  // While disabled, the receiver stays listed but neither calls back nor stores: message 5 leaves
  // the count at 1 and the last message at 4.
  r.Disable();
  b.Send(5, nullptr);
  EXPECT_EQ(log.calls, 1);
  EXPECT_EQ(r.GetLastMessage(), 4);  // the previous message stays
  r.Enable();
  b.Send(6, nullptr);
  EXPECT_EQ(log.calls, 2);
  EXPECT_EQ(r.GetLastMessage(), 6);

  VReceiver silent;  // without callback it only stores
  b.Add(silent);
  b.Send(7, nullptr);
  EXPECT_EQ(silent.GetLastMessage(), 7);
}

// Reports its destruction through a flag that lives outside the object, so the test can ask after
// Release has deleted it.
class CountedTarget : public VRefTarget {
 public:
  explicit CountedTarget(bool& deleted) : m_deleted(deleted) {}
  ~CountedTarget() override { m_deleted = true; }

 private:
  bool& m_deleted;
};

TEST(Messaging, ReleaseDeletesWhenTheCountDropsToZeroOrBelow) {
  struct Case {
    int addRefs;
    int releases;
    bool deleted;
  };
  // A new target starts at 0, not 1. One Release without AddRef thus takes it to -1 and deletes
  // it, while two AddRef and one Release leave it alive with a count of 1.
  constexpr Case kCases[] = {{1, 1, true}, {0, 1, true}, {2, 1, false}, {3, 3, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.addRefs << " AddRef, " << c.releases << " Release");
    bool deleted = false;
    CountedTarget* t = new CountedTarget(deleted);
    EXPECT_EQ(t->GetRefCount(), 0);
    for (int i = 0; i < c.addRefs; ++i) t->AddRef();
    for (int i = 0; i < c.releases; ++i) t->Release();
    EXPECT_EQ(deleted, c.deleted);
    // Only a surviving target may be touched again, and it has to be deleted by hand because its
    // count never reached zero.
    if (!deleted) {
      EXPECT_EQ(t->GetRefCount(), c.addRefs - c.releases);
      delete t;
    }
  }
}

TEST(Messaging, ClassRecordsOfSendersAndReferenceTargets) {
  struct Case {
    VType* type;
    const char* name;
    VType* base;
  };
  const Case kCases[] = {
      {VSenderReceiver::GetClassTypeId(), "VSenderReceiver", VTypedObject::GetClassTypeId()},
      {VRefTarget::GetClassTypeId(), "VRefTarget", VSenderReceiver::GetClassTypeId()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.type->m_lpszClassName, c.name);
    EXPECT_EQ(c.type->m_wSchema, 1);
    EXPECT_EQ(c.type->m_pBaseClass, c.base);
    EXPECT_EQ(c.type->m_pModule, &g_OstbaseModule);
    VTypedObject* o = c.type->CreateInstance();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetTypeId(), c.type);
    delete o;
  }
  // Broadcasters and receivers have no class record of their own: both report that of
  // VSenderReceiver, so the type id cannot tell them apart.
  VBroadcaster b;
  VReceiver r;
  EXPECT_EQ(b.GetTypeId(), VSenderReceiver::GetClassTypeId());
  EXPECT_EQ(r.GetTypeId(), VSenderReceiver::GetClassTypeId());
}

// The values are positional and must follow the member order of VModule. Both channel pointers
// start out null, and the getters fill them in.
VModule MakeModule() {
  return {1,       1,       "Channels", "Tests", "module channels", nullptr,
          nullptr, nullptr, nullptr,    nullptr, nullptr,           nullptr};
}

struct TextLog {
  std::vector<std::pair<int, std::string>> messages;
};

// Copies the text into a string at once, since the pointer leads into a print buffer that a later
// print rebuilds. The cast fits only channels whose data is text.
void StoreText(VReceiver* r) {
  static_cast<TextLog*>(r->GetUserData())
      ->messages.emplace_back(r->GetLastMessage(), static_cast<const char*>(r->GetLastData()));
}

TEST(ModuleChannels, PrintSendsZeroAndPrintWarningOneWithTheFormattedText) {
  VModule module = MakeModule();
  // Declared after the module, so it is destroyed first and frees the channels while the module
  // still exists.
  VModuleCleanup cleanup(&module);
  VBroadcaster* log = module.GetLogBroadcaster();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(module.GetLogBroadcaster(), log);
  EXPECT_NE(module.GetParamBroadcaster(), log);
  EXPECT_EQ(module.GetParamBroadcaster(), module.m_pParamBroadcaster);

  TextLog texts;
  VReceiver r(&StoreText, &texts);
  log->Add(r);
  module.Print("x=%d", 3);
  module.PrintWarning("%s missing", "tex.dds");
  // An empty text is still delivered, as {0, ""}.
  module.Print("%s", "");
  log->Remove(r);
  using Messages = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(texts.messages, (Messages{{0, "x=3"}, {1, "tex.dds missing"}, {0, ""}}));
}

// A log receiver that prints (or warns) itself rebuilds the shared print
// buffer in the middle of a delivery; the receivers after it must still read
// the text of the message they are given.
TEST(ModuleChannels, PrintingFromALogReceiverLeavesLaterReceiversTheirText) {
  struct Case {
    const char* name;
    bool warnOuter;
    bool warnInner;
  };
  constexpr Case kCases[] = {
      {"print in print", false, false},
      {"warning in warning", true, true},
      {"print in warning", true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    VModule module = MakeModule();
    VModuleCleanup cleanup(&module);
    VBroadcaster* log = module.GetLogBroadcaster();
    ASSERT_NE(log, nullptr);
    Journal journal;
    Recorder echo(journal, "echo");
    bool echoed = false;
    echo.onReceive = [&](int) {
      // The echo hears its own print, because it is listed on the same log. Without this flag it
      // would print again for each message and never return.
      if (echoed) return;
      echoed = true;
      if (c.warnInner) {
        module.PrintWarning("inner %d", 2);
      } else {
        module.Print("inner %d", 2);
      }
    };
    TextLog texts;
    VReceiver later(&StoreText, &texts);
    log->Add(echo);
    // Has to come after the echo, so that the outer text reaches it only once the inner print has
    // been through the buffer.
    log->Add(later);
    if (c.warnOuter) {
      module.PrintWarning("outer %s", "text that is long enough to need its own block");
    } else {
      module.Print("outer %s", "text that is long enough to need its own block");
    }
    log->Remove(echo);
    log->Remove(later);
    using Messages = std::vector<std::pair<int, std::string>>;
    // The inner text arrives first: the echo prints while the outer delivery is still at the first
    // receiver, so "inner 2" runs through the whole list before the outer pass gets to the second.
    EXPECT_EQ(
        texts.messages,
        (Messages{{c.warnInner ? 1 : 0, "inner 2"},
                  {c.warnOuter ? 1 : 0, "outer text that is long enough to need its own block"}}));
  }
}

TEST(ModuleChannels, CleanupFreesTheChannelsAndClearsThePointers) {
  VModule used = MakeModule();
  // Both channels are created here so that the cleanup below has something to free.
  used.GetLogBroadcaster();
  used.GetParamBroadcaster();
  { VModuleCleanup cleanup(&used); }
  EXPECT_EQ(used.m_pLogBroadcaster, nullptr);
  EXPECT_EQ(used.m_pParamBroadcaster, nullptr);
  // The next use creates a channel again.
  VModuleCleanup again(&used);
  EXPECT_NE(used.GetLogBroadcaster(), nullptr);

  // A module whose channels were never requested, and a null module, must both pass through the
  // cleanup without trouble.
  VModule unused = MakeModule();
  { VModuleCleanup cleanup(&unused); }
  EXPECT_EQ(unused.m_pLogBroadcaster, nullptr);
  EXPECT_EQ(unused.m_pParamBroadcaster, nullptr);
  { VModuleCleanup none(nullptr); }
}

}  // namespace

}  // namespace messaging_test
