// VParamExpression: one relative edit of a numeric value: "++" and "--" step
// by the spinner step, "+=", "-=", "*=", "/=" apply a number, "default"
// returns to the declared default.
#pragma once

#include "ostbase71/Oadt/VString.h"
#include "ostbase71/core/Ostbase.h"

class OSTBASE_API VParamExpression {
 public:
  enum eOpperationType : int32_t {
    OP_NONE = 0,
    OP_INCREMENT = 1,
    OP_DECREMENT = 2,
    OP_ADD = 3,
    OP_SUBTRACT = 4,
    OP_MULTIPLY = 5,
    OP_DIVIDE = 6,
    OP_DEFAULT = 7,
  };

  // Copies text (null counts as empty) with the locale's decimal separator
  // turned into '.'.
  explicit VParamExpression(const char* text);
  VParamExpression(const VParamExpression& other);
  VParamExpression& operator=(const VParamExpression& other);
  ~VParamExpression();

  // 1 when the text holds one of the operation patterns anywhere.
  int ContainSupportedOpperation() const;
  // Applies the edit to value; 0 with value unchanged when the text is not a
  // well-formed edit. The integer form rounds the result plus 0.5 toward zero.
  int Evaluate(float& value, float step, float defaultValue);
  int Evaluate(int& value, int step, int defaultValue);

 private:
  eOpperationType GetOpperationType() const;
  int IsValid();

  VString m_sText;
  float m_fOperand;
  eOpperationType m_eOperation;
};
