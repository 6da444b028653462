/*
 * Installs a package so that a mod appears in the mods folder complete or not at all.
 * InstallPackageFile opens the file and wraps it in a PackageSource; InstallPackage reads the
 * directory from it, makes its checks, asks about scripts, extracts into a temporary folder and
 * renames the result into place. The checks and the question come before extraction, so a refused
 * package has none of its files written. The source and the InstallerUi are borrowed from the
 * caller throughout.
 */
#include "addonpack/Installer.h"

#include "addonpack/InstallerUi.h"
#include "files/HostTree.h"
#include "package/PackageReader.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace addonpack {
namespace {

// Shared by the early test and by the rename, which can meet the same clash later.
constexpr const char* kSameNameText =
    "There appears to be a modification with the same name installed. Can't install "
    "modification.\n\nRemove or rename the existent modification folder in order to install "
    "this modification package.";

// Reads from a file that InstallPackageFile opened and closes again; the handle must outlive this
// object.
class FilePackageSource : public PackageSource {
 public:
  explicit FilePackageSource(platform::FileHandle* file) : file_(file) {
    // The size is measured once, as the position at the end of the file, and stays 0 when seeking
    // or telling fails. The position then goes back to the start for the first Read.
    if (platform::FileSeek(file_, 0, 2) == 0) {
      int64_t end = platform::FileTell(file_);
      size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
    }
    platform::FileSeek(file_, 0, 0);
  }
  size_t Read(void* buffer, size_t size) override {
    return platform::FileRead(file_, buffer, size);
  }
  bool Seek(uint64_t offset) override {
    return platform::FileSeek(file_, static_cast<int64_t>(offset), 0) == 0;
  }
  uint64_t Size() const override { return size_; }

 private:
  platform::FileHandle* file_;
  uint64_t size_ = 0;
};

// Accepts a plain decimal number and otherwise falls back to defaultValue: "12k", an empty text
// and a number beyond 64 bits all give the default, while "0" is taken as 0.
uint64_t SettingNumber(const char* key, uint64_t defaultValue) {
  std::string text = platform::GetSetting(key, "");
  if (text.empty()) return defaultValue;
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it, so a value left from an earlier call
  // would look like a failure.
  errno = 0;
  unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  // strtoull also accepts a minus sign and wraps the result, turning "-1" into the largest number,
  // hence the test of the first character.
  if (errno != 0 || end == text.c_str() || *end != '\0' || text[0] == '-') return defaultValue;
  return value;
}

void ShowCorrupted(InstallerUi& ui) {
  ShowError(ui, "The mod package is corrupted", "Fatal Error");
}

// The temporary folder beside the mods folder, in the folder that holds it.
// Its name begins with a dot, so the game's mod list never takes it for a mod.
bool MakeTempFolderBeside(const std::string& modsFolder, std::string* temp) {
  std::string parent, last;
  files::SplitLastComponent(modsFolder, &parent, &last);
  // The later rename works within one file system, which is why the folder is made in the mods
  // folder's parent and not in a general temporary place.
  std::string pattern = parent + "/.addonpack-install-XXXXXX";
  // mkdtemp writes the chosen name over the six X characters, so it needs a writable array with
  // its own NUL.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) return false;
  *temp = name.data();
  return true;
}

// Creates one level, so a missing installation folder is a failure. Something that already exists
// under the name is accepted if it is a folder.
bool EnsureModsFolder(const std::string& modsFolder) {
  if (mkdir(modsFolder.c_str(), 0755) == 0) return true;
  return errno == EEXIST && platform::IsFolder(modsFolder.c_str());
}

void ShowTreeError(InstallerUi& ui, ReadStatus status) {
  switch (status) {
    case ReadStatus::BadName:
      ShowError(ui,
                "The modification package holds a file or folder name that is not allowed "
                "(a path, a drive, \".\", \"..\", a control character or a name given twice). "
                "Can't install modification.",
                "Corrupt file");
      break;
    case ReadStatus::TooLarge:
      ShowError(ui,
                "The modification package is larger than this installer allows (total size, "
                "number of files and folders, or folder depth). Can't install modification.",
                "Error");
      break;
    default:
      ShowCorrupted(ui);
      break;
  }
}

}  // namespace

// Near the end it returns fewer bytes than asked: with 10 bytes and position 8, a request for 4
// gives 2 and the next one 0.
size_t MemoryPackageSource::Read(void* buffer, size_t size) {
  size_t n = pos_ < size_ ? std::min(size, size_ - pos_) : 0;
  if (n > 0) std::memcpy(buffer, data_ + pos_, n);
  pos_ += n;
  return n;
}

bool MemoryPackageSource::Seek(uint64_t offset) {
  // An offset equal to the size is allowed and makes the next Read return 0. A refused offset
  // leaves the position as it was.
  if (offset > size_) return false;
  pos_ = static_cast<size_t>(offset);
  return true;
}

InstallLimits InstallLimits::FromSettings() {
  InstallLimits limits;
  limits.maxTotalBytes = SettingNumber("addonpack.max_total_bytes", limits.maxTotalBytes);
  // The value is capped before it is narrowed: 4294967296 would become 0 in 32 bits, but is stored
  // as 4294967295. In the same way a depth of 1000 becomes 256.
  limits.maxEntries = static_cast<uint32_t>(
      std::min<uint64_t>(SettingNumber("addonpack.max_entries", limits.maxEntries), UINT32_MAX));
  limits.maxDepth = static_cast<uint32_t>(
      std::min<uint64_t>(SettingNumber("addonpack.max_depth", limits.maxDepth), kHardMaxDepth));
  return limits;
}

std::string StripEnclosingQuotes(const std::string& path) {
  if (!path.empty() && path.front() == '"') {
    // The last character goes without being compared with a quote, and a path that is a single
    // quote becomes empty.
    return path.size() >= 2 ? path.substr(1, path.size() - 2) : std::string();
  }
  return path;
}

InstallResult InstallPackage(PackageSource& source, const std::string& modsFolder, InstallerUi& ui,
                             const InstallLimits& limits, std::string* installedName) {
  PackageDir root;
  // The tree may be incomplete when status is not Ok. Statuses that leave no usable root name end
  // in the switch; the others are held back until after the same-name test, so a name clash is
  // reported ahead of a damaged directory.
  ReadStatus status = ReadPackageTree(source, &root, limits, &ui);
  switch (status) {
    case ReadStatus::BadMagic:
      ShowError(ui, "This is not a valid modification package.", "Corrupt file");
      return InstallResult::Failed;
    case ReadStatus::TooNew:
      ShowError(ui,
                "This modification package format is newer than the latest supported version. "
                "Please go to the Tarvex website to obtain an Tarvex program update.",
                "File too new");
      return InstallResult::Failed;
    case ReadStatus::NoRootName:
      return InstallResult::Failed;
    default:
      break;
  }
  // The root name has to pass before it is used as a folder name in the temporary and the mods
  // folder.
  if (!IsPlainPackageName(root.name)) {
    ShowTreeError(ui, ReadStatus::BadName);
    return InstallResult::Failed;
  }
  // hostName is for the disk, in UTF-8; root.name stays Windows-1252, as the message boxes expect.
  const std::string hostName = platform::Windows1252ToUtf8(root.name);
  // An installed mod is never overwritten or merged into; the game's file
  // layer finds names without regard to case, so neither does this test.
  if (!EnsureModsFolder(modsFolder)) {
    ShowError(ui, "Could not open the mods folder. Can't install modification.", "Error");
    return InstallResult::Failed;
  }
  // This descriptor serves both the name test and the final rename, so both act on the same folder
  // even if the path is changed in between.
  files::Fd mods = files::OpenFolder(modsFolder);
  if (!mods.valid()) {
    ShowError(ui, "Could not open the mods folder. Can't install modification.", "Error");
    return InstallResult::Failed;
  }
  if (files::HasEntryNoCase(mods.get(), hostName)) {
    ShowError(ui, kSameNameText, "Error");
    return InstallResult::Failed;
  }
  if (status != ReadStatus::Ok) {
    ShowTreeError(ui, status);
    return InstallResult::Failed;
  }
  // Asked while none of the package's files is on disk, so declining needs no cleanup.
  if (PackageHoldsScripts(root)) {
    std::string question = "The modification '" + root.name +
                           "' contains program code (scripts) that the game will run with your "
                           "rights. Install it only if you trust where the package comes from."
                           "\n\nContinue?";
    if (!AskYesNo(ui, question.c_str(), "Install package?")) return InstallResult::Declined;
  }

  std::string temp;
  if (!MakeTempFolderBeside(modsFolder, &temp)) {
    ShowError(ui,
              "Could not create a temporary folder beside the mods folder. Can't install "
              "modification.",
              "Error");
    return InstallResult::Failed;
  }
  files::Fd tempFd = files::OpenFolder(temp);
  files::Fd modFd;
  // The mod gets its own folder inside the temporary one. mkdtemp makes a folder private to the
  // user, whereas this inner one, the one that is moved, is created with mode 0755 less the umask.
  if (tempFd.valid() && mkdirat(tempFd.get(), hostName.c_str(), 0755) == 0) {
    modFd = files::OpenFolderAt(tempFd.get(), hostName);
  }
  // Starts as a failure, so a folder that could not be opened or created above takes the failure
  // branch below without extraction having run.
  ExtractStatus extracted = ExtractStatus::Corrupted;
  if (modFd.valid()) {
    ui.BeginWait();
    extracted = ExtractPackageFiles(source, modFd.get(), root, &ui);
    // The wait ends before a box is shown, since the main window takes no input during it.
    ui.EndWait();
  }
  modFd = files::Fd();
  InstallResult result = InstallResult::Installed;
  if (extracted != ExtractStatus::Ok) {
    if (extracted == ExtractStatus::ZlibError) {
      ShowError(ui, "Error while decompressing data", "Fatal error");
    }
    ShowCorrupted(ui);
    result = InstallResult::Failed;
  } else if (renameat2(tempFd.get(), hostName.c_str(), mods.get(), hostName.c_str(),
                       RENAME_NOREPLACE) != 0) {
    // A folder of that name appeared while extracting.
    if (errno == EEXIST) {
      // RENAME_NOREPLACE is what produces this error; a plain rename would silently replace an
      // empty folder of the same name.
      ShowError(ui, kSameNameText, "Error");
    } else {
      ShowError(ui,
                "Could not move the modification into the mods folder. Can't install "
                "modification.",
                "Error");
    }
    result = InstallResult::Failed;
  }
  tempFd = files::Fd();
  // Runs after success and failure alike: the folder is empty once the mod has been moved out, and
  // otherwise holds what was extracted so far. Its result does not change the outcome.
  files::RemoveTree(temp);
  // On a failure or a declined question *installedName keeps its earlier value.
  if (result == InstallResult::Installed && installedName) *installedName = hostName;
  return result;
}

InstallResult InstallPackageFile(const std::string& packagePath, const std::string& modsFolder,
                                 InstallerUi& ui, const InstallLimits& limits,
                                 std::string* installedName) {
  std::string path = StripEnclosingQuotes(packagePath);
  // An empty path, for instance from a pair of quotes with nothing between them, is reported like
  // a file that cannot be opened.
  platform::FileHandle* file =
      path.empty() ? nullptr : platform::FileOpen(path.c_str(), "rb", nullptr);
  if (!file) {
    ShowError(ui, "Could not open source file. Aborting.", "Fatal Error");
    return InstallResult::Failed;
  }
  FilePackageSource source(file);
  InstallResult result = InstallPackage(source, modsFolder, ui, limits, installedName);
  // InstallPackage has several early returns, but they all come back here, so this one close
  // covers them.
  platform::FileClose(file);
  return result;
}

}  // namespace addonpack
