// Register-combiner setups: commands as text in both directions and the
// COMBINER / FINALCOMBINER blocks of a library file.
#include "ostbase71/graphics/shaders/ShaderRecords.h"
#include "ostbase71/graphics/shaders/VShaderFXLib.h"

#include "graphics/shaders/ShaderText.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using L = VShaderFXLib;

// Text and the colour accessors use a 0 to 255 scale while the fields hold fractions, so 127.5 is
// stored as 0.5.
constexpr float kInv255 = 1.0f / 255.0f;
// Stage codes are consecutive: combiner 0 has 0x8550 and combiner 3 has 0x8553. WriteToFile
// compares entries with the same sum, so both places must agree.
constexpr unsigned kCombinerStage0 = 0x8550;
// Commands are read from at most this many characters.
constexpr size_t kMaxCommand = 1023;
// The longest accepted command has 10 parts. Further parts are still counted, so a text with too
// many fails the exact count tests instead of passing as a shorter one.
constexpr int kMaxParts = 16;

// Gives the %s arguments of the output lines a printable string when a value has no entry in its
// table.
const char* NameOr(const VShaderEnum& table, unsigned value) {
  const char* name = table.GetNameFromEnum(value);
  return name ? name : "<unknown>";
}

// A command cut into parts and its shape, in a buffer of its own.
struct SplitCommand {
  // The splitter writes terminators into its text, so it works on a copy and the caller's string
  // stays untouched.
  SplitCommand(const char* text, const char* separators) {
    const size_t n = std::min(std::strlen(text), kMaxCommand);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    count = VShaderFXLib::Helper_GetSplitString(buffer, separators, shape, parts, kMaxParts);
  }
  char buffer[kMaxCommand + 1];
  char shape[kMaxCommand + 1];
  // These point into buffer of the same object, so they are valid only as long as it lives. Only
  // the first count entries are set, up to kMaxParts.
  char* parts[kMaxParts];
  int count;
};

// A result of 0 can be a real table value, so the overload with a separate success flag is used.
// On a miss, out keeps its value.
bool Lookup(const VShaderEnum& table, const char* name, uint32_t& out) {
  unsigned value = 0;
  if (!table.GetEnumFromName(name, value)) return false;
  out = value;
  return true;
}

}  // namespace

// Cuts the text in place and records each cutting character except the blank in shape. With the
// separators ",.=()-> ", the text "v.p = m(i.u)" gives the five parts v, p, m, i, u and the shape
// ".=(.)". Shape needs as much room as the text with its terminator. The result can exceed
// maxParts, in which case only maxParts pointers were stored.
int VShaderFXLib::Helper_GetSplitString(char* text, const char* separators, char* shape,
                                        char** parts, int maxParts) {
  int count = 0;
  int shapeLength = 0;
  bool quoted = false;
  char* start = text;
  for (char* p = text;; ++p) {
    const char c = *p;
    if (c == '"') quoted = !quoted;
    // strchr also finds the terminating null of the separator list, so the end of the text has to
    // be excluded before the search.
    const bool separator = c != '\0' && !quoted && std::strchr(separators, c) != nullptr;
    if (separator || c == '\0') {
      // Blanks cut but leave no mark, so spacing around a command does not alter its shape.
      if (separator && c != ' ') shape[shapeLength++] = c;
      *p = '\0';
      // Neighbouring separators such as "->" or a comma and a blank enclose nothing; such empty
      // stretches are not counted as parts.
      if (*start) {
        if (count < maxParts) parts[count] = start;
        ++count;
      }
      if (c == '\0') break;
      start = p + 1;
    }
  }
  shape[shapeLength] = '\0';
  return count;
}

void CombinerSetup_t::Clear() {
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

// Works directly on the array, so combiner must lie in 0 to V_SHADER_MAX_COMBINERS - 1.
// AddGeneralCombinerCommand checks this before it calls.
void CombinerSetup_t::SetConstantColor0(int combiner, float r, float g, float b, float a) {
  constantColor0[combiner] = {r * kInv255, g * kInv255, b * kInv255, a * kInv255};
}

void CombinerSetup_t::SetConstantColor1(int combiner, float r, float g, float b, float a) {
  constantColor1[combiner] = {r * kInv255, g * kInv255, b * kInv255, a * kInv255};
}

// Undoes the scaling of SetConstantColor0, so the caller gets the 0 to 255 scale back, up to float
// rounding.
void CombinerSetup_t::GetConstantColor0(int combiner, float& r, float& g, float& b,
                                        float& a) const {
  const CombinerColor_t& c = constantColor0[combiner];
  r = c.r * 255.f;
  g = c.g * 255.f;
  b = c.b * 255.f;
  a = c.a * 255.f;
}

void CombinerSetup_t::GetConstantColor1(int combiner, float& r, float& g, float& b,
                                        float& a) const {
  const CombinerColor_t& c = constantColor1[combiner];
  r = c.r * 255.f;
  g = c.g * 255.f;
  b = c.b * 255.f;
  a = c.a * 255.f;
}

// A full list is left as it is and reported with 0. Entries of all combiners share this one list
// and are told apart by their stage.
int CombinerSetup_t::AddCombinerInput(const CombinerInput_t& in) {
  if (numInputs >= V_COMBINER_MAX_ENTRIES) return 0;
  inputs[numInputs++] = in;
  return 1;
}

int CombinerSetup_t::AddCombinerOutput(const CombinerOutput_t& out) {
  if (numOutputs >= V_COMBINER_MAX_ENTRIES) return 0;
  outputs[numOutputs++] = out;
  return 1;
}

int CombinerSetup_t::AddFinalInput(const FinalCombinerInput_t& in) {
  if (numFinalInputs >= V_COMBINER_MAX_ENTRIES) return 0;
  finalInputs[numFinalInputs++] = in;
  return 1;
}

// Subtracting one less than the first stage code turns a stage into a count: 0x8550 gives 1 and
// 0x8552 gives 3. The highest stage in use decides, so unused combiners below it are included, and
// empty lists give 0.
void CombinerSetup_t::CalculateNumCombiners() {
  int count = 0;
  for (int i = 0; i < numInputs; ++i) {
    count = std::max(count, static_cast<int>(inputs[i].stage) - 0x854F);
  }
  for (int i = 0; i < numOutputs; ++i) {
    count = std::max(count, static_cast<int>(outputs[i].stage) - 0x854F);
  }
  numCombiners = static_cast<int16_t>(count);
}

// Recognises three forms: a constant colour by its prefix, an input or an output by part count and
// shape. Names are resolved into a local record first, so a return of 0 leaves the setup
// unchanged.
int CombinerSetup_t::AddGeneralCombinerCommand(int combiner, const char* text) {
  if (!text || combiner < 0 || combiner >= V_SHADER_MAX_COMBINERS) return 0;
  if (platform::StartsWithNoCase(text, "constant_color")) {
    // The dot is missing from these separators so that decimals stay whole. "constant_color0 =
    // 255,127.5,0,255" gives the name and four numbers, stored as 1, 0.5, 0 and 1.
    SplitCommand cmd(text, ",=()-> ");
    // The prefix has 14 characters, so this is the digit behind it, or the terminator if the text
    // ends there.
    const char which = text[14];
    if (cmd.count != 5 || (which != '0' && which != '1')) return 0;
    const float r = shadertext::ReadFloat(cmd.parts[1]), g = shadertext::ReadFloat(cmd.parts[2]),
                b = shadertext::ReadFloat(cmd.parts[3]), a = shadertext::ReadFloat(cmd.parts[4]);
    if (which == '0') {
      SetConstantColor0(combiner, r, g, b, a);
    } else {
      SetConstantColor1(combiner, r, g, b, a);
    }
    return 1;
  }
  SplitCommand cmd(text, ",.=()-> ");
  const uint32_t stage = kCombinerStage0 + static_cast<uint32_t>(combiner);
  if (cmd.count == 5 && std::strcmp(cmd.shape, ".=(.)") == 0) {
    CombinerInput_t in{};
    in.stage = stage;
    if (!Lookup(L::g_combiner_variable, cmd.parts[0], in.variable) ||
        !Lookup(L::g_combiner_portion, cmd.parts[1], in.portion) ||
        !Lookup(L::g_combiner_mapping, cmd.parts[2], in.mapping) ||
        !Lookup(L::g_combiner_input, cmd.parts[3], in.input) ||
        !Lookup(L::g_combiner_component_usage, cmd.parts[4], in.usage)) {
      return 0;
    }
    // The combiner number counts from 0, so a command for combiner 2 raises the count to at least
    // 3. The count is never lowered here.
    if (combiner >= numCombiners) numCombiners = static_cast<int16_t>(combiner + 1);
    AddCombinerInput(in);
    return 1;
  }
  // This is the form that CombinerOutput_t::GetOutputLine prints: "output", a portion, three
  // operation->register pairs, a scale and a bias.
  if (cmd.count == 10 && std::strcmp(cmd.shape, ".(->,->,->,,)") == 0) {
    // The prefix test and the check for the terminator together compare the whole word without
    // regard to case.
    if (!platform::StartsWithNoCase(cmd.parts[0], "output") || cmd.parts[0][6] != '\0') return 0;
    CombinerOutput_t out{};
    out.stage = stage;
    if (!Lookup(L::g_combiner_portion, cmd.parts[1], out.portion)) return 0;
    // The pairs sit in parts 2/3, 4/5 and 6/7. The operation, not the position, selects the field,
    // so they may come in any order; a repeated operation overwrites the earlier one.
    for (int pair = 0; pair < 3; ++pair) {
      uint32_t operation = 0, reg = 0;
      if (!Lookup(L::g_combiner_operation, cmd.parts[2 + 2 * pair], operation) ||
          !Lookup(L::g_combiner_output, cmd.parts[3 + 2 * pair], reg)) {
        return 0;
      }
      // The low 16 bits select the output and bit 0x10000 its variant. An operation of 0x10002
      // therefore fills cdOutput and sets cdDotProduct to 1.
      const uint8_t flag = (operation & 0x10000) ? 1 : 0;
      switch (operation & 0xFFFF) {
        case 1:
          out.abOutput = reg;
          out.abDotProduct = flag;
          break;
        case 2:
          out.cdOutput = reg;
          out.cdDotProduct = flag;
          break;
        case 3:
          out.sumOutput = reg;
          out.muxSum = flag;
          break;
        default:
          return 0;
      }
    }
    if (!Lookup(L::g_combiner_scale, cmd.parts[8], out.scale) ||
        !Lookup(L::g_combiner_bias, cmd.parts[9], out.bias)) {
      return 0;
    }
    if (combiner >= numCombiners) numCombiners = static_cast<int16_t>(combiner + 1);
    AddCombinerOutput(out);
    return 1;
  }
  return 0;
}

// Final inputs belong to no stage, so no combiner number is needed and numCombiners stays as it
// is.
int CombinerSetup_t::AddFinalCombinerCommand(const char* text) {
  if (!text) return 0;
  SplitCommand cmd(text, ",.=()-> ");
  if (cmd.count != 4 || std::strcmp(cmd.shape, "=(.)") != 0) return 0;
  FinalCombinerInput_t in{};
  if (!Lookup(L::g_combiner_final_variable, cmd.parts[0], in.variable) ||
      !Lookup(L::g_combiner_final_mapping, cmd.parts[1], in.mapping) ||
      !Lookup(L::g_combiner_final_input, cmd.parts[2], in.input) ||
      !Lookup(L::g_combiner_component_usage, cmd.parts[3], in.usage)) {
    return 0;
  }
  AddFinalInput(in);
  return 1;
}

int CombinerSetup_t::IsStandardVal() const {
  if (numCombiners || numInputs || numOutputs || numFinalInputs || perStageParameters) return 0;
  // A constant colour can be set without any count changing, so every slot is examined even when
  // all counts are 0.
  for (int i = 0; i < V_SHADER_MAX_COMBINERS; ++i) {
    if (!constantColor0[i].IsStandardVal() || !constantColor1[i].IsStandardVal()) return 0;
  }
  return 1;
}

// Needs a buffer of 256 characters. The text has the form that AddGeneralCombinerCommand splits
// into five parts.
void CombinerInput_t::GetOutputLine(char* out) const {
  std::snprintf(out, 256, "%s.%s=%s(%s.%s)", NameOr(L::g_combiner_variable, variable),
                NameOr(L::g_combiner_portion, portion), NameOr(L::g_combiner_mapping, mapping),
                NameOr(L::g_combiner_input, input), NameOr(L::g_combiner_component_usage, usage));
}

void CombinerOutput_t::GetOutputLine(char* out) const {
  std::snprintf(out, 256, "output.%s(a_%s_b->%s,c_%s_d->%s,ab_%s_cd->%s,%s,%s)",
                NameOr(L::g_combiner_portion, portion), abDotProduct ? "dot" : "times",
                NameOr(L::g_combiner_output, abOutput), cdDotProduct ? "dot" : "times",
                NameOr(L::g_combiner_output, cdOutput), muxSum ? "mux" : "plus",
                NameOr(L::g_combiner_output, sumOutput), NameOr(L::g_combiner_scale, scale),
                NameOr(L::g_combiner_bias, bias));
}

void FinalCombinerInput_t::GetOutputLine(char* out) const {
  std::snprintf(out, 256, "%s=%s(%s.%s)", NameOr(L::g_combiner_final_variable, variable),
                NameOr(L::g_combiner_final_mapping, mapping),
                NameOr(L::g_combiner_final_input, input),
                NameOr(L::g_combiner_component_usage, usage));
}

// A standard setup writes nothing and still counts as success. Bit 1 of flags leaves out values
// that equal their default.
int CombinerSetup_t::WriteToFile(IVFileOutStream* stream, int flags) const {
  if (IsStandardVal()) return 1;
  const bool skip = (flags & 1) != 0;
  shadertext::LineWriter out(stream);
  char line[256];
  if (perStageParameters || !skip) {
    out.Printf("  perstageparameters  = %s;\r\n", perStageParameters ? "true" : "false");
  }
  for (int i = 0; i < numCombiners && i < V_SHADER_MAX_COMBINERS; ++i) {
    out.Printf("  COMBINER %d = {\r\n", i);
    const CombinerColor_t* colours[2] = {&constantColor0[i], &constantColor1[i]};
    for (int k = 0; k < 2; ++k) {
      const CombinerColor_t& c = *colours[k];
      if (!c.IsStandardVal() || !skip) {
        out.Printf("    constant_color%d = %.1f,%.1f,%.1f,%.1f;\r\n", k, c.r * 255.f, c.g * 255.f,
                   c.b * 255.f, c.a * 255.f);
      }
    }
    const uint32_t stage = kCombinerStage0 + static_cast<uint32_t>(i);
    // The list mixes all combiners, so it is filtered by stage for each block; entries of one
    // stage keep their order.
    for (int n = 0; n < numInputs; ++n) {
      if (inputs[n].stage != stage) continue;
      inputs[n].GetOutputLine(line);
      out.Printf("    %s;\r\n", line);
    }
    for (int n = 0; n < numOutputs; ++n) {
      if (outputs[n].stage != stage) continue;
      outputs[n].GetOutputLine(line);
      out.Printf("    %s;\r\n", line);
    }
    out.Write("  }\r\n");
  }
  out.Write("  FINALCOMBINER = {\r\n");
  for (int n = 0; n < numFinalInputs; ++n) {
    finalInputs[n].GetOutputLine(line);
    out.Printf("    %s;\r\n", line);
  }
  out.Write("  }\r\n");
  // The writer remembers any failed write, so this one test covers all the lines above.
  return out.Ok() ? 1 : 0;
}
