/*
 * Finds the installed mods on disk, orders and describes them for display, and removes or packs
 * one on request. The scan fills a ModList that owns the entries; sorting hands out plain pointers
 * into it, which uninstalling and packing accept. Uninstalling deletes the folder but leaves the
 * list alone, so a new scan is needed to show the change.
 */
#include "addonpack/ModList.h"

#include "addonpack/InstallerUi.h"
#include "files/HostTree.h"
#include "platform/Files.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cstdio>

namespace addonpack {

void ScanInstalledMods(const std::string& modsFolder, ModList* mods) {
  // Installs and uninstalls change the mods folder behind the file layer's
  // back; its cached listings must not hide them.
  platform::ClearNameCache();
  platform::FindEntry entry;
  std::string pattern = modsFolder + "/*.*";
  platform::FindHandle* find = platform::FindFirst(pattern.c_str(), &entry, nullptr);
  if (!find) return;
  // FindFirst has already filled entry, so the body runs before FindNext; continue jumps to the
  // loop condition and still advances.
  do {
    if (!(entry.attributes & platform::kFileAttrFolder) || entry.name == "." ||
        entry.name == "..") {
      continue;
    }
    auto mod = std::make_unique<ModInfo>();
    mod->folderName = entry.name;
    mod->folderPath = modsFolder + "/" + entry.name;
    mod->infoFilePath = mod->folderPath + "/txmod.info";
    if (ReadModInfo(mod.get())) mods->push_back(std::move(mod));
  } while (platform::FindNext(find, &entry));
  platform::FindClose(find);
}

// The pointers stay valid only while mods keeps its entries. Names equal without regard to case
// keep their scan order.
std::vector<ModInfo*> SortModsByName(const ModList& mods) {
  std::vector<ModInfo*> sorted;
  for (const auto& mod : mods) sorted.push_back(mod.get());
  std::stable_sort(sorted.begin(), sorted.end(), [](const ModInfo* a, const ModInfo* b) {
    return platform::LessNoCase{}(a->description.name, b->description.name);
  });
  return sorted;
}

std::string FormatModInfoText(const ModDescription& description) {
  return description.name + "\r\nAuthor: " + description.author + "\r\n\r\n" + description.comment;
}

// True means the user was asked, not that the mod is gone: a refusal and a failed removal also
// return true, and only *removed tells them apart from success.
bool UninstallMod(const ModInfo* mod, InstallerUi& ui, bool* removed) {
  if (removed) *removed = false;
  if (!mod) return false;
  std::string question = "Sure to uninstall the modification '" + mod->description.name +
                         "'? This will remove the entire modification, including saved games!";
  if (!AskYesNo(ui, question.c_str(), "Uninstall modification")) return true;
  if (files::RemoveTree(mod->folderPath) != 0) {
    ShowError(ui, "Error during uninstall", "Error");
  } else {
    if (removed) *removed = true;
    ShowInformation(ui, "Modification successfully uninstalled", "Completed");
  }
  return true;
}

bool MakePackage(ModInfo* mod, const std::string& target, InstallerUi& ui) {
  if (!mod || target.empty()) return false;
  BuildPackageTree(mod->folderPath, &mod->root);
  ui.BeginWait();
  bool ok = WritePackage(&mod->root, target, ui);
  // Ends the wait before the result is returned, so a failed write does not leave it on.
  ui.EndWait();
  return ok;
}

}  // namespace addonpack
