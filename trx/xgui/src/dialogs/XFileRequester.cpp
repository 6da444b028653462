/*
 * Lets the user pick a file to open or save, browse folders and create new ones. Open sets the
 * mode, folder and filters, shows the dialog as a modal and returns at once; the answer comes
 * later as an event to the handler. OnEvent receives the events of both dialogs and of the
 * overwrite question, and the ways to accept or cancel meet in Finish. The listing, folder changes
 * and new paths build on m_current, to which names are appended directly, so it must end in a
 * separator such as ':' or '/'.
 */
#include "xgui/dialogs/XFileRequester.h"

#include <algorithm>

#include "baselib/files/BLFileSystem.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/core/XKeyNames.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/dialogs/XDialog.h"
#include "xgui/dialogs/XMessageBox.h"

namespace {

XFileRequester* g_fileRequester = nullptr;

// A tail longer than the text never matches, which also keeps the pointer arithmetic below in
// range.
bool EndsWithNoCase(const std::string& text, const std::string& tail) {
  if (tail.size() > text.size()) return false;
  return BLStrICmp(text.c_str() + (text.size() - tail.size()), tail.c_str()) == 0;
}

// The listing's entries of one pattern: files or folders.
std::vector<BLString> List(const std::string& pattern, bool folders) {
  std::vector<BLString> names;
  BLFileSystem* fs = BLFileSystem::GetInstance();
  BLFSFind* find = fs->FindFirst(pattern.c_str());
  if (find == nullptr) return names;
  do {
    // In a do loop, continue jumps to the condition, so a skipped entry still advances the search.
    if (find->IsDirectory() != folders) continue;
    const BLString& name = find->GetName();
    // The dot entries are left out because Refresh adds ".." itself where there is a parent to go
    // to.
    if (folders && (std::string(name.GetText()) == "." || std::string(name.GetText()) == ".."))
      continue;
    names.push_back(name);
  } while (fs->FindNext(find));
  fs->FindClose(find);
  return names;
}

void SortNames(std::vector<BLString>& names) {
  std::stable_sort(names.begin(), names.end(),
                   [](const BLString& a, const BLString& b) { return XTextSortsBefore(a, b); });
}

// If no message box is installed, the notice is silently left out.
void ShowNotice(XEventHandler* handler, const char* text, const char* title, int type) {
  if (XMessageBox* box = XGetMessageBox()) box->Show(handler, text, title, type);
}

}  // namespace

XFileRequester* XGetFileRequester() {
  return g_fileRequester;
}

void XSetFileRequester(XFileRequester* requester) {
  g_fileRequester = requester;
}

// Both dialogs get this object as their handler, so OnEvent has to tell them apart by the sender.
XFileRequester::XFileRequester() : m_dialog(new XDialog), m_createDir(new XDialog) {
  m_dialog->Create(kLayout, "", this, SDT_DEFAULT, -1, -1);
  m_createDir->Create(kCreateDirLayout, "Create Dir", this, SDT_DEFAULT, -1, -1);
  if (XEditbox* edit = EditName()) edit->SetAnyCharacter(true);
  if (XEditbox* edit = m_createDir->GetControlOf<XEditbox>("DirName")) edit->SetAnyCharacter(true);
}

XFileRequester::~XFileRequester() {
  // Clears the global pointer so that XGetFileRequester does not return a deleted object.
  if (g_fileRequester == this) g_fileRequester = nullptr;
  delete m_createDir;
  delete m_dialog;
}

XListbox* XFileRequester::FileList() const {
  return m_dialog->GetControlOf<XListbox>("FileList");
}

XListbox* XFileRequester::DirList() const {
  return m_dialog->GetControlOf<XListbox>("DirList");
}

XEditbox* XFileRequester::EditName() const {
  return m_dialog->GetControlOf<XEditbox>("EditName");
}

XButton* XFileRequester::Button(const XDialog* dialog, const char* name) const {
  return dialog->GetControlOf<XButton>(name);
}

// The caret goes to the end, so typing continues after the folder just shown.
void XFileRequester::ShowName(const BLString& text) {
  if (XEditbox* edit = EditName()) {
    edit->SetCaption(text);
    edit->SetCaretPos(text.Length());
  }
}

// The result does not say what the user chose: that arrives as XN_FILEOK or XN_FILECANCEL, so the
// handler must live until then. Without a fixed root the folder from the last use is kept. If both
// root flags are set, kFixBase wins.
bool XFileRequester::Open(XEventHandler* handler, const char* title, const char* defaultExtension,
                          const char* filters, int flags, void* requestTag) {
  m_handler = handler;
  m_defaultExtension = defaultExtension != nullptr ? defaultExtension : "";
  tag = requestTag;
  m_mode = flags & kModeMask;
  if ((flags & kFixBase) != 0) {
    m_current = "base:";
    m_rootFixed = true;
  } else if ((flags & kFixMod) != 0) {
    m_current = "mod:";
    m_rootFixed = true;
  } else {
    m_rootFixed = false;
  }
  m_filters.clear();
  const std::string text = filters != nullptr ? filters : "";
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find(';', start);
    const size_t stop = end == std::string::npos ? text.size() : end;
    // Empty parts are dropped: "*.a;;*.b" gives two filters.
    if (stop > start) m_filters.emplace_back(text.substr(start, stop - start).c_str());
    if (end == std::string::npos) break;
    start = end + 1;
  }
  XWindow* window = m_dialog->GetWindow();
  window->SetVisible(true);
  window->SetCaption(title != nullptr ? title : "");
  XDesktop* desktop = XGetDesktop();
  if (desktop != nullptr) desktop->AddModal(window);
  Refresh(m_current.GetText());
  ShowName(m_current);
  if (desktop != nullptr && EditName() != nullptr) desktop->SetFocusControl(EditName());
  return true;
}

// Files are searched once per filter and then sorted together, so the list is ordered by name and
// not by filter. Folders ignore the filters.
void XFileRequester::Refresh(const char* directory) {
  const std::string d = directory != nullptr ? directory : "";
  XListbox* files = FileList();
  XListbox* dirs = DirList();
  if (files != nullptr) {
    files->Clear();
    std::vector<BLString> names;
    for (const BLString& filter : m_filters) {
      const std::vector<BLString> found = List(d + filter.GetText(), false);
      names.insert(names.end(), found.begin(), found.end());
    }
    SortNames(names);
    for (const BLString& name : names) files->AddItem(name, 0);
  }
  if (dirs == nullptr) return;
  dirs->Clear();
  std::vector<BLString> folders = List(d + "*.*", true);
  SortNames(folders);
  // A path such as "base:maps/" has a parent, while "base:" is a root and gets no ".." entry.
  if (!d.empty() && d.back() == '/') dirs->AddItem("..", 0);
  for (const BLString& name : folders) dirs->AddItem(name, 0);
  // With a fixed root the devices are not offered, which keeps the user from choosing another one
  // in the list.
  if (m_rootFixed) return;
  dirs->AddItem("--", 0);
  for (const BLString& device : BLFileSystem::GetInstance()->GetDeviceNames()) {
    if (BLStrICmp(device.GetText(), "archive") == 0 || BLStrICmp(device.GetText(), "local") == 0)
      continue;
    BLString entry(device);
    entry.Append(":");
    dirs->AddItem(entry, 0);
  }
  // Drives: the host has none (one root), so none are listed.
}

// Splits at the last '/', or at the last ':' if there is no slash: "base:maps/a.map" selects the
// folder "base:maps/". A name with neither keeps the current folder. An empty path refreshes the
// lists and leaves m_path as it was.
void XFileRequester::SetPath(const char* path) {
  const std::string p = path != nullptr ? path : "";
  size_t cut = p.rfind('/');
  if (cut == std::string::npos) cut = p.rfind(':');
  if (cut != std::string::npos) m_current = p.substr(0, cut + 1).c_str();
  Refresh(m_current.GetText());
  if (!p.empty()) {
    m_path = p.c_str();
    ShowName(m_path);
  }
}

// Counts up the digits that stand right before the extension and keeps their width. With an
// extension of 4 characters, "map09.ext" becomes "map10.ext", "map99.ext" becomes "map100.ext",
// and "map.ext", which has no digits, becomes "map1.ext".
std::string XFileRequester::IncrementName(const std::string& name, size_t extensionLength) {
  if (extensionLength > name.size()) return name;
  const size_t stem = name.size() - extensionLength;
  size_t first = stem;
  while (first > 0 && name[first - 1] >= '0' && name[first - 1] <= '9') --first;
  std::string digits = name.substr(first, stem - first);
  // Counting on the text: any number of digits, no overflow.
  int i = static_cast<int>(digits.size()) - 1;
  for (; i >= 0; --i) {
    if (digits[static_cast<size_t>(i)] != '9') {
      ++digits[static_cast<size_t>(i)];
      break;
    }
    digits[static_cast<size_t>(i)] = '0';
  }
  // The carry ran past the first digit, or there was no digit at all; both cases need a leading 1.
  if (i < 0) digits.insert(digits.begin(), '1');
  return name.substr(0, first) + digits + name.substr(stem);
}

void XFileRequester::EnterDirectory(const BLString& entryText) {
  const std::string entry = entryText.GetText();
  std::string current = m_current.GetText();
  if (entry == "--") return;
  // Going up removes the closing slash and cuts after the separator before it: "base:maps/old/"
  // becomes "base:maps/", and "base:maps/" becomes "base:".
  if (entry == "..") {
    if (!current.empty() && current.back() == '/') {
      current.pop_back();
      const size_t cut = current.find_last_of("/:\\");
      current = cut == std::string::npos ? std::string() : current.substr(0, cut + 1);
    }
  } else if (!entry.empty() && entry.back() == ':') {
    current = entry;
    // A one-letter device gets a slash as well, so "c:" becomes "c:/".
    if (entry.size() > 1 && entry[1] == ':') current += "/";
  } else {
    current += entry + "/";
  }
  m_current = current.c_str();
  Refresh(m_current.GetText());
  ShowName(m_current);
}

// An empty name creates nothing. In each case, also after a failure, the list is read again and
// the small dialog closes.
void XFileRequester::CreateDirectory() {
  XEditbox* name = m_createDir->GetControlOf<XEditbox>("DirName");
  if (name != nullptr && name->GetCaption().Length() > 0) {
    BLString url(m_current);
    url.Append(name->GetCaption());
    if (!BLFileSystem::GetInstance()->CreateDirectory(url.GetText()))
      ShowNotice(nullptr, "Could not create directory!", "Trx: Error", 0);
  }
  Refresh(m_current.GetText());
  CloseCreateDir();
}

bool XFileRequester::OnEvent(const XEvent& e) {
  // Must come first: the lookups below can give null for a control the layout lacks, and a null
  // sender would match it.
  if (e.sender == nullptr) return false;
  if (e.type == XN_CLICKED) {
    if (e.sender == Button(m_dialog, "Ok")) {
      if (XEditbox* edit = EditName()) m_path = edit->GetCaption();
      Finish(true, false);
    } else if (e.sender == Button(m_dialog, "Cancel")) {
      Finish(false, false);
    } else if (e.sender == Button(m_dialog, "CreateDir")) {
      ShowCreateDir();
    } else if (e.sender == Button(m_dialog, "IncName")) {
      XEditbox* edit = EditName();
      const std::string text = edit != nullptr ? edit->GetCaption().GetText() : "";
      const std::string ext = m_defaultExtension.GetText();
      // Counting up applies when saving, and to a name that already ends in the default extension.
      // Otherwise the click is taken without effect.
      if (m_mode == kModeSave && EndsWithNoCase(text, ext)) {
        m_path = IncrementName(text, ext.size()).c_str();
        ShowName(m_path);
        Finish(true, false);
      }
    } else if (e.sender == Button(m_createDir, "Ok")) {
      CreateDirectory();
    } else if (e.sender == Button(m_createDir, "Cancel")) {
      CloseCreateDir();
    } else {
      return false;
    }
    return true;
  }
  if (e.type == XN_DBLCLICKED || e.type == XN_CHANGED) {
    XListbox* list = dynamic_cast<XListbox*>(e.sender);
    const XListbox::Item* item = list != nullptr ? list->GetItem(e.a.Int()) : nullptr;
    if (list != nullptr && list == DirList() && e.type == XN_DBLCLICKED) {
      if (item != nullptr) EnterDirectory(item->text);
      return true;
    }
    if (list != nullptr && list == FileList()) {
      if (item == nullptr) return true;
      BLString path(m_current);
      path.Append(item->text);
      if (e.type == XN_DBLCLICKED) {
        m_path = path;
        Finish(true, false);
      } else {
        // A single selection just fills the edit box; m_path follows when the user confirms.
        ShowName(path);
      }
      return true;
    }
    return false;
  }
  if (e.type == XN_KEYDOWN && e.sender == EditName() && e.a.Int() == kXKeyEnter) {
    m_path = EditName()->GetCaption();
    Finish(true, false);
    return true;
  }
  // This is the yes to the overwrite question, the one notice sent with this object as handler.
  // Forcing skips the existence check, which would ask again. A no is ignored, so the requester
  // stays open.
  if (e.type == XN_MSGBUTTON1) Finish(true, true);
  return false;
}

// Checks the path and closes the dialog if it passes. When opening, a missing file leaves the
// requester up for another try. Cancelling skips the checks.
void XFileRequester::Finish(bool ok, bool force) {
  BLFileSystem* fs = BLFileSystem::GetInstance();
  if (ok && m_mode == kModeOpen && !fs->Exists(m_path.GetText())) {
    ShowNotice(nullptr, "File does not exist.", "File error", 0);
    return;
  }
  if (ok && m_mode == kModeSave) {
    std::string path = m_path.GetText();
    // The extension is appended as given and so must bring its own dot: "base:maps/a" with ".map"
    // becomes "base:maps/a.map". Stars are removed afterwards, so one in the extension goes too.
    if (path.find('.') == std::string::npos) path += m_defaultExtension.GetText();
    path.erase(std::remove(path.begin(), path.end(), '*'), path.end());
    m_path = path.c_str();
    if (!force && fs->Exists(m_path.GetText())) {
      ShowNotice(this, "File already exists. Overwrite?", "Replace file?", 1);
      return;
    }
  }
  XWindow* window = m_dialog->GetWindow();
  window->SetVisible(false);
  if (XDesktop* desktop = XGetDesktop()) desktop->RemoveChild(window);
  CloseCreateDir();
  // The handler is called last, when the windows are already hidden and off the desktop, so it may
  // open the requester again. The sender is the Ok button even if Enter or a double click
  // confirmed.
  if (m_handler != nullptr) {
    m_handler->OnEvent(ok ? XEvent(XN_FILEOK, Button(m_dialog, "Ok"))
                          : XEvent(XN_FILECANCEL, Button(m_dialog, "Cancel")));
  }
}

void XFileRequester::ShowCreateDir() {
  XWindow* window = m_createDir->GetWindow();
  window->SetVisible(true);
  if (XDesktop* desktop = XGetDesktop()) desktop->AddModal(window);
  if (XEditbox* name = m_createDir->GetControlOf<XEditbox>("DirName")) name->SetCaption("DirName");
}

// Finish calls this whether or not the small dialog is open.
void XFileRequester::CloseCreateDir() {
  XWindow* window = m_createDir->GetWindow();
  if (XDesktop* desktop = XGetDesktop()) desktop->RemoveChild(window);
  window->SetVisible(false);
}
