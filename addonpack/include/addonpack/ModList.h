// The installed mods: every sub-folder of the mods folder that holds a
// readable "txmod.info", with the name, author and comment read from it.
#pragma once

#include "addonpack/Package.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace addonpack {

class InstallerUi;

// Texts are Windows-1252, each at most 65535 bytes (longer ones are cut).
struct ModDescription {
  std::string name;
  std::string author;
  std::string comment;
};

struct ModInfo {
  ModDescription description;
  std::string folderName;    // as the folder listing spells it (host, UTF-8)
  std::string folderPath;    // host path of the mod folder
  std::string infoFilePath;  // folderPath + "/txmod.info"
  PackageDir root;           // empty until a package of the mod is made
};

using ModList = std::vector<std::unique_ptr<ModInfo>>;

// Reads infoFilePath into description with the game's XML document model
// (narrow text is Windows-1252, UTF-16 is recognised by its mark, and so is
// UTF-8 with its mark; names match without regard to case). The first
// element of the document (whatever its name) and in it the first element
// "mod" give the attributes "name", "author" and "comment"; absent ones are
// empty. True when the file loads and has an element, also when that element
// has no "mod" child; false when the file cannot be read, is larger than
// 16 MiB or does not load as a document.
bool ReadModInfo(ModInfo* mod);

// The same from the bytes of a "txmod.info".
bool ParseModInfoText(const std::string& xml, ModDescription* description);

// Appends a record for every valid mod folder of modsFolder (a host path), in
// the order of the folder listing. A missing mods folder gives no records.
void ScanInstalledMods(const std::string& modsFolder, ModList* mods);

// The records ordered as the dialog's list shows them: by name without regard
// to case; records of equal name keep the listing order.
std::vector<ModInfo*> SortModsByName(const ModList& mods);

// The text of the information box: name, "\r\nAuthor: ", author, "\r\n\r\n",
// comment.
std::string FormatModInfoText(const ModDescription& description);

// Asks "Sure to uninstall the modification '%s'? ..." and, on Yes, deletes the
// mod folder with everything in it. Symbolic links inside are removed, never
// followed, so nothing outside the folder is touched. Shows "Error during
// uninstall" or "Modification successfully uninstalled". True unless mod is
// null (a declined question is true as well).
bool UninstallMod(const ModInfo* mod, InstallerUi& ui, bool* removed = nullptr);

// Scans the mod folder and writes its package to target (see WritePackage).
// False for a null mod, an empty target (a cancelled file dialog) or a failed
// write; the caller shows "Package successfully created" or "Could not create
// package".
bool MakePackage(ModInfo* mod, const std::string& target, InstallerUi& ui);

}  // namespace addonpack
