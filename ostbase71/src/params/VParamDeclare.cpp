// The variadic declaration of a class's parameters.
#include "ostbase71/Oadt/VStringTokenizer.h"
#include "ostbase71/params/VParamDesc.h"

#include <cstdint>
#include <cstring>

namespace {

// Decides which types get V_PARAMFLAG_NUMERIC and may carry a V_PARAM_SPINNER. VPT_BOOL and
// VPT_COLOR are read as integers by ParseValArg but don't count as numeric here.
bool IsNumericType(int type) {
  return type == VPT_INT || type == VPT_FLOAT || type == VPT_FLOATVEC || type == VPT_FLOATVEC2 ||
         type == VPT_FLOATVEC4;
}

// A result of 0 tells ParseValArg that the type takes no float value. VPT_INT gives 0 as well, so
// it has to be handled before this is asked.
int FloatCount(int type) {
  switch (type) {
    case VPT_FLOAT:
      return 1;
    case VPT_FLOATVEC:
      return 3;
    case VPT_FLOATVEC2:
      return 2;
    case VPT_FLOATVEC4:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

// Returns 0 without reading an argument when the type has no such value. The unread value is then
// still next in the list, so the caller can't go on to another tag.
int VParamDesc::ParseValArg(VParamType type, ParamValUnion& value, va_list* args) {
  switch (type) {
    case VPT_BOOL:
    case VPT_INT:
    case VPT_COLOR:
      value.iValue = va_arg(*args, int);
      return 1;
    default:
      break;
  }
  const int n = FloatCount(type);
  // Floats passed through an ellipsis arrive as doubles, so each component is read as a double and
  // narrowed. VPT_FLOATVEC takes three arguments in a row, and a caller has to write 1.0, not 1.
  for (int k = 0; k < n; ++k) value.fVector[k] = static_cast<float>(va_arg(*args, double));
  return n > 0 ? 1 : 0;
}

// Walks a flat list of tags, each followed by its own arguments, up to V_PARAM_END. The list
// carries no types or lengths, so every tag has to consume exactly what the caller passed. It
// comes in by pointer so that reads in ParseValArg move the position here too. An early return
// keeps the parameters finished before it.
void VParamDesc::Declare(int firstTag, va_list* args) {
  if (firstTag == V_PARAM_END) return;
  VParam* current = nullptr;
  bool hasEnumEntry = false;
  // Validates and appends the current parameter, or drops it and sets the
  // error flag.
  auto finish = [&]() {
    if (!current) return;
    // The check has to come before the append: it searches m_Params for the same names. A
    // parameter dropped here doesn't end the declaration, and the ones after it are still read.
    if (IsValid(current)) {
      m_Params.Append(current);
    } else {
      m_iErrorFlag = 1;
      delete current;
    }
    current = nullptr;
  };
  // Drops the current parameter and stops the construction.
  auto fail = [&]() {
    delete current;
    current = nullptr;
  };

  int tag = firstTag;
  // The next tag is read in the loop header, so "continue" moves on as well. count numbers the
  // tags from 0 for the warnings: in a list of type, name, default, the default is #2.
  for (int count = 0;; ++count, tag = va_arg(*args, int)) {
    if (tag == V_PARAM_END) {
      finish();
      return;
    }
    if (tag == V_PARAM_TYPE) {
      // A type tag closes the previous parameter and opens the next. Closing comes before the type
      // check, so a bad type doesn't cost the parameter before it.
      finish();
      const int type = va_arg(*args, int);
      if (!VParam::IsValidType(static_cast<VParamType>(type))) {
        g_OstbaseModule.PrintWarning("Invalid type (#%i=%i) in Parameter Description\n", count,
                                     type);
        return;
      }
      current = new VParam;
      current->m_eType = static_cast<VParamType>(type);
      if (IsNumericType(type)) current->m_iFlags |= V_PARAMFLAG_NUMERIC;
      hasEnumEntry = false;
      continue;
    }
    if (!current) {
      g_OstbaseModule.PrintWarning("Parameter type missing in Parameter Description\n");
      return;
    }
    const int type = current->m_eType;
    switch (tag) {
      case V_PARAM_NAME:
        current->m_sLongName.SetString(va_arg(*args, const char*), false);
        break;
      case V_PARAM_SHORTNAME:
        // The pointer itself is kept, so the string has to outlive the parameter.
        current->m_pszShortName = va_arg(*args, const char*);
        break;
      case V_PARAM_USERDATA:
        current->m_pUserData = va_arg(*args, void*);
        break;
      case V_PARAM_TEXT:
        current->m_sText.SetString(va_arg(*args, const char*), false);
        break;
      case V_PARAM_DEFAULT:
        if (type == VPT_STRING) {
          const char* text = va_arg(*args, const char*);
          // A null string leaves the value as the constructor set it, yet the parameter is still
          // marked as having a default.
          if (text) current->m_Default.szValue = text;
        } else if (type == VPT_ENUM || type == VPT_FLAGS) {
          current->m_Default.iValue = va_arg(*args, int);
        } else if (!ParseValArg(current->m_eType, current->m_Default, args)) {
          g_OstbaseModule.PrintWarning(
              "Default value unsupported for parameter type (#%i=%i) in Parameter Description\n",
              count, type);
          fail();
          return;
        }
        current->m_iFlags |= V_PARAMFLAG_DEFAULT;
        break;
      case V_PARAM_MIN:
      case V_PARAM_MAX: {
        ParamValUnion& limit = tag == V_PARAM_MIN ? current->m_Min : current->m_Max;
        if (!ParseValArg(current->m_eType, limit, args)) {
          g_OstbaseModule.PrintWarning(
              tag == V_PARAM_MIN
                  ? "Minimum value unsupported for parameter type (#%i=%i) in Parameter "
                    "Description\n"
                  : "Maximum value unsupported for parameter type (#%i=%i) in Parameter "
                    "Description\n",
              count, type);
          fail();
          return;
        }
        current->m_iFlags |= tag == V_PARAM_MIN ? V_PARAMFLAG_MIN : V_PARAMFLAG_MAX;
        break;
      }
      case V_PARAM_FLAGS:
        // Added to the bits already there, so V_PARAMFLAG_DEFAULT and the like from earlier tags
        // survive and several V_PARAM_FLAGS add up.
        current->m_iFlags |= static_cast<uint32_t>(va_arg(*args, int));
        break;
      case V_PARAM_ENUM: {
        if (type != VPT_ENUM) {
          g_OstbaseModule.PrintWarning(
              "Enum value unsuported for parameter type (#%i=%i) in Parameter Description\n", count,
              type);
          fail();
          return;
        }
        const char* name = va_arg(*args, const char*);
        const int value = va_arg(*args, int);
        // All names in one entry list have to be of one kind, either copies owned by the parameter
        // or borrowed pointers. After an enum string they are copies, so this entry goes through
        // AddEnum. Otherwise the caller's pointer is stored and has to stay valid.
        if (current->m_iOwnsEntryNames) {
          current->AddEnum(name, value);
        } else {
          auto* e = new dictpair_t;
          e->name = const_cast<char*>(name);
          e->value = value;
          current->m_Entries.Append(e);
        }
        hasEnumEntry = true;
        break;
      }
      case V_PARAM_ENUMSTRING: {
        if (type != VPT_ENUM) {
          g_OstbaseModule.PrintWarning(
              "Enum value unsuported for parameter type (#%i=%i) in Parameter Description\n", count,
              type);
          fail();
          return;
        }
        // Entries from V_PARAM_ENUM may hold borrowed names, and switching to owned names below
        // would make the parameter treat them as its own copies.
        if (hasEnumEntry) {
          g_OstbaseModule.PrintWarning(
              "Parameter (#%i=%i): Both V_PARAM_ENUM and V_PARAM_ENUMSTRING not allowed in the "
              "same Parameter Description\n",
              count, type);
          fail();
          return;
        }
        const char* list = va_arg(*args, const char*);
        // Only entries of an earlier enum string can be there, and their
        // names are already copies.
        current->m_iOwnsEntryNames = 1;
        VStringTokenizer pieces(list ? list : "", "\\/");
        // An entry's value is its position in the string: the pieces Low, Medium and High get 0, 1
        // and 2. A further enum string starts at 0 again.
        for (int i = 0; i < pieces.GetLength(); ++i) current->AddEnum(pieces.Get(i), i);
        break;
      }
      case V_PARAM_FLAG: {
        if (type != VPT_FLAGS) {
          g_OstbaseModule.PrintWarning(
              "Flag value unsupported for parameter type (#%i=%i) in Parameter Description\n",
              count, type);
          fail();
          return;
        }
        auto* e = new dictpair_t;
        e->name = const_cast<char*>(va_arg(*args, const char*));
        e->value = va_arg(*args, int);
        // Keeps to the ownership rule of the list. A null name is left alone because strdup can't
        // take one.
        if (current->m_iOwnsEntryNames && e->name) e->name = strdup(e->name);
        current->m_Entries.Append(e);
        break;
      }
      case V_PARAM_SPINNER:
        if (!IsNumericType(type)) {
          g_OstbaseModule.PrintWarning(
              "Spinner value unsuported for parameter type (#%i=%i) in Parameter Description\n",
              count, type);
          fail();
          return;
        }
        // The step is kept in the field that fits the type. Vector types pass a single double,
        // which serves all components.
        if (type == VPT_INT) {
          current->m_Spinner.i = va_arg(*args, int);
        } else {
          current->m_Spinner.f = static_cast<float>(va_arg(*args, double));
        }
        current->m_iFlags |= V_PARAMFLAG_SPINNER;
        break;
      case V_PARAM_DIALOG: {
        const char* name = va_arg(*args, const char*);
        if (type != VPT_STRING) {
          g_OstbaseModule.PrintWarning(
              "Error for parameter type (#%i=%i): Custom dialogs alowed only for string type "
              "parameters\n",
              count, type);
          fail();
          return;
        }
        if (!name || !name[0]) {
          g_OstbaseModule.PrintWarning("Error for parameter type (#%i=%i): Empty dialog name\n",
                                       count, type);
          fail();
          return;
        }
        current->m_sDialogName.SetString(name, false);
        break;
      }
      case V_PARAM_ID: {
        int* target = va_arg(*args, int*);
        const uintptr_t address = reinterpret_cast<uintptr_t>(target);
        // A rejected address costs only the index target; the parameter is kept and the
        // declaration goes on. A good address is just stored here, and Merge writes the index
        // through it.
        if (address == 0 || address == 0xCCCCCCCCu || address == 0xCDCDCDCDu) {
          g_OstbaseModule.PrintWarning(
              "V_PARAM_ID with invalid address. Did you forget the '&' ?\n");
        } else {
          current->m_pIndexTarget = target;
        }
        break;
      }
      case V_PARAM_LINK: {
        const int link = va_arg(*args, int);
        // The test relies on the controller types lying together between these two enum values.
        if (type >= VPT_CTRL_BOOL && type <= VPT_CTRL_COLOR) {
          g_OstbaseModule.PrintWarning(
              "Can't link controller to variable (#%i) in Parameter Description\n", count);
          fail();
          return;
        }
        current->m_iLink = link;
        current->m_iFlags |= V_PARAMFLAG_LINKED;
        break;
      }
      default:
        // The number of arguments behind an unknown tag can't be known, so there is no way to skip
        // to the next one.
        g_OstbaseModule.PrintWarning("Unexpected entry (#%i) in Parameter Description\n", count);
        fail();
        return;
    }
  }
}
