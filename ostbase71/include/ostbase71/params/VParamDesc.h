// VParamDesc: the ordered parameter description of a class. A class declares
// it once as a static object built from a flat, V_PARAM_END-terminated list
// of tags and payloads (see VParam.h); Merge builds a class's full
// description from its base class's full one and its own.
//
// A usable description has parameter i at index i and value offsets that
// follow the declaration order without gaps. The declaration alone leaves
// indexes at -1; Merge, FillIn, Clone, Append and reading make it usable.
#pragma once

#include "ostbase71/core/VType.h"
#include "ostbase71/params/VParam.h"

#include <cstdarg>

class VParamBlock;

class OSTBASE_API VParamDesc : public VTypedObject {
  V_DECLARE_SERIAL(VParamDesc)
 public:
  VParamDesc();
  // Builds the description from a declaration list ending in V_PARAM_END.
  // Problems are warnings through the library module; a parameter that fails
  // validation is dropped and sets the error flag, any other fault stops the
  // construction keeping the parameters appended so far.
  explicit VParamDesc(int firstTag, ...);
  ~VParamDesc() override;
  VParamDesc(const VParamDesc&) = delete;
  VParamDesc& operator=(const VParamDesc&) = delete;

  int GetNumParam() const { return m_Params.GetLength(); }
  // Null outside 0 to count - 1.
  VParam* GetParam(int index) const;
  VParam* GetParam(const char* name) const;
  // Index of the first parameter whose short name (when it has one) or long
  // name equals name, ignoring case; -1 when none.
  int FindParam(const char* name) const;
  // 1 when p may join this description: no name clash and VParam::IsValid.
  int IsValid(VParam* p) const;
  // Appends p (owned from then on) at the end, and its value to block (may be
  // null) set to its default. With force 0 a p that fails IsValid is left to
  // the caller and nothing happens. The default block is dropped, so the next
  // GetNewParamBlock lays the description out again.
  void Append(VParam* p, VParamBlock* block, int force);
  // Removes p from the description and its value from block (may be null),
  // releasing a text the value held. p itself is not deleted.
  void Delete(VParam* p, VParamBlock* block);
  // Replaces the contents by clones of base's parameters followed by own's,
  // indexed 0, 1, 2 ..., writing each index into the parameter's index target.
  // With own null the result is empty.
  void Merge(VParamDesc* base, VParamDesc* own);
  // Replaces the contents by clones of other's parameters.
  void FillIn(const VParamDesc& other);
  // A new description filled in from this one; null when memory is exhausted.
  VParamDesc* Clone() const;
  // A new block with the declared defaults, owned by the caller; the first
  // call lays out and keeps the default block. Null when no block can be
  // laid out.
  VParamBlock* GetNewParamBlock();
  // 1 when a declared parameter failed validation.
  int GetErrorFlag() const { return m_iErrorFlag; }

  // Writes the parameter list; reading replaces the parameters by those read
  // and indexes them. A description the archive created for the read
  // (ReadObject) that fails to read deletes itself, since no one else can
  // reach it.
  void Serialize(VArchive& ar) override;

 private:
  friend class VCompositeParam;
  friend class VParamArray;
  friend class VParamContainer;

  // Who took a description read from an archive, so that a stream cannot
  // hand one to two owners.
  enum ReadOwner : int32_t { kReadByNone = 0, kReadByComposite = 1, kReadForArchive = 2 };

  void Reset();
  void ResetParamList();
  void DropDefaultBlock();
  static int ParseValArg(VParamType type, ParamValUnion& value, va_list* args);
  void Declare(int firstTag, va_list* args);

  VParamList m_Params;           // owned elements
  VParamBlock* m_pDefaultBlock;  // built on first demand, owned
  int32_t m_iErrorFlag;
  ReadOwner m_eReadOwner;
};

OSTBASE_API VArchive& operator>>(VArchive& ar, VParamDesc*& desc);
