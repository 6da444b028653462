// The mod list, the switch of the active mod and "switchmod".
#include "Game/mods/EModManager.h"

#include "actions/commands/ECommandManager.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "Game/squad/ESquadVehicleCatalogue.h"
#include "baselib/xml/XmlDocument.h"
#include "gfx/draw/GammaRamp.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"

#include <fstream>
#include <iterator>
#include <new>
#include <string>

namespace {

EModReloads g_defaultModReloads;
EModReloads* g_modReloads = nullptr;
// Not owned: the constructor and destructor of EModManager set and clear it.
EModManager* g_modManager = nullptr;

// The info file may not be larger than this; a bigger one is not read.
constexpr std::streamoff kMaxInfoBytes = 1 << 20;

// The parts are joined without a separator, and Scan appends folder names directly, so both
// settings must bring their own slashes.
BLString ModsFolder() {
  const BLFileSettings& settings = BLGetFileSettings();
  return BLString("%s%s", settings.execDir, settings.modPath);
}

BLWString WideOf(const char* text) {
  return BLWString(u"%S", text);
}

// The leading dot covers "." and ".." as well as hidden folders.
bool SkippedFolder(const BLString& name) {
  return name.Length() == 0 || name.GetText()[0] == '.' || BLStrICmp(name, "CVS") == 0;
}

// The bytes of a host file, at most kMaxInfoBytes; false when unreadable.
bool ReadHostFile(const BLString& path, std::string* bytes) {
  std::ifstream in(path.GetText(), std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 on failure. A file of exactly 1048576 bytes is still read, one byte more is
  // not.
  if (size < 0 || size > kMaxInfoBytes) return false;
  in.seekg(0, std::ios::beg);
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return static_cast<bool>(in) || in.eof();
}

bool SwitchModCommand(const BLString& args) {
  BLConsole* console = BLGetConsole();
  if (args.Length() == 0) {
    console->Print("?usage: switchmod <modification name>");
    return false;
  }
  EModManager* mods = EModManager::GetInstance();
  // Checked here because SelectMod takes an unknown name as "no mod"; without this test a typing
  // error would switch the active mod off. Only folder names are accepted, not display names.
  const EModInfo* found = mods != nullptr ? mods->FindFolder(args) : nullptr;
  if (found == nullptr) {
    console->Print("?switchmod: unknown modification '%s'", args);
    return false;
  }
  mods->SelectMod(WideOf(args));
  console->Print("Mod switched to %s", args);
  return true;
}

BLCommand g_switchModCommand("switchmod", &SwitchModCommand);

}  // namespace

void EModReloads::RescanPrototypes() {
  EPrototypeManager::GetInstance()->Rescan();
}
void EModReloads::LoadMaterials() {
  if (EScene* scene = EScene::GetInstance()) scene->LoadMaterials();
}
void EModReloads::ReloadGammaRamp() {
  GammaRamp* ramp = GammaRamp::GetInstance();
  // The ramp is applied only when loading succeeds, so a failed load leaves the current one in
  // use.
  if (ramp != nullptr && ramp->LoadGammaRamp()) ramp->ApplyGammaRamp();
}
void EModReloads::SwitchCommands() {
  if (ECommandManager* commands = GetCommandRegistry()) commands->SwitchMod();
}

void EModReloads::ReloadSquadCatalogue() {
  if (ESquadVehicleCatalogue* catalogue = ESquadVehicleCatalogue::GetInstance())
    catalogue->Reload();
}

EModReloads* EModReloads::Get() {
  return g_modReloads != nullptr ? g_modReloads : &g_defaultModReloads;
}
// The object is not owned and must outlive its use; null returns to the default reloads.
void EModReloads::Set(EModReloads* reloads) {
  g_modReloads = reloads;
}

// The first manager built becomes the instance; later ones work but are not found by GetInstance.
EModManager::EModManager() {
  if (g_modManager == nullptr) g_modManager = this;
}

EModManager::~EModManager() {
  // Another manager's end must not clear the registered one. When the registered one goes, no
  // other takes its place until a new one is built.
  if (g_modManager == this) g_modManager = nullptr;
}

// Returns null when memory runs out. The caller owns the result, which the constructor registers
// if no manager is registered yet.
EModManager* EModManager::MakeDefault() {
  return new (std::nothrow) EModManager();
}

EModManager* EModManager::GetInstance() {
  return g_modManager;
}

// Has three outcomes: without a readable document the folder name and "unknown" stand; a document
// without a "mod" element under its root blanks name and author; otherwise each attribute present
// replaces its default.
void EModManager::ReadModInfo(const void* data, size_t size, const BLString& folder,
                              EModInfo* info) {
  info->folder = folder;
  info->name = WideOf(folder);
  info->author = BLWString(u"unknown");
  info->comment = BLWString();
  XmlDocument document;
  if (data == nullptr || size == 0 || !document.LoadBytes(data, size)) return;
  const XmlElement* root = document.FirstChildElement();
  const XmlElement* mod = root != nullptr ? root->FirstChildElement("mod") : nullptr;
  if (mod == nullptr) {
    info->name = BLWString();
    info->author = BLWString();
    return;
  }
  if (const char16_t* name = mod->Attribute("name")) info->name = BLWString(name);
  if (const char16_t* author = mod->Attribute("author")) info->author = BLWString(author);
  if (const char16_t* comment = mod->Attribute("comment")) info->comment = BLWString(comment);
}

// Adds to the list without emptying it, so a second call would list each mod twice; Rescan clears
// first.
void EModManager::Scan() {
  const BLString folder = ModsFolder();
  BLFileSystem* files = BLFileSystem::GetInstance();
  BLFSFind* find = files->FindFirst(BLString("%s*.*", folder));
  if (find == nullptr) return;
  do {
    const BLString name = find->GetName();
    // In a do-while loop, continue goes to the condition, so FindNext still moves on to the next
    // entry.
    if (!find->IsDirectory() || SkippedFolder(name)) continue;
    auto info = std::make_unique<EModInfo>();
    std::string bytes;
    const bool read = ReadHostFile(BLString("%s%s/txmod.info", folder, name), &bytes);
    // A folder without a readable txmod.info is listed all the same, with the default texts.
    ReadModInfo(read ? bytes.data() : nullptr, read ? bytes.size() : 0, name, info.get());
    // Only the path is noted; whether the picture exists is not checked here.
    info->preview = BLString("%s%s/txmod.dds", folder, name);
    m_mods.push_back(std::move(info));
    BLGetConsole()->Print("mod found: %s", name);
  } while (files->FindNext(find));
  files->FindClose(find);
}

// Destroys the old entries, so pointers returned by FindFolder become invalid.
void EModManager::Rescan() {
  m_mods.clear();
  Scan();
}

// Ignores case. The result belongs to the list and is valid until the next Rescan.
const EModInfo* EModManager::FindFolder(const char* folder) const {
  for (const auto& mod : m_mods) {
    if (BLStrICmp(mod->folder, folder) == 0) return mod.get();
  }
  return nullptr;
}

// Looks for a folder first, then for a display name; of two mods with the same display name the
// first in the list is taken. A name that matches neither, such as an empty one, switches the
// active mod off.
void EModManager::SelectMod(const BLWString& name) {
  const BLString narrow("%S", name);
  const EModInfo* match = FindFolder(narrow);
  if (match == nullptr) {
    for (const auto& mod : m_mods) {
      if (mod->name == name) {
        match = mod.get();
        break;
      }
    }
  }
  EModReloads* reloads = EModReloads::Get();
  if (match != nullptr) {
    // Both records of the active mod change before any reload runs, so the reload steps already
    // see the new choice.
    tx_mod.SetString(match->folder);
    BLGetFileSettings().mod = match->folder;
    reloads->RescanPrototypes();
    reloads->LoadMaterials();
    reloads->ReloadTerrain();
  } else {
    // With no mod active there is nothing to leave, and the costly reloads are skipped.
    if (BLString(tx_mod.GetString()).Length() == 0) return;
    tx_mod.SetString("");
    BLGetFileSettings().mod = "";
    reloads->RescanPrototypes();
    reloads->LoadMaterials();
  }
  reloads->LoadDefaultMap();
  reloads->ReloadGammaRamp();
  reloads->SwitchCommands();
  reloads->ReloadSquadCatalogue();
}
