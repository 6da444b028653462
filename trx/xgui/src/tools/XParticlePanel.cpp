// The particle editor's parameter panel: the numeric fields with their
// buttons, steps, limits, formats and reset values, the choice groups, the
// switches, and how the current layer's description is shown in them.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "gfx/particles/ParticleEffectTemplate.h"
#include "gfx/particles/ParticleLayer.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/dialogs/XDialog.h"
#include "xgui/tools/XParticleEditor.h"

namespace {

using Desc = ParticleLayerDesc;

// Which switch makes a field active.
enum class PanelGate : uint8_t { kAlways, kDistortion, kRotation, kRestart, kVisible };

// One numeric field: its box, its buttons (null for a typed-only field), the
// change per unit of step, the display format, the limits the refresh
// clamps to, the reset value, and where the value lives: a float (alone or
// one axis of a vector), the particle count, or a colour channel.
struct PanelField {
  const char* box;
  const char* plus;
  const char* minus;
  // Multiplied by m_step on a button press. An integer field cuts the product toward zero, so a
  // factor of 5 with a step of 0.1 gives 0.5 and the press changes nothing.
  float factor;
  // Has to suit the field's kind, because ShowField passes an int for a count or colour ("%i") and
  // a double for the others ("%.1f", "%.2f").
  const char* format;
  // Applied by Clamp during a refresh, not when a value is typed or stepped. Clamp ignores both
  // limits for a colour and uses just the low one for the particle count.
  float low;
  float high;
  float reset;
  PanelGate gate;
  // Exactly one home is set per row: scalar, vector, colour or isCount. FloatOf takes the vector
  // whenever scalar is null, so a row with none of them would go through a null member pointer.
  float Desc::*scalar;
  float (Desc::*vector)[3];
  uint8_t (Desc::*colour)[4];
  // Index into the vector or, for a colour, the channel; unused by a scalar and by the count.
  int axis;
  bool isCount;
};

// The most negative finite float. FLT_MIN would be wrong here, since it is the smallest positive
// normal value.
constexpr float kNoLow = -FLT_MAX;
constexpr float kNoHigh = FLT_MAX;

constexpr PanelField Scalar(const char* box, const char* plus, const char* minus, float factor,
                            const char* format, float low, float high, float reset,
                            float Desc::*value, PanelGate gate = PanelGate::kAlways) {
  return {box,   plus, minus, factor,  format,  low, high,
          reset, gate, value, nullptr, nullptr, 0,   false};
}
constexpr PanelField Axis(const char* box, const char* plus, const char* minus, float factor,
                          const char* format, float low, float high, float reset,
                          float (Desc::*value)[3], int axis, PanelGate gate = PanelGate::kAlways) {
  return {box,   plus, minus,   factor, format,  low,  high,
          reset, gate, nullptr, value,  nullptr, axis, false};
}
constexpr PanelField Colour(const char* box, const char* plus, const char* minus, float reset,
                            uint8_t (Desc::*value)[4], int channel) {
  // Each unit of step moves a channel by 5. The open limits are placeholders, as a channel is kept
  // in range by its 8-bit storage and not by Clamp.
  return {box,     plus,    minus, 5.0f,    "%i", kNoLow, kNoHigh, reset, PanelGate::kAlways,
          nullptr, nullptr, value, channel, false};
}

// In the order the refresh visits them; the fields from kPanelSecondPart on
// are shown after the enabling rules.
constexpr PanelField kPanelFields[] = {
    Scalar("BR", "BR+", "BR-", 20.0f, "%.1f", 0.0f, kNoHigh, 100.0f, &Desc::birthrate),
    {"MP", "MP+", "MP-", 50.0f, "%i", 1.0f, kNoHigh, 500.0f, PanelGate::kAlways, nullptr, nullptr,
     nullptr, 0, true},
    Axis("RX", "RX+", "RX-", 1.0f, "%.1f", 0.0f, kNoHigh, 10.0f, &Desc::radius, 0),
    Axis("RY", "RY+", "RY-", 1.0f, "%.1f", 0.0f, kNoHigh, 10.0f, &Desc::radius, 1),
    Axis("RZ", "RZ+", "RZ-", 1.0f, "%.1f", 0.0f, kNoHigh, 10.0f, &Desc::radius, 2),
    Scalar("LT", "LT+", "LT-", 0.5f, "%.1f", 0.1f, kNoHigh, 2.0f, &Desc::lifetime),
    Scalar("LV", "LV+", "LV-", 0.5f, "%.1f", 0.0f, kNoHigh, 0.5f, &Desc::lifetimeVariation),
    Scalar("SizeStart", "SizeStart+", "SizeStart-", 1.0f, "%.1f", 0.0f, kNoHigh, 100.0f,
           &Desc::sizeStart),
    Scalar("SizeEnd", "SizeEnd+", "SizeEnd-", 1.0f, "%.1f", 0.0f, kNoHigh, 100.0f, &Desc::sizeEnd),
    Scalar("SizeStartVar", "SizeStartVar+", "SizeStartVar-", 1.0f, "%.1f", 0.0f, kNoHigh, 1.0f,
           &Desc::sizeStartVariation),
    Scalar("SizeEndVar", "SizeEndVar+", "SizeEndVar-", 1.0f, "%.1f", 0.0f, kNoHigh, 1.0f,
           &Desc::sizeEndVariation),
    Scalar("SpeedStart", "SS+", "SS-", 1.0f, "%.1f", kNoLow, kNoHigh, 100.0f, &Desc::speedStart),
    Scalar("SpeedEnd", "SE+", "SE-", 1.0f, "%.1f", kNoLow, kNoHigh, 100.0f, &Desc::speedEnd),
    Scalar("SpeedVar", "SV+", "SV-", 0.5f, "%.1f", 0.0f, kNoHigh, 1.0f, &Desc::speedVariation),
    Axis("DirX", "DirX+", "DirX-", 0.05f, "%.2f", -1.0f, 1.0f, 0.0f, &Desc::direction, 0),
    Axis("DirY", "DirY+", "DirY-", 0.05f, "%.2f", -1.0f, 1.0f, 0.0f, &Desc::direction, 1),
    Axis("DirZ", "DirZ+", "DirZ-", 0.05f, "%.2f", -1.0f, 1.0f, 1.0f, &Desc::direction, 2),
    Axis("DirVarX", "DVX+", "DVX-", 0.05f, "%.2f", -1.0f, 1.0f, 0.0f, &Desc::directionVariation, 0),
    Axis("DirVarY", "DVY+", "DVY-", 0.05f, "%.2f", -1.0f, 1.0f, 0.0f, &Desc::directionVariation, 1),
    Axis("DirVarZ", "DVZ+", "DVZ-", 0.05f, "%.2f", -1.0f, 1.0f, 0.0f, &Desc::directionVariation, 2),
    Scalar("Delay", "DL+", "DL-", 0.2f, "%.2f", 0.0f, kNoHigh, 0.0f, &Desc::delay),
    Scalar("RotSt", "RotSt+", "RotSt-", 0.1f, "%.2f", kNoLow, kNoHigh, 0.0f,
           &Desc::rotationStartSpeed, PanelGate::kRotation),
    Scalar("RotStVar", "RotStVar+", "RotStVar-", 0.1f, "%.2f", 0.0f, kNoHigh, 0.0f,
           &Desc::rotationStartVariation, PanelGate::kRotation),
    Scalar("RotEnd", "RotEnd+", "RotEnd-", 0.1f, "%.2f", kNoLow, kNoHigh, 0.0f,
           &Desc::rotationEndSpeed, PanelGate::kRotation),
    Scalar("RotEndVar", "RotEndVar+", "RotEndVar-", 0.1f, "%.2f", 0.0f, kNoHigh, 0.0f,
           &Desc::rotationEndVariation, PanelGate::kRotation),
    Scalar("rede", "rede+", "rede-", 0.1f, "%.2f", 0.0f, kNoHigh, 0.0f, &Desc::restartDelay,
           PanelGate::kRestart),
    Scalar("redev", "redev+", "redev-", 0.1f, "%.2f", 0.0f, kNoHigh, 0.0f,
           &Desc::restartDelayVariation, PanelGate::kRestart),
    Axis("DSX", "DSX+", "DSX-", 1.0f, "%.1f", kNoLow, kNoHigh, 0.0f, &Desc::distortionStart, 0,
         PanelGate::kDistortion),
    Axis("DSY", "DSY+", "DSY-", 1.0f, "%.1f", kNoLow, kNoHigh, 0.0f, &Desc::distortionStart, 1,
         PanelGate::kDistortion),
    Axis("DSZ", "DSZ+", "DSZ-", 1.0f, "%.1f", kNoLow, kNoHigh, 0.0f, &Desc::distortionStart, 2,
         PanelGate::kDistortion),
    Axis("DEX", "DEX+", "DEX-", 1.0f, "%.1f", kNoLow, kNoHigh, 0.0f, &Desc::distortionEnd, 0,
         PanelGate::kDistortion),
    Axis("DEY", "DEY+", "DEY-", 1.0f, "%.1f", kNoLow, kNoHigh, 0.0f, &Desc::distortionEnd, 1,
         PanelGate::kDistortion),
    Axis("DEZ", "DEZ+", "DEZ-", 1.0f, "%.1f", kNoLow, kNoHigh, 0.0f, &Desc::distortionEnd, 2,
         PanelGate::kDistortion),
    Axis("GX", "GX+", "GX-", 1.0f, "%.2f", kNoLow, kNoHigh, 0.0f, &Desc::gravity, 0),
    Axis("GY", "GY+", "GY-", 1.0f, "%.2f", kNoLow, kNoHigh, 0.0f, &Desc::gravity, 1),
    Axis("GZ", "GZ+", "GZ-", 1.0f, "%.2f", kNoLow, kNoHigh, 0.0f, &Desc::gravity, 2),
    Colour("CSR", "CSR+", "CSR-", 255.0f, &Desc::startColor, 0),
    Colour("CSG", "CSG+", "CSG-", 255.0f, &Desc::startColor, 1),
    Colour("CSB", "CSB+", "CSB-", 255.0f, &Desc::startColor, 2),
    Colour("CSA", "CSA+", "CSA-", 255.0f, &Desc::startColor, 3),
    Colour("CER", "CER+", "CER-", 0.0f, &Desc::endColor, 0),
    Colour("CEG", "CEG+", "CEG-", 0.0f, &Desc::endColor, 1),
    Colour("CEB", "CEB+", "CEB-", 0.0f, &Desc::endColor, 2),
    Colour("CEA", "CEA+", "CEA-", 0.0f, &Desc::endColor, 3),
    Axis("offx", "offx+", "offx-", 1.0f, "%.1f", kNoLow, kNoHigh, 0.0f, &Desc::centre, 0),
    Axis("offy", "offy+", "offy-", 1.0f, "%.1f", kNoLow, kNoHigh, 0.0f, &Desc::centre, 1),
    Axis("offz", "offz+", "offz-", 1.0f, "%.1f", kNoLow, kNoHigh, 0.0f, &Desc::centre, 2),
    Scalar("invisdelay", nullptr, nullptr, 0.0f, "%.1f", kNoLow, kNoHigh, 0.0f, &Desc::stayAlive,
           PanelGate::kVisible),
};
constexpr int kNumPanelFields = static_cast<int>(sizeof kPanelFields / sizeof kPanelFields[0]);
// Index of the first row shown after ShowEnabling. A row inserted before "DSX" puts "redev" at 27,
// and the assertion below then stops the build until the index is raised.
constexpr int kPanelSecondPart = 27;  // "DSX"
// The last row, shown by itself at the end of the refresh, so new rows have to go before it.
constexpr int kPanelInvisible = kNumPanelFields - 1;
static_assert(kPanelFields[kPanelSecondPart].vector == &Desc::distortionStart);
static_assert(kPanelFields[kPanelInvisible].scalar == &Desc::stayAlive);

// The edit boxes that take any character, so that signs and decimal points
// can be typed; the others keep the box's own character set.
constexpr const char* kPanelAnyCharacterBoxes[] = {
    "DirX",  "DirY",   "DirZ", "DirVarX", "DirVarY", "DirVarZ", "SpeedStart", "SpeedEnd",
    "RotSt", "RotEnd", "DEX",  "DEY",     "DEZ",     "DSX",     "DSY",        "DSZ",
    "offx",  "offy",   "offz", "GX",      "GY",      "GZ"};

// The choice groups and the captions of their items, in the editor's
// Choice order.
struct PanelGroup {
  // Name of the radio group control in the dialog.
  const char* name;
  // The group's items take the choice numbers first to first + count - 1, which index both
  // m_choices and kPanelChoiceCaptions. OnChoice also switches on this number to tell the groups
  // apart.
  int first;
  int count;
};
constexpr PanelGroup kPanelGroups[] = {{"BM", XParticleEditor::kAdditive, 2},
                                       {"Shape", XParticleEditor::kSphere, 3},
                                       {"Collision", XParticleEditor::kCollideNone, 4},
                                       {"Type", XParticleEditor::kLoop, 2},
                                       {"Enabled", XParticleEditor::kEnabled, 2}};
// Indexed by choice number, so a caption out of order would label a button that stores a different
// value.
constexpr const char* kPanelChoiceCaptions[XParticleEditor::kNumChoices] = {
    "Additive", "Alphablend", "Sphere", "Cube",   "Hollow Sphere", "None",    "Entities",
    "World",    "Both",       "Loop",   "Single", "Enabled",       "Disabled"};

// The switches and their flags; "UseShader" rebuilds, "fullinit" goes into
// every layer and is not applied.
struct PanelSwitch {
  const char* name;
  // Serves as the switch's identity too: OnSwitch and ResetLayer compare it with particular
  // members to single out the special cases.
  uint8_t Desc::*flag;
};
constexpr PanelSwitch kPanelSwitches[] = {
    {"Rotate", &Desc::rotation},          {"Distort", &Desc::distort},
    {"UseShader", &Desc::hasShader},      {"delayrestart", &Desc::restart},
    {"DirWorldSpace", &Desc::worldSpace}, {"compalways", &Desc::computeAlways},
    {"fullinit", &Desc::fullInit}};

// The number at the start of the text; 0 when there is none (or it is no
// finite number, which no parameter can use).
float ReadPanelFloat(const BLString& text) {
  const char* s = text.GetText();
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  // A text such as "1e39" is finite as a double but beyond FLT_MAX, and converting it to float
  // would be undefined, so it reads as 0. Trailing text is ignored: "12abc" reads as 12.
  if (end == s || !std::isfinite(v) || std::fabs(v) > FLT_MAX) return 0.0f;
  return static_cast<float>(v);
}

// The integer at the start of the text, held within the int range; 0 when
// there is none.
int ReadPanelInt(const BLString& text) {
  const char* s = text.GetText();
  char* end = nullptr;
  // On overflow strtoll returns the nearest long long limit, which the range checks below then
  // bring to the int limit. A decimal text stops at the point, so "3.7" reads as 3.
  const long long v = std::strtoll(s, &end, 10);
  if (end == s) return 0;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int SaturatedAdd(int a, int b) {
  // Added in long long because signed int overflow is undefined; INT_MAX plus 50 therefore stays
  // at INT_MAX.
  const long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

uint8_t LowByte(int v) {
  // Wraps instead of saturating: 260 becomes 4 and -5 becomes 251. Going through unsigned gives
  // negative values a defined bit pattern.
  return static_cast<uint8_t>(static_cast<unsigned>(v) & 0xffu);
}

// Chooses between the IntOf/StoreInt path and the FloatOf path. It has to be asked before FloatOf,
// which has no valid member to return for a count or a colour.
bool IsIntField(const PanelField& f) {
  return f.isCount || f.colour != nullptr;
}

// Returns a reference into the layer description, so the same helper reads, stores and clamps.
float& FloatOf(const PanelField& f, Desc& d) {
  return f.scalar != nullptr ? d.*f.scalar : (d.*f.vector)[f.axis];
}

// An integer field's value as stored.
int IntOf(const PanelField& f, const Desc& d) {
  return f.isCount ? d.maxParticles : (d.*f.colour)[f.axis];
}

void StoreInt(const PanelField& f, Desc& d, int v) {
  // The count is stored as it comes, even zero or negative; the next Clamp raises it to 1.
  if (f.isCount)
    d.maxParticles = v;
  else
    (d.*f.colour)[f.axis] = LowByte(v);
}

// What the box's text reads as, in the field's kind: a colour keeps its low
// 8 bits.
int ReadPanelIntField(const PanelField& f, const BLString& text) {
  const int v = ReadPanelInt(text);
  // Typing 300 into a colour box reads as 44, the same value StoreInt would keep, so ShowField can
  // compare text and stored value directly.
  return f.colour != nullptr ? LowByte(v) : v;
}

// Stores what the box's text reads as.
void StoreText(const PanelField& f, Desc& d, const BLString& text) {
  if (IsIntField(f))
    StoreInt(f, d, ReadPanelIntField(f, text));
  else
    FloatOf(f, d) = ReadPanelFloat(text);
}

void Clamp(const PanelField& f, Desc& d) {
  // A colour channel is a byte, so whatever is stored is already within 0 to 255.
  if (f.colour != nullptr) return;
  if (f.isCount) {
    // The high limit is not looked at for the count: it is FLT_MAX, which does not fit in an int
    // and could not be converted.
    if (d.maxParticles < static_cast<int>(f.low)) d.maxParticles = static_cast<int>(f.low);
    return;
  }
  float& v = FloatOf(f, d);
  if (v < f.low) v = f.low;
  if (v > f.high) v = f.high;
}

void Reset(const PanelField& f, Desc& d) {
  // Goes through the same storage helpers as typed input; the integer reset values in the table
  // (500, 255, 0) are whole numbers, so the cast loses nothing.
  if (IsIntField(f))
    StoreInt(f, d, static_cast<int>(f.reset));
  else
    FloatOf(f, d) = f.reset;
}

// The box shows the stored value unless its text already reads as it.
void ShowField(const PanelField& f, Desc& d, XEditbox* box) {
  if (box == nullptr) return;
  const BLString& text = box->GetCaptionText();
  if (IsIntField(f)) {
    const int v = IntOf(f, d);
    // Compares values, not strings, so an unfinished or differently written entry is left alone
    // while the user types: "2" stays as it is for a stored 2.0. A lifetime typed as "0" is
    // clamped to 0.1, no longer matches, and is rewritten as "0.1".
    if (ReadPanelIntField(f, text) != v) box->SetCaption(BLString(f.format, v));
  } else {
    const float v = FloatOf(f, d);
    if (ReadPanelFloat(text) != v) box->SetCaption(BLString(f.format, static_cast<double>(v)));
  }
}

}  // namespace

// Fills m_choices, which OnChoice compares with the selected button and ShowChoices selects from,
// so it has to run before either can work. A group absent from the dialog leaves its entries
// untouched.
void XParticleEditor::AddChoiceItems() {
  for (const PanelGroup& g : kPanelGroups) {
    XRadioGroup* group = m_dialog->GetControlOf<XRadioGroup>(g.name);
    if (group == nullptr) continue;
    for (int i = g.first; i < g.first + g.count; ++i)
      m_choices[i] = group->AddRadioButton(kPanelChoiceCaptions[i]);
  }
}

void XParticleEditor::AllowAnyCharacters() {
  for (const char* name : kPanelAnyCharacterBoxes) {
    if (XEditbox* box = m_dialog->GetControlOf<XEditbox>(name)) box->SetAnyCharacter(true);
  }
}

// Finds the field whose box sent the event and stores its text without applying the limits; those
// come with the next RefreshPanel. The result tells the caller how much to redo: a new particle
// count needs a rebuild, other fields just need applying.
XParticleEditor::PanelChange XParticleEditor::OnPanelTyped(XControl* sender) {
  for (const PanelField& f : kPanelFields) {
    XEditbox* box = m_dialog->GetControlOf<XEditbox>(f.box);
    if (box == nullptr || box != sender) continue;
    if (m_currentDesc == nullptr) return PanelChange::kNone;
    StoreText(f, *m_currentDesc, box->GetCaptionText());
    return f.isCount ? PanelChange::kRebuild : PanelChange::kApply;
  }
  return PanelChange::kNone;
}

XParticleEditor::PanelChange XParticleEditor::OnPanelClick(XControl* sender) {
  for (const PanelField& f : kPanelFields) {
    // Typed-only fields have null button names, so they are passed over before the names are
    // compared.
    if (f.plus == nullptr) continue;
    const bool plus = IsControl(sender, f.plus);
    // Past this line the sender is one of this field's two buttons, and plus says which.
    if (!plus && !IsControl(sender, f.minus)) continue;
    XEditbox* box = m_dialog->GetControlOf<XEditbox>(f.box);
    if (m_currentDesc == nullptr || box == nullptr) return PanelChange::kNone;
    // With a birthrate factor of 20 and a step of 0.5, one press changes the value by 10.
    const float change = f.factor * m_step;
    if (IsIntField(f)) {
      // The change of an integer is cut toward zero before it is added.
      const int step = static_cast<int>(change);
      // The starting point is the box's text, not the stored value. The sum saturates at the int
      // limits, after which StoreInt keeps a colour's low byte: at a step of 1, 250 goes to 255
      // and then, as 260, to 4.
      StoreInt(f, *m_currentDesc,
               SaturatedAdd(ReadPanelIntField(f, box->GetCaptionText()), plus ? step : -step));
    } else {
      const float v = ReadPanelFloat(box->GetCaptionText());
      // May leave the field's range, as with a direction of 1.0 stepped up to 1.05; the clamp in
      // RefreshPanel brings it back to 1.0.
      FloatOf(f, *m_currentDesc) = plus ? v + change : v - change;
    }
    return f.isCount ? PanelChange::kRebuild : PanelChange::kApply;
  }
  // Reached when no field button matched. The choice groups are tried before the switches, and
  // kNone from both means the sender is not handled here.
  const PanelChange choice = OnChoice(sender);
  return choice != PanelChange::kNone ? choice : OnSwitch(sender);
}

XParticleEditor::PanelChange XParticleEditor::OnChoice(XControl* sender) {
  for (const PanelGroup& g : kPanelGroups) {
    XRadioGroup* group = m_dialog->GetControlOf<XRadioGroup>(g.name);
    if (group == nullptr || group != sender) continue;
    if (m_currentDesc == nullptr) return PanelChange::kNone;
    const XRadiobutton* selected = group->GetSelected();
    // The item's place in its group, -1 for none of the editor's items.
    int index = -1;
    for (int i = 0; i < g.count; ++i) {
      // Looks within this group's own slice of m_choices, so the index counts from the group's
      // first item: "World" is 2 in the collision group.
      if (selected != nullptr && selected == m_choices[g.first + i]) index = i;
    }
    Desc& d = *m_currentDesc;
    // The first choice number identifies the group, so each case label has to be the value in that
    // group's row of kPanelGroups.
    switch (g.first) {
      case kAdditive:
        // Anything but the first item stores 1, including the -1 of no known selection.
        d.blendingMode = index == 0 ? 0 : 1;
        return PanelChange::kRebuild;
      case kSphere:
        // Sphere and cube keep their index; every other index, -1 included, becomes 2, the hollow
        // sphere.
        d.shape = index == 0 || index == 1 ? index : 2;
        return PanelChange::kApply;
      case kCollideNone:
        // With no known selection the old collision mode is kept, since -1 is not a valid mode.
        if (index >= 0) d.collision = index;
        return PanelChange::kApply;
      case kLoop:
        // The stored value runs opposite to the item order: "Loop" is item 0 but type 1, and
        // "Single" is item 1 but type 0. ShowChoices reverses the same mapping.
        if (index >= 0) d.type = index == 0 ? 1 : 0;
        return PanelChange::kRebuild;
      // The one remaining group is "Enabled". Its first item stores 1 and anything else stores 0;
      // a group added to the table without its own case would also land here.
      default:
        d.enabled = index == 0 ? 1 : 0;
        return PanelChange::kRebuild;
    }
  }
  return PanelChange::kNone;
}

XParticleEditor::PanelChange XParticleEditor::OnSwitch(XControl* sender) {
  for (const PanelSwitch& s : kPanelSwitches) {
    XCheckbox* box = m_dialog->GetControlOf<XCheckbox>(s.name);
    if (box == nullptr || box != sender) continue;
    if (m_currentDesc == nullptr) return PanelChange::kNone;
    const uint8_t on = box->IsChecked() ? 1 : 0;
    // This flag is kept equal across layers, so it is written to each description in the template
    // and not just to the current one.
    if (s.flag == &Desc::fullInit) {
      for (int i = 0; i < m_template->GetLayerCount(); ++i)
        m_template->GetLayerDescription(i)->fullInit = on;
      return PanelChange::kStoredOnly;
    }
    (*m_currentDesc).*s.flag = on;
    // Turning the shader on or off asks for a rebuild; the remaining layer flags are simply
    // applied.
    return s.flag == &Desc::hasShader ? PanelChange::kRebuild : PanelChange::kApply;
  }
  return PanelChange::kNone;
}

// Writes defaults into the description at this index, which need not be the current layer. It does
// not touch the controls, so the panel shows the new values after a RefreshPanel. Without a
// template or description it does nothing.
void XParticleEditor::ResetLayer(int index) {
  Desc* d = m_template != nullptr ? m_template->GetLayerDescription(index) : nullptr;
  if (d == nullptr) return;
  for (const PanelField& f : kPanelFields) Reset(f, *d);
  // These stand for "Additive", "None" and "Enabled" in the mapping used by ShowChoices.
  d->blendingMode = 0;
  d->collision = 0;
  d->enabled = 1;
  // The comparison yields 1 for computeAlways and 0 for the other switches, so that one is on
  // after a reset.
  for (const PanelSwitch& s : kPanelSwitches) (*d).*s.flag = s.flag == &Desc::computeAlways;
  d->textureName = "";
  d->shaderName = "";
  d->priority = 0;
}

void XParticleEditor::ShowSwitch(const char* name, uint8_t flag) {
  if (XCheckbox* box = m_dialog->GetControlOf<XCheckbox>(name)) box->SetChecked(flag != 0);
}

// Shows the rows from "from" up to but not including "to". It dereferences m_currentDesc, as the
// other Show helpers for the layer do, so the null check in RefreshPanel has to come first.
void XParticleEditor::ShowNumbers(int from, int to) {
  for (int i = from; i < to; ++i) {
    const PanelField& f = kPanelFields[i];
    ShowField(f, *m_currentDesc, m_dialog->GetControlOf<XEditbox>(f.box));
  }
}

void XParticleEditor::ShowEnabling() {
  const Desc& d = *m_currentDesc;
  // Type 0 is "Single"; a looping layer has no use for the restart settings.
  const bool single = d.type == 0;
  ShowSwitch("Distort", d.distort);
  ShowSwitch("Rotate", d.rotation);
  ShowSwitch("UseShader", d.hasShader);
  ShowSwitch("delayrestart", d.restart);
  if (XEditbox* shader = m_dialog->GetControlOf<XEditbox>("ShaderName")) {
    // The name stays visible while the shader is off; just its activity follows the flag.
    shader->SetActive(d.hasShader != 0);
    shader->SetCaption(d.shaderName);
  }
  if (XCheckbox* restart = m_dialog->GetControlOf<XCheckbox>("delayrestart"))
    restart->SetActive(single);
  // Both conditions are needed. Switching a layer to "Loop" greys the delay fields out but keeps
  // the stored restart flag, so it counts again on returning to "Single".
  const bool restartFields = single && d.restart != 0;
  for (const PanelField& f : kPanelFields) {
    bool active = true;
    switch (f.gate) {
      case PanelGate::kDistortion:
        active = d.distort != 0;
        break;
      case PanelGate::kRotation:
        active = d.rotation != 0;
        break;
      case PanelGate::kRestart:
        active = restartFields;
        break;
      default:
        // Leaves kAlways and kVisible rows alone. The latter is "invisdelay", whose activity
        // RefreshPanel sets itself.
        continue;
    }
    if (XEditbox* box = m_dialog->GetControlOf<XEditbox>(f.box)) box->SetActive(active);
    // The gated rows that get this far all name both buttons, and the buttons follow their box.
    for (const char* name : {f.plus, f.minus}) {
      if (XButton* button = m_dialog->GetControlOf<XButton>(name)) button->SetActive(active);
    }
  }
  if (XLabel* label = m_dialog->GetControlOf<XLabel>("DelayLabel")) label->SetActive(restartFields);
  if (XLabel* label = m_dialog->GetControlOf<XLabel>("DelayVarianceLabel"))
    label->SetActive(restartFields);
}

void XParticleEditor::ShowChoices() {
  const Desc& d = *m_currentDesc;
  auto select = [this](const char* group, int choice) {
    XRadioGroup* g = m_dialog->GetControlOf<XRadioGroup>(group);
    // A negative choice means the stored value matches no item, and the group's present selection
    // is left as it is.
    if (g != nullptr && choice >= 0) g->Select(m_choices[choice]);
  };
  select("BM", d.blendingMode != 0 ? kAlphablend : kAdditive);
  // Treats any shape other than 0 and 1 as the hollow sphere, just as OnChoice stores it.
  select("Shape", d.shape == 0 ? kSphere : d.shape == 1 ? kCube : kHollowSphere);
  // Relies on the four collision choices being consecutive: a stored 2 selects kCollideNone + 2,
  // "World". Values outside 0 to 3 select nothing.
  select("Collision", d.collision >= 0 && d.collision <= 3 ? kCollideNone + d.collision : -1);
  select("Type", d.type == 1 ? kLoop : d.type == 0 ? kSingle : -1);
  select("Enabled", d.enabled != 0 ? kEnabled : kDisabled);
}

// Brings the controls in line with the current layer, and returns at once when there is none.
void XParticleEditor::RefreshPanel() {
  if (m_currentDesc == nullptr) return;
  Desc& d = *m_currentDesc;
  // Writes to the description itself, so a refresh can change stored values. It has to precede the
  // ShowNumbers calls, or the boxes would show numbers outside the limits.
  for (const PanelField& f : kPanelFields) Clamp(f, d);
  if (XEditbox* texture = m_dialog->GetControlOf<XEditbox>("TexName"))
    texture->SetCaption(d.textureName);
  ShowNumbers(0, kPanelSecondPart);
  ShowEnabling();
  // Stops short of the last row, "invisdelay", which is shown after its activity has been set
  // below.
  ShowNumbers(kPanelSecondPart, kPanelInvisible);
  ShowChoices();
  ShowParticleCount();
  ShowSwitch("fullinit", d.fullInit);
  ShowSwitch("DirWorldSpace", d.worldSpace);
  ShowSwitch("compalways", d.computeAlways);
  if (XEditbox* box = m_dialog->GetControlOf<XEditbox>("invisdelay"))
    box->SetActive(d.computeAlways == 0);
  ShowNumbers(kPanelInvisible, kNumPanelFields);
}
