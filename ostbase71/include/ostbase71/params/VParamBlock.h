// VParamBlock: the values of one set of parameters, packed in one buffer laid
// out from a parameter description, plus one free 32-bit word per parameter.
// Values are read and set by parameter index. A block with an owner announces
// every change made through a setter to the owner (when bit 0 of its update
// flags is set) and, as V_PARAMMSG_PRECHANGE and V_PARAMMSG_CHANGED, to the
// parameter broadcaster of the module of the owner's class. Several blocks
// share one description, which must outlive them.
//
// In memory a text, composite, container or array value is a pointer of
// pointer size; the stored form keeps 32-bit fields, little-endian:
//   int32 size of the stored layout (sum of the stored widths; 0: nothing more)
//   per parameter: types 0 to 8 their bytes; a text int32 length n then n
//     bytes; a composite or container an object reference; nothing otherwise
//   int32 flag word per parameter
// Failures are warnings through the library module and neutral results; only
// reading from an archive throws, as the archive does.
#pragma once

#include "ostbase71/params/VParamDesc.h"

#include <cstdint>

class VCompositeParam;
class VParamArray;
class VParamBlock;
class VParamContainer;
class VParamContainerBase;
class VString;

enum { V_PARAMMSG_PRECHANGE = 1, V_PARAMMSG_CHANGED = 2 };

// Passed with both change messages; valid only during the call.
struct VParamChangeInfo {
  VParam* pParam;
  VParamBlock* pBlock;
  VParamContainerBase* pOwner;
};

// One result of FindParamsByFlags; made with new, owned by the caller.
struct VParamLocation {
  VParamBlock* pBlock;
  int32_t iIndex;
};

class OSTBASE_API VParamBlock {
 public:
  VParamBlock();
  ~VParamBlock();
  // The same as FillIn(other); never shares the buffer.
  VParamBlock& operator=(const VParamBlock& other);
  VParamBlock(const VParamBlock&) = delete;

  // A block laid out from desc, holding the defaults; null for a null
  // description or one whose parameter i has a bad type or an index other
  // than i ("Illegal parameter (#%i)\n"). Sets the value offsets of desc.
  static VParamBlock* BuildFrom(VParamDesc* desc);
  // A new block with this block's values; null when memory is exhausted.
  VParamBlock* Clone() const;
  // Copies source's values by index; both blocks use the source's description.
  // The owner of this block stays. Composites and arrays are cloned,
  // containers shared.
  void FillIn(const VParamBlock& source);
  // Copies source's values by parameter name through the setters, so a block
  // of a newer description takes what an older one held: parameters it lacks
  // keep their values, types that differ convert through the text form where
  // they can (an integer into a float). Controllers and reserved types hold
  // no value and are skipped.
  void CopyValues(const VParamBlock* source);
  // Appends a VParamLocation for every parameter whose declared flags share a
  // bit with mask, reaching into composites and containers (not arrays).
  // Returns 1 when result is then not empty; 0 for a mask of 0.
  int FindParamsByFlags(int mask, VPList& result);
  // Releases every text and object value and frees the buffer and flags.
  void Reset();
  void LoadDefaultValues();
  // Sets parameter index to its declared default through the setters.
  void SetDefaultValue(int index);
  // Adds width zero bytes and one flag word per missing parameter up to count.
  void Grow(int width, int count);
  // Drops the last width bytes and the flag words from count on.
  void Shrink(int width, int count);

  void SetOwner(VParamContainerBase* owner);
  VParamContainerBase* GetOwner() const { return m_pOwner; }
  VParamDesc* GetDescription() const { return m_pDesc; }
  // Where the value of p lives; null without buffer or parameter, or when the
  // value would not lie inside the buffer. The buffer is packed: read and
  // write a value there byte-wise (memcpy), a pointer value may be unaligned.
  void* GetParamPtr(VParam* p) const { return GetParamPtr(m_pOwner, p); }
  void* GetParamPtr(VParamContainerBase* owner, VParam* p) const;
  int GetNumParam() const;
  VParam* GetParam(int index) const;
  int FindParam(const char* name) const;
  // The lock of the description's parameter (so every block of it); SetLock
  // returns the previous one. 0 outside the range.
  int GetLock(int index) const;
  int SetLock(int index, int lock);
  int GetParamFlags(int index) const;
  void SetParamFlags(int index, int value);
  // Size of the buffer in memory.
  int GetSize() const { return m_iSize; }
  void AssertValid();

  // Getters return 0 (or leave the output alone) for an index out of range,
  // a missing value or another type, the last with a warning.
  int GetBool(int index) const;
  int GetInt(int index) const;
  float GetFloat(int index) const;
  int GetColor(int index) const;
  int GetEnum(int index) const;
  int GetFlag(int index) const;
  int GetFlag(int index, int mask) const;
  int GetFlag(int index, const char* name) const;
  void GetFloatVector(int index, float* xyz) const;
  void GetFloatVec2(int index, float* values) const;
  void GetFloatVec4(int index, float* values) const;
  // One component of a VPT_FLOATVEC, VPT_FLOATVEC2 or VPT_FLOATVEC4: '0'/'x',
  // '1'/'y', '2'/'z', '3'.
  float GetFloatVector(int index, const char* component) const;

  VCompositeParam* GetCompositeParam(int index) const;
  VParamContainer* GetPCObject(int index) const;
  VParamArray* GetArrayParam(int index) const;

  // Setters go through the change protocol; a locked parameter or a value of
  // the wrong type changes nothing.
  // -1 toggles. On a VPT_CTRL_BOOL only the change notification happens.
  void SetBool(int index, int value);
  // Clamped to the declared minimum and maximum.
  void SetInt(int index, int value);
  void SetFloat(int index, float value);
  void SetColor(int index, int value);
  void SetFloatVector(int index, float x, float y, float z);
  void SetFloatVector(int index, const float* xyz);
  void SetFloatVector(int index, float value, const char* component);
  void SetFloatVec2(int index, float a, float b);
  void SetFloatVec2(int index, float value, const char* component);
  void SetFloatVec4(int index, float a, float b, float c, float d);
  void SetFloatVec4(int index, float value, const char* component);
  // Must be one of the entries' values; without entries any value is stored
  // silently.
  void SetEnum(int index, int value);
  void SetFlag(int index, int value);
  // state -1 toggles (any bit set: all cleared, else all set), 0 clears,
  // other values set.
  void SetFlag(int index, int bits, int state);
  void SetFlag(int index, const char* name, int state);
  // Null, or a VParamContainer (or derived) that gets a reference; the old
  // one is released afterwards. Locks do not apply to object values.
  void SetPCObject(int index, VParamContainer* object);
  // The block takes the object (deleting the old one unless it is the same)
  // and returns 1; 0 when the parameter is not of the type, and the object
  // stays the caller's.
  int AssignComposite(int index, VCompositeParam* composite);
  int AssignArrayParam(int index, VParamArray* array);

  // Text forms. SetString parses text as the parameter's type and stores it
  // through the setters (a relative edit such as "+=2" of a numeric value
  // applies to the current one); 1 on success, 0 with a warning for a text
  // that does not parse, 0 for a locked parameter. component names a vector
  // component ('0'-'3', 'x', 'y', 'z'), a flag, a path inside a composite or
  // container, or "<element>@<rest>" inside an array; empty counts as none.
  int SetString(int index, const char* text, const char* component);
  // The text form of a value (empty for a missing value); floats as "%h".
  void GetString(int index, VString& text, const char* component) const;
  // The same by parameter path: "Pos.y", "Sub.Speed", "List[2].x".
  int SetString(const char* path, const char* text);
  void GetString(const char* path, VString& text) const;
  // The parameter a path of names cut at '/' or '\' reaches through
  // composites, containers and arrays (an array stands for its element);
  // null when a piece is missing or a plain value is not last.
  VParam* GetNestedParam(const char* path) const;
  // The container reached through a path of container parameters; an empty
  // path gives the owner when it is a container. Null on any failure.
  VParamContainer* GetNestedContainer(const char* path) const;

  // A relative edit of a numeric parameter (see VParamExpression.h) applied
  // to its current value: result gets the plain text of the new value ("%d"
  // for integers, "%h" for floats, "%h " per component for whole vectors).
  // 0 when nothing applies.
  int GetValueFromExpression(VParam* p, int index, const char* text, const char* component,
                             VString& result);

  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VParamBlock& block);
  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VParamBlock* block);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VParamBlock& block);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VParamBlock* block);

 protected:
  // Writes or reads by the archive's direction. Reading needs the block's
  // description to be the one the block was written with: a stored size that
  // differs from its stored layout, or a text longer than the bytes left, is
  // refused (VArchiveException) and the block keeps its old values.
  // Otherwise the old values are released and replaced.
  void SerializeX(VArchive& ar);

 private:
  friend class VParamDesc;
  friend class VParamArray;
  friend class VCompositeParam;

  // Steps of the change protocol.
  VParam* ParamForChange(int index, int type, void** value);
  void PreChange(VParam* p, void* newValue);
  void PostChange(VParam* p);
  void SendChange(int message, VParam* p);
  VParam* ParamOfType(int index, int type, void** value) const;
  // Sets a VPT_STRING value to a copy of text (null stores null).
  void SetStringValue(int index, const char* text);
  // Releases the text or object value of p held at value.
  static void ReleaseValue(const VParam* p, void* value);
  // Removes the value of p (whose index and offset are given) from the buffer
  // and its flag word, releasing a text or object it held.
  void RemoveValue(VParam* p, int index);
  void ReadValues(VArchive& ar);
  // After a change made inside a composite, container or array value: the
  // owner's hook (update bit 0) and V_PARAMMSG_CHANGED.
  void NotifyChanged(VParam* p);
  // Whether index may take an object of the given class; stores nothing.
  VParam* ObjectParam(int index, int type, void** value) const;

  int32_t m_iSize;
  unsigned char* m_pBuffer;
  VParamDesc* m_pDesc;
  int32_t* m_pParamFlags;
  int32_t m_iFlagCount;
  VParamContainerBase* m_pOwner;
};
