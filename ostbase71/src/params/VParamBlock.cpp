// Layout, copies and the change protocol of parameter blocks.
#include "ostbase71/params/VParamBlock.h"

#include "ostbase71/params/VCompositeParam.h"
#include "ostbase71/params/VParamArray.h"
#include "ostbase71/params/VParamContainer.h"
#include "params/VParamSlot.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

bool IsObjectType(int type) {
  return type == VPT_COMPOSITE || type == VPT_PCOBJECT || type == VPT_ARRAY;
}

}  // namespace

VParamBlock::VParamBlock()
    : m_iSize(0),
      m_pBuffer(nullptr),
      m_pDesc(nullptr),
      m_pParamFlags(nullptr),
      m_iFlagCount(0),
      m_pOwner(nullptr) {}

// Reset reads the description, so the description must outlive the block; it is not freed here.
VParamBlock::~VParamBlock() {
  Reset();
}

VParamBlock& VParamBlock::operator=(const VParamBlock& other) {
  if (this != &other) FillIn(other);
  return *this;
}

// Lays out the block and writes each value's offset into the description itself, which the block
// goes on using. Widths are packed without padding: 4, 12 and 8 give offsets 0, 4 and 16 and a
// size of 24. An invalid type or an index out of step with its position gives null.
VParamBlock* VParamBlock::BuildFrom(VParamDesc* desc) {
  if (!desc) return nullptr;
  auto* block = new (std::nothrow) VParamBlock;
  if (!block) return nullptr;
  block->m_pDesc = desc;
  const int count = desc->GetNumParam();
  int size = 0;
  for (int i = 0; i < count; ++i) {
    VParam* p = desc->GetParam(i);
    if (!VParam::IsValidType(p->m_eType) || p->m_iIndex != i) {
      g_OstbaseModule.PrintWarning("Illegal parameter (#%i)\n", i);
      delete block;
      return nullptr;
    }
    p->m_iValueOffset = size;
    size += VParam::GetTypeWidth(p->m_eType);
  }
  block->m_iSize = size;
  if (size > 0) block->m_pBuffer = static_cast<unsigned char*>(std::calloc(size, 1));
  if (count > 0) block->m_pParamFlags = static_cast<int32_t*>(std::calloc(count, 4));
  block->m_iFlagCount = count;
  // Comes after the buffer and description are in place, because setters find their slots through
  // them. The block has no owner yet, so no change messages go out.
  block->LoadDefaultValues();
  return block;
}

VParamBlock* VParamBlock::Clone() const {
  auto* copy = new (std::nothrow) VParamBlock;
  if (copy) copy->FillIn(*this);
  return copy;
}

// Leaves null in the slot, so a second release does nothing. Texts are freed, composites and
// arrays have one owner and are deleted, and containers are shared and only lose a reference.
void VParamBlock::ReleaseValue(const VParam* p, void* value) {
  if (!value) return;
  switch (p->m_eType) {
    case VPT_STRING:
      std::free(LoadSlot<char>(value));
      StoreSlot<char>(value, nullptr);
      break;
    case VPT_COMPOSITE:
    case VPT_ARRAY:
      delete LoadSlot<VTypedObject>(value);
      StoreSlot<VTypedObject>(value, nullptr);
      break;
    case VPT_PCOBJECT: {
      VRefTarget* object = LoadSlot<VRefTarget>(value);
      // Cleared before Release, so that code run by the object's destruction does not find a
      // dangling pointer in the slot.
      StoreSlot<VRefTarget>(value, nullptr);
      if (object) object->Release();
      break;
    }
    default:
      break;
  }
}

void VParamBlock::Reset() {
  if (m_pDesc && m_pBuffer && m_pParamFlags) {
    for (int i = 0; i < m_pDesc->GetNumParam(); ++i) {
      VParam* p = m_pDesc->GetParam(i);
      ReleaseValue(p, GetParamPtr(p));
    }
  }
  std::free(m_pBuffer);
  std::free(m_pParamFlags);
  m_pBuffer = nullptr;
  m_pParamFlags = nullptr;
  m_iSize = 0;
  m_iFlagCount = 0;
}

// Copies the values but shares the description, and keeps this block's own owner. Texts are
// duplicated, composites cloned, and arrays replaced by the empty ones that VParamArray::Clone
// returns. Plain values are copied silently, while a text goes through its setter and notifies an
// owner.
void VParamBlock::FillIn(const VParamBlock& source) {
  if (&source == this) return;
  // Must run before m_pDesc changes: the old values can be found only through the old description.
  Reset();
  m_iSize = source.m_iSize;
  m_pDesc = source.m_pDesc;
  if (m_iSize > 0) m_pBuffer = static_cast<unsigned char*>(std::calloc(m_iSize, 1));
  const int count = m_pDesc ? m_pDesc->GetNumParam() : 0;
  m_iFlagCount = count;
  if (count == 0) return;
  m_pParamFlags = static_cast<int32_t*>(std::calloc(count, 4));
  for (int i = 0; i < count; ++i) {
    VParam* p = m_pDesc->GetParam(i);
    const void* from = source.GetParamPtr(p);
    void* to = GetParamPtr(p);
    if (from && to) {
      if (p->m_eType >= VPT_BOOL && p->m_eType <= VPT_FLOATVEC4) {
        std::memcpy(to, from, VParam::GetTypeWidth(p->m_eType));
      } else if (p->m_eType == VPT_STRING) {
        // As through the text form: a missing text becomes an empty one.
        const char* text = LoadSlot<char>(from);
        SetStringValue(i, text ? text : "");
      } else if (p->m_eType == VPT_PCOBJECT) {
        SetPCObject(i, LoadSlot<VParamContainer>(from));
      } else if (p->m_eType == VPT_COMPOSITE) {
        auto* composite = LoadSlot<VCompositeParam>(from);
        if (composite) AssignComposite(i, composite->Clone());
      } else if (p->m_eType == VPT_ARRAY) {
        auto* array = LoadSlot<VParamArray>(from);
        if (array) AssignArrayParam(i, array->Clone());
      }
    }
    if (i < source.m_iFlagCount) m_pParamFlags[i] = source.m_pParamFlags[i];
  }
}

// Stops at the first parameter whose index differs from its position, because the setters address
// parameters by index.
void VParamBlock::LoadDefaultValues() {
  if (!m_pDesc) return;
  for (int i = 0; i < m_pDesc->GetNumParam() && m_pDesc->GetParam(i)->m_iIndex == i; ++i) {
    SetDefaultValue(i);
  }
}

// Without V_PARAMFLAG_DEFAULT the plain values are set to zero, while a text is left as it is.
// With it, m_pszDefaultString wins over m_Default.szValue.
void VParamBlock::SetDefaultValue(int index) {
  VParam* p = GetParam(index);
  if (!p) return;
  ParamValUnion d;
  if (p->m_iFlags & V_PARAMFLAG_DEFAULT) {
    d = p->m_Default;
  } else {
    std::memset(d.bytes, 0, sizeof d.bytes);
  }
  switch (p->m_eType) {
    case VPT_BOOL:
      SetBool(index, d.iValue);
      break;
    case VPT_INT:
      SetInt(index, d.iValue);
      break;
    case VPT_FLOAT:
      SetFloat(index, d.fValue);
      break;
    case VPT_COLOR:
      SetColor(index, d.iValue);
      break;
    case VPT_ENUM:
      SetEnum(index, d.iValue);
      break;
    case VPT_FLAGS:
      SetFlag(index, d.iValue);
      break;
    case VPT_FLOATVEC:
      SetFloatVector(index, d.fVector);
      break;
    case VPT_FLOATVEC2:
      SetFloatVec2(index, d.fVector[0], d.fVector[1]);
      break;
    case VPT_FLOATVEC4:
      SetFloatVec4(index, d.fVector[0], d.fVector[1], d.fVector[2], d.fVector[3]);
      break;
    case VPT_STRING:
      if (p->m_iFlags & V_PARAMFLAG_DEFAULT) {
        if (p->m_pszDefaultString) {
          SetStringValue(index, p->m_pszDefaultString);
        } else if (p->m_Default.szValue) {
          SetStringValue(index, p->m_Default.szValue);
        }
      }
      break;
    case VPT_COMPOSITE: {
      auto* composite = new (std::nothrow) VCompositeParam;
      if (composite && !AssignComposite(index, composite)) delete composite;
      break;
    }
    case VPT_PCOBJECT:
      SetPCObject(index, nullptr);
      break;
    case VPT_ARRAY: {
      auto* array = new (std::nothrow) VParamArray;
      if (array && !AssignArrayParam(index, array)) delete array;
      break;
    }
    default:
      g_OstbaseModule.PrintWarning("No SetDefaultValue() for type %i\n", p->m_eType);
      break;
  }
}

// Adds width bytes at the end and raises the number of flags to count. From 20 bytes and two
// flags, Grow(8, 3) gives 28 bytes and three flags, the added ones zero. Values move as bytes and
// are not released, and slot pointers obtained earlier become invalid.
void VParamBlock::Grow(int width, int count) {
  if (m_iFlagCount >= count || width < 0) return;
  auto* buffer =
      static_cast<unsigned char*>(std::calloc(m_iSize + width > 0 ? m_iSize + width : 1, 1));
  if (m_pBuffer) std::memcpy(buffer, m_pBuffer, m_iSize);
  std::free(m_pBuffer);
  m_pBuffer = buffer;
  m_iSize += width;
  auto* flags = static_cast<int32_t*>(std::calloc(count, 4));
  if (m_pParamFlags) std::memcpy(flags, m_pParamFlags, 4u * m_iFlagCount);
  std::free(m_pParamFlags);
  m_pParamFlags = flags;
  m_iFlagCount = count;
}

// Cuts off the tail by lowering the sizes and releases nothing, so texts and objects there must be
// gone already. From 28 bytes and three flags, Shrink(8, 2) leaves 20 bytes, and GetParamPtr then
// returns null for a value at offset 20.
void VParamBlock::Shrink(int width, int count) {
  if (count >= m_iFlagCount || count < 0 || width < 0 || width > m_iSize) return;
  m_iSize -= width;
  if (m_iSize == 0) {
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
  }
  m_iFlagCount = count;
}

// Closes the gap: with 24 bytes, offset 4 and width 12, bytes 16 to 23 move to offset 4 and the
// size becomes 12. Offsets and indices stored in later parameters are not changed here and have to
// be adjusted to match.
void VParamBlock::RemoveValue(VParam* p, int index) {
  const int width = VParam::GetTypeWidth(p->m_eType);
  const int offset = p->m_iValueOffset;
  // The value goes away with its parameter: a text or object it held would
  // otherwise be lost.
  ReleaseValue(p, GetParamPtr(p));
  if (m_pParamFlags && index < m_iFlagCount) {
    std::memmove(m_pParamFlags + index, m_pParamFlags + index + 1, 4u * (m_iFlagCount - index - 1));
    --m_iFlagCount;
  }
  if (m_pBuffer && offset >= 0 && offset + width <= m_iSize) {
    std::memmove(m_pBuffer + offset, m_pBuffer + offset + width, m_iSize - offset - width);
    m_iSize -= width;
    if (m_iSize == 0) {
      std::free(m_pBuffer);
      m_pBuffer = nullptr;
    }
  }
}

void VParamBlock::SetOwner(VParamContainerBase* owner) {
  // A linked value lives in the block's buffer whatever the owner, so there
  // is nothing to move between owners.
  m_pOwner = owner;
}

// Null means the value cannot be reached: no buffer, no parameter, or a range outside the buffer.
void* VParamBlock::GetParamPtr(VParamContainerBase*, VParam* p) const {
  if (!m_pBuffer || !p) return nullptr;
  const int width = VParam::GetTypeWidth(p->m_eType);
  if (p->m_iValueOffset < 0 || p->m_iValueOffset + width > m_iSize) return nullptr;
  return m_pBuffer + p->m_iValueOffset;
}

int VParamBlock::GetNumParam() const {
  return m_pDesc ? m_pDesc->GetNumParam() : 0;
}

VParam* VParamBlock::GetParam(int index) const {
  return m_pDesc ? m_pDesc->GetParam(index) : nullptr;
}

int VParamBlock::FindParam(const char* name) const {
  return m_pDesc ? m_pDesc->FindParam(name) : -1;
}

int VParamBlock::GetLock(int index) const {
  VParam* p = GetParam(index);
  return p ? p->GetLock() : 0;
}

// Returns the former lock so that a caller can restore it. The lock lives in the parameter, so
// blocks that share a description share it, whereas parameter flags belong to one block.
int VParamBlock::SetLock(int index, int lock) {
  VParam* p = GetParam(index);
  if (!p) return 0;
  const int old = p->GetLock();
  p->SetLock(lock);
  return old;
}

int VParamBlock::GetParamFlags(int index) const {
  if (index < 0 || index >= m_iFlagCount || !m_pParamFlags) return 0;
  return m_pParamFlags[index];
}

void VParamBlock::SetParamFlags(int index, int value) {
  if (index < 0 || index >= m_iFlagCount || !m_pParamFlags) return;
  m_pParamFlags[index] = value;
}

void VParamBlock::AssertValid() {
  if (!m_pBuffer || !m_pDesc) return;
  for (int i = 0; i < m_pDesc->GetNumParam(); ++i) {
    VParam* p = m_pDesc->GetParam(i);
    if (p->m_iIndex != i) break;
    if (!IsObjectType(p->m_eType)) continue;
    void* value = GetParamPtr(p);
    VTypedObject* object = value ? LoadSlot<VTypedObject>(value) : nullptr;
    if (object) object->AssertValid();
  }
}

// Needs an owner, which PreChange and PostChange check for. The info is a local, so receivers may
// use it only while Send runs.
void VParamBlock::SendChange(int message, VParam* p) {
  VType* type = m_pOwner->GetTypeId();
  VModule* module = type ? type->m_pModule : nullptr;
  VBroadcaster* channel = module ? module->GetParamBroadcaster() : nullptr;
  if (!channel) return;
  VParamChangeInfo info{p, this, m_pOwner};
  channel->Send(message, &info);
}

// Runs before the value is stored, with newValue pointing to the new one. Bit 0 of the update
// flags controls only the owner's own callback; the broadcast does not depend on it.
void VParamBlock::PreChange(VParam* p, void* newValue) {
  if (!m_pOwner) return;
  if (m_pOwner->GetParamUpdateFlags() & 1) m_pOwner->OnPreParamChange(p, newValue);
  SendChange(V_PARAMMSG_PRECHANGE, p);
}

void VParamBlock::PostChange(VParam* p) {
  if (!m_pOwner) return;
  if (m_pOwner->GetParamUpdateFlags() & 1) m_pOwner->OnParamChange(p);
  SendChange(V_PARAMMSG_CHANGED, p);
}

// Sets value only on success. An unreachable parameter fails silently, while a wrong type prints a
// warning.
VParam* VParamBlock::ParamOfType(int index, int type, void** value) const {
  VParam* p = GetParam(index);
  void* at = GetParamPtr(p);
  if (!at) return nullptr;
  if (p->m_eType != type) {
    g_OstbaseModule.PrintWarning("Invalid parameter type of parameter %s!\n",
                                 p->GetName() ? p->GetName() : "");
    return nullptr;
  }
  *value = at;
  return p;
}

// Adds the lock check for setters: a non-zero lock refuses the change without a warning.
VParam* VParamBlock::ParamForChange(int index, int type, void** value) {
  VParam* p = ParamOfType(index, type, value);
  if (!p || p->GetLock() != 0) return nullptr;
  return p;
}

// Duplicates the text before the old one is freed, so text may point into the current value. A
// null text is stored as null.
void VParamBlock::SetStringValue(int index, const char* text) {
  void* at = nullptr;
  VParam* p = ParamForChange(index, VPT_STRING, &at);
  if (!p) return;
  char* copy = text ? strdup(text) : nullptr;
  PreChange(p, &copy);
  // Read only after PreChange, whose callback may itself have set this parameter. The callback
  // also gets the address of copy; should it put the old pointer there, the comparison keeps that
  // text from being freed.
  char* old = LoadSlot<char>(at);
  if (old != copy) std::free(old);
  StoreSlot(at, copy);
  PostChange(p);
}
