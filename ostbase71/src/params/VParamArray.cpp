/*
 * Presents an array owned by someone else, a raw buffer or a pointer list, as typed parameter
 * values. A private one-parameter block acts as a window: SetIndex copies one element into its
 * slot, and the typed getters and setters then work on parameter 0 of that block. SetArray or
 * SetList must come first, as they create the element parameter. The slot's content is borrowed,
 * except for a text stored through SetString, which m_bElementTextOwned marks.
 */
#include "ostbase71/params/VParamArray.h"

#include "ostbase71/archive/VArchive.h"
#include "ostbase71/params/VCompositeParam.h"
#include "ostbase71/params/VParamBlock.h"
#include "ostbase71/params/VParamContainer.h"
#include "ostbase71/params/VParamDesc.h"
#include "params/VParamSlot.h"

#include <cstdlib>
#include <cstring>
#include <new>

VTypedObject* VParamArray::CreateObject() {
  return new (std::nothrow) VParamArray;
}

VType VParamArray::classVParamArray = {"VParamArray",
                                       &VParamArray::CreateObject,
                                       static_cast<int32_t>(sizeof(VParamArray)),
                                       1,
                                       &VSenderReceiver::classVSenderReceiver,
                                       &g_OstbaseModule,
                                       nullptr,
                                       nullptr,
                                       0,
                                       nullptr};
static V_REGISTER_CLASS s_registerVParamArray(&VParamArray::classVParamArray);

VParamArray::VParamArray()
    : m_pElementBlock(new VParamBlock),
      m_pElementDesc(new VParamDesc),
      m_iElementWidth(0),
      m_pItems(nullptr),
      m_iItemCount(0),
      m_pList(nullptr),
      m_eElementType(static_cast<VParamType>(-1)),
      m_iCurrentIndex(-1),
      m_bElementTextOwned(false) {
  m_pElementBlock->m_pDesc = m_pElementDesc;
}

// The borrowed value has to leave the slot first, because the block's destructor releases whatever
// its slots hold. The block goes before the description, which it still walks while releasing.
VParamArray::~VParamArray() {
  DropElementValue();
  delete m_pElementBlock;
  delete m_pElementDesc;
}

void* VParamArray::ElementSlot() const {
  return m_pElementBlock->GetParamPtr(m_pElementDesc->GetParam(0));
}

// Empties the slot according to who owns its content: a text of the array's own is freed, while
// anything borrowed is only overwritten with zeros.
void VParamArray::DropElementValue() {
  void* slot = ElementSlot();
  if (!slot) return;
  VParam* p = m_pElementDesc->GetParam(0);
  if (m_bElementTextOwned) {
    VParamBlock::ReleaseValue(p, slot);
  } else {
    std::memset(slot, 0, static_cast<size_t>(VParam::GetTypeWidth(p->m_eType)));
  }
  m_bElementTextOwned = false;
}

// Called between SetIndex and a text change. If SetIndex refused the index, the slot may still
// hold a text of the array's own; the flag is then set and the setter may free that text as usual.
void VParamArray::PrepareElementChange() {
  VParam* p = m_pElementDesc->GetParam(0);
  void* slot = ElementSlot();
  // The setter frees the text it replaces; the borrowed one is the supplier's.
  if (slot && p->m_eType == VPT_STRING && !m_bElementTextOwned) {
    StoreSlot<char>(slot, nullptr);
    m_bElementTextOwned = true;
  }
}

// Expects data, count, width and m_eElementType to be set already, because it ends by selecting
// element 0 and SetIndex relies on them.
void VParamArray::CreateTheParameter(VParamType type) {
  auto* p = new VParam;
  p->m_eType = type;
  m_pElementDesc->Append(p, m_pElementBlock, 1);
  // The default an object type gets is an object of the block's own; the
  // slot is for borrowed elements.
  if (void* slot = ElementSlot()) VParamBlock::ReleaseValue(p, slot);
  m_bElementTextOwned = false;
  if (m_iItemCount > 0) SetIndex(0);
}

// Forgets the supplied data without freeing it. The block is reset while the description still
// lists the parameter, since it finds its values through that.
void VParamArray::Reset() {
  DropElementValue();
  m_pElementBlock->Reset();
  m_pElementDesc->Reset();
  m_pItems = nullptr;
  m_pList = nullptr;
  m_eElementType = static_cast<VParamType>(-1);
  m_iElementWidth = 0;
  m_iItemCount = 0;
  m_iCurrentIndex = -1;
}

// The items are used in place, so they must stay valid while they are selected from here. A count
// of 0 leaves the array reset, and GetParameter then returns null.
void VParamArray::SetArray(int count, void* items, VParamType type) {
  Reset();
  m_iItemCount = count;
  if (count == 0) return;
  m_pItems = items;
  m_iElementWidth = VParam::GetTypeWidth(type);
  m_eElementType = type;
  CreateTheParameter(type);
}

// Counts the entries once, now. SetIndex and AssertValid compare with the list's current length
// again, so a list that shrinks later is not read past its end.
void VParamArray::SetList(VPList* list, VParamType type) {
  Reset();
  m_iItemCount = list ? list->GetLength() : 0;
  if (m_iItemCount == 0) return;
  m_pList = list;
  m_iElementWidth = VParam::GetTypeWidth(type);
  m_eElementType = type;
  CreateTheParameter(type);
}

// Loads one element into the slot and returns 1, or returns 0 and leaves the slot and
// m_iCurrentIndex as they were. The copy is made afresh even for the current index.
int VParamArray::SetIndex(int index) {
  VParam* p = m_pElementDesc->GetParam(0);
  void* slot = ElementSlot();
  if (index < 0 || index >= m_iItemCount || !p || !slot) return 0;
  // After FillIn the data may be of another type than the element parameter;
  // its bytes would not fit the slot.
  if (p->m_eType != m_eElementType) return 0;
  if (!m_pItems && !m_pList) return 0;
  if (m_pList && index >= m_pList->GetLength()) return 0;
  // Frees a text of the array's own before it is overwritten, and supplies the zeros behind a
  // short list entry: with 8-byte pointers and a 12-byte type, the entry fills bytes 0 to 7 and
  // bytes 8 to 11 stay zero.
  DropElementValue();
  const size_t width = static_cast<size_t>(m_iElementWidth);
  if (m_pItems) {
    // With a width of 12, index 2 copies bytes 24 to 35. Pointers are copied as bytes too, without
    // taking a reference or duplicating a text.
    std::memcpy(slot, static_cast<const unsigned char*>(m_pItems) + width * index, width);
  } else {
    // A list entry is the element itself; a type wider than a pointer gets
    // the pointer's bytes and zeros.
    void* entry = m_pList->Get(index);
    std::memcpy(slot, &entry, width < sizeof entry ? width : sizeof entry);
  }
  m_iCurrentIndex = index;
  return 1;
}

VParam* VParamArray::GetParameter() const {
  return m_iItemCount > 0 ? m_pElementDesc->GetParam(0) : nullptr;
}

// Takes over the view of the source's data, not the data itself, so both arrays read the same
// items. The element parameter and slot stay, so elements can be selected only if this array
// already has a parameter of the same type.
void VParamArray::FillIn(VParamArray& source) {
  if (&source == this) return;
  m_pList = source.m_pList;
  m_pItems = source.m_pItems;
  m_eElementType = source.m_eElementType;
  m_iElementWidth = source.m_iElementWidth;
  m_iItemCount = source.m_iItemCount;
}

// Returns an array with no elements; a caller that wants the same view has to call FillIn on the
// result.
VParamArray* VParamArray::Clone() {
  return new (std::nothrow) VParamArray;
}

int VParamArray::GetLock() const {
  return m_pElementBlock->GetLock(0);
}
void VParamArray::SetLock(int lock) {
  m_pElementBlock->SetLock(0, lock);
}

// The getters ignore the result of SetIndex, so after a refused index they work on what the slot
// held before.
int VParamArray::GetBool(int index) {
  SetIndex(index);
  return m_pElementBlock->GetBool(0);
}
int VParamArray::GetInt(int index) {
  SetIndex(index);
  return m_pElementBlock->GetInt(0);
}
float VParamArray::GetFloat(int index) {
  SetIndex(index);
  return m_pElementBlock->GetFloat(0);
}
int VParamArray::GetColor(int index) {
  SetIndex(index);
  return m_pElementBlock->GetColor(0);
}
void VParamArray::GetFloatVector(int index, float* xyz) {
  SetIndex(index);
  m_pElementBlock->GetFloatVector(0, xyz);
}
float VParamArray::GetFloatVector(int index, const char* component) {
  SetIndex(index);
  return m_pElementBlock->GetFloatVector(0, component);
}
void VParamArray::GetFloatVec2(int index, float* values) {
  SetIndex(index);
  m_pElementBlock->GetFloatVec2(0, values);
}
void VParamArray::GetFloatVec4(int index, float* values) {
  SetIndex(index);
  m_pElementBlock->GetFloatVec4(0, values);
}
void VParamArray::GetString(int index, VString& text, const char* component) {
  SetIndex(index);
  m_pElementBlock->GetString(0, text, component);
}
int VParamArray::GetEnum(int index) {
  SetIndex(index);
  return m_pElementBlock->GetEnum(0);
}
int VParamArray::GetFlag(int index) {
  SetIndex(index);
  return m_pElementBlock->GetFlag(0);
}
int VParamArray::GetFlag(int index, int mask) {
  SetIndex(index);
  return m_pElementBlock->GetFlag(0, mask);
}
int VParamArray::GetFlag(int index, const char* name) {
  SetIndex(index);
  return m_pElementBlock->GetFlag(0, name);
}
VParamContainer* VParamArray::GetPCObject(int index) {
  SetIndex(index);
  return m_pElementBlock->GetPCObject(0);
}

void VParamArray::SetBool(int index, int value) {
  SetIndex(index);
  m_pElementBlock->SetBool(0, value);
}
void VParamArray::SetInt(int index, int value) {
  SetIndex(index);
  m_pElementBlock->SetInt(0, value);
}
void VParamArray::SetFloat(int index, float value) {
  SetIndex(index);
  m_pElementBlock->SetFloat(0, value);
}
void VParamArray::SetColor(int index, int value) {
  SetIndex(index);
  m_pElementBlock->SetColor(0, value);
}
void VParamArray::SetFloatVector(int index, const float* xyz) {
  SetIndex(index);
  m_pElementBlock->SetFloatVector(0, xyz);
}
void VParamArray::SetFloatVector(int index, float x, float y, float z) {
  SetIndex(index);
  m_pElementBlock->SetFloatVector(0, x, y, z);
}
void VParamArray::SetFloatVector(int index, float value, const char* component) {
  SetIndex(index);
  m_pElementBlock->SetFloatVector(0, value, component);
}
void VParamArray::SetFloatVec2(int index, float a, float b) {
  SetIndex(index);
  m_pElementBlock->SetFloatVec2(0, a, b);
}
void VParamArray::SetFloatVec2(int index, float value, const char* component) {
  SetIndex(index);
  m_pElementBlock->SetFloatVec2(0, value, component);
}
void VParamArray::SetFloatVec4(int index, float a, float b, float c, float d) {
  SetIndex(index);
  m_pElementBlock->SetFloatVec4(0, a, b, c, d);
}
void VParamArray::SetFloatVec4(int index, float value, const char* component) {
  SetIndex(index);
  m_pElementBlock->SetFloatVec4(0, value, component);
}
int VParamArray::SetString(int index, const char* text, const char* component) {
  SetIndex(index);
  // Has to follow SetIndex, which puts the supplier's pointer back into the slot and clears
  // m_bElementTextOwned.
  PrepareElementChange();
  return m_pElementBlock->SetString(0, text, component);
}
void VParamArray::SetEnum(int index, int value) {
  SetIndex(index);
  m_pElementBlock->SetEnum(0, value);
}
void VParamArray::SetFlag(int index, int value) {
  SetIndex(index);
  m_pElementBlock->SetFlag(0, value);
}
void VParamArray::SetFlag(int index, int bits, int state) {
  SetIndex(index);
  m_pElementBlock->SetFlag(0, bits, state);
}
void VParamArray::SetFlag(int index, const char* name, int state) {
  SetIndex(index);
  m_pElementBlock->SetFlag(0, name, state);
}

// Reads the elements straight from the supplied data and so leaves the selected element alone.
// Types that hold no objects, and the -1 of a reset array, return at once.
void VParamArray::AssertValid() {
  if (m_eElementType != VPT_COMPOSITE && m_eElementType != VPT_PCOBJECT &&
      m_eElementType != VPT_ARRAY) {
    return;
  }
  for (int i = 0; i < m_iItemCount; ++i) {
    VTypedObject* element = nullptr;
    if (m_pItems) {
      element = LoadSlot<VTypedObject>(static_cast<const unsigned char*>(m_pItems) +
                                       static_cast<size_t>(m_iElementWidth) * i);
    } else if (m_pList && i < m_pList->GetLength()) {
      element = static_cast<VTypedObject*>(m_pList->Get(i));
    }
    if (element) element->AssertValid();
  }
}

void VParamArray::Serialize(VArchive&) {}

VArchive& operator>>(VArchive& ar, VParamArray*& array) {
  array = static_cast<VParamArray*>(ar.ReadObject(&VParamArray::classVParamArray));
  return ar;
}
