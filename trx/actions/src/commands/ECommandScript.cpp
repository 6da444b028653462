/*
 * Holds what a unit command is to the game: its names, its icon and cursor files, the targets it
 * accepts and the script functions that decide and act. Both constructors set the name and then
 * bind, which fetches the script functions from the host, gives the command an id and registers it
 * with the manager. CheckTarget filters by target kind and blocked flag before it asks the script,
 * and the push methods hand over to the script directly. The destructor takes the command out of
 * the registry again.
 */
#include "actions/commands/ECommandScript.h"

#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScriptHost.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileSystem.h"
#include "commands/CommandRegistryAccess.h"
#include "world/actors/EActor.h"
#include "world/scene/ESceneObject.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Incremented at every binding; the first command gets 1.
int g_lastCommandId = 0;

constexpr const char* kNoS3tcSuffix = "_nos3tc";
// Must equal the length of the suffix above, since ResolveFile uses it for the comparison and for
// cutting the suffix off.
constexpr size_t kNoS3tcLength = 7;

bool FileExists(const BLString& url) {
  // The folders are the mod's own: path mappings are not followed.
  return BLFileSystem::GetInstance()->Exists(url.GetText(), false);
}

// The game-object kinds whose blocked flag refuses a command.
bool IsBlockableType(ActorType type) {
  return type == ACTOR_OBJECT || type == ACTOR_HOUSE || type == ACTOR_VEHICLE ||
         type == ACTOR_PERSON || type == ACTOR_OPEN_HOUSE;
}

}  // namespace

// The name has to be in place before the binding, which registers the command under it and looks
// up the icon and cursor by it.
ECommandScript::ECommandScript(const char* name) {
  m_name = name != nullptr ? name : "";
  BindScriptCallbacks();
}

ECommandScript::ECommandScript(const char* className, const char* objectName) {
  m_scriptClassName = className != nullptr ? className : "";
  m_scriptObjectName = objectName != nullptr ? objectName : "";
  // Remembers the process running at construction, by which UnloadCommands later finds what to
  // kill.
  m_processId = ECommandScriptHost::Get()->GetRunningProcess();
  m_name = m_scriptObjectName;
  m_displayName = m_scriptObjectName;
  // Set before the binding, which asks the host for script functions only when this is true. It
  // also keeps the manager's destructor from deleting the command.
  m_madeByScript = true;
  BindScriptCallbacks();
}

ECommandScript::~ECommandScript() {
  if (m_registered) {
    m_registered = false;
    if (ECommandManager* manager = FindCommandRegistry()) manager->UnregisterCommand(this);
  }
}

void ECommandScript::BindScriptCallbacks() {
  // Cleared first, so a refused or failed binding leaves no functions of an earlier one. The
  // command is registered even then, but without a check function CheckTarget refuses.
  m_entryPoints = ECommandScriptEntryPoints();
  if (m_madeByScript) {
    // The names reach generated code on the host's side: only identifiers
    // may, so that no name can add code of its own.
    if (!IsIdentifier(m_scriptClassName.GetText()) || !IsIdentifier(m_scriptObjectName.GetText())) {
      BLGetConsole()->PrintLog("?Command script '%s' of class '%s' refused: not an identifier",
                               m_scriptObjectName.GetText(), m_scriptClassName.GetText());
    } else {
      // Bound into a local so that a host which fails halfway cannot leave a partly filled set in
      // the command.
      ECommandScriptEntryPoints bound;
      if (ECommandScriptHost::Get()->BindCommand(m_scriptClassName.GetText(),
                                                 m_scriptObjectName.GetText(), &bound))
        m_entryPoints = bound;
    }
  }
  // The id comes before the registration, which tells commands of one name apart by it. Binding
  // again gives a new id.
  m_commandId = ++g_lastCommandId;
  GetCommandRegistry()->RegisterCommand(this);
  m_registered = true;
  // Binding puts these settings back to their defaults, so anything chosen before it is lost and
  // must be set afterwards.
  m_doubleClickable = false;
  m_activationByLeftClick = false;
  m_validTargets = kAllTargets;
  SetIcon(m_name.GetText());
  SetCursor(m_name.GetText());
}

// A null target stands for the floor and needs the ACTOR_FLOOR bit. Otherwise the target's type
// must be among the valid bits and, for blockable kinds, the object must not be blocked. Only then
// does the script decide, with its answer returned unchanged.
bool ECommandScript::CheckTarget(EGenericObject* object, EActor* target, int childId) {
  const uint32_t valid = static_cast<uint32_t>(m_validTargets);
  if (target != nullptr) {
    const ActorType type = target->GetType();
    if ((valid & type) == 0) return false;
    if (IsBlockableType(type)) {
      // Only game objects carry object flags.
      const auto* object = dynamic_cast<const ESceneObject*>(target);
      if (object != nullptr && (object->GetObjectFlags() & OF_BLOCKED) != 0) return false;
    }
  } else if ((valid & ACTOR_FLOOR) == 0) {
    return false;
  }
  if (m_entryPoints.checkTarget == nullptr) return false;
  return m_entryPoints.checkTarget(m_entryPoints.scriptObject, object, target, childId);
}

// Does not call CheckTarget; a caller that wants the target tested must do so first. Without a
// bound function nothing happens.
void ECommandScript::PushActions(EGenericObject* object, EActor* target, int childId) {
  if (m_entryPoints.pushActions != nullptr)
    m_entryPoints.pushActions(m_entryPoints.scriptObject, object, target, childId);
}

void ECommandScript::PushActionsWithPosition(EGenericObject* object, const OstVector_cl& position) {
  if (m_entryPoints.pushActionsWithPosition != nullptr)
    m_entryPoints.pushActionsWithPosition(m_entryPoints.scriptObject, object, position);
}

void ECommandScript::SetIcon(const char* name) {
  const BLString path = ResolveFile(kIconFolder, name);
  for (BLString& icon : m_iconPaths) icon = path;
}

void ECommandScript::SetCursor(const char* name) {
  m_cursorPath = ResolveFile(kCursorFolder, name);
}

// Changes only the shown name. The registry key is the other name, so lookups are unaffected.
void ECommandScript::SetCommandName(const char* displayName) {
  m_displayName = displayName != nullptr ? displayName : "";
}

const BLString& ECommandScript::GetIconPath(int index) const {
  // An index outside 0 to 3 gives the first icon: both -1 and 4 lead to entry 0.
  return m_iconPaths[index >= 0 && index < 4 ? index : 0];
}

// Accepts a letter or underscore followed by letters, digits or underscores: "Go_2" passes, "2Go"
// does not. An empty text fails because its terminator is no valid start. The casts to unsigned
// char matter, as the character functions are undefined for negative values.
bool ECommandScript::IsIdentifier(const char* text) {
  if (text == nullptr) return false;
  const auto isStart = [](unsigned char c) { return std::isalpha(c) != 0 || c == '_'; };
  if (!isStart(static_cast<unsigned char>(text[0]))) return false;
  for (const char* p = text + 1; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!isStart(c) && std::isdigit(c) == 0) return false;
  }
  return true;
}

// Looks for the file under its own name, then under the name with the suffix added or removed, and
// falls back to missing.dds. "Go" tries go.dds, then go_nos3tc.dds; "Go_nos3tc" tries
// go_nos3tc.dds, then go.dds. The fallback itself is not checked for existence.
BLString ECommandScript::ResolveFile(const char* folder, const char* name) {
  BLString missing;
  missing.Format("%smissing.dds", folder);
  if (name == nullptr || LeavesCommandFolder(name)) return missing;
  BLString lower = name;
  lower.MakeLower();
  BLString path;
  path.Format("%s%s.dds", folder, lower.GetText());
  if (FileExists(path)) return path;
  const size_t length = std::strlen(lower.GetText());
  // The length test comes first because the subtraction below is unsigned and would wrap for a
  // name shorter than the suffix.
  if (length >= kNoS3tcLength &&
      std::strcmp(lower.GetText() + length - kNoS3tcLength, kNoS3tcSuffix) == 0) {
    const std::string base(lower.GetText(), length - kNoS3tcLength);
    path.Format("%s%s.dds", folder, base.c_str());
  } else {
    // The suffix is spelled out here, so a change to the constant must be made in this format too.
    path.Format("%s%s_nos3tc.dds", folder, lower.GetText());
  }
  return FileExists(path) ? path : missing;
}

int ECommandScript::GetLastCommandId() {
  return g_lastCommandId;
}
