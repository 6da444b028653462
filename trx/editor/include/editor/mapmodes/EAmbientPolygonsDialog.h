// EAmbientPolygonsDialog: the editor's tool for the map's ambient polygons
// (the dialog "AmbientPolygons" of the ambient polygons mode): areas with
// a looping ambient sound of "mod:/Audio/Ambient/". It lists them by name,
// creates, deletes and renames them, sets their sound, plays a sound to
// listen to it, rebuilds the scene's ambient sound table, picks them with
// Shift in the 3D view and hands the selected one's outline to the polygon
// editor. The scene's table holds at most 32 sounds, so the dialog keeps the
// number of distinct sound names below 32 ("Unique sound limit reached!").
// It records no undo steps of its own.
//
// Layout "base:/UI/Dialogs/ambientpoly.xml": "New", "Delete",
// "AmbientPolylist" (sorted, the data the actor id), "Name", the drop list
// "AmbientSound" (the ".wav" files of the folder, sorted), the label
// "Warning" and the buttons "Recalc", "Play" and "Stop". A missing control
// is tolerated.
//
// What the outline tools share is EOutlineToolDialog's. Main thread only.
#pragma once

#include "audio/samples/ASoundSlot.h"
#include "editor/mapmodes/EOutlineToolDialog.h"

class EAmbientPolygon;
class XButton;
class XDropList;
class XLabel;

class EAmbientPolygonsDialog : public EOutlineToolDialog {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/ambientpoly.xml";
  static constexpr const char* kSoundFolder = "mod:/Audio/Ambient/";
  static constexpr const char* kLimitWarning = "Unique sound limit reached!";
  // The scene's ambient sound table's size.
  static constexpr int kMaxSounds = 32;
  // The preview sample's creation flags (its volume may change).
  static constexpr int kPreviewFlags = 16;

  // The dialog, hidden, at the lower left of the screen, the sounds
  // listed. The polygon editor (not owned) edits the outlines.
  explicit EAmbientPolygonsDialog(EPolygonEditor* polygonEditor);
  // The preview stopped and released.
  ~EAmbientPolygonsDialog() override;

  // The ".wav" files of the sound folder, sorted; the selected ambient
  // polygon selected again (again after a change of mod).
  void FillSounds();
  // Whether the scene's ambient polygons use fewer than 32 distinct sound
  // names (compared without case; a polygon without a sound uses none).
  static bool CanAddSound();
  // Entering the mode (the outline tools' Show), the warning set by the
  // limit.
  void Show();
  // Leaving it (the outline tools' Hide), the preview stopped.
  void Hide();
  // The ambient polygon's entry (the list sorted again). The map reader
  // calls it for every ambient polygon read while the editor runs.
  void AddAmbientPolygon(EAmbientPolygon* polygon);
  // Makes it the selected one: its entry selected (the last when it has
  // none), its outline in the polygon editor (shown), its sound's entry
  // selected (any case; the last when none matches, none in an empty
  // list), its name shown.
  void Select(EAmbientPolygon* polygon);

  EAmbientPolygon* GetSelected() const;
  // Whether the preview sound plays.
  bool IsPreviewPlaying() const;

 protected:
  bool IsToolObject(const EActor* actor) const override;
  EPolygon* OutlineOf(EActor& actor) const override;
  bool IsHitBy(EActor& actor, const OstVector_cl& floor, const OstVector_cl& end) const override;
  void ShowSelected(EActor& actor) override;
  void Destroy(EScene& scene, EActor& actor) override;
  void OnClicked(XControl* sender) override;
  // The sound list's changes; the polygon editor's notices change nothing.
  void OnChanged(const XEvent& event) override;

 private:
  void NewPolygon();
  void Play();
  void StopPreview();
  void ShowWarning(bool limited);

  XButton* m_new = nullptr;
  XButton* m_delete = nullptr;
  XDropList* m_sound = nullptr;
  XLabel* m_warning = nullptr;
  XButton* m_recalc = nullptr;
  XButton* m_play = nullptr;
  XButton* m_stop = nullptr;
  ASoundSlot m_preview;
};
