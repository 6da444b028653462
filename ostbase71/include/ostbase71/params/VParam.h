// Parameter descriptions: one VParam describes one named, typed, editable
// value of a class (type, names, flags, default, limits, spinner step,
// enumeration or flag entries). VParamList is the typed list of them; it owns
// nothing. The values themselves live in parameter blocks (VParamBlock.h).
#pragma once

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/Oadt/VStrRef.h"
#include "ostbase71/core/Ostbase.h"

#include <cstdint>

class VArchive;

// Type numbers. Valid numbers are 0 to 204; numbers without a name have
// width 0, 104 to 106 are reserved (valid, never read, written or stored).
enum VParamType : int32_t {
  VPT_BOOL = 0,
  VPT_INT = 1,
  VPT_FLOAT = 2,
  VPT_FLOATVEC = 3,
  VPT_COLOR = 4,
  VPT_ENUM = 5,
  VPT_FLAGS = 6,
  VPT_FLOATVEC2 = 7,
  VPT_FLOATVEC4 = 8,
  VPT_STRING = 100,
  VPT_COMPOSITE = 101,
  VPT_PCOBJECT = 102,
  VPT_ARRAY = 103,
  VPT_CTRL_BOOL = 200,
  VPT_CTRL_INT = 201,
  VPT_CTRL_FLOAT = 202,
  VPT_CTRL_FLOATVEC = 203,
  VPT_CTRL_COLOR = 204,
};

// Flag bits with fixed meanings; the other bits belong to the declaring class.
enum : uint32_t {
  V_PARAMFLAG_NOSERIALIZE = 0x00000008u,  // a VPT_PCOBJECT value is stored as null
  V_PARAMFLAG_ALPHA = 0x00000400u,        // a colour's alpha byte is significant
  V_PARAMFLAG_DEGREES = 0x00001000u,      // a VPT_FLOATVEC in radians, edited in degrees
  V_PARAMFLAG_NUMERIC = 0x04000000u,
  V_PARAMFLAG_SPINNER = 0x08000000u,
  V_PARAMFLAG_DEFAULT = 0x10000000u,
  V_PARAMFLAG_MIN = 0x20000000u,
  V_PARAMFLAG_MAX = 0x40000000u,
  V_PARAMFLAG_LINKED = 0x80000000u,
};

// Tags of the variadic declaration list (VParamDesc(int tag, ...)). Integer
// and pointer payloads take one argument each, floating-point payloads are
// doubles.
enum : int {
  V_PARAM_TYPE = 0x7F34A300,
  V_PARAM_NAME = 0x7F34A301,
  V_PARAM_SHORTNAME = 0x7F34A302,
  V_PARAM_USERDATA = 0x7F34A303,
  V_PARAM_TEXT = 0x7F34A304,
  V_PARAM_DEFAULT = 0x7F34A305,
  V_PARAM_MIN = 0x7F34A306,
  V_PARAM_MAX = 0x7F34A307,
  V_PARAM_FLAGS = 0x7F34A308,
  V_PARAM_ENUM = 0x7F34A309,
  V_PARAM_ENUMSTRING = 0x7F34A30A,
  V_PARAM_FLAG = 0x7F34A30B,
  V_PARAM_SPINNER = 0x7F34A30C,
  V_PARAM_DIALOG = 0x7F34A30D,
  V_PARAM_ID = 0x7F34A30E,
  V_PARAM_LINK = 0x7F34A30F,
  V_PARAM_END = 0x7F34A310,
};

// One parsed or declared value, always starting at the first byte.
union OSTBASE_API ParamValUnion {
  int32_t iValue;
  float fValue;
  float fVector[4];
  const char* szValue;
  unsigned char bytes[16];

  ParamValUnion() { iValue = 0; }
  ParamValUnion(const ParamValUnion& other);
  ParamValUnion& operator=(const ParamValUnion& other);
};
static_assert(sizeof(ParamValUnion) == 16, "a value holds four floats");

// One enumeration or flag entry; for VPT_FLAGS the value is the bit mask.
struct dictpair_t {
  char* name;
  int32_t value;
};

class OSTBASE_API VParam {
 public:
  VParam();
  VParam(const VParam& other);
  VParam& operator=(const VParam& other);
  virtual ~VParam();
  // A new copy, or null when memory is exhausted.
  VParam* Clone() const;

  // Deletes every entry (freeing its name when the names are owned).
  void Reset();
  // Appends an entry with a heap copy of name (null stays null).
  dictpair_t* AddEnum(const char* name, int value);
  // Sorts the entries by name, ignoring ASCII case.
  void SortEnums();
  // Trims spaces at both ends of a copy of name and looks for an entry of that
  // name, ignoring case; stores its value and returns 1, else 0.
  int FindString(const char* name, int& value) const;
  // True when text equals the short name (when there is one) or the long
  // name, ignoring case.
  bool NameMatches(const char* text) const;
  // Frees the old default string and keeps a heap copy of text (or null).
  void SetDefaultString(const char* text);
  const char* GetDefaultString() const { return m_pszDefaultString; }
  // The declared default (0 without one or for other types); for vectors the
  // component chosen by the first character: '0'/'x', '1'/'y', '2'/'z', '3'.
  float GetFloatDefaultValue(const char* component) const;
  // 0 for a non-numeric parameter, 1 without a declared step, else the step.
  float GetFloatSpinnerValue() const;
  int GetLock() const { return m_iLock; }
  void SetLock(int lock) { m_iLock = lock; }
  int IsNumeric() const { return (m_iFlags & V_PARAMFLAG_NUMERIC) ? 1 : 0; }
  // 1 when the long name is a valid identifier, the short name (when there
  // is one) too, and no entry name holds a path or operator character; each
  // failure but a missing name is reported as a warning.
  int IsValid() const;

  static int IsValidType(VParamType type) { return type >= 0 && type <= 204 ? 1 : 0; }
  // Reads a value of type from text into value; 1 on success, 0 with value
  // untouched otherwise. p gives the entries of enumerations and flags and the
  // alpha flag of colours (those types fail without it); component names a
  // vector component (then one float is read into the first float) or, for
  // VPT_FLAGS, a flag (then the first word gets its bits and the second the
  // boolean state). Texts are stored as the pointer itself, not copied.
  // Numbers of a vector are split at single spaces; every part but the last
  // holds at most 31 characters.
  static int ParseString(VParamType type, const char* text, ParamValUnion& value, VParam* p,
                         const char* component);
  // "true", "on", "1" give 1, "false", "off", "0" give 0, "toggle", "-1" give
  // -1 (ignoring case and surrounding spaces), stored in *result; anything
  // else is a warning and 0 with *result untouched.
  static int EvalBool(const char* text, int* result);
  // "INT", "FLOAT", "BOOL", "FLOATVEC" ignoring case; -1 for anything else.
  static VParamType GetType(const char* name);
  // True when name holds none of '\', '/', ' ', ':', ';', '.', '+', '-'.
  static bool IsValidParamName(const char* name);
  // Bytes a value of the type takes in a block in memory: pointer types take
  // a pointer.
  static int GetTypeWidth(int type);
  // Bytes a value of the type takes in the stored layout (32-bit fields).
  static int GetStoredTypeWidth(int type);

  const char* GetName() const { return m_sLongName.GetString(); }
  const char* GetShortName() const { return m_pszShortName; }

  VParamType m_eType;
  uint32_t m_iFlags;
  int32_t m_iIndex;            // position in its description; -1 before merging
  int32_t* m_pIndexTarget;     // receives the index when a full description is merged
  int32_t m_iValueOffset;      // byte offset of the value in a block's buffer
  int32_t m_iLink;             // V_PARAM_LINK value, -1 without
  const char* m_pszShortName;  // borrowed
  VStrRef m_sLongName;
  VStrRef m_sText;
  void* m_pUserData;
  VStrRef m_sDialogName;
  char* m_pszDefaultString;  // owned
  ParamValUnion m_Default;
  ParamValUnion m_Min;
  ParamValUnion m_Max;
  union {
    int32_t i;
    float f;
  } m_Spinner;
  VPList m_Entries;  // dictpair_t*, owned
  int32_t m_iOwnsEntryNames;
  int32_t m_iLock;

  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VParam& p);
  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VParam* p);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VParam& p);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VParam* p);
  friend class VParamList;

 protected:
  // Stored record: type, value offset, flags, long name. Reading takes an
  // owned copy of the name and clears V_PARAMFLAG_DEFAULT.
  void SerializeX(VArchive& ar);

 private:
  void CopyFrom(const VParam& other);
  void ReleaseOwned();
  // Record with the given value offset in place of the member.
  void WriteRecord(VArchive& ar, int32_t offset);
};

// Typed list of parameter pointers; it does not delete its elements. Its
// stored form is a count followed by the parameters' records with the value
// offsets of the stored layout (32-bit fields), so a description written by
// any build reads back in any other.
class OSTBASE_API VParamList : public VTypedPList<VParam> {
  V_DECLARE_SERIAL(VParamList)
 public:
  VParamList() {}
  explicit VParamList(int initialSize) : VTypedPList<VParam>(initialSize) {}
  VParamList(const VParamList& other) : VTypedPList<VParam>(other) {}
  ~VParamList() override {}
  VParamList& operator=(const VParamList& other) {
    VPList::Copy(other);
    return *this;
  }
  // Reading appends new parameters (owned by the caller), their offsets laid
  // out in memory from their order. A record of an invalid type, or whose
  // stored offset is not the sum of the stored widths before it, is refused
  // with VArchiveException::BadSchema; the parameters read by this call are
  // then deleted again.
  void Serialize(VArchive& ar) override;
};

OSTBASE_API VArchive& operator>>(VArchive& ar, VParamList*& list);
