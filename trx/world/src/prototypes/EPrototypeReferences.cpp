// The references to prototypes: which child records point to a prototype,
// and who frees a prototype that its owner has let go of.
#include "world/prototypes/EPrototype.h"

#include <algorithm>

EPrototypeReferrers::~EPrototypeReferrers() {
  // The prototype is going: its referrers no longer hold anything.
  for (EPrototypeChild* child : m_children) child->prototype = nullptr;
}

void EPrototypeReferrers::Remove(EPrototypeChild* child) {
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it != m_children.end()) m_children.erase(it);
}

void EPrototype::ReleaseOwnership() {
  if (GetRefCount() <= 0) {
    delete this;
    return;
  }
  m_ownerless = true;
}

int EPrototype::OnLastRelease() {
  if (m_ownerless) delete this;
  return 0;
}
