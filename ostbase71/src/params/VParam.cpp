/*
 * Describes single parameters: type, names, range, default, named enum entries and the place of
 * the value in a block. Copying and releasing follow ownership flags, so some texts are duplicated
 * and others shared. Serialization writes a short record of type, offset, flags and long name.
 * Offsets in a stream use stored widths that do not depend on the pointer size, so VParamList
 * checks them on reading and then works out new ones for memory.
 */
#include "ostbase71/params/VParam.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/core/OstbaseMemory.h"
#include "ostbase71/core/VType.h"
#include "params/VParamComponent.h"

#include <cstdlib>
#include <cstring>
#include <string>

// Copies all 16 bytes, so the value comes across whichever member of the union is in use.
ParamValUnion::ParamValUnion(const ParamValUnion& other) {
  std::memcpy(bytes, other.bytes, 16);
}

ParamValUnion& ParamValUnion::operator=(const ParamValUnion& other) {
  std::memcpy(bytes, other.bytes, 16);
  return *this;
}

VParam::VParam()
    : m_eType(static_cast<VParamType>(-1)),
      m_iFlags(0),
      m_iIndex(-1),
      m_pIndexTarget(nullptr),
      m_iValueOffset(0),
      m_iLink(-1),
      m_pszShortName(nullptr),
      m_pUserData(nullptr),
      m_pszDefaultString(nullptr),
      m_iOwnsEntryNames(0),
      m_iLock(0) {
  std::memset(m_Default.bytes, 0, sizeof m_Default.bytes);
  m_Spinner.i = 0;
}

VParam::VParam(const VParam& other) : VParam() {
  CopyFrom(other);
}

VParam& VParam::operator=(const VParam& other) {
  // Without this check a self-assignment would free the default string and the entries before
  // copying them.
  if (this != &other) {
    ReleaseOwned();
    CopyFrom(other);
  }
  return *this;
}

VParam::~VParam() {
  ReleaseOwned();
}

VParam* VParam::Clone() const {
  return new (std::nothrow) VParam(*this);
}

// Has to run before CopyFrom changes m_iOwnsEntryNames, because Reset uses that flag to decide
// whether the present entry names are freed.
void VParam::ReleaseOwned() {
  std::free(m_pszDefaultString);
  m_pszDefaultString = nullptr;
  Reset();
}

void VParam::CopyFrom(const VParam& other) {
  m_eType = other.m_eType;
  m_iFlags = other.m_iFlags;
  m_iIndex = other.m_iIndex;
  m_pIndexTarget = other.m_pIndexTarget;
  m_iValueOffset = other.m_iValueOffset;
  m_iLink = other.m_iLink;
  // Only the pointer is taken over, as with the index target and the user data, so these must
  // outlive every copy.
  m_pszShortName = other.m_pszShortName;
  m_sLongName = other.m_sLongName;
  m_sText = other.m_sText;
  m_pUserData = other.m_pUserData;
  m_sDialogName = other.m_sDialogName;
  // The default string is duplicated for string parameters only; a copy of any other type gets
  // null.
  m_pszDefaultString = (other.m_eType == VPT_STRING && other.m_pszDefaultString)
                           ? strdup(other.m_pszDefaultString)
                           : nullptr;
  m_Default = other.m_Default;
  m_Min = other.m_Min;
  m_Max = other.m_Max;
  m_Spinner = other.m_Spinner;
  m_iOwnsEntryNames = other.m_iOwnsEntryNames;
  m_iLock = other.m_iLock;
  for (int i = 0; i < other.m_Entries.GetLength(); ++i) {
    const auto* e = static_cast<const dictpair_t*>(other.m_Entries.Get(i));
    auto* copy = new dictpair_t;
    copy->value = e->value;
    // Names the parameter owns are duplicated, since both objects will free theirs. Names it does
    // not own are shared.
    copy->name = (m_iOwnsEntryNames && e->name) ? strdup(e->name) : e->name;
    m_Entries.Append(copy);
  }
}

// Clears only the entries. The default string stays, and ReleaseOwned frees it.
void VParam::Reset() {
  for (int i = 0; i < m_Entries.GetLength(); ++i) {
    auto* e = static_cast<dictpair_t*>(m_Entries.Get(i));
    if (m_iOwnsEntryNames) std::free(e->name);
    delete e;
  }
  m_Entries.Reset();
}

// The returned entry still belongs to the parameter and becomes invalid with the next Reset.
dictpair_t* VParam::AddEnum(const char* name, int value) {
  auto* e = new dictpair_t;
  e->name = name ? strdup(name) : nullptr;
  e->value = value;
  m_Entries.Append(e);
  return e;
}

static int CompareEntries(const void* a, const void* b) {
  // The list holds pointers and the sort passes the addresses of its elements, hence the double
  // indirection.
  const auto* x = *static_cast<const dictpair_t* const*>(a);
  const auto* y = *static_cast<const dictpair_t* const*>(b);
  return vstricmp(x->name ? x->name : "", y->name ? y->name : "");
}

void VParam::SortEnums() {
  m_Entries.Sort(CompareEntries);
}

// Finds an entry by name, ignoring case and blanks at both ends: " Red " is cut from index 1 for 3
// characters and matches "RED". Tabs are not trimmed. Without a match value is left unchanged.
int VParam::FindString(const char* name, int& value) const {
  if (!name) return 0;
  std::string trimmed(name);
  const size_t first = trimmed.find_first_not_of(' ');
  if (first == std::string::npos) {
    trimmed.clear();
  } else {
    trimmed = trimmed.substr(first, trimmed.find_last_not_of(' ') - first + 1);
  }
  for (int i = 0; i < m_Entries.GetLength(); ++i) {
    const auto* e = static_cast<const dictpair_t*>(m_Entries.Get(i));
    if (vstricmp(e->name ? e->name : "", trimmed.c_str()) == 0) {
      value = e->value;
      return 1;
    }
  }
  return 0;
}

bool VParam::NameMatches(const char* text) const {
  if (!text) return false;
  if (m_pszShortName && vstricmp(m_pszShortName, text) == 0) return true;
  const char* longName = m_sLongName.GetString();
  return longName && vstricmp(longName, text) == 0;
}

void VParam::SetDefaultString(const char* text) {
  std::free(m_pszDefaultString);
  m_pszDefaultString = text ? strdup(text) : nullptr;
}

// Gives 0 when the type is not numeric or no default is flagged, so 0 may also mean "none". A
// vector needs a component, of which only the first character counts.
float VParam::GetFloatDefaultValue(const char* component) const {
  if (!IsNumeric() || !(m_iFlags & V_PARAMFLAG_DEFAULT)) return 0.0f;
  switch (m_eType) {
    case VPT_INT:
      return static_cast<float>(m_Default.iValue);
    case VPT_FLOAT:
      return m_Default.fValue;
    case VPT_FLOATVEC:
    case VPT_FLOATVEC2:
    case VPT_FLOATVEC4: {
      const int k = component ? VectorComponentIndex(component[0]) : -1;
      return k < 0 ? 0.0f : m_Default.fVector[k];
    }
    default:
      return 0.0f;
  }
}

float VParam::GetFloatSpinnerValue() const {
  if (!IsNumeric()) return 0.0f;
  // Without a spinner value of its own, a numeric parameter steps by 1.
  if (!(m_iFlags & V_PARAMFLAG_SPINNER)) return 1.0f;
  return m_eType == VPT_INT ? static_cast<float>(m_Spinner.i) : m_Spinner.f;
}

static const char kBadNameChars[] = "\\/ :;.+-";

// Stops at the first problem and prints a warning for it, except that a missing long name fails
// silently. The short name is optional.
int VParam::IsValid() const {
  const char* longName = m_sLongName.GetString();
  if (!longName || !longName[0]) return 0;
  if (m_pszShortName && !IsValidVariableName(m_pszShortName)) {
    g_OstbaseModule.PrintWarning(
        "Parameter %s is invalid\nParameter short name contains invalid characters\n", longName);
    return 0;
  }
  if (!IsValidVariableName(longName)) {
    g_OstbaseModule.PrintWarning(
        "Parameter %s is invalid\nParameter long name contains invalid characters\n", longName);
    return 0;
  }
  for (int i = 0; i < m_Entries.GetLength(); ++i) {
    const auto* e = static_cast<const dictpair_t*>(m_Entries.Get(i));
    if (!e->name) continue;
    // Entry names are checked only against the listed characters, not by the rule for variable
    // names.
    const char* bad = std::strpbrk(e->name, kBadNameChars);
    if (bad) {
      g_OstbaseModule.PrintWarning(
          "Parameter %s is invalid\nEnum or flag name '%s' contains this invalid character: "
          "'%c'\n",
          longName, e->name, *bad);
      return 0;
    }
  }
  return 1;
}

// Knows just these four names, in any case. Everything else gives -1, the same value a new
// parameter starts with.
VParamType VParam::GetType(const char* name) {
  if (!name) return static_cast<VParamType>(-1);
  if (vstricmp(name, "INT") == 0) return VPT_INT;
  if (vstricmp(name, "FLOAT") == 0) return VPT_FLOAT;
  if (vstricmp(name, "BOOL") == 0) return VPT_BOOL;
  if (vstricmp(name, "FLOATVEC") == 0) return VPT_FLOATVEC;
  return static_cast<VParamType>(-1);
}

bool VParam::IsValidParamName(const char* name) {
  return name && std::strpbrk(name, kBadNameChars) == nullptr;
}

// The width of a value in an archive, fixed on every platform. Changing a number here makes the
// offset check in VParamList::Serialize reject existing streams. Unknown types count 0.
int VParam::GetStoredTypeWidth(int type) {
  switch (type) {
    case VPT_FLOATVEC:
      return 12;
    case VPT_FLOATVEC2:
      return 8;
    case VPT_FLOATVEC4:
      return 16;
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 100:
    case 101:
    case 102:
    case 103:
    case 104:
    case 105:
    case 106:
    case 200:
    case 201:
    case 202:
    case 203:
    case 204:
      return 4;
    default:
      return 0;
  }
}

int VParam::GetTypeWidth(int type) {
  // These types are held as pointers in memory, which makes them 8 bytes wide on a 64-bit
  // platform. The comparison relies on their enum values lying next to each other.
  if (type >= VPT_STRING && type <= VPT_ARRAY) return static_cast<int>(sizeof(void*));
  return GetStoredTypeWidth(type);
}

// The offset is passed in because a list writes its running stored offset instead of
// m_iValueOffset, which follows the memory layout.
void VParam::WriteRecord(VArchive& ar, int32_t offset) {
  ar << static_cast<int>(m_eType) << static_cast<int>(offset) << static_cast<unsigned>(m_iFlags)
     << m_sLongName.GetString();
}

void VParam::SerializeX(VArchive& ar) {
  if (ar.IsSaving()) {
    WriteRecord(ar, m_iValueOffset);
    return;
  }
  int type = 0;
  int offset = 0;
  unsigned flags = 0;
  char* name = nullptr;
  ar >> type >> offset >> flags >> name;
  m_eType = static_cast<VParamType>(type);
  m_iValueOffset = offset;
  // The record carries no default value, so the flag is cleared; otherwise a default that was
  // never read would be reported.
  m_iFlags = flags & ~V_PARAMFLAG_DEFAULT;
  m_sLongName.SetString(name, true);
  OstbaseDealloc(name);
}

VArchive& operator<<(VArchive& ar, VParam& p) {
  p.SerializeX(ar);
  return ar;
}
VArchive& operator<<(VArchive& ar, VParam* p) {
  p->SerializeX(ar);
  return ar;
}
VArchive& operator>>(VArchive& ar, VParam& p) {
  p.SerializeX(ar);
  return ar;
}
VArchive& operator>>(VArchive& ar, VParam* p) {
  p->SerializeX(ar);
  return ar;
}

V_IMPLEMENT_SERIAL(VParamList, VPList, 1, &g_OstbaseModule)

void VParamList::Serialize(VArchive& ar) {
  if (ar.IsSaving()) {
    ar << GetLength();
    // Sum of the stored widths so far: a FLOATVEC, a FLOATVEC2 and a third parameter get offsets
    // 0, 12 and 20.
    int32_t stored = 0;
    for (int i = 0; i < GetLength(); ++i) {
      VParam* p = Get(i);
      p->WriteRecord(ar, stored);
      stored += VParam::GetStoredTypeWidth(p->m_eType);
    }
    return;
  }
  int count = 0;
  ar >> count;
  // Parameters are read one by one rather than made up front for the count,
  // so a damaged count runs into the end of the stream instead of memory.
  const int first = GetLength();
  // Two sums run side by side: stored checks the offsets in the stream, inMemory gives those used
  // afterwards. They part after the first type whose two widths differ.
  int32_t stored = 0;
  int32_t inMemory = 0;
  try {
    for (int i = 0; i < count; ++i) {
      auto* p = new VParam;
      // Appended before it is read, so that the cleanup below also frees a parameter whose record
      // fails halfway.
      Append(p);
      p->SerializeX(ar);
      // The type is checked before its width is used, and the offset must match exactly, so a
      // damaged record is caught at the first parameter that does not fit.
      if (!VParam::IsValidType(p->m_eType) || p->m_iValueOffset != stored) {
        g_OstbaseModule.PrintWarning("Illegal parameter (#%i)\n", i);
        VThrowArchiveException(VArchiveException::BadSchema, nullptr);
      }
      stored += VParam::GetStoredTypeWidth(p->m_eType);
      p->m_iValueOffset = inMemory;
      inMemory += VParam::GetTypeWidth(p->m_eType);
    }
  } catch (...) {
    while (GetLength() > first) delete Pop();
    // By now the list is back at its earlier length, and the caller still learns of the failure.
    throw;
  }
}

VArchive& operator>>(VArchive& ar, VParamList*& list) {
  list = static_cast<VParamList*>(ar.ReadObject(&VParamList::classVParamList));
  return ar;
}
