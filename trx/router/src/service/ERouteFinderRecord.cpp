// The router record of the save stream: the environment's (empty) part,
// then every request with its actor id, kind and search record, in actor-id
// order.
#include "baselib/console/BLConsole.h"
#include "objects/core/EGenericObject.h"
#include "router/service/ERouteFinder.h"
#include "world/serializer/ESerializer.h"

namespace {

// The fewest bytes of one request: actor id, kind and the common part of
// its search record.
constexpr int kMinRequestRecordBytes = 4 + 4 + ERouterSearch::kMinRecordBytes;

bool RouterRecordFails(int which) {
  BLGetConsole()->PrintLog("ERouteFinder::SerializeFrom failed %d", which);
  return false;
}

}  // namespace

bool ERouteFinder::SerializeTo(ESerializer& serializer) const {
  // The obstacle world is not saved: the scene adds its actors again.
  serializer.WriteInt(m_requests.GetCount());
  for (const RequestMap::Node* node = m_requests.GetFirst(); node != nullptr;
       node = m_requests.GetNext(node)) {
    const ERouterSearch* search = node->GetValue();
    serializer.WriteInt(node->GetKey().id);
    serializer.WriteInt(search->GetKind());
    if (!search->SerializeTo(serializer)) return false;
  }
  return !serializer.Failed();
}

bool ERouteFinder::SerializeFrom(ESerializer& serializer) {
  // The environment's part holds nothing; it fails only with the stream.
  if (serializer.Failed()) return RouterRecordFails(1);

  int32_t count = -1;
  serializer.ReadInt(&count);
  if (serializer.Failed() || count < 0 || count > kMaxRequests ||
      count > serializer.GetBytesLeft() / kMinRequestRecordBytes) {
    return RouterRecordFails(2);
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t actorId = -1;
    int32_t kind = 0;
    serializer.ReadInt(&actorId);
    serializer.ReadInt(&kind);
    if (serializer.Failed()) return RouterRecordFails(2);
    if (kind < ERouterSearch::kFirstKind || kind > ERouterSearch::kLastKind) return false;
    const ERouterSearchFactory* factory = FindSearchFactory(kind);
    if (factory == nullptr) return RouterRecordFails(3);

    ERouterSearch* search = factory->makeEmpty();
    if (search == nullptr) return false;
    // The search's reader logs its own line.
    if (!search->SerializeFrom(serializer)) {
      delete search;
      return false;
    }
    // A request of an actor that is gone is read all the same, so that the
    // next one is read where it begins, and then dropped.
    EGenericObject* actor = ERouterSearch::FindGameObject(actorId);
    if (actor == nullptr) {
      delete search;
      continue;
    }
    // The search found its actor by its own id: a record whose two ids
    // disagree would leave the search pointing at another actor than the
    // one whose removal ends it.
    if (search->GetActor() != actor) {
      delete search;
      return RouterRecordFails(4);
    }
    if (!AddRequest(ERouterActorKey::Of(actor), search, search->GetState() == ROUTE_COMPUTING)) {
      return false;
    }
  }
  return true;
}
