// Typed getters and setters of parameter blocks.
#include "ostbase71/params/VParamBlock.h"

#include "ostbase71/params/VParamContainerBase.h"
#include "params/VParamComponent.h"

#include <cstring>

namespace {

template <class T>
T Load(const void* at) {
  // The slots are raw bytes at computed offsets. Copying avoids the alignment and aliasing rules
  // that a cast pointer could break.
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

template <class T>
void Store(void* at, const T& v) {
  std::memcpy(at, &v, sizeof v);
}

// The component a text of exactly one character names; -1 otherwise.
int OneCharComponent(const char* component) {
  // Stricter than the component setters, which look at the first character only.
  if (!component || !component[0] || component[1]) return -1;
  return VectorComponentIndex(component[0]);
}

}  // namespace

// Like the other getters by index, this gives zero for a parameter of another type, so a zero
// alone does not show that the value exists.
int VParamBlock::GetBool(int index) const {
  void* at = nullptr;
  return ParamOfType(index, VPT_BOOL, &at) ? Load<int32_t>(at) : 0;
}

int VParamBlock::GetInt(int index) const {
  void* at = nullptr;
  return ParamOfType(index, VPT_INT, &at) ? Load<int32_t>(at) : 0;
}

float VParamBlock::GetFloat(int index) const {
  void* at = nullptr;
  return ParamOfType(index, VPT_FLOAT, &at) ? Load<float>(at) : 0.0f;
}

int VParamBlock::GetColor(int index) const {
  void* at = nullptr;
  return ParamOfType(index, VPT_COLOR, &at) ? Load<int32_t>(at) : 0;
}

int VParamBlock::GetEnum(int index) const {
  void* at = nullptr;
  return ParamOfType(index, VPT_ENUM, &at) ? Load<int32_t>(at) : 0;
}

int VParamBlock::GetFlag(int index) const {
  void* at = nullptr;
  return ParamOfType(index, VPT_FLAGS, &at) ? Load<int32_t>(at) : 0;
}

int VParamBlock::GetFlag(int index, int mask) const {
  return GetFlag(index) & mask;
}

// Returns the matching bits, not 1: a set flag of value 4 gives 4. A name for several bits gives
// just those that are set.
int VParamBlock::GetFlag(int index, const char* name) const {
  void* at = nullptr;
  VParam* p = ParamOfType(index, VPT_FLAGS, &at);
  if (!p) return 0;
  int bits = 0;
  if (!p->FindString(name, bits)) {
    g_OstbaseModule.PrintWarning("Flag named %s not found\n", name ? name : "");
    return 0;
  }
  return Load<int32_t>(at) & bits;
}

// On a wrong type the caller's buffer is left as it was, so it should be initialized beforehand.
// The same holds for the two getters that follow.
void VParamBlock::GetFloatVector(int index, float* xyz) const {
  void* at = nullptr;
  if (xyz && ParamOfType(index, VPT_FLOATVEC, &at)) std::memcpy(xyz, at, 12);
}

void VParamBlock::GetFloatVec2(int index, float* values) const {
  void* at = nullptr;
  if (values && ParamOfType(index, VPT_FLOATVEC2, &at)) std::memcpy(values, at, 8);
}

void VParamBlock::GetFloatVec4(int index, float* values) const {
  void* at = nullptr;
  if (values && ParamOfType(index, VPT_FLOATVEC4, &at)) std::memcpy(values, at, 16);
}

// Serves vectors of two, three and four floats; n is the size that the component is checked
// against. Letters work for all three, so 'x' reads the first float of each.
float VParamBlock::GetFloatVector(int index, const char* component) const {
  VParam* p = GetParam(index);
  void* at = GetParamPtr(p);
  if (!at) return 0.0f;
  int n = 0;
  switch (p->m_eType) {
    case VPT_FLOATVEC:
      n = 3;
      break;
    case VPT_FLOATVEC2:
      n = 2;
      break;
    case VPT_FLOATVEC4:
      n = 4;
      break;
    default:
      g_OstbaseModule.PrintWarning("Invalid parameter type!\n");
      return 0.0f;
  }
  const int k = OneCharComponent(component);
  if (k < 0) {
    g_OstbaseModule.PrintWarning("Invalid index for vector component\n");
    return 0.0f;
  }
  // 'z' names component 2, which a vector of two floats does not have.
  if (k >= n) {
    g_OstbaseModule.PrintWarning("Invalid parameter type!\n");
    return 0.0f;
  }
  // Components lie four bytes apart, so '3' reads at offset 12.
  return Load<float>(static_cast<unsigned char*>(at) + 4 * k);
}

// Looks up the parameter and tests the lock itself, because it accepts two types: the plain bool
// and the bool controller.
void VParamBlock::SetBool(int index, int value) {
  VParam* p = GetParam(index);
  void* at = GetParamPtr(p);
  if (!at || p->GetLock() != 0) return;
  if (p->m_eType == VPT_CTRL_BOOL) {
    // A controller holds no value: setting it only raises the notification.
    if (m_pOwner && (m_pOwner->GetParamUpdateFlags() & 1)) m_pOwner->OnParamChange(p);
    if (m_pOwner) SendChange(V_PARAMMSG_CHANGED, p);
    return;
  }
  if (p->m_eType != VPT_BOOL) {
    g_OstbaseModule.PrintWarning("Invalid SetBool call\n");
    return;
  }
  int32_t v = value;
  // A value of -1 toggles: a stored 1 becomes 0 and anything else becomes 1. Other values are
  // stored as given.
  if (value == -1) v = Load<int32_t>(at) == 1 ? 0 : 1;
  PreChange(p, &v);
  Store(at, v);
  PostChange(p);
}

void VParamBlock::SetInt(int index, int value) {
  void* at = nullptr;
  VParam* p = ParamForChange(index, VPT_INT, &at);
  if (!p) return;
  int32_t v = value;
  // A limit counts only when its flag is set. With limits 0 and 10, 15 is stored as 10. Clamping
  // comes before PreChange, so the hook is given the value that will be stored.
  if ((p->m_iFlags & V_PARAMFLAG_MIN) && v < p->m_Min.iValue) v = p->m_Min.iValue;
  if ((p->m_iFlags & V_PARAMFLAG_MAX) && v > p->m_Max.iValue) v = p->m_Max.iValue;
  PreChange(p, &v);
  Store(at, v);
  PostChange(p);
}

void VParamBlock::SetFloat(int index, float value) {
  void* at = nullptr;
  VParam* p = ParamForChange(index, VPT_FLOAT, &at);
  if (!p) return;
  float v = value;
  if ((p->m_iFlags & V_PARAMFLAG_MIN) && v < p->m_Min.fValue) v = p->m_Min.fValue;
  if ((p->m_iFlags & V_PARAMFLAG_MAX) && v > p->m_Max.fValue) v = p->m_Max.fValue;
  PreChange(p, &v);
  Store(at, v);
  PostChange(p);
}

void VParamBlock::SetColor(int index, int value) {
  void* at = nullptr;
  VParam* p = ParamForChange(index, VPT_COLOR, &at);
  if (!p) return;
  int32_t v = value;
  PreChange(p, &v);
  Store(at, v);
  PostChange(p);
}

void VParamBlock::SetFloatVector(int index, float x, float y, float z) {
  void* at = nullptr;
  VParam* p = ParamForChange(index, VPT_FLOATVEC, &at);
  if (!p) return;
  float v[3] = {x, y, z};
  for (int k = 0; k < 3; ++k) {
    // Each component has its own limits.
    if ((p->m_iFlags & V_PARAMFLAG_MIN) && v[k] < p->m_Min.fVector[k]) v[k] = p->m_Min.fVector[k];
    if ((p->m_iFlags & V_PARAMFLAG_MAX) && v[k] > p->m_Max.fVector[k]) v[k] = p->m_Max.fVector[k];
  }
  PreChange(p, v);
  std::memcpy(at, v, 12);
  PostChange(p);
}

void VParamBlock::SetFloatVector(int index, const float* xyz) {
  if (xyz) SetFloatVector(index, xyz[0], xyz[1], xyz[2]);
}

// Reads the whole vector, replaces one float and stores it through the overload for three floats,
// so that locking, clamping and notification happen in one place.
void VParamBlock::SetFloatVector(int index, float value, const char* component) {
  void* at = nullptr;
  if (!ParamOfType(index, VPT_FLOATVEC, &at)) return;
  const int k = component ? VectorComponentIndex(component[0]) : -1;
  // '3' is a known component character but lies outside a vector of three, hence the upper bound.
  if (k < 0 || k > 2) {
    g_OstbaseModule.PrintWarning("Invalid index value for float vector\n");
    return;
  }
  float v[3];
  std::memcpy(v, at, 12);
  v[k] = value;
  SetFloatVector(index, v[0], v[1], v[2]);
}

// Minimum and maximum are not applied to vectors of two or four floats.
void VParamBlock::SetFloatVec2(int index, float a, float b) {
  void* at = nullptr;
  VParam* p = ParamForChange(index, VPT_FLOATVEC2, &at);
  if (!p) return;
  float v[2] = {a, b};
  PreChange(p, v);
  std::memcpy(at, v, 8);
  PostChange(p);
}

void VParamBlock::SetFloatVec2(int index, float value, const char* component) {
  void* at = nullptr;
  if (!ParamOfType(index, VPT_FLOATVEC2, &at)) return;
  // Only digits are taken here, and only the first character counts; the letters that
  // GetFloatVector can read are refused with a warning.
  if (!component || (component[0] != '0' && component[0] != '1')) {
    g_OstbaseModule.PrintWarning("Invalid index value for float vector2\n");
    return;
  }
  float v[2];
  std::memcpy(v, at, 8);
  // The test above keeps the index at 0 or 1.
  v[component[0] - '0'] = value;
  SetFloatVec2(index, v[0], v[1]);
}

void VParamBlock::SetFloatVec4(int index, float a, float b, float c, float d) {
  void* at = nullptr;
  VParam* p = ParamForChange(index, VPT_FLOATVEC4, &at);
  if (!p) return;
  float v[4] = {a, b, c, d};
  PreChange(p, v);
  std::memcpy(at, v, 16);
  PostChange(p);
}

void VParamBlock::SetFloatVec4(int index, float value, const char* component) {
  void* at = nullptr;
  if (!ParamOfType(index, VPT_FLOATVEC4, &at)) return;
  // The range test is what keeps the index into v within 0 to 3.
  if (!component || component[0] < '0' || component[0] > '3') {
    g_OstbaseModule.PrintWarning("Invalid index value for float vector4\n");
    return;
  }
  float v[4];
  std::memcpy(v, at, 16);
  v[component[0] - '0'] = value;
  SetFloatVec4(index, v[0], v[1], v[2], v[3]);
}

void VParamBlock::SetEnum(int index, int value) {
  void* at = nullptr;
  VParam* p = ParamForChange(index, VPT_ENUM, &at);
  if (!p) return;
  // Without entries there is nothing to check against: any value is stored, and neither PreChange
  // nor PostChange is called.
  if (p->m_Entries.GetLength() == 0) {
    Store(at, static_cast<int32_t>(value));
    return;
  }
  bool known = false;
  for (int i = 0; i < p->m_Entries.GetLength() && !known; ++i) {
    known = static_cast<const dictpair_t*>(p->m_Entries.Get(i))->value == value;
  }
  if (!known) {
    g_OstbaseModule.PrintWarning("Invalid enum value %i for parameter %s\n", value,
                                 p->GetName() ? p->GetName() : "");
    return;
  }
  int32_t v = value;
  PreChange(p, &v);
  Store(at, v);
  PostChange(p);
}

// Replaces the whole word, including bits that no entry names; the two overloads below change
// selected bits and end here.
void VParamBlock::SetFlag(int index, int value) {
  void* at = nullptr;
  VParam* p = ParamForChange(index, VPT_FLAGS, &at);
  if (!p) return;
  int32_t v = value;
  PreChange(p, &v);
  Store(at, v);
  PostChange(p);
}

void VParamBlock::SetFlag(int index, int bits, int state) {
  void* at = nullptr;
  if (!ParamOfType(index, VPT_FLAGS, &at)) return;
  int32_t word = Load<int32_t>(at);
  if (state == -1) {
    // A state of -1 toggles the bits as a group: if one of them is set, all are cleared, otherwise
    // all are set. The word 5 with bits 4 becomes 1; the word 1 with bits 6 becomes 7.
    word = (word & bits) ? (word & ~bits) : (word | bits);
  } else if (state != 0) {
    word |= bits;
  } else {
    word &= ~bits;
  }
  // The lock and the change hooks are handled by the overload for the whole word.
  SetFlag(index, word);
}

void VParamBlock::SetFlag(int index, const char* name, int state) {
  void* at = nullptr;
  VParam* p = ParamOfType(index, VPT_FLAGS, &at);
  int bits = 0;
  // An unknown name is ignored silently, while GetFlag warns about it.
  if (!p || !p->FindString(name, bits)) return;
  SetFlag(index, bits, state);
}
