/*
 * Keeps the ordered list of parameters a class declares and hands out value blocks that match it.
 * The description owns its parameters and a default block, which is built on first demand and
 * copied for each new block. Append and Delete keep indices and value offsets in step with the
 * list and discard a default block that no longer fits. Merge, FillIn and loading start from an
 * emptied description.
 */
#include "ostbase71/params/VParamDesc.h"

#include "ostbase71/archive/VArchive.h"
#include "ostbase71/params/VParamBlock.h"

#include <new>

V_IMPLEMENT_SERIAL(VParamDesc, VTypedObject, 1, &g_OstbaseModule)

VParamDesc::VParamDesc() : m_pDefaultBlock(nullptr), m_iErrorFlag(0), m_eReadOwner(kReadByNone) {}

VParamDesc::VParamDesc(int firstTag, ...)
    : m_pDefaultBlock(nullptr), m_iErrorFlag(0), m_eReadOwner(kReadByNone) {
  va_list args;
  va_start(args, firstTag);
  Declare(firstTag, &args);
  va_end(args);
}

VParamDesc::~VParamDesc() {
  Reset();
}

VParam* VParamDesc::GetParam(int index) const {
  if (index < 0 || index >= m_Params.GetLength()) return nullptr;
  return m_Params.Get(index);
}

// An unknown name becomes index -1, which the other overload answers with null.
VParam* VParamDesc::GetParam(const char* name) const {
  return GetParam(FindParam(name));
}

int VParamDesc::FindParam(const char* name) const {
  for (int i = 0; i < m_Params.GetLength(); ++i) {
    if (m_Params.Get(i)->NameMatches(name)) return i;
  }
  return -1;
}

// Meant for a parameter that isn't in the list yet, since its names are looked up there. A null
// name skips its check.
int VParamDesc::IsValid(VParam* p) const {
  if (!p) return 0;
  const char* longName = p->m_sLongName.GetString();
  if (p->m_pszShortName && FindParam(p->m_pszShortName) >= 0) {
    g_OstbaseModule.PrintWarning(
        "Parameter %s is invalid\nParameter with short name: \"%s\" already exists!\n",
        longName ? longName : "", p->m_pszShortName);
    return 0;
  }
  if (longName && FindParam(longName) >= 0) {
    g_OstbaseModule.PrintWarning("Parameter with long name: \"%s\" already exists!\n", longName);
    return 0;
  }
  return p->IsValid();
}

void VParamDesc::DropDefaultBlock() {
  delete m_pDefaultBlock;
  m_pDefaultBlock = nullptr;
}

// A refused parameter is not taken over and stays with the caller. A nonzero force skips the
// checks, duplicate names included.
void VParamDesc::Append(VParam* p, VParamBlock* block, int force) {
  if (!p) return;
  if (!force && !IsValid(p)) return;
  const int index = m_Params.GetLength();
  int offset = 0;
  if (block) {
    offset = block->m_iSize;
  } else {
    // Without a block the offset is the sum of the widths before it: after parameters 4 and 12
    // wide, the new value starts at 16.
    for (int i = 0; i < index; ++i) offset += VParam::GetTypeWidth(m_Params.Get(i)->m_eType);
  }
  p->m_iIndex = index;
  p->m_iValueOffset = offset;
  switch (p->m_eType) {
    case VPT_INT:
    case VPT_FLOAT:
    case VPT_FLOATVEC:
    case VPT_FLOATVEC2:
    case VPT_FLOATVEC4:
      p->m_iFlags |= V_PARAMFLAG_NUMERIC;
      break;
    default:
      break;
  }
  // The default block was laid out for the old parameter count; a copy of it
  // would lack the new value.
  if (block != m_pDefaultBlock) DropDefaultBlock();
  m_Params.Append(p);
  if (block) {
    block->Grow(VParam::GetTypeWidth(p->m_eType), index + 1);
    block->SetDefaultValue(index);
  }
}

// Takes the parameter out of the list without deleting it here. One that isn't in the list changes
// nothing.
void VParamDesc::Delete(VParam* p, VParamBlock* block) {
  const int index = m_Params.Find(p);
  if (index < 0) return;
  // The default block is released while the description still matches its
  // layout.
  if (block != m_pDefaultBlock) DropDefaultBlock();
  const int width = VParam::GetTypeWidth(p->m_eType);
  // Runs before the loop below, while indices and offsets still describe the old layout.
  if (block) block->RemoveValue(p, index);
  // Closes the gap: if a 12 wide value goes, a follower at index 2 and offset 16 moves to index 1
  // and offset 4.
  for (int i = index + 1; i < m_Params.GetLength(); ++i) {
    VParam* after = m_Params.Get(i);
    after->m_iIndex -= 1;
    after->m_iValueOffset -= width;
  }
  m_Params.RemoveAt(index);
}

// Base parameters come first, so they keep their places in front of the derived class's own.
// Without own the result is empty, even if base is given.
void VParamDesc::Merge(VParamDesc* base, VParamDesc* own) {
  Reset();
  if (!own) return;
  VParamDesc* parts[2] = {base, own};
  for (VParamDesc* part : parts) {
    if (!part || part == this) continue;
    for (int i = 0; i < part->m_Params.GetLength(); ++i) {
      VParam* source = part->m_Params.Get(i);
      VParam* clone = source->Clone();
      if (!clone) continue;
      clone->m_iIndex = m_Params.GetLength();
      // Tells the class its merged index: with three base parameters, the first own one gets 3.
      if (source->m_pIndexTarget) *source->m_pIndexTarget = clone->m_iIndex;
      m_Params.Append(clone);
    }
  }
}

// Unlike Merge, this leaves the index targets alone, so a copy doesn't touch the variables of the
// class. Copying onto itself has to stop before Reset, which would empty the source.
void VParamDesc::FillIn(const VParamDesc& other) {
  if (&other == this) return;
  Reset();
  for (int i = 0; i < other.m_Params.GetLength(); ++i) {
    VParam* clone = other.m_Params.Get(i)->Clone();
    if (!clone) continue;
    clone->m_iIndex = m_Params.GetLength();
    m_Params.Append(clone);
  }
}

VParamDesc* VParamDesc::Clone() const {
  auto* copy = new (std::nothrow) VParamDesc;
  if (copy) copy->FillIn(*this);
  return copy;
}

// Callers get a copy, so the default block stays as built. Null means that no default block could
// be made.
VParamBlock* VParamDesc::GetNewParamBlock() {
  if (!m_pDefaultBlock) m_pDefaultBlock = VParamBlock::BuildFrom(this);
  return m_pDefaultBlock ? m_pDefaultBlock->Clone() : nullptr;
}

void VParamDesc::Reset() {
  DropDefaultBlock();
  ResetParamList();
}

void VParamDesc::ResetParamList() {
  for (int i = 0; i < m_Params.GetLength(); ++i) delete m_Params.Get(i);
  m_Params.Reset();
}

void VParamDesc::Serialize(VArchive& ar) {
  if (ar.IsSaving()) {
    m_Params.Serialize(ar);
    return;
  }
  // When this fails, the archive frees a description it made for the read.
  Reset();
  m_Params.Serialize(ar);
  // The index follows from the position in the list, so it is set anew after reading.
  for (int i = 0; i < m_Params.GetLength(); ++i) m_Params.Get(i)->m_iIndex = i;
}

VArchive& operator>>(VArchive& ar, VParamDesc*& desc) {
  desc = static_cast<VParamDesc*>(ar.ReadObject(&VParamDesc::classVParamDesc));
  return ar;
}
