/*
 * Applies short edits such as "++" or "+=5" to numeric parameter values. GetOpperationType picks
 * the operation from the text, IsValid checks the whole text and stores operation and operand, and
 * Evaluate calls IsValid itself before it changes a value. VParamBlock::GetValueFromExpression
 * takes the current value from the block, evaluates the edit on it and returns the new value as
 * text, without writing it back to the block.
 */
#include "ostbase71/params/VParamExpression.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/params/VParamBlock.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The order is tied to eOpperationType: the entry at position k stands for the enum value k + 1.
// IsValid also counts on the four assignment operators being two characters long.
const char* const kPatterns[] = {"++", "--", "+=", "-=", "*=", "/=", "default"};

}  // namespace

VParamExpression::VParamExpression(const char* text)
    : m_sText(text ? text : ""), m_fOperand(0.0f), m_eOperation(OP_NONE) {
  m_sText.ConvertFromLocale();
}

VParamExpression::VParamExpression(const VParamExpression& other)
    : m_sText(other.m_sText), m_fOperand(other.m_fOperand), m_eOperation(other.m_eOperation) {}

VParamExpression& VParamExpression::operator=(const VParamExpression& other) {
  m_sText = other.m_sText;
  m_fOperand = other.m_fOperand;
  m_eOperation = other.m_eOperation;
  return *this;
}

VParamExpression::~VParamExpression() {}

// The pattern may stand anywhere in the text, so "5+=" yields OP_ADD here; IsValid rejects it
// later. The first match in table order wins.
VParamExpression::eOpperationType VParamExpression::GetOpperationType() const {
  const char* text = m_sText.AsChar();
  if (!text[0]) return OP_NONE;
  for (int k = 0; k < 7; ++k) {
    if (std::strstr(text, kPatterns[k])) return static_cast<eOpperationType>(k + 1);
  }
  return OP_NONE;
}

int VParamExpression::ContainSupportedOpperation() const {
  return GetOpperationType() != OP_NONE ? 1 : 0;
}

// Not const, because it stores the operation and the operand that Evaluate uses.
int VParamExpression::IsValid() {
  m_eOperation = GetOpperationType();
  const char* text = m_sText.AsChar();
  switch (m_eOperation) {
    case OP_INCREMENT:
    case OP_DECREMENT:
      return std::strcmp(text, kPatterns[m_eOperation - 1]) == 0 ? 1 : 0;
    case OP_ADD:
    case OP_SUBTRACT:
    case OP_MULTIPLY:
    case OP_DIVIDE: {
      if (std::strncmp(text, kPatterns[m_eOperation - 1], 2) != 0) return 0;
      // For "+= -2.5" the operand starts at the minus sign and m_fOperand becomes -2.5. An
      // operator with nothing but spaces behind it is refused.
      const char* operand = text + 2;
      while (*operand == ' ') ++operand;
      if (!*operand) return 0;
      for (const char* c = operand; *c; ++c) {
        const bool digit = *c >= '0' && *c <= '9';
        // The sign may only come first. Forms that sscanf would read, such as "1e3" or "+5", are
        // refused here.
        if (!digit && *c != '.' && *c != ',' && !(*c == '-' && c == operand)) return 0;
      }
      float value = 0.0f;
      // A lone "-" or "." passes the character check but holds no number, so it fails here.
      if (std::sscanf(operand, "%f", &value) != 1) return 0;
      m_fOperand = value;
      return 1;
    }
    case OP_DEFAULT:
      return vstricmp(text, "default") == 0 ? 1 : 0;
    default:
      return 0;
  }
}

// On a return of 0 the value is unchanged.
int VParamExpression::Evaluate(float& value, float step, float defaultValue) {
  if (!IsValid()) return 0;
  switch (m_eOperation) {
    case OP_INCREMENT:
      value += step;
      break;
    case OP_DECREMENT:
      value -= step;
      break;
    case OP_ADD:
      value += m_fOperand;
      break;
    case OP_SUBTRACT:
      value -= m_fOperand;
      break;
    case OP_MULTIPLY:
      value *= m_fOperand;
      break;
    case OP_DIVIDE:
      value /= m_fOperand;
      break;
    case OP_DEFAULT:
      value = defaultValue;
      break;
    default:
      return 0;
  }
  return 1;
}

int VParamExpression::Evaluate(int& value, int step, int defaultValue) {
  float result = static_cast<float>(value);
  if (!Evaluate(result, static_cast<float>(step), static_cast<float>(defaultValue))) return 0;
  // Rounded to the nearest integer, halves upwards: adding 0.5 and cutting
  // toward zero would move every negative whole result one step up ("--" on
  // 0 would stay 0). A result without a number (0 divided by 0) changes
  // nothing; one beyond the integer range stops at its end.
  if (std::isnan(result)) return 0;
  // For example, "/=2" turns 5 into 2.5 and then 3, and -5 into -2.5 and then -2.
  const double rounded = std::floor(static_cast<double>(result) + 0.5);
  // The range is checked in double before the cast, since casting a number that doesn't fit an int
  // is undefined. Infinity, as from 10 divided by 0, ends at INT_MAX.
  if (rounded >= static_cast<double>(INT_MAX)) {
    value = INT_MAX;
  } else if (rounded <= static_cast<double>(INT_MIN)) {
    value = INT_MIN;
  } else {
    value = static_cast<int>(rounded);
  }
  return 1;
}

// Returns 0 when the text is not a usable expression for this parameter, and result is then left
// as it was. A plain number such as "12" also gives 0, as it holds no operator.
int VParamBlock::GetValueFromExpression(VParam* p, int index, const char* text,
                                        const char* component, VString& result) {
  if (!p || !text || index < 0 || index >= GetNumParam() || !p->IsNumeric()) return 0;
  const bool spinner = (p->m_iFlags & V_PARAMFLAG_SPINNER) != 0;
  VParamExpression expression(text);
  if (!expression.ContainSupportedOpperation()) return 0;
  const bool hasComponent = component && component[0];
  const bool degrees = p->m_eType == VPT_FLOATVEC && (p->m_iFlags & V_PARAMFLAG_DEGREES);
  // Without a spinner, "++" and "--" move the value by 1.
  const float step = spinner ? p->GetFloatSpinnerValue() : 1.0f;
  switch (p->m_eType) {
    case VPT_INT: {
      if (hasComponent) return 0;
      int value = GetInt(index);
      const int intStep = spinner ? p->m_Spinner.i : 1;
      if (!expression.Evaluate(value, intStep,
                               static_cast<int>(p->GetFloatDefaultValue(nullptr)))) {
        return 0;
      }
      result.Format("%d", value);
      return 1;
    }
    case VPT_FLOAT: {
      if (hasComponent) return 0;
      float value = GetFloat(index);
      if (!expression.Evaluate(value, step, p->GetFloatDefaultValue(nullptr))) return 0;
      result.FormatEx("%h", static_cast<double>(value));
      return 1;
    }
    case VPT_FLOATVEC:
    case VPT_FLOATVEC2:
    case VPT_FLOATVEC4: {
      if (hasComponent) {
        float value = GetFloatVector(index, component);
        // The stored angle is turned into degrees before the edit, so 1.5708 with "+=45" gives
        // about 135. The resulting text is in degrees too.
        if (degrees) value = static_cast<float>(value * 180.0 / 3.1415926536);
        if (!expression.Evaluate(value, step, p->GetFloatDefaultValue(component))) return 0;
        result.FormatEx("%h", static_cast<double>(value));
        return 1;
      }
      const int n = p->m_eType == VPT_FLOATVEC ? 3 : p->m_eType == VPT_FLOATVEC2 ? 2 : 4;
      const bool hasDefault = (p->m_iFlags & V_PARAMFLAG_DEFAULT) != 0;
      VString text;
      // Without a component name the edit applies to each component in turn, addressed by the
      // names "0", "1" and so on. If one fails, nothing is returned for the others.
      for (int k = 0; k < n; ++k) {
        const char name[2] = {static_cast<char>('0' + k), '\0'};
        float value = GetFloatVector(index, name);
        if (degrees) value = static_cast<float>(value * 180.0 / 3.1415926536);
        // A vector with no declared default is set to zeros by "default".
        if (!expression.Evaluate(value, step, hasDefault ? p->m_Default.fVector[k] : 0.0f)) {
          return 0;
        }
        VString part;
        // Each number is followed by a space, the last one included.
        part.FormatEx("%h ", static_cast<double>(value));
        text += part;
      }
      result = text;
      return 1;
    }
    default:
      return 0;
  }
}
