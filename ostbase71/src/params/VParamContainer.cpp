/*
 * Implements an object that owns one parameter block, built on demand from its class's
 * description, and forwards typed reads and writes to it. Saving writes the description ahead of
 * the values. Reading lays out a temporary block from the stored description and copies it by name
 * into the container's own block, so data of a different layout still loads where names agree.
 * Descriptions, and temporary blocks that hold objects, are kept per archive until its close
 * callback frees them. Hooks installed at start-up make the archive read containers silently, with
 * one change notice at the end.
 */
#include "ostbase71/params/VParamContainer.h"

#include "ostbase71/Oadt/VString.h"
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/params/VParamDesc.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

VParamDesc VParamContainer::VParamContainer_desc(V_PARAM_END);
VParamDesc VParamContainer::VParamContainer_fullDesc;

VTypedObject* VParamContainer::CreateObject() {
  return new (std::nothrow) VParamContainer;
}

VType VParamContainer::classVParamContainer = {"VParamContainer",
                                               &VParamContainer::CreateObject,
                                               static_cast<int32_t>(sizeof(VParamContainer)),
                                               1,
                                               &VRefTarget::classVRefTarget,
                                               &g_OstbaseModule,
                                               &VParamContainer::VParamContainer_desc,
                                               &VParamContainer::InitClassParamDesc,
                                               0,
                                               nullptr};
static V_REGISTER_CLASS s_registerVParamContainer(&VParamContainer::classVParamContainer);

namespace {

// The descriptions read from one archive, owned until it closes, and the
// values read with them that hold objects. Those stay alive until then
// because a later part of the stream may refer back to them: freed, such a
// reference would reach released memory; kept, a composite refers to its one
// owner and is refused elsewhere.
struct VParamDescCleanupEntry {
  // Serves only as a key, compared by address and not dereferenced.
  VArchive* pArchive;
  VPList descriptions;
  std::vector<VParamBlock*> readValues;
};

// Tells Serialize whether a temporary block has to outlive the read.
bool HoldsObjects(const VParamBlock& block) {
  for (int i = 0; i < block.GetNumParam(); ++i) {
    VParam* p = block.GetParam(i);
    if (p->m_eType != VPT_COMPOSITE && p->m_eType != VPT_PCOBJECT) continue;
    void* at = block.GetParamPtr(p);
    void* object = nullptr;
    // Both kinds of value are stored as a pointer, and only whether it is null matters, so the
    // type need not be known.
    if (at) std::memcpy(&object, at, sizeof object);
    if (object) return true;
  }
  return false;
}

// Never destroyed, so that entries of archives still open at exit stay
// reachable.
std::vector<VParamDescCleanupEntry*>& CleanupEntries() {
  static auto* entries = new std::vector<VParamDescCleanupEntry*>;
  return *entries;
}

VParamDescCleanupEntry* FindEntry(VArchive& ar) {
  for (VParamDescCleanupEntry* e : CleanupEntries()) {
    if (e->pArchive == &ar) return e;
  }
  return nullptr;
}

// Raises the reference count for the time a container is read, so that
// blocks read inside it which refer back to it and are released again cannot
// delete it half-way.
class PinWhileReading {
 public:
  explicit PinWhileReading(int32_t& count) : m_count(count) { ++m_count; }
  // The count is lowered directly and not through Release, so the object is not deleted here even
  // if the count returns to zero. The pin refers to the object's own counter, so the object must
  // outlive it.
  ~PinWhileReading() { --m_count; }
  PinWhileReading(const PinWhileReading&) = delete;
  PinWhileReading& operator=(const PinWhileReading&) = delete;

 private:
  int32_t& m_count;
};

void InitDefaultsOfCreated(VTypedObject* object) {
  if (object->IsOfType(&VParamContainer::classVParamContainer)) {
    static_cast<VParamContainer*>(object)->InitDefaultParams();
  }
}

// The archive reads containers through this: the owner hooks stay silent
// while the values are copied in, and hear once afterwards.
int SerializeReadContainer(VTypedObject* object, VArchive& ar) {
  if (!object->IsOfType(&VParamContainer::classVParamContainer)) return 0;
  auto* container = static_cast<VParamContainer*>(object);
  // The old flags are kept and put back on both ways out, so a container that was silent before
  // stays silent afterwards.
  const int flags = container->SetParamUpdateFlags(0);
  try {
    object->Serialize(ar);
  } catch (...) {
    // The archive frees the container it made for this read when the read
    // fails; what referred to it was released on the way out.
    container->SetParamUpdateFlags(flags);
    throw;
  }
  container->SetParamUpdateFlags(flags);
  // A null parameter stands for the container as a whole, since many values may have changed.
  container->OnParamChange(nullptr);
  return 1;
}

// The constructor of the static object below installs both hooks during static initialization, so
// no explicit call is needed.
struct InstallContainerHooks {
  InstallContainerHooks() {
    VTypeSetInitDefaultParamsHook(&InitDefaultsOfCreated);
    VArchiveSetParamContainerSerializer(&SerializeReadContainer);
  }
} s_installContainerHooks;

}  // namespace

// No block is made yet; GetParamBlock or InitDefaultParams does that later. The update flags start
// with bit 0 set, so changes are reported to OnParamChange.
VParamContainer::VParamContainer()
    : m_pParamBlock(nullptr), m_iParamUpdateFlags(1), m_bCheckingValid(false) {}

VParamContainer::~VParamContainer() {
  delete m_pParamBlock;
}

VParamDesc* VParamContainer::GetClassFullParamDesc() {
  static bool merged = false;
  if (!merged) {
    // Set before merging, so that a call made during the merge would return and not merge a second
    // time.
    merged = true;
    VParamContainer_fullDesc.Merge(nullptr, &VParamContainer_desc);
  }
  return &VParamContainer_fullDesc;
}

void VParamContainer::InitClassParamDesc() {
  GetClassFullParamDesc();
}

// Creates the block on first use and makes this container its owner, which is how changes in the
// block reach OnParamChange. The result is null when there is no description or no block could be
// made from it.
VParamBlock* VParamContainer::GetParamBlock() {
  if (!m_pParamBlock) {
    VParamDesc* desc = GetFullParamDesc();
    if (desc) {
      m_pParamBlock = desc->GetNewParamBlock();
      if (m_pParamBlock) m_pParamBlock->SetOwner(this);
    }
  }
  return m_pParamBlock;
}

// Discards the current values and starts with a new block from the description. Pointers to the
// old block are invalid afterwards.
void VParamContainer::InitDefaultParams() {
  delete m_pParamBlock;
  // Cleared at once, because the return below for a missing description would otherwise leave a
  // pointer to the deleted block.
  m_pParamBlock = nullptr;
  VParamDesc* desc = GetFullParamDesc();
  if (!desc) return;
  m_pParamBlock = desc->GetNewParamBlock();
  if (m_pParamBlock) m_pParamBlock->SetOwner(this);
}

// Returns the previous flags so that a caller can restore them, as SerializeReadContainer does.
int VParamContainer::SetParamUpdateFlags(int flags) {
  const int old = m_iParamUpdateFlags;
  m_iParamUpdateFlags = flags;
  return old;
}

void VParamContainer::OnParamChange(VParam* p) {
  Send(0, p, this);
}

void VParamContainer::FillIn(VParamContainer& source) {
  // Filling an object from itself would delete the block that is about to be cloned.
  if (&source == this) return;
  delete m_pParamBlock;
  m_pParamBlock = nullptr;
  // A source without a block leaves this container without one too; GetParamBlock then builds it
  // from the description when asked.
  if (!source.m_pParamBlock) return;
  m_pParamBlock = source.m_pParamBlock->Clone();
  // The copied block must report its changes to this container and not to the source.
  if (m_pParamBlock) m_pParamBlock->SetOwner(this);
}

// Makes a plain VParamContainer, whatever the class of the object it is called on.
VParamContainer* VParamContainer::Clone() {
  auto* copy = new (std::nothrow) VParamContainer;
  if (copy) copy->FillIn(*this);
  return copy;
}

void VParamContainer::AssertValid() {
  // Containers may refer to each other in a ring; one already being checked
  // further up is not checked again.
  if (m_bCheckingValid || !m_pParamBlock) return;
  m_bCheckingValid = true;
  m_pParamBlock->AssertValid();
  m_bCheckingValid = false;
}

// The stream holds the base part, then the description, then the block, and reading must take them
// in the same order. When loading, both callbacks receive the temporary block with the stored
// layout, before and after its values are copied.
void VParamContainer::Serialize(VArchive& ar) {
  VRefTarget::Serialize(ar);
  if (ar.IsSaving()) {
    VParamDesc* desc = GetFullParamDesc();
    // Makes sure that a container whose values were never touched still has a block to write.
    GetParamBlock();
    ParamSerializeCallback(SERIALIZE_BEFORE, ar, m_pParamBlock);
    ar.WriteObject(desc);
    ar << m_pParamBlock;
    ParamSerializeCallback(SERIALIZE_AFTER, ar, m_pParamBlock);
    return;
  }
  PinWhileReading pin(m_iRefCount);
  auto* stored = static_cast<VParamDesc*>(ar.ReadObject(&VParamDesc::classVParamDesc));
  VParamDescCleanupEntry* entry = nullptr;
  if (stored) {
    // A composite owns the description it read; sharing it would free it
    // twice.
    if (stored->m_eReadOwner == VParamDesc::kReadByComposite) {
      VThrowArchiveException(VArchiveException::BadIndex, nullptr);
    }
    stored->m_eReadOwner = VParamDesc::kReadForArchive;
    entry = FindEntry(ar);
    if (!entry) {
      entry = new VParamDescCleanupEntry{&ar, {}, {}};
      CleanupEntries().push_back(entry);
    }
    // Registered every time (it is registered once): an entry left by an
    // archive that was never closed may carry the address of this one.
    ar.RegisterCloseCallback(&CleanupAfterSerialize);
    // Several containers can share one description from the archive. It is listed once, since
    // CleanupAfterSerialize deletes each entry of the list.
    if (entry->descriptions.Find(stored) < 0) entry->descriptions.Append(stored);
  }
  // The layout comes from the stored description, not from the class, because the values in the
  // stream were written by it. The smart pointer frees the block if reading throws.
  std::unique_ptr<VParamBlock> values(stored ? VParamBlock::BuildFrom(stored) : nullptr);
  // Without a description an empty block still reads the stored one, so that the stream stays in
  // step.
  if (!values) values.reset(new VParamBlock);
  ar >> *values;
  ParamSerializeCallback(SERIALIZE_BEFORE, ar, values.get());
  GetParamBlock();
  // Parameters that the stream does not name keep the values they already have in this container.
  if (stored && m_pParamBlock) m_pParamBlock->CopyValues(values.get());
  ParamSerializeCallback(SERIALIZE_AFTER, ar, values.get());
  // Ownership moves to the entry; a block without objects is freed when this method returns.
  if (entry && HoldsObjects(*values)) entry->readValues.push_back(values.release());
}

void VParamContainer::CleanupAfterSerialize(VArchive& ar) {
  VParamDescCleanupEntry* entry = FindEntry(ar);
  // An archive from which no description was read has no entry.
  if (!entry) return;
  // The values first: they were laid out from the descriptions.
  for (VParamBlock* values : entry->readValues) delete values;
  entry->readValues.clear();
  for (int i = 0; i < entry->descriptions.GetLength(); ++i) {
    delete static_cast<VParamDesc*>(entry->descriptions.Get(i));
  }
  entry->descriptions.Reset();
  std::vector<VParamDescCleanupEntry*>& entries = CleanupEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == entry) {
      // The entry has to leave the list before it is deleted, or a later archive at the same
      // address would find a dangling one.
      entries.erase(entries.begin() + static_cast<long>(i));
      break;
    }
  }
  delete entry;
}

VArchive& operator>>(VArchive& ar, VParamContainer*& container) {
  container = static_cast<VParamContainer*>(ar.ReadObject(&VParamContainer::classVParamContainer));
  return ar;
}

// This and the forwarders below use the block only if it already exists. Before GetParamBlock or
// InitDefaultParams has made one, reads give zero or null and writes are dropped without a
// warning.
int VParamContainer::GetBool(int index) {
  return m_pParamBlock ? m_pParamBlock->GetBool(index) : 0;
}
int VParamContainer::GetInt(int index) {
  return m_pParamBlock ? m_pParamBlock->GetInt(index) : 0;
}
float VParamContainer::GetFloat(int index) {
  return m_pParamBlock ? m_pParamBlock->GetFloat(index) : 0.0f;
}
int VParamContainer::GetColor(int index) {
  return m_pParamBlock ? m_pParamBlock->GetColor(index) : 0;
}
int VParamContainer::GetEnum(int index) {
  return m_pParamBlock ? m_pParamBlock->GetEnum(index) : 0;
}
int VParamContainer::GetFlag(int index) {
  return m_pParamBlock ? m_pParamBlock->GetFlag(index) : 0;
}
int VParamContainer::GetFlag(int index, int mask) {
  return m_pParamBlock ? m_pParamBlock->GetFlag(index, mask) : 0;
}
int VParamContainer::GetFlag(int index, const char* name) {
  return m_pParamBlock ? m_pParamBlock->GetFlag(index, name) : 0;
}
// Without a block the caller's buffer is not written.
void VParamContainer::GetFloatVector(int index, float* xyz) {
  if (m_pParamBlock) m_pParamBlock->GetFloatVector(index, xyz);
}
float VParamContainer::GetFloatVector(int index, const char* component) {
  return m_pParamBlock ? m_pParamBlock->GetFloatVector(index, component) : 0.0f;
}
void VParamContainer::GetFloatVec2(int index, float* values) {
  if (m_pParamBlock) m_pParamBlock->GetFloatVec2(index, values);
}
void VParamContainer::GetFloatVec4(int index, float* values) {
  if (m_pParamBlock) m_pParamBlock->GetFloatVec4(index, values);
}
// The block clears the text before filling it, but without a block the text keeps its old content.
void VParamContainer::GetString(int index, VString& text, const char* component) {
  if (m_pParamBlock) m_pParamBlock->GetString(index, text, component);
}
VParamContainer* VParamContainer::GetPCObject(int index) {
  return m_pParamBlock ? m_pParamBlock->GetPCObject(index) : nullptr;
}
int VParamContainer::GetParamFlags(int index) {
  return m_pParamBlock ? m_pParamBlock->GetParamFlags(index) : 0;
}
void VParamContainer::SetBool(int index, int value) {
  if (m_pParamBlock) m_pParamBlock->SetBool(index, value);
}
void VParamContainer::SetInt(int index, int value) {
  if (m_pParamBlock) m_pParamBlock->SetInt(index, value);
}
void VParamContainer::SetFloat(int index, float value) {
  if (m_pParamBlock) m_pParamBlock->SetFloat(index, value);
}
void VParamContainer::SetColor(int index, int value) {
  if (m_pParamBlock) m_pParamBlock->SetColor(index, value);
}
void VParamContainer::SetFloatVector(int index, const float* xyz) {
  if (m_pParamBlock) m_pParamBlock->SetFloatVector(index, xyz);
}
void VParamContainer::SetFloatVector(int index, float x, float y, float z) {
  if (m_pParamBlock) m_pParamBlock->SetFloatVector(index, x, y, z);
}
void VParamContainer::SetFloatVector(int index, float value, const char* component) {
  if (m_pParamBlock) m_pParamBlock->SetFloatVector(index, value, component);
}
void VParamContainer::SetFloatVec2(int index, float a, float b) {
  if (m_pParamBlock) m_pParamBlock->SetFloatVec2(index, a, b);
}
void VParamContainer::SetFloatVec2(int index, float value, const char* component) {
  if (m_pParamBlock) m_pParamBlock->SetFloatVec2(index, value, component);
}
void VParamContainer::SetFloatVec4(int index, float a, float b, float c, float d) {
  if (m_pParamBlock) m_pParamBlock->SetFloatVec4(index, a, b, c, d);
}
void VParamContainer::SetFloatVec4(int index, float value, const char* component) {
  if (m_pParamBlock) m_pParamBlock->SetFloatVec4(index, value, component);
}
// A missing block gives 0, the same result as text that was refused.
int VParamContainer::SetString(int index, const char* text, const char* component) {
  return m_pParamBlock ? m_pParamBlock->SetString(index, text, component) : 0;
}
void VParamContainer::SetEnum(int index, int value) {
  if (m_pParamBlock) m_pParamBlock->SetEnum(index, value);
}
void VParamContainer::SetFlag(int index, int value) {
  if (m_pParamBlock) m_pParamBlock->SetFlag(index, value);
}
void VParamContainer::SetFlag(int index, int bits, int state) {
  if (m_pParamBlock) m_pParamBlock->SetFlag(index, bits, state);
}
void VParamContainer::SetFlag(int index, const char* name, int state) {
  if (m_pParamBlock) m_pParamBlock->SetFlag(index, name, state);
}
// Without a block no reference to the object is taken.
void VParamContainer::SetPCObject(int index, VParamContainer* object) {
  if (m_pParamBlock) m_pParamBlock->SetPCObject(index, object);
}
void VParamContainer::SetParamFlags(int index, int value) {
  if (m_pParamBlock) m_pParamBlock->SetParamFlags(index, value);
}
// A missing block gives -1, so callers can treat it like an unknown name.
int VParamContainer::FindParam(const char* name) {
  return m_pParamBlock ? m_pParamBlock->FindParam(name) : -1;
}
