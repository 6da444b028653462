// What the three instance traits editors share: null-tolerant check box,
// activity and visibility helpers, the path lists, the equipment table of
// the vehicle and object editors, and the flag a check box stands for.
#pragma once

#include <cstdint>

#include "baselib/text/BLString.h"

class EGenericObject;
class XCheckbox;
class XColumnList;
class XControl;
class XDropList;

namespace traits {

// A check box of a traits dialog by name and the object flag it stands for
// (0: a box that is no flag).
struct BoxInfo {
  const char* name;
  uint32_t flag;
};

void SetChecked(XCheckbox* box, bool checked);
bool IsChecked(const XCheckbox* box);
void SetActive(XControl* control, bool active);
void SetShown(XControl* control, bool shown);

// The object's flag bits set or cleared to match the box; nothing without
// the box.
void FollowFlag(EGenericObject& object, uint32_t bits, const XCheckbox* box);
// Checked shows the object, unchecked hides it; nothing without the box.
void FollowVisible(EGenericObject& object, const XCheckbox* box);

// "none" and the name of every path of the current scene in id order,
// sorted ignoring case ("none" included) when asked.
void FillPaths(XDropList* list, bool sorted);
// The first entry other than "none" whose text equals the name ignoring
// case, else "none".
void SelectPath(XDropList* list, const BLString& name);
// With a selection: true and its text in name, "none" giving the empty
// text. Without one: false, name unchanged.
bool ReadPath(const XDropList* list, BLString& name);
// The entry whose text equals the text ignoring case; -1 for none.
int FindText(const XDropList* list, const char* text);

// The equipment table of the vehicle and object editors: a check box
// column "x" and a caption column "Equipment" at 0.12 of the width, rows 1
// to 8 standing for the flag bits 16 to 23.
constexpr int kEquipmentRows = 8;
void SetUpEquipmentList(XColumnList* list);
void ShowEquipment(XColumnList* list, uint32_t flags);
// The eight bits set or cleared on the object to match the rows.
void ApplyEquipment(XColumnList* list, EGenericObject& object);
// Both cells of every row, and the header's, active or not.
void SetEquipmentActive(XColumnList* list, bool active);

// The text shown differs from the one the dialog put there.
bool TextChanged(const XControl* control, const BLString& shown);
// The control's caption, empty without it.
BLString CaptionOf(const XControl* control);

}  // namespace traits
