// Variable: one entry of an entity class's editable variable table, bound to
// a member of the class. Classes build their tables once (their variable-table
// builders) and list each entry in GetVariableList, so that world files,
// parameter texts and SetVariablesByString set the member from text.
#pragma once

#include "ostra71/OstraBase.h"

class OstBaseEntity_cl;

// Variable types and the member each binds to.
enum OstVariableType_e {
  OST_VARTYPE_BOOL = 0,        // int, 1 or 0; written "TRUE" / "FALSE"
  OST_VARTYPE_INT = 1,         // int, decimal
  OST_VARTYPE_ENUM = 2,        // unsigned int: index into the choice list
  OST_VARTYPE_STRING = 3,      // char[size]: at most size - 1 characters
  OST_VARTYPE_ENTITY_KEY = 4,  // char[OST_VARIABLE_KEY_SIZE]: another object's key
};

// The member of an entity-key variable, terminator included.
constexpr int OST_VARIABLE_KEY_SIZE = 64;

// Gives the address of the bound member inside entity (an object of the
// variable's class).
using OstVariableMember_t = void* (*)(OstBaseEntity_cl* entity);

class OSTRA_API Variable {
 public:
  // A variable of type bound to member, with the default text the class's
  // constructor applies (SetDefault). choices is the list of names separated
  // by "/" (OST_VARTYPE_ENUM only); size the member's size in bytes
  // (OST_VARTYPE_STRING only; a key always has OST_VARIABLE_KEY_SIZE). The
  // texts are copied. Null for a null name or member, an unknown type, an
  // enum without choices or a string without size. Free with DeleteVariable.
  static Variable* NewVariable(const char* name, const char* description, int type,
                               OstVariableMember_t member, const char* defaultValue,
                               const char* choices = nullptr, int size = 0);
  // Nothing for null.
  static void DeleteVariable(Variable* variable);

  const char* GetName() const { return m_pszName; }
  const char* GetDescription() const { return m_pszDescription; }
  int GetType() const { return m_iType; }
  const char* GetDefaultValue() const { return m_pszDefault; }
  // Null unless an enum.
  const char* GetChoices() const { return m_pszChoices; }
  // The member's size in bytes for strings and keys, else 0.
  int GetSize() const { return m_iSize; }

  // Sets the member of entity from text: a boolean from "TRUE" or "FALSE"
  // (without case), an integer from a whole decimal number, an enum from one
  // of its choice names (without case) or its index, a string or key cut to
  // what the member holds. False, with the member unchanged, for a text the
  // type cannot take.
  bool SetValue(OstBaseEntity_cl* entity, const char* text) const;
  // SetValue with the default text.
  void SetDefault(OstBaseEntity_cl* entity) const { SetValue(entity, m_pszDefault); }

  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  Variable() = default;
  ~Variable();

  char* m_pszName = nullptr;
  char* m_pszDescription = nullptr;
  int m_iType = 0;
  OstVariableMember_t m_pMember = nullptr;
  char* m_pszDefault = nullptr;
  char* m_pszChoices = nullptr;
  int m_iSize = 0;
};
