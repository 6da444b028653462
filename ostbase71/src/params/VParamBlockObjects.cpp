// Composite, container and array values of parameter blocks, copying by
// name, and the search by flags.
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/params/VCompositeParam.h"
#include "ostbase71/params/VParamArray.h"
#include "ostbase71/params/VParamBlock.h"
#include "ostbase71/params/VParamContainer.h"
#include "params/VParamSlot.h"

#include <cstring>
#include <vector>

// The block keeps ownership. AssignComposite deletes the composite it replaces, so the pointer is
// good only until the next assignment to this value.
VCompositeParam* VParamBlock::GetCompositeParam(int index) const {
  void* at = nullptr;
  return ParamOfType(index, VPT_COMPOSITE, &at) ? LoadSlot<VCompositeParam>(at) : nullptr;
}

// No reference is added for the caller; whoever keeps the container beyond the next SetPCObject on
// this value must call AddRef.
VParamContainer* VParamBlock::GetPCObject(int index) const {
  void* at = nullptr;
  return ParamOfType(index, VPT_PCOBJECT, &at) ? LoadSlot<VParamContainer>(at) : nullptr;
}

VParamArray* VParamBlock::GetArrayParam(int index) const {
  void* at = nullptr;
  return ParamOfType(index, VPT_ARRAY, &at) ? LoadSlot<VParamArray>(at) : nullptr;
}

void VParamBlock::SetPCObject(int index, VParamContainer* object) {
  void* at = nullptr;
  VParam* p = ParamOfType(index, VPT_PCOBJECT, &at);
  if (!p) return;
  if (object && !object->IsOfType(&VParamContainer::classVParamContainer)) return;
  PreChange(p, nullptr);
  // Looked up again: a hook may have changed the block.
  at = GetParamPtr(p);
  if (!at) return;
  VParamContainer* old = LoadSlot<VParamContainer>(at);
  // The new reference is taken before the old one is released. Setting the same object again could
  // otherwise drop its count to zero and delete it while it is being stored.
  if (object) object->AddRef();
  StoreSlot(at, object);
  if (old) old->Release();
  PostChange(p);
}

// Takes ownership of the composite only when it returns 1. On 0 the caller still owns it, which is
// why CopyValues deletes its clone then.
int VParamBlock::AssignComposite(int index, VCompositeParam* composite) {
  void* at = nullptr;
  VParam* p = ParamOfType(index, VPT_COMPOSITE, &at);
  if (!p) return 0;
  PreChange(p, nullptr);
  at = GetParamPtr(p);
  if (!at) return 0;
  VCompositeParam* old = LoadSlot<VCompositeParam>(at);
  StoreSlot(at, composite);
  if (composite) composite->m_bHeld = true;
  // Assigning the composite that is already held must not delete it.
  if (old && old != composite) delete old;
  PostChange(p);
  return 1;
}

// Ownership passes as in AssignComposite: with the return of 1, not before.
int VParamBlock::AssignArrayParam(int index, VParamArray* array) {
  void* at = nullptr;
  VParam* p = ParamOfType(index, VPT_ARRAY, &at);
  if (!p) return 0;
  PreChange(p, nullptr);
  at = GetParamPtr(p);
  if (!at) return 0;
  VParamArray* old = LoadSlot<VParamArray>(at);
  StoreSlot(at, array);
  if (old && old != array) delete old;
  PostChange(p);
  return 1;
}

// Bit 0 of the owner's update flags silences only the direct OnParamChange call; the change
// message is sent either way. SetString calls this when a value inside a composite, container or
// array changed and the slot here did not.
void VParamBlock::NotifyChanged(VParam* p) {
  if (!m_pOwner) return;
  if (m_pOwner->GetParamUpdateFlags() & 1) m_pOwner->OnParamChange(p);
  SendChange(V_PARAMMSG_CHANGED, p);
}

// Parameters are matched by name, so the two blocks may differ in layout; names found in only one
// of them are passed over. The type of the source decides how a value travels.
void VParamBlock::CopyValues(const VParamBlock* source) {
  if (!source || source == this) return;
  const int count = source->GetNumParam();
  for (int i = 0; i < count; ++i) {
    VParam* from = source->GetParam(i);
    const int j = FindParam(from->GetName());
    if (j < 0) continue;
    switch (from->m_eType) {
      case VPT_ENUM:
        SetEnum(j, source->GetEnum(i));
        break;
      case VPT_FLAGS:
        SetFlag(j, source->GetFlag(i));
        break;
      case VPT_COMPOSITE:
        // A composite has one owner, so it is cloned, while a container is shared by reference. A
        // null composite or array leaves the target as it was; a null container clears it.
        if (VCompositeParam* composite = source->GetCompositeParam(i)) {
          VCompositeParam* copy = composite->Clone();
          if (copy && !AssignComposite(j, copy)) delete copy;
        }
        break;
      case VPT_PCOBJECT:
        SetPCObject(j, source->GetPCObject(i));
        break;
      case VPT_ARRAY:
        if (VParamArray* array = source->GetArrayParam(i)) {
          VParamArray* copy = array->Clone();
          if (copy && !AssignArrayParam(j, copy)) delete copy;
        }
        break;
      case VPT_BOOL:
      case VPT_INT:
      case VPT_FLOAT:
      case VPT_FLOATVEC:
      case VPT_COLOR:
      case VPT_FLOATVEC2:
      case VPT_FLOATVEC4:
      case VPT_STRING: {
        // Going through text lets the target's own type parse the value: an int 5 arrives as "5".
        VString text;
        source->GetString(i, text, nullptr);
        SetString(j, text.AsChar(), nullptr);
        break;
      }
      default:
        // Controllers and reserved types hold no value: copying them through
        // text would only warn.
        break;
    }
    // The flags are copied even when the value itself was refused.
    if (i < source->m_iFlagCount && j < m_iFlagCount && source->m_pParamFlags && m_pParamFlags) {
      m_pParamFlags[j] = source->m_pParamFlags[i];
    }
  }
}

namespace {

// Containers may refer to each other in a ring; the blocks on the way down
// are skipped when met again.
void CollectByFlags(VParamBlock* block, uint32_t mask, VPList& result,
                    std::vector<const VParamBlock*>& path) {
  for (const VParamBlock* seen : path) {
    if (seen == block) return;
  }
  path.push_back(block);
  const int count = block->GetNumParam();
  for (int i = 0; i < count; ++i) {
    VParam* p = block->GetParam(i);
    void* at = block->GetParamPtr(p);
    // Composites and containers are searched inside and their own flags are not tested. An array
    // is tested like a plain value and not entered.
    if (p->m_eType == VPT_COMPOSITE) {
      VCompositeParam* composite = at ? LoadSlot<VCompositeParam>(at) : nullptr;
      if (composite) CollectByFlags(composite->GetBlock(), mask, result, path);
    } else if (p->m_eType == VPT_PCOBJECT) {
      VParamContainer* object = at ? LoadSlot<VParamContainer>(at) : nullptr;
      VParamBlock* inner = object ? object->GetParamBlock() : nullptr;
      if (inner) CollectByFlags(inner, mask, result, path);
    } else if (p->m_iFlags & mask) {
      result.Append(new VParamLocation{block, i});
    }
  }
  // Only a ring is cut: a block reached through two siblings is searched under both, and its
  // matches are appended twice.
  path.pop_back();
}

}  // namespace

// Matches are appended and the result tells whether the list has entries, so pass an empty list to
// learn whether anything matched.
int VParamBlock::FindParamsByFlags(int mask, VPList& result) {
  if (mask == 0) return 0;
  std::vector<const VParamBlock*> path;
  CollectByFlags(this, static_cast<uint32_t>(mask), result, path);
  return result.GetLength() > 0 ? 1 : 0;
}
