// EImportTextureDialog: "Import texture", the progress of turning a TGA
// picture into the map's floor-texture file. The terrain tool starts it;
// from then on it is the editor's active tool handler and takes every event
// of the 3D view, so that nothing else happens there, and it runs one
// import step per rendered frame. When the file is complete the scene's
// floor texture is read from it; an import that fails reads the floor
// texture the scene had before. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EFloorTextureImporter;
class XLabel;
class XProgressBar;
class XWindow;

class EImportTextureDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/importtex.xml";
  static constexpr const char* kCaption = "Import texture";

  // Hidden and centred; the progress bar in the place of the layout's
  // "progresslabel".
  EImportTextureDialog();
  ~EImportTextureDialog() override;
  EImportTextureDialog(const EImportTextureDialog&) = delete;
  EImportTextureDialog& operator=(const EImportTextureDialog&) = delete;

  // Shown in front and the editor's active tool handler, then the import
  // of the picture into the target file begins: true, the editor's input
  // locked once more. When it cannot begin (the importer has said why) the
  // window goes again, no handler is active, false.
  bool StartImport(const char* image, const char* target);
  // Every event is consumed; the desktop's frame event steps the import,
  // and the last step closes the dialog (hidden, no active handler, the
  // input lock given back, the floor texture read from the target, or
  // again from its earlier file when the import failed), the bar showing
  // the step's progress in that frame too.
  bool OnEvent(const XEvent& event) override;
  bool IsRunning() const { return m_importer != nullptr; }

  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XProgressBar* GetProgressBar() const { return m_bar; }

 private:
  // Hidden, the focus back on the desktop, no active tool handler.
  void Close();

  XDialog m_dialog;
  XLabel* m_label = nullptr;
  XProgressBar* m_bar = nullptr;
  std::unique_ptr<EFloorTextureImporter> m_importer;
  std::string m_target;
  std::string m_previous;
};
