// The prototypes' editing-flags list: one line per registered prototype with
// the six flag pairs, written in Windows-1252 below the program folder.
#include "GameModes.h"
#include "GameSubsystems.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLWString.h"
#include "platform/Files.h"
#include "world/prototypes/EPrototype.h"

#include <string>

namespace {

constexpr const char* kHeader = "File;Prototype;Physics;Childred;Lights;Fire;Traits;General;";
constexpr int kNumFlagColumns = 6;
// Column n shows "ok" for bit 16 + n, else the note for bit n.
constexpr int kDoneShift = 16;

// A console line or a script names the file, so it may only name a place
// inside the program folder: a relative path without a device or drive and
// without a ".." step.
bool IsInsideProgramFolder(const BLString& name) {
  const char* text = name.GetText();
  if (text[0] == '\0' || text[0] == '/' || text[0] == '\\') return false;
  std::string step;
  for (const char* c = text;; ++c) {
    if (*c == ':') return false;
    if (*c == '/' || *c == '\\' || *c == '\0') {
      if (step == "..") return false;
      step.clear();
      if (*c == '\0') break;
    } else {
      step += *c;
    }
  }
  return true;
}

// The prototype's path after its first "/", the whole path without one.
const char* PathAfterFirstSlash(const BLString& path) {
  const int slash = path.Find('/');
  return slash < 0 ? path.GetText() : path.GetText() + slash + 1;
}

std::string FlagsLine(const EPrototype& prototype, const BLString& notNeeded) {
  std::string line = PathAfterFirstSlash(prototype.file);
  line += ';';
  line += prototype.name.GetText();
  line += ';';
  for (int n = 0; n < kNumFlagColumns; ++n) {
    if ((prototype.editingNotes & (1u << (kDoneShift + n))) != 0) {
      line += "ok";
    } else if ((prototype.editingNotes & (1u << n)) != 0) {
      line += notNeeded.GetText();
    } else {
      line += '-';
    }
    line += ';';
  }
  line += '\n';
  return line;
}

std::string FlagsText() {
  // "unnötig", one byte for the umlaut in the file's code page.
  const BLString notNeeded = BLWString(u"unn\u00f6tig").ToNarrow();
  std::string text = kHeader;
  text += '\n';
  GamePrototypes* prototypes = GameSingletonOf<GamePrototypes>::Get();
  if (prototypes == nullptr) return text;
  for (int category = 0; category < GamePrototypes::kNumCategories; ++category) {
    const int numFolders = prototypes->GetFolderCount(category);
    for (int f = 0; f < numFolders; ++f) {
      const BLString folder = prototypes->GetFolderName(category, f);
      const int numPrototypes = prototypes->GetPrototypeCount(category, folder);
      for (int p = 0; p < numPrototypes; ++p) {
        const EPrototype* prototype = prototypes->GetPrototype(category, folder, p);
        if (prototype != nullptr) text += FlagsLine(*prototype, notNeeded);
      }
    }
  }
  return text;
}

// The platform's rename never replaces an entry: an existing list is
// replaced by a copy, which the platform writes beside it and renames over
// it, so the target is never half written.
bool ReplaceWithTemporary(const char* temporary, const char* path) {
  platform::FileStatus status;
  if (platform::GetFileStatus(path, &status) != 0) {
    return platform::RenameEntry(temporary, path) == 0;
  }
  if (platform::CopyFileTo(temporary, path, false) != 0) return false;
  platform::RemoveFile(temporary);
  return true;
}

// The whole text under a temporary name, renamed over path only when every
// byte is written, so a failed write leaves no half list and no earlier file
// lost.
bool WriteWhole(const BLString& path, const std::string& text) {
  const std::string temporary = std::string(path.GetText()) + ".tmp";
  platform::FileHandle* file = platform::FileOpen(temporary.c_str(), "wb", nullptr);
  if (file == nullptr) return false;
  bool written = platform::FileWrite(file, text.data(), text.size());
  written = platform::FileClose(file) == 0 && written;
  if (written) written = ReplaceWithTemporary(temporary.c_str(), path.GetText());
  if (!written) platform::RemoveFile(temporary.c_str());
  return written;
}

}  // namespace

void ListFlags(const BLString& fileName) {
  BLConsole* console = BLGetConsole();
  if (fileName.Length() == 0) {
    console->Print("Usage: LISTFLAGS <filename>");
    return;
  }
  const BLString path = BLString(fs_execdir.GetString()) + fileName;
  if (!IsInsideProgramFolder(fileName) || !WriteWhole(path, FlagsText())) {
    console->PrintLog("?Could not open file %s for writing", path);
    return;
  }
  console->PrintLog("Prototype editing flags written to %s", path);
}
