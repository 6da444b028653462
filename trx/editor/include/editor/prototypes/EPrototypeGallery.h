// EPrototypeGallery: the prototypes of one group (one folder under
// "mod:Prototypes") as a scrolling column of tiles, with "New", "Edit",
// "Clone" and the check box "Previews" beside it. The prototype browser
// makes one per group, fills it with named tiles and attaches the loaded
// prototypes to them; the gallery never loads a prototype itself. It is the
// event handler of every control it makes. Main thread only.
#pragma once

#include "xgui/core/XContainer.h"

class EPrototype;
class EPrototypeTile;
class XButton;
class XCheckbox;
class XScrollbar;

// What a gallery asks of the browser that shows it.
class EPrototypeGalleryOwner {
 public:
  virtual ~EPrototypeGalleryOwner() = default;
  // Creates and saves a prototype at path in the shown group, adds its
  // tile and opens the object editor on it; null when that fails (a file
  // of the name exists already).
  virtual EPrototype* CreatePrototypeInGroup(const char* path) = 0;
  virtual void OpenInObjectEditor(EPrototype* prototype) = 0;
};

class EPrototypeGallery : public XContainer {
 public:
  // The layout beside the tiles, in pixels from the client area's corner.
  static constexpr float kScrollbarX = 196.0f;
  static constexpr float kScrollbarW = 14.0f;
  static constexpr float kColumnX = 212.0f;
  // The column is the gallery's width less this wide.
  static constexpr float kColumnInset = 214.0f;
  static constexpr float kColumnH = 25.0f;
  static constexpr float kNewY = 0.0f, kEditY = 30.0f, kCloneY = 60.0f, kPreviewsY = 90.0f;
  // What "New" and "Clone" ask the file requester for: a file to save
  // under, confined to "mod:".
  static constexpr const char* kExtension = ".txp";
  static constexpr const char* kFilter = "*.txp";
  static constexpr int kRequesterFlags = 0x22;
  static constexpr const char* kNewTitle = "Create prototype";
  static constexpr const char* kCloneTitle = "Clone prototype";
  static constexpr const char* kNoModText = "Please select a modification package first.";
  static constexpr const char* kNoModTitle = "Not editing a mod package";
  // A prototype created in this folder is a particle prototype.
  static constexpr const char* kParticleFolder = "mod:Prototypes/Objects/Particles";

  // The scroll bar (the first child, at 0), the buttons and the unchecked
  // check box, each with the gallery as handler. owner (not owned) may be
  // null: then "New", "Edit" and "Clone" create and open nothing.
  EPrototypeGallery(const XRect& rect, const BLString& caption, const char* folder,
                    EPrototypeGalleryOwner* owner);
  // Deletes the tiles, each releasing its cache entry and prototype.
  ~EPrototypeGallery() override;

  // A tile named name for prototype (may be null) in the next row, sized
  // by the check box, with the gallery as handler; the scroll range is
  // updated.
  EPrototypeTile* AddTile(const char* name, EPrototype* prototype);
  // Deletes the first tile whose caption equals name without regard to
  // case; the scroll range is updated in any case.
  void RemoveTile(const char* name);
  // Every tile is selected when it shows prototype, and only then; null
  // clears the selection.
  void Select(EPrototype* prototype);
  // The prototype of the first selected tile; null for none.
  EPrototype* GetSelected() const;
  // Every tile back to its row for the height the flag gives, with a
  // picture when it is on; then the scroll range.
  virtual void SetPreviews(bool previews);
  // Bubble sort over the tiles in child order by their captions without
  // regard to case; a tile with a prototype takes its name as caption
  // first. Only the child order changes; the tiles move at the next layout.
  virtual void Sort(bool ascending);
  // The range max(0, tiles × pitch − client height) with the position at
  // the top; the scroll bar's change lays the tiles out again.
  void UpdateScrollRange();
  // True for a child that is none of the five controls beside the tiles.
  bool IsTile(const XControl* control) const;
  // The tiles in child order.
  int GetTileCount() const { return m_tileCount; }
  EPrototypeTile* GetTile(int index) const;

  XScrollbar* GetScrollbar() const { return m_scrollbar; }
  XButton* GetNewButton() const { return m_new; }
  XButton* GetEditButton() const { return m_edit; }
  XButton* GetCloneButton() const { return m_clone; }
  XCheckbox* GetPreviewsBox() const { return m_previews; }
  const BLString& GetFolder() const { return m_folder; }
  bool HasPreviews() const;

  // The gallery keeps its size when its parent changes.
  void OnParentResized() override {}
  void Draw() override;
  // The wheel goes to the scroll bar; nothing else is handled.
  bool HandleEvent(const XEvent& event) override;
  bool OnEvent(const XEvent& event) override;

 private:
  void LayOut();
  void OpenRequester(const char* title, const char* path, XButton* tag);
  void Create(const BLString& path);
  void Clone(const BLString& path);

  EPrototypeGalleryOwner* m_owner;
  BLString m_folder;
  XScrollbar* m_scrollbar = nullptr;
  XButton* m_new = nullptr;
  XButton* m_edit = nullptr;
  XButton* m_clone = nullptr;
  XCheckbox* m_previews = nullptr;
  int m_tileCount = 0;
};
