/*
 * Shows a scrolling column of prototype tiles beside buttons to create, edit and clone prototypes.
 * Tiles and fixed controls share one child list, so the methods that walk the tiles filter it
 * through IsTile and take a tile's place from its order among the tiles. Clicks, scrollbar changes
 * and the file requester's answer all arrive in OnEvent. New and Clone first open the requester,
 * and the work is done when XN_FILEOK comes back with the button as its tag. The owner creates the
 * prototypes and opens them in the object editor.
 */
#include "editor/prototypes/EPrototypeGallery.h"

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsoleVar.h"
#include "editor/prototypes/EPrototypeTile.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XScrollbar.h"
#include "xgui/dialogs/XFileRequester.h"
#include "xgui/dialogs/XMessageBox.h"

#include <algorithm>

namespace {

// The game's developer mode; the variable belongs to the game, which
// registers it by name.
bool DeveloperMode() {
  // An unregistered variable counts as developer mode off.
  const BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find("tx_devmode");
  return var != nullptr && *var == true;
}

bool EditingMod() {
  return tx_mod.GetString()[0] != '\0';
}

// The kind's own copy for persons, vehicles and enterable houses, the
// general one for the rest; false when the two are of different kinds.
bool CopyPrototype(EPrototype& to, const EPrototype& from) {
  // Checked before anything is written, so a refused copy leaves the target untouched.
  if (to.type != from.type) return false;
  auto* person = dynamic_cast<EPersonPrototype*>(&to);
  auto* vehicle = dynamic_cast<EVehiclePrototype*>(&to);
  auto* house = dynamic_cast<EHousePrototype*>(&to);
  if (person != nullptr) {
    const auto* source = dynamic_cast<const EPersonPrototype*>(&from);
    if (source == nullptr) return false;
    *person = *source;
  } else if (vehicle != nullptr) {
    const auto* source = dynamic_cast<const EVehiclePrototype*>(&from);
    if (source == nullptr) return false;
    *vehicle = *source;
  } else if (house != nullptr) {
    const auto* source = dynamic_cast<const EHousePrototype*>(&from);
    if (source == nullptr) return false;
    *house = *source;
  } else {
    to.Assign(from);
  }
  return true;
}

}  // namespace

// The fixed controls become children here and report to this gallery. IsTile must name each of
// them, because any other child is cast to EPrototypeTile.
EPrototypeGallery::EPrototypeGallery(const XRect& rect, const BLString& caption, const char* folder,
                                     EPrototypeGalleryOwner* owner)
    : XContainer(rect, caption), m_owner(owner), m_folder(folder != nullptr ? folder : "") {
  const float columnW = rect.w - kColumnInset;
  m_scrollbar = new XScrollbar(XRect(kScrollbarX, 0.0f, kScrollbarW, rect.h), 1, 0, 0);
  m_new = new XButton(XRect(kColumnX, kNewY, columnW, kColumnH), "New");
  m_edit = new XButton(XRect(kColumnX, kEditY, columnW, kColumnH), "Edit");
  m_clone = new XButton(XRect(kColumnX, kCloneY, columnW, kColumnH), "Clone");
  m_previews = new XCheckbox(XRect(kColumnX, kPreviewsY, columnW, kColumnH), "Previews");
  for (XControl* control : {static_cast<XControl*>(m_scrollbar), static_cast<XControl*>(m_new),
                            static_cast<XControl*>(m_edit), static_cast<XControl*>(m_clone),
                            static_cast<XControl*>(m_previews)}) {
    control->SetEventHandler(this);
    AddChild(control);
  }
  m_previews->SetChecked(false);
}

EPrototypeGallery::~EPrototypeGallery() = default;

// Tells tiles by exclusion: a child that is none of the five fixed controls counts as a tile. A
// further control added to the gallery has to be excluded here too, or the static_casts elsewhere
// would treat it as a tile.
bool EPrototypeGallery::IsTile(const XControl* control) const {
  return control != nullptr && control != m_scrollbar && control != m_new && control != m_edit &&
         control != m_clone && control != m_previews;
}

bool EPrototypeGallery::HasPreviews() const {
  return m_previews->IsChecked();
}

// The index counts tiles, not children, so the fixed controls do not shift it. An index out of
// range gives null.
EPrototypeTile* EPrototypeGallery::GetTile(int index) const {
  int i = 0;
  for (int c = 0; c < GetChildCount(); ++c) {
    XControl* child = GetChild(c);
    if (!IsTile(child)) continue;
    if (i++ == index) return static_cast<EPrototypeTile*>(child);
  }
  return nullptr;
}

EPrototypeTile* EPrototypeGallery::AddTile(const char* name, EPrototype* prototype) {
  const bool pictures = HasPreviews();
  // The new tile goes below the existing ones: with three tiles present it starts at 3 * pitch.
  // The count is therefore raised only afterwards, but before UpdateScrollRange, which reads it.
  auto* tile = new EPrototypeTile(
      XRect(0.0f, static_cast<float>(m_tileCount) * EPrototypeTile::PitchFor(pictures),
            EPrototypeTile::kWidth, EPrototypeTile::HeightFor(pictures)),
      name != nullptr ? name : "");
  tile->SetEventHandler(this);
  tile->SetPrototype(prototype);
  tile->SetNoPicture(!pictures);
  AddChild(tile);
  ++m_tileCount;
  UpdateScrollRange();
  return tile;
}

void EPrototypeGallery::RemoveTile(const char* name) {
  for (int c = 0; c < GetChildCount(); ++c) {
    XControl* child = GetChild(c);
    // Captions are compared without regard to case, and only the first match is removed. The tiles
    // below keep their place until LayOut or SetPreviews numbers them again.
    if (!IsTile(child) || BLStrICmp(child->GetCaption(), name) != 0) continue;
    delete child;
    --m_tileCount;
    break;
  }
  UpdateScrollRange();
}

// Selection goes by prototype pointer and is exclusive unless two tiles share a prototype. Null
// deselects every tile that has a prototype.
void EPrototypeGallery::Select(EPrototype* prototype) {
  for (int c = 0; c < GetChildCount(); ++c) {
    XControl* child = GetChild(c);
    if (!IsTile(child)) continue;
    auto* tile = static_cast<EPrototypeTile*>(child);
    tile->SetSelected(tile->GetPrototype() == prototype);
  }
}

EPrototype* EPrototypeGallery::GetSelected() const {
  for (int c = 0; c < GetChildCount(); ++c) {
    XControl* child = GetChild(c);
    if (!IsTile(child)) continue;
    auto* tile = static_cast<EPrototypeTile*>(child);
    if (tile->IsSelected()) return tile->GetPrototype();
  }
  return nullptr;
}

// Resizes and restacks the tiles for the new pitch. UpdateScrollRange reads the checkbox and not
// the argument, so previews must equal the checkbox state, as it does when called from OnEvent.
void EPrototypeGallery::SetPreviews(bool previews) {
  const float pitch = EPrototypeTile::PitchFor(previews);
  int i = 0;
  for (int c = 0; c < GetChildCount(); ++c) {
    XControl* child = GetChild(c);
    if (!IsTile(child)) continue;
    auto* tile = static_cast<EPrototypeTile*>(child);
    tile->SetRect(XRect(0.0f, static_cast<float>(i++) * pitch, EPrototypeTile::kWidth,
                        EPrototypeTile::HeightFor(previews)));
    tile->SetNoPicture(!previews);
  }
  UpdateScrollRange();
}

// Bubble sort over the tiles' slots in the child list, repeated until a pass swaps nothing.
// Ascending, C A B becomes A B C in the first pass, and the second pass confirms it. Only the
// order of the children changes; the positions follow when LayOut next runs.
void EPrototypeGallery::Sort(bool ascending) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    int first = -1;
    for (int c = 0; c < GetChildCount(); ++c) {
      if (!IsTile(GetChild(c))) continue;
      if (first >= 0) {
        auto* a = static_cast<EPrototypeTile*>(GetChild(first));
        auto* b = static_cast<EPrototypeTile*>(GetChild(c));
        // Captions are refreshed from the prototypes first, so a renamed prototype is sorted by
        // its present name.
        for (EPrototypeTile* tile : {a, b}) {
          if (tile->GetPrototype() != nullptr) tile->SetCaption(tile->GetPrototype()->name);
        }
        const int order = BLStrICmp(a->GetCaption(), b->GetCaption());
        // Equal names must not swap, or the outer loop would never end.
        if (ascending ? order > 0 : order < 0) {
          SetChild(first, b);
          SetChild(c, a);
          swapped = true;
        }
      }
      // After a swap this slot holds a, so the next comparison carries the same tile onwards.
      first = c;
    }
  }
}

// The range is the part of the column that does not fit: ten tiles at a pitch of 50 in a height of
// 300 give a maximum of 200. A column that fits gives 0. The scroll position returns to the top
// each time.
void EPrototypeGallery::UpdateScrollRange() {
  const float content = static_cast<float>(m_tileCount) * EPrototypeTile::PitchFor(HasPreviews());
  m_scrollbar->SetMax(std::max(0, static_cast<int>(content - GetClientRect().h)));
  m_scrollbar->SetValue(0);
}

// Places tiles from the scroll value: at value 120 and pitch 50 the third tile lies 20 above the
// client area's top. The horizontal position is kept.
void EPrototypeGallery::LayOut() {
  const float pitch = EPrototypeTile::PitchFor(HasPreviews());
  const float top = GetClientRect().y - static_cast<float>(m_scrollbar->GetValue());
  int i = 0;
  for (int c = 0; c < GetChildCount(); ++c) {
    XControl* child = GetChild(c);
    if (!IsTile(child)) continue;
    child->MoveTo(child->GetRect().x, top + static_cast<float>(i++) * pitch);
  }
}

void EPrototypeGallery::Draw() {
  DrawChildren();
}

bool EPrototypeGallery::HandleEvent(const XEvent& event) {
  if (event.type != XE_WHEEL) return false;
  return m_scrollbar->HandleEvent(event);
}

// The tag comes back with the requester's answer and tells OnEvent whether to create or to clone.
void EPrototypeGallery::OpenRequester(const char* title, const char* path, XButton* tag) {
  XFileRequester* requester = XGetFileRequester();
  if (requester == nullptr) return;
  requester->Open(this, title, kExtension, kFilter, kRequesterFlags, tag);
  requester->SetPath(path);
}

void EPrototypeGallery::Create(const BLString& path) {
  EPrototype* created = m_owner != nullptr ? m_owner->CreatePrototypeInGroup(path) : nullptr;
  // The folder is what stands before the last slash: "a/b/c.xml" gives "a/b". Only a file directly
  // in the particle folder is marked as a particle, not one in a subfolder.
  const int slash = path.ReverseFind('/');
  const BLString folder = slash >= 0 ? path.Left(slash) : path;
  if (created != nullptr && BLStrICmp(folder, kParticleFolder) == 0) created->particle = true;
  Select(created);
}

void EPrototypeGallery::Clone(const BLString& path) {
  EPrototype* source = GetSelected();
  if (source == nullptr || m_owner == nullptr) return;
  EPrototype* clone = m_owner->CreatePrototypeInGroup(path);
  if (clone == nullptr) return;
  // The copy may overwrite the clone's file with the source's, so the clone's own path is kept
  // aside and put back before Save.
  const BLString file = clone->file;
  CopyPrototype(*clone, *source);
  clone->file = file;
  Select(clone);
  clone->Save();
  m_owner->OpenInObjectEditor(clone);
}

bool EPrototypeGallery::OnEvent(const XEvent& event) {
  XControl* sender = event.sender;
  switch (event.type) {
    case XN_CLICKED:
      if (sender == m_new) {
        OpenRequester(kNewTitle, m_folder, m_new);
        return true;
      }
      if (sender == m_clone) {
        if (EPrototype* selected = GetSelected())
          OpenRequester(kCloneTitle, selected->file, m_clone);
        return true;
      }
      if (sender == m_edit) {
        EPrototype* selected = GetSelected();
        if (selected == nullptr) return true;
        // Editing needs developer mode or a loaded mod; otherwise the user gets a message box
        // instead of the editor.
        if (DeveloperMode() || EditingMod()) {
          if (m_owner != nullptr) m_owner->OpenInObjectEditor(selected);
        } else if (XMessageBox* box = XGetMessageBox()) {
          box->Show(this, kNoModText, kNoModTitle, 0, m_edit);
        }
        return true;
      }
      if (sender == m_previews) {
        SetPreviews(m_previews->IsChecked());
        return true;
      }
      // Tiles send their click here because AddTile made the gallery their handler. The click
      // selects the tile but is still reported as unhandled.
      if (sender != nullptr && sender->GetParent() == this && IsTile(sender)) {
        Select(static_cast<EPrototypeTile*>(sender)->GetPrototype());
      }
      return false;
    case XN_CHANGED:
      if (sender != m_scrollbar) return false;
      LayOut();
      return true;
    case XN_FILEOK: {
      XFileRequester* requester = XGetFileRequester();
      if (requester == nullptr) return false;
      // An answer with any tag other than these two buttons is left unhandled.
      if (requester->tag == m_new) {
        Create(requester->GetPath());
        return true;
      }
      if (requester->tag == m_clone) {
        Clone(requester->GetPath());
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}
