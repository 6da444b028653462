// VParamArray: the value of a VPT_ARRAY parameter, a typed view of an array
// or pointer list that belongs to someone else. It shows one element at a
// time through a block of one parameter, so every typed and text operation
// of a block works on elements ("List[2].x"). An element operation first
// selects the element (copies its bytes into the block); an index outside
// the range keeps the element selected before.
//
// Element setters change only that copy: the external data is never written
// and its texts and objects are never released. Element changes call no
// hooks and send no messages. Arrays are never stored.
#pragma once

#include "ostbase71/messaging/VSenderReceiver.h"
#include "ostbase71/params/VParam.h"

class VArchive;
class VCompositeParam;
class VParamBlock;
class VParamContainer;
class VParamDesc;
class VString;

class OSTBASE_API VParamArray : public VSenderReceiver {
 public:
  static VType classVParamArray;
  static VType* GetClassTypeId() { return &classVParamArray; }
  VType* GetTypeId() const override { return &classVParamArray; }
  static VTypedObject* CreateObject();

  VParamArray();
  ~VParamArray() override;
  VParamArray(const VParamArray&) = delete;
  VParamArray& operator=(const VParamArray&) = delete;

  // Points the view at count elements of type at items (borrowed; it must
  // outlive the view or be replaced first), and selects element 0.
  void SetArray(int count, void* items, VParamType type);
  // Points the view at the entries of list, each entry being the element
  // itself: for types no wider than a pointer (numbers, texts, objects).
  void SetList(VPList* list, VParamType type);
  // Selects an element; 0 and no change outside 0 to count - 1 or before an
  // element type is set.
  int SetIndex(int index);
  int GetIndex() const { return m_iCurrentIndex; }
  int GetItemCount() const { return m_iItemCount; }
  VParamType GetArrayType() const { return m_eElementType; }
  // The element parameter; null when there are no elements.
  VParam* GetParameter() const;
  // Forgets the external data and the element parameter.
  void Reset();
  // Views the source's data; the element parameter and selection stay.
  void FillIn(VParamArray& source);
  // A new, empty array: nothing of this one is copied.
  VParamArray* Clone();
  int GetLock() const;
  void SetLock(int lock);

  int GetBool(int index);
  int GetInt(int index);
  float GetFloat(int index);
  int GetColor(int index);
  void GetFloatVector(int index, float* xyz);
  float GetFloatVector(int index, const char* component);
  void GetFloatVec2(int index, float* values);
  void GetFloatVec4(int index, float* values);
  void GetString(int index, VString& text, const char* component);
  int GetEnum(int index);
  int GetFlag(int index);
  int GetFlag(int index, int mask);
  int GetFlag(int index, const char* name);
  VParamContainer* GetPCObject(int index);

  void SetBool(int index, int value);
  void SetInt(int index, int value);
  void SetFloat(int index, float value);
  void SetColor(int index, int value);
  void SetFloatVector(int index, const float* xyz);
  void SetFloatVector(int index, float x, float y, float z);
  void SetFloatVector(int index, float value, const char* component);
  void SetFloatVec2(int index, float a, float b);
  void SetFloatVec2(int index, float value, const char* component);
  void SetFloatVec4(int index, float a, float b, float c, float d);
  void SetFloatVec4(int index, float value, const char* component);
  int SetString(int index, const char* text, const char* component);
  void SetEnum(int index, int value);
  void SetFlag(int index, int value);
  void SetFlag(int index, int bits, int state);
  void SetFlag(int index, const char* name, int state);

  void AssertValid() override;

 protected:
  // Arrays are views: nothing is written or read.
  void Serialize(VArchive& ar) override;
  void CreateTheParameter(VParamType type);

 private:
  friend class VParamBlock;

  // The element's slot in the block; null without an element parameter.
  void* ElementSlot() const;
  // Makes the slot forget the borrowed element (or free a text a setter
  // put there) before it takes another value.
  void DropElementValue();
  // Before a setter of a text element: the borrowed text must not be freed.
  void PrepareElementChange();

  VParamBlock* m_pElementBlock;  // owned
  VParamDesc* m_pElementDesc;    // owned
  int32_t m_iElementWidth;
  void* m_pItems;  // borrowed
  int32_t m_iItemCount;
  VPList* m_pList;  // borrowed
  VParamType m_eElementType;
  int32_t m_iCurrentIndex;
  // The text in the slot is a copy a setter made, not the borrowed element.
  bool m_bElementTextOwned;
};

OSTBASE_API VArchive& operator>>(VArchive& ar, VParamArray*& array);
