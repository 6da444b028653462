// The text forms of block values and the parameter paths that reach into
// composites, containers and arrays.
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/params/VCompositeParam.h"
#include "ostbase71/params/VParamArray.h"
#include "ostbase71/params/VParamBlock.h"
#include "ostbase71/params/VParamContainer.h"
#include "ostbase71/params/VParamExpression.h"
#include "params/VParamSlot.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.1415926536;

bool IsEmpty(const char* text) {
  return !text || !text[0];
}

bool IsOneCharacter(const char* text) {
  return text && text[0] && !text[1];
}

// Whether a one-character component names one of count components; the
// setters would refuse any other with a warning, and the text would be lost.
bool IsComponentOf(const char* component, int count) {
  // With count 3, '0' to '2' and x, y, z pass. With count 2 only '0' and '1' do, because the
  // setters for two and four floats take digits alone.
  if (!IsOneCharacter(component)) return false;
  const char c = component[0];
  if (c >= '0' && c < '0' + count) return true;
  return count == 3 && (c == 'x' || c == 'y' || c == 'z');
}

// Radians shown in degrees, rounded to a float as they are stored.
double ToDegrees(float radians) {
  // 90 degrees are stored as about 1.5707964 radians, which convert back to about 90.0000025; the
  // cast to float brings that to 90 again.
  return static_cast<float>(radians * 180.0 / kPi);
}

void AppendFloat(VString& text, float value) {
  VString part;
  part.FormatEx("%h", static_cast<double>(value));
  text += part;
}

// The block a composite or container value holds; null without one.
VParamBlock* InnerBlock(const VParam* p, void* at) {
  // Asking a container for its block may create the block, so a container that has not been used
  // yet can still be reached into.
  if (!at) return nullptr;
  if (p->m_eType == VPT_COMPOSITE) {
    VCompositeParam* composite = LoadSlot<VCompositeParam>(at);
    return composite ? composite->GetBlock() : nullptr;
  }
  if (p->m_eType == VPT_PCOBJECT) {
    VParamContainer* object = LoadSlot<VParamContainer>(at);
    return object ? object->GetParamBlock() : nullptr;
  }
  return nullptr;
}

}  // namespace

// Evaluates an expression if the text holds one, parses the result by the parameter's type and
// hands it to the typed setter, which clamps and notifies. A return of 1 means that the text was
// handed on; a setter such as SetEnum may still refuse the value with a warning.
int VParamBlock::SetString(int index, const char* text, const char* component) {
  VParam* p = GetParam(index);
  void* at = GetParamPtr(p);
  if (!at) return 0;
  // The path overload passes an empty rest when the path ends at this parameter; that means the
  // whole value, just as null does.
  if (IsEmpty(component)) component = nullptr;

  // Declared out here because text may point into it until the end of the method.
  VString edited;
  if (p->IsNumeric() && text) {
    VParamExpression expression(text);
    if (expression.ContainSupportedOpperation()) {
      if (!GetValueFromExpression(p, index, text, component, edited)) return 0;
      text = edited.AsChar();
    }
  }
  // This stands ahead of the nested cases, so a locked composite, container or array also refuses
  // changes to the values inside it.
  if (p->GetLock() != 0) return 0;

  ParamValUnion value;
  // Bytes that the parser does not fill then read as zero.
  std::memset(value.bytes, 0, sizeof value.bytes);
  if (!VParam::ParseString(p->m_eType, text, value, p, component)) {
    g_OstbaseModule.PrintWarning("Invalid value string '%s'\n", text ? text : "");
    return 0;
  }

  switch (p->m_eType) {
    case VPT_BOOL:
    case VPT_CTRL_BOOL:
      if (component) return 0;
      SetBool(index, value.iValue);
      return 1;
    case VPT_INT:
      if (component) return 0;
      SetInt(index, value.iValue);
      return 1;
    case VPT_FLOAT:
      if (component) return 0;
      SetFloat(index, value.fValue);
      return 1;
    case VPT_FLOATVEC: {
      // The setter looks only at the first character, so "xy" would pass there as x; the exact
      // test has to be made here.
      if (component && !IsComponentOf(component, 3)) return 0;
      const bool degrees = (p->m_iFlags & V_PARAMFLAG_DEGREES) != 0;
      const int n = component ? 1 : 3;
      // Text is in degrees and storage in radians, so 180 becomes about 3.14159. With a component,
      // the single parsed number is in element 0, whichever component it is meant for.
      for (int k = 0; k < n && degrees; ++k) {
        value.fVector[k] = static_cast<float>(value.fVector[k] * kPi / 180.0);
      }
      if (component) {
        SetFloatVector(index, value.fVector[0], component);
      } else {
        SetFloatVector(index, value.fVector[0], value.fVector[1], value.fVector[2]);
      }
      return 1;
    }
    case VPT_COLOR:
      if (component) return 0;
      SetColor(index, value.iValue);
      return 1;
    case VPT_ENUM:
      if (component) return 0;
      SetEnum(index, value.iValue);
      return 1;
    case VPT_FLAGS:
      if (component) {
        int state = 0;
        // For a single named flag, the first four bytes of the value give its bits and the next
        // four the state to set.
        std::memcpy(&state, value.bytes + 4, 4);
        SetFlag(index, value.iValue, state);
      } else {
        SetFlag(index, value.iValue);
      }
      return 1;
    case VPT_FLOATVEC2:
      if (component && !IsComponentOf(component, 2)) return 0;
      if (component) {
        SetFloatVec2(index, value.fVector[0], component);
      } else {
        SetFloatVec2(index, value.fVector[0], value.fVector[1]);
      }
      return 1;
    case VPT_FLOATVEC4:
      if (component && !IsComponentOf(component, 4)) return 0;
      if (component) {
        SetFloatVec4(index, value.fVector[0], component);
      } else {
        SetFloatVec4(index, value.fVector[0], value.fVector[1], value.fVector[2], value.fVector[3]);
      }
      return 1;
    case VPT_STRING:
      SetStringValue(index, text);
      return 1;
    case VPT_COMPOSITE:
    case VPT_PCOBJECT: {
      // Here the component is the rest of a path, resolved by the inner block. Without one the
      // inner call returns 0, since a composite or container cannot be set as a whole from text.
      VParamBlock* inner = InnerBlock(p, at);
      if (!inner || !inner->SetString(component, text)) return 0;
      // The inner block stored the value, so this block has to raise the notice for its own
      // parameter.
      NotifyChanged(p);
      return 1;
    }
    case VPT_ARRAY: {
      VParamArray* array = LoadSlot<VParamArray>(at);
      VString rest;
      // The component is cut into the element number and what remains for the element itself. The
      // number is checked against the item count before the array is touched.
      const int n = SplitArrayString(component, rest);
      if (!array || n < 0 || n >= array->GetItemCount()) return 0;
      if (!array->SetString(n, text, rest.AsChar())) return 0;
      NotifyChanged(p);
      return 1;
    }
    case VPT_CTRL_INT:
      // Controllers hold no value; the setters refuse them with their
      // warning, and the text is not taken.
      SetInt(index, value.iValue);
      return 0;
    case VPT_CTRL_FLOAT:
      SetFloat(index, value.fValue);
      return 0;
    case VPT_CTRL_FLOATVEC:
      SetFloatVector(index, value.fVector[0], value.fVector[1], value.fVector[2]);
      return 0;
    case VPT_CTRL_COLOR:
      SetColor(index, value.iValue);
      return 0;
    default:
      return 0;
  }
}

void VParamBlock::GetString(int index, VString& text, const char* component) const {
  // Cleared first, so that each early return below leaves an empty text.
  text.Reset();
  VParam* p = GetParam(index);
  void* at = GetParamPtr(p);
  if (!at) return;
  if (IsEmpty(component)) component = nullptr;
  int32_t word = 0;
  // Four bytes are read whatever the type; the vector and pointer cases read their slot again at
  // full size.
  std::memcpy(&word, at, 4);
  switch (p->m_eType) {
    case VPT_BOOL:
      text = word != 0 ? "TRUE" : "FALSE";
      return;
    case VPT_INT:
      text.Format("%i", word);
      return;
    case VPT_FLOAT: {
      float f = 0.0f;
      std::memcpy(&f, at, 4);
      text.FormatEx("%h", static_cast<double>(f));
      return;
    }
    case VPT_FLOATVEC: {
      const bool degrees = (p->m_iFlags & V_PARAMFLAG_DEGREES) != 0;
      auto shown = [degrees](float v) { return degrees ? ToDegrees(v) : static_cast<double>(v); };
      if (component) {
        if (!IsOneCharacter(component)) return;
        text.FormatEx("%h", shown(GetFloatVector(index, component)));
        return;
      }
      float v[3];
      std::memcpy(v, at, 12);
      text.FormatEx("%h %h %h", shown(v[0]), shown(v[1]), shown(v[2]));
      return;
    }
    case VPT_COLOR: {
      // The lowest byte is written first: 0x00FF8040 gives "64 128 255". The word is unsigned so
      // that a top byte of 0xFF shifts down to 255 and not to -1.
      const uint32_t c = static_cast<uint32_t>(word);
      if (p->m_iFlags & V_PARAMFLAG_ALPHA) {
        text.Format("%i %i %i %i", static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF),
                    static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 24));
      } else {
        text.Format("%i %i %i", static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF),
                    static_cast<int>(c >> 16 & 0xFF));
      }
      return;
    }
    case VPT_ENUM:
      // A value that matches no entry leaves the text empty.
      for (int i = 0; i < p->m_Entries.GetLength(); ++i) {
        const auto* e = static_cast<const dictpair_t*>(p->m_Entries.Get(i));
        if (e->value == word) {
          text = e->name ? e->name : "";
          return;
        }
      }
      return;
    case VPT_FLAGS:
      if (component) {
        text = GetFlag(index, component) != 0 ? "TRUE" : "FALSE";
        return;
      }
      // The names of set flags are joined with '|': entries A = 1 and B = 2 with the word 3 give
      // "A|B". An entry of several bits is listed as soon as one of them is set.
      for (int i = 0; i < p->m_Entries.GetLength(); ++i) {
        const auto* e = static_cast<const dictpair_t*>(p->m_Entries.Get(i));
        if (!e->name || GetFlag(index, e->name) == 0) continue;
        if (text.GetLength() > 0) text += "|";
        text += e->name;
      }
      return;
    case VPT_FLOATVEC2:
    case VPT_FLOATVEC4: {
      if (component) {
        text.FormatEx("%h", static_cast<double>(GetFloatVector(index, component)));
        return;
      }
      const int n = p->m_eType == VPT_FLOATVEC2 ? 2 : 4;
      float v[4];
      std::memcpy(v, at, 4u * n);
      for (int k = 0; k < n; ++k) {
        if (k > 0) text += " ";
        AppendFloat(text, v[k]);
      }
      return;
    }
    case VPT_STRING: {
      const char* value = LoadSlot<char>(at);
      if (value) text = value;
      return;
    }
    case VPT_COMPOSITE:
    case VPT_PCOBJECT: {
      VParamBlock* inner = InnerBlock(p, at);
      if (inner) inner->GetString(component, text);
      return;
    }
    case VPT_ARRAY: {
      VParamArray* array = LoadSlot<VParamArray>(at);
      VString rest;
      const int n = SplitArrayString(component, rest);
      if (!array || n < 0 || n >= array->GetItemCount()) return;
      array->GetString(n, text, rest.AsChar());
      return;
    }
    default:
      g_OstbaseModule.PrintWarning("No GetString() for type %i\n", p->m_eType);
      return;
  }
}

// Only the first part of the path is looked up in this block. The rest goes on as the component,
// so a path into nested blocks is resolved one level per call.
int VParamBlock::SetString(const char* path, const char* text) {
  if (IsEmpty(path)) return 0;
  VString converted;
  if (!ParseParameterString(path, converted)) return 0;
  VString first;
  VString rest;
  SplitParameterString(converted.AsChar(), first, rest);
  const int index = FindParam(first.AsChar());
  if (index < 0) return 0;
  return SetString(index, text, rest.AsChar());
}

void VParamBlock::GetString(const char* path, VString& text) const {
  text.Reset();
  if (IsEmpty(path)) return;
  VString converted;
  if (!ParseParameterString(path, converted)) return;
  VString first;
  VString rest;
  SplitParameterString(converted.AsChar(), first, rest);
  const int index = FindParam(first.AsChar());
  if (index < 0) return;
  GetString(index, text, rest.AsChar());
}

namespace {

// The pieces of a path cut at '/' and '\'; empty pieces are kept.
std::vector<std::string> PathPieces(const char* path) {
  // Starts with one piece, so the result is never empty: "a//b" gives "a", "" and "b".
  std::vector<std::string> pieces(1);
  for (const char* c = path; *c; ++c) {
    if (*c == '/' || *c == '\\') {
      pieces.emplace_back();
    } else {
      pieces.back() += *c;
    }
  }
  return pieces;
}

}  // namespace

// Walks one piece per level and returns the parameter that the last piece names. Vector components
// are not parameters, so a path that goes on past a vector gives null.
VParam* VParamBlock::GetNestedParam(const char* path) const {
  if (IsEmpty(path)) return nullptr;
  const std::vector<std::string> pieces = PathPieces(path);
  const VParamBlock* block = this;
  VParam* reached = nullptr;
  for (size_t k = 0; k < pieces.size(); ++k) {
    // Reached when a composite without a block is followed by a further piece; as the last piece
    // such a composite is still returned.
    if (!block) return nullptr;
    const int index = block->FindParam(pieces[k].c_str());
    if (index < 0) return nullptr;
    VParam* p = block->GetParam(index);
    void* at = block->GetParamPtr(p);
    if (p->m_eType == VPT_ARRAY) {
      // An array stands for its element, the first one selected.
      VParamArray* array = at ? LoadSlot<VParamArray>(at) : nullptr;
      if (!array || array->GetItemCount() < 1 || !array->GetParameter()) return nullptr;
      // This changes the array's current selection, although the method is const. The element's
      // storage is then looked up in the element block, not in the block that holds the array.
      array->SetIndex(0);
      block = array->m_pElementBlock;
      p = array->GetParameter();
      at = block->GetParamPtr(p);
    }
    reached = p;
    if (p->m_eType == VPT_COMPOSITE || p->m_eType == VPT_PCOBJECT) {
      block = InnerBlock(p, at);
      // A container value must hold an object even when it is the last piece, unlike a composite.
      if (p->m_eType == VPT_PCOBJECT && !block) return nullptr;
    } else if (k + 1 < pieces.size()) {
      return nullptr;
    }
  }
  return reached;
}

// Every piece has to name a container value that is set; composites and arrays, which
// GetNestedParam steps through, end the search with null. An empty path means the container that
// owns this block, if its owner is one.
VParamContainer* VParamBlock::GetNestedContainer(const char* path) const {
  if (IsEmpty(path)) {
    if (m_pOwner && m_pOwner->IsOfType(&VParamContainer::classVParamContainer)) {
      return static_cast<VParamContainer*>(m_pOwner);
    }
    return nullptr;
  }
  const VParamBlock* block = this;
  VParamContainer* reached = nullptr;
  for (const std::string& piece : PathPieces(path)) {
    if (!block) return nullptr;
    const int index = block->FindParam(piece.c_str());
    // A name that is not found gives a negative index and is caught by the null test on the
    // parameter below.
    VParam* p = block->GetParam(index);
    if (!p || p->m_eType != VPT_PCOBJECT) return nullptr;
    void* at = block->GetParamPtr(p);
    reached = at ? LoadSlot<VParamContainer>(at) : nullptr;
    if (!reached) return nullptr;
    block = reached->GetParamBlock();
  }
  return reached;
}
