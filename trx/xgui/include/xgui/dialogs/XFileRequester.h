// XFileRequester: the toolkit's modal dialog for choosing a file to open or
// a name to save under, over the virtual file system: the folders of the
// current directory, the devices (but "archive" and "local"), the files of
// the caller's filters, a folder dialog ("Create Dir") and, for saving, a
// button that counts the number before the extension up. One request at a
// time; the answer reaches the caller's handler as XN_FILEOK from "Ok" or
// XN_FILECANCEL from "Cancel", after which the caller compares tag with its
// own and reads GetPath. The current directory starts at "base:" and stays
// from one request to the next unless a flag fixes the root.
#pragma once

#include <string>
#include <vector>

#include "baselib/text/BLString.h"
#include "xgui/core/XEvent.h"

class XButton;
class XDialog;
class XEditbox;
class XListbox;

class XFileRequester : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:UI/Dialogs/filereq.xml";
  static constexpr const char* kCreateDirLayout = "base:UI/Dialogs/filereq_crd.xml";
  // Open's flags: the mode in bits 0..3 (1 open: the file must exist; 2
  // save: the default extension, "*" dropped, the overwrite question), and
  // a fixed root without devices.
  static constexpr int kModeMask = 0x0f;
  static constexpr int kModeOpen = 1;
  static constexpr int kModeSave = 2;
  static constexpr int kFixBase = 0x10;
  static constexpr int kFixMod = 0x20;

  XFileRequester();
  ~XFileRequester() override;
  XFileRequester(const XFileRequester&) = delete;
  XFileRequester& operator=(const XFileRequester&) = delete;

  bool OnEvent(const XEvent& event) override;
  // filters: patterns separated by ";" ("*.txm;*.xml"). Always true.
  virtual bool Open(XEventHandler* handler, const char* title, const char* defaultExtension,
                    const char* filters, int flags, void* tag);
  // The directory part becomes the current directory (lists refilled); a
  // non-empty path becomes the result and the typed name.
  virtual void SetPath(const char* path);
  virtual const BLString& GetPath() const { return m_path; }
  // ok with mode 1 or 2 checks the result first and may keep the requester
  // open; force skips the overwrite question.
  virtual void Finish(bool ok, bool force);
  virtual void Refresh(const char* directory);
  virtual void ShowCreateDir();
  virtual void CloseCreateDir();

  const BLString& GetCurrentDirectory() const { return m_current; }
  int GetMode() const { return m_mode; }
  bool IsRootFixed() const { return m_rootFixed; }
  XDialog* GetDialog() const { return m_dialog; }
  XDialog* GetCreateDirDialog() const { return m_createDir; }

  // The number just before the extension of name counted up by one, as
  // decimal text with carries ("level9.txm" -> "level10.txm"; none counts
  // as 0: "level.txm" -> "level1.txm"). The extension is name's last
  // extension.Length() characters.
  static std::string IncrementName(const std::string& name, size_t extensionLength);

  // The caller's tag of the current request.
  void* tag = nullptr;

 private:
  XListbox* FileList() const;
  XListbox* DirList() const;
  XEditbox* EditName() const;
  XButton* Button(const XDialog* dialog, const char* name) const;
  void ShowName(const BLString& text);
  void EnterDirectory(const BLString& entry);
  void CreateDirectory();

  XEventHandler* m_handler = nullptr;
  XDialog* m_dialog = nullptr;
  XDialog* m_createDir = nullptr;
  int m_mode = 0;
  bool m_rootFixed = false;
  BLString m_path;
  BLString m_defaultExtension;
  std::vector<BLString> m_filters;
  BLString m_current = "base:";
};

// The program's file requester while the toolkit runs; null before and
// after.
XFileRequester* XGetFileRequester();
void XSetFileRequester(XFileRequester* requester);
