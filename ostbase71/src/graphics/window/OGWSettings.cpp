// Settings values, application and extension registration of the window
// layer, over the per-user settings store.
#include "ostbase71/graphics/window/OGWSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/window/OGWState.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/SettingsStore.h"

namespace {

using platform::SettingsRoot;

// OGWSetBaseName fills this to the last byte: 262 characters of name, a closing backslash and the
// NUL.
constexpr size_t kBaseNameBytes = 264;
// Enforced when reading. OGWSetValue accepts longer data, but ReadValue then treats that value as
// absent.
constexpr size_t kMaxValueBytes = 255;
constexpr char kIdentifierPrefix[] = "OstraSDK\\";
constexpr char kBackupValue[] = "Backup";

// Must end in a backslash, because the key builders append the application name directly.
char g_baseName[kBaseNameBytes] = "Quenvik\\OstraSDK\\";

// Null stands for the name in the layer state. A name passed in is used as it is, without the
// replacement of spaces that the stored name went through.
std::string ApplicationOf(const char* application) {
  return application ? std::string(application) : std::string(OGWState().applicationName);
}

std::string SettingsKey(const char* application) {
  return std::string("Software\\") + g_baseName + ApplicationOf(application);
}

// The registration of a program lives under LocalMachine at this key, apart from the settings that
// SettingsKey locates under CurrentUser.
std::string ProgramKey(const char* application) {
  return std::string("SOFTWARE\\") + g_baseName + ApplicationOf(application);
}

// Only the prefix has its separators turned into dots. The application name is added after the
// loop, so "Viewer" gives "OstraSDK.Viewer" and separators inside a name are kept.
std::string Identifier(const char* application) {
  std::string id = kIdentifierPrefix;
  for (char& c : id) {
    if (c == '\\' || c == '/') c = '.';
  }
  return id + ApplicationOf(application);
}

// A value as the layer reads it: at most 255 bytes, else absent.
bool ReadValue(SettingsRoot root, const std::string& key, const char* name, std::string* data) {
  // A null name selects the value with the empty name, the one registrations use for their path.
  // On failure *data is left untouched.
  platform::SettingValue v;
  if (!platform::GetSettingsValue(root, key, name ? name : "", &v)) return false;
  if (v.data.size() > kMaxValueBytes) return false;
  *data = v.data;
  return true;
}

// A text value up to its first NUL, as text compares.
bool ReadText(SettingsRoot root, const std::string& key, const char* name, std::string* text) {
  std::string data;
  if (!ReadValue(root, key, name, &data)) return false;
  *text = std::string(data.c_str());
  return true;
}

bool WriteText(SettingsRoot root, const std::string& key, const char* name,
               const std::string& text) {
  return platform::SetSettingsValue(root, key, name, platform::kSettingText, text);
}

// The copy comes from malloc, so whoever receives it must release it with free. The added NUL lets
// text be used directly, while binary data may hold NULs of its own and its length is not passed
// on.
char* NewText(const std::string& text) {
  char* p = static_cast<char*>(std::malloc(text.size() + 1));
  if (!p) return nullptr;
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  return p;
}

// Reads a number from the raw bytes of a value, whatever type it was stored with. An absent value
// gives 0, which callers cannot tell from a stored 0 without OGWIsValueSet. A value longer than T
// is cut to its first bytes.
template <typename T>
T ReadNumber(const char* name, const char* application) {
  std::string data;
  if (!ReadValue(SettingsRoot::CurrentUser, SettingsKey(application), name, &data)) return T{};
  // A value shorter than the number is read as far as it goes.
  unsigned char bytes[sizeof(T)] = {};
  // Copying through a byte array avoids reading a T from string storage that may not be aligned
  // for it.
  std::memcpy(bytes, data.data(), std::min(data.size(), sizeof(T)));
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

template <typename T>
long WriteNumber(const char* name, const T& value, long type, const char* application) {
  return OGWSetValue(name, &value, static_cast<long>(sizeof(T)), type, application);
}

// The canonical host path of a program that exists, or "".
std::string ExistingProgram(const std::string& path) {
  if (path.empty()) return std::string();
  std::string host;
  if (!platform::ResolveHostPath(path.c_str(), &host)) return std::string();
  char resolved[PATH_MAX];
  // realpath follows links and removes relative parts, so what gets registered does not depend on
  // the current directory. It also fails for a path that does not exist.
  if (!realpath(host.c_str(), resolved)) return std::string();
  // Directories and devices are refused here, which lets the prefix search in ProgramOfCommandLine
  // go on past a prefix that names a folder. Execute permission is not checked.
  struct stat st;
  if (stat(resolved, &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
  return resolved;
}

// The program a command line starts. Quotes and arguments are taken off
// before the path is looked up: looked up with them, no program is ever found.
std::string ProgramOfCommandLine(const char* commandLine) {
  if (!commandLine) {
    char self[PATH_MAX];
    // readlink writes no NUL, so the text is built from the returned length. Null as a command
    // line means the running program.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) return std::string();
    return ExistingProgram(std::string(self, static_cast<size_t>(n)));
  }
  std::string line(commandLine);
  // Only the first line counts; anything after a line break is dropped.
  line = line.substr(0, line.find_first_of("\r\n"));
  if (!line.empty() && line[0] == '"') {
    // For "/opt/a b/x" in quotes the closing quote is at index 11, so 10 characters are taken from
    // index 1. Without a closing quote the rest of the line is the path.
    const size_t close = line.find('"', 1);
    return ExistingProgram(
        line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  }
  // Unquoted, a path may hold blanks: the first prefix that names a program
  // wins, as when the line is started.
  for (size_t pos = line.find_first_of(" \t"); pos != std::string::npos;
       pos = line.find_first_of(" \t", pos + 1)) {
    // With /opt/my app/run -v the prefixes tried are /opt/my and then /opt/my app/run. A shorter
    // prefix that names a regular file would win over the longer one.
    const std::string found = ExistingProgram(line.substr(0, pos));
    if (!found.empty()) return found;
  }
  // Reached when the line has no blank or when no prefix matched, so the whole line may still be a
  // path.
  return ExistingProgram(line);
}

// Removes a key (with its subkeys) under both roots. -1 when either root did
// not have it.
long DeleteFromBothRoots(const std::string& key) {
  // "Software" itself, or a key above it, is never removed wholesale.
  std::vector<std::string> parts;
  // Splits the key at backslashes and drops empty parts, so doubled or trailing separators cannot
  // pass the depth check: "Software\\" counts as one part and is refused, "Software\\Quenvik\\"
  // counts as two.
  size_t begin = 0;
  while (begin <= key.size()) {
    size_t end = key.find('\\', begin);
    if (end == std::string::npos) end = key.size();
    if (end > begin) parts.push_back(key.substr(begin, end - begin));
    begin = end + 1;
  }
  if (parts.size() < 2) return VERR_ERROR;
  long result = 0;
  // The loop goes on after a failure, so a key missing under LocalMachine is still removed under
  // CurrentUser. The result is then VERR_ERROR although something was deleted.
  for (SettingsRoot root : {SettingsRoot::LocalMachine, SettingsRoot::CurrentUser}) {
    // A root counts as failed only when both forms of the call fail; the second is tried only if
    // the first did not succeed.
    if (!platform::DeleteSettingsKey(root, key, false) &&
        !platform::DeleteSettingsKey(root, key, true)) {
      result = VERR_ERROR;
    }
  }
  return result;
}

// "txt" and ".txt" lead to the same key. The pointer must not be null, which the callers check
// first.
std::string ExtensionKey(const char* extension) {
  return extension[0] == '.' ? std::string(extension) : "." + std::string(extension);
}

}  // namespace

long OGWSetBaseName(const char* name) {
  std::string base = name ? name : "";
  // The cut comes before the backslash is added, so the separator survives even for a name that is
  // too long.
  if (base.size() > kBaseNameBytes - 2) base.resize(kBaseNameBytes - 2);
  if (base.empty() || base.back() != '\\') base += '\\';
  // Spaces become '_', so "My Tools" is kept as "My_Tools\\".
  for (char& c : base) {
    if (c == ' ') c = '_';
  }
  std::memcpy(g_baseName, base.c_str(), base.size() + 1);
  return 0;
}

// Hands out the internal buffer: it must not be freed, and the next OGWSetBaseName changes its
// contents.
char* OGWGetBaseName() {
  return g_baseName;
}

long OGWSetApplicationName(const char* name) {
  OGWStoreApplicationName(name);
  return 0;
}

char* OGWGetApplicationName() {
  return OGWState().applicationName;
}

long OGWSetValue(const char* name, const void* data, long size, long type,
                 const char* application) {
  // The type has to fit the uint32_t it is cast to below, and a null pointer is accepted only
  // together with size 0.
  if (size < 0 || (size > 0 && !data) || type < 0 || type > 0xFFFFFFFFL) return VERR_ERROR;
  const std::string key = SettingsKey(application);
  if (!platform::CreateSettingsKey(SettingsRoot::CurrentUser, key)) return VERR_ERROR;
  const std::string bytes(static_cast<const char*>(data), static_cast<size_t>(size));
  if (!platform::SetSettingsValue(SettingsRoot::CurrentUser, key, name ? name : "",
                                  static_cast<uint32_t>(type), bytes)) {
    return VERR_ERROR;
  }
  return 0;
}

// The caller owns the returned malloc copy. Null means absent, longer than 255 bytes, or out of
// memory.
void* OGWGetValue(const char* name, const char* application) {
  std::string data;
  if (!ReadValue(SettingsRoot::CurrentUser, SettingsKey(application), name, &data)) return nullptr;
  return NewText(data);
}

// Uses the same read as OGWGetValue, so a value too long to be read back counts as not set.
long OGWIsValueSet(const char* name, const char* application) {
  std::string data;
  return ReadValue(SettingsRoot::CurrentUser, SettingsKey(application), name, &data) ? 1 : 0;
}

long OGWDeleteValue(const char* name, const char* application) {
  const std::string key = SettingsKey(application);
  if (!platform::CreateSettingsKey(SettingsRoot::CurrentUser, key)) return VERR_ERROR;
  return platform::DeleteSettingsValue(SettingsRoot::CurrentUser, key, name ? name : "")
             ? 0
             : VERR_ERROR;
}

long OGWSetInt(const char* name, int value, const char* application) {
  // The fixed width keeps the stored value at four bytes, matching the int32_t that OGWGetInt
  // reads.
  const int32_t v = value;
  return WriteNumber(name, v, OGWVALUE_DWORD, application);
}

// Stored as the raw bytes of the float, so it must be read with OGWGetFloat. OGWGetDouble would
// take the four bytes as the first half of a double.
long OGWSetFloat(const char* name, float value, const char* application) {
  return WriteNumber(name, value, OGWVALUE_BINARY, application);
}

long OGWSetDouble(const char* name, const double& value, const char* application) {
  return WriteNumber(name, value, OGWVALUE_BINARY, application);
}

long OGWSetString(const char* name, const char* value, const char* application) {
  if (!value) return VERR_ERROR;
  // The NUL is not stored; NewText puts it back on reading.
  return OGWSetValue(name, value, static_cast<long>(std::strlen(value)), OGWVALUE_STRING,
                     application);
}

int OGWGetInt(const char* name, const char* application) {
  return ReadNumber<int32_t>(name, application);
}

float OGWGetFloat(const char* name, const char* application) {
  return ReadNumber<float>(name, application);
}

double OGWGetDouble(const char* name, const char* application) {
  return ReadNumber<double>(name, application);
}

char* OGWGetString(const char* name, const char* application) {
  return static_cast<char*>(OGWGetValue(name, application));
}

// Registers the resolved path only and discards arguments. A null command line registers the
// running program. The path becomes the value with the empty name in the program's key.
long OGWRegisterApplication(const char* application, const char* commandLine) {
  const std::string program = ProgramOfCommandLine(commandLine);
  // Longer paths could be stored but never read back.
  if (program.empty() || program.size() > kMaxValueBytes) return VERR_ERROR;
  const std::string key = ProgramKey(application);
  if (!platform::CreateSettingsKey(SettingsRoot::LocalMachine, key)) return VERR_ERROR;
  return WriteText(SettingsRoot::LocalMachine, key, "", program) ? 0 : VERR_ERROR;
}

char* OGWGetRegisteredApplication(const char* application) {
  std::string path;
  if (!ReadText(SettingsRoot::LocalMachine, ProgramKey(application), "", &path)) return nullptr;
  return NewText(path);
}

// Looks only for the key, so it can answer 1 where OGWGetRegisteredApplication returns null
// because no readable path is stored.
long OGWIsApplicationRegistered(const char* application) {
  return platform::SettingsKeyExists(SettingsRoot::LocalMachine, ProgramKey(application)) ? 1 : 0;
}

// Returns at most 255 names in an array that ends with a null pointer. The array and each name are
// separate malloc blocks for the caller to free.
char** OGWFindRegisteredApplications() {
  std::vector<std::string> names;
  if (!platform::ListSettingsSubkeys(SettingsRoot::LocalMachine,
                                     std::string("SOFTWARE\\") + g_baseName, &names)) {
    return nullptr;
  }
  constexpr size_t kMaxNames = 255;
  // calloc zeroes all the slots and there is one more than the name limit, so the terminating null
  // is already in place.
  auto** list = static_cast<char**>(std::calloc(kMaxNames + 1, sizeof(char*)));
  if (!list) return nullptr;
  for (size_t i = 0; i < names.size() && i < kMaxNames; ++i) list[i] = NewText(names[i]);
  return list;
}

long OGWRunRegisteredApplication(const char* application, const char* arguments,
                                 unsigned long /*creationFlags*/) {
  // Here null is not taken as the current application, unlike in the functions that only look up
  // or store.
  if (!application) return VERR_ERROR;
  std::string path;
  if (!ReadText(SettingsRoot::LocalMachine, ProgramKey(application), "", &path)) return VERR_ERROR;
  // A path stored with its quotes (and perhaps an argument after them) by an
  // older registration keeps only the path.
  if (!path.empty() && path[0] == '"') path.erase(0, 1);
  // Only the last three characters are searched, so the closing quote may have at most two
  // characters after it. In /opt/run" 1 the length is 11, the search starts at index 8, finds the
  // quote there and leaves /opt/run.
  const size_t tail = path.size() >= 3 ? path.size() - 3 : 0;
  const size_t quote = path.find('"', tail);
  if (quote != std::string::npos) path.resize(quote);
  const std::vector<std::string> args =
      arguments ? platform::SplitCommandLine(arguments) : std::vector<std::string>();
  const int pid = platform::StartProcess(path, args);
  if (pid < 0) return VERR_ERROR;
  // The new process is not waited for: 0 means it was started, not that it succeeded.
  platform::DetachProcess(pid);
  return 0;
}

// Removes the settings under CurrentUser as well as the registration under LocalMachine. An
// application that has only one of them gets VERR_ERROR even though that one was removed.
long OGWUnregisterApplication(const char* application) {
  return DeleteFromBothRoots(std::string("Software\\") + g_baseName + ApplicationOf(application));
}

// Takes away the whole base with the keys of every application below it. Null means the base name
// in use.
long OGWDeleteBase(const char* name) {
  std::string base = name ? std::string(name).substr(0, 254) : std::string(g_baseName);
  return DeleteFromBothRoots("Software\\" + base);
}

// Makes the application the handler of an extension by writing its identifier as the key's default
// value, and saves the previous handler under kBackupValue for OGWRestoreExtension.
long OGWRegisterExtension(const char* extension, const char* application) {
  if (!extension) return VERR_ERROR;
  const std::string key = ExtensionKey(extension);
  const std::string id = Identifier(application);
  if (!platform::CreateSettingsKey(SettingsRoot::ClassesRoot, key)) return VERR_ERROR;
  std::string old;
  const bool hadDefault = ReadText(SettingsRoot::ClassesRoot, key, "", &old);
  // Returning early protects the backup: a second registration would otherwise replace the saved
  // handler with the application's own identifier.
  if (hadDefault && old == id) return 0;
  // When there was no earlier handler the own identifier is saved, which OGWIsExtensionRegistered
  // later recognises and reports as 2.
  const std::string backup = hadDefault && !old.empty() ? old : id;
  // The backup is written before the default is replaced, so a failure here leaves the old handler
  // in force.
  if (!WriteText(SettingsRoot::ClassesRoot, key, kBackupValue, backup)) return VERR_ERROR;
  return WriteText(SettingsRoot::ClassesRoot, key, "", id) ? 0 : VERR_ERROR;
}

// Copies the saved handler back and leaves the backup in place. If the backup is the application's
// own identifier, the extension stays assigned to it.
long OGWRestoreExtension(const char* extension, const char* /*application*/) {
  if (!extension) return VERR_ERROR;
  const std::string key = ExtensionKey(extension);
  if (!platform::SettingsKeyExists(SettingsRoot::ClassesRoot, key)) return VERR_ERROR;
  std::string backup;
  if (!ReadText(SettingsRoot::ClassesRoot, key, kBackupValue, &backup)) return VERR_ERROR;
  return WriteText(SettingsRoot::ClassesRoot, key, "", backup) ? 0 : VERR_ERROR;
}

// Gives 0 when another handler or none is set, 1 when the application is the handler, and 2 when
// the backup also holds its identifier, meaning no handler was there before.
long OGWIsExtensionRegistered(const char* extension, const char* application) {
  if (!extension) return 0;
  const std::string key = ExtensionKey(extension);
  const std::string id = Identifier(application);
  std::string current;
  if (!ReadText(SettingsRoot::ClassesRoot, key, "", &current) || current != id) return 0;
  std::string backup;
  if (ReadText(SettingsRoot::ClassesRoot, key, kBackupValue, &backup) && backup == id) return 2;
  return 1;
}

// Reads the folder from the settings store, so it is null until that value exists there. The
// caller frees the text.
char* OGWGetProgramsDir() {
  std::string dir;
  if (!ReadText(SettingsRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion",
                "ProgramFilesDir", &dir)) {
    return nullptr;
  }
  return NewText(dir);
}

char* OGWGetStartDir() {
  std::string dir;
  if (!ReadText(SettingsRoot::CurrentUser,
                "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Programs",
                &dir)) {
    return nullptr;
  }
  return NewText(dir);
}
