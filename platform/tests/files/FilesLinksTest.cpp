/*
 * Checks that operations on a mapped drive cannot reach outside its folder through symbolic links,
 * while links that stay inside keep working. The fixture builds a folder tree with plain host
 * calls, maps drive Q: to one part of it, and the tests then use drive paths through the file
 * layer. Results are checked on the host side, bypassing the layer, and a snapshot of the outside
 * folder taken before and after shows whether something there changed. The drive mapping is a
 * setting that outlives a single test, so it is reset after each one.
 */
#include "platform/Files.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Drive "Q:" is the folder base/drive; base/outside beside it holds what no
// operation on the drive may reach. The drive holds links that lead out
// (absolute, relative, to a file, to a folder, to a name not there yet) and
// links that stay inside.
class FilesLinksTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string base = testing::TempDir();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string tmpl = base + "/files_links_XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable string, and tmpl holds
    // the real folder name afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    base_ = tmpl;
    fs::create_directories(base_ + "/drive/sub");
    fs::create_directories(base_ + "/outside/empty");
    Put("outside/secret.txt", kSecret);
    Put("drive/in.txt", "inside");
    Put("drive/sub/deep.txt", "deep");
    Link(base_ + "/outside", "drive/out");
    // A relative target counts from the folder that holds the link, so this one climbs from drive
    // to its sibling outside.
    Link("../outside", "drive/outrel");
    Link(base_ + "/outside/secret.txt", "drive/secretlink");
    Link(base_ + "/outside/new.txt", "drive/dangling");
    Link("sub", "drive/inlink");
    // The target contains ".." but ends at drive/in.txt, so a rule that refused every ".." would
    // be too strict.
    Link("sub/../in.txt", "drive/inrel");
    Link("made.txt", "drive/newlink");
    // Lies beside the drive, not in it, and serves as the root of a second drive in the last test.
    Link("drive", "drivelink");
    platform::SetSetting("files.drive.Q", base_ + "/drive");
    // Names remembered from before the mapping was set must not answer lookups of this test.
    platform::ClearNameCache();
  }
  void TearDown() override {
    platform::ResetSettings();
    std::error_code ec;
    // Gives the owner full rights again so that remove_all can enter and empty the folders. Errors
    // go to ec, since cleaning up should not throw.
    for (auto it = fs::recursive_directory_iterator(base_, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      // permissions() follows links, so a link would have its target changed, and drive/dangling
      // has no target at all.
      if (!it->is_symlink())
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(base_, ec);
  }
  // Writes by host path, past the layer. The temporary stream closes at the end of the statement,
  // so the bytes are on disk when this returns; the parent folder must exist.
  void Put(const std::string& rel, const std::string& bytes) {
    std::ofstream(base_ + "/" + rel, std::ios::binary) << bytes;
  }
  // The target is stored exactly as given, which lets tests make absolute, relative and dangling
  // links.
  void Link(const std::string& target, const std::string& rel) {
    ASSERT_EQ(symlink(target.c_str(), (base_ + "/" + rel).c_str()), 0) << rel;
  }
  static std::string Slurp(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Every entry of the outside folder with its bytes, mode, time and inode, to show
  // that nothing there changed.
  std::string OutsideState() const {
    std::ostringstream s;
    for (const auto& e : fs::recursive_directory_iterator(base_ + "/outside")) {
      struct stat st;
      // lstat describes the entry itself. The access time is left out of the text, because reading
      // the files for this snapshot may change it.
      lstat(e.path().c_str(), &st);
      s << e.path().string() << " " << std::oct << st.st_mode << std::dec << " "
        << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec << " " << st.st_ino;
      if (e.is_regular_file()) s << " " << Slurp(e.path());
      s << "\n";
    }
    return s.str();
  }
  // Reads a whole file through the layer; "<fail errno>" when it does not open.
  static std::string ReadThrough(const std::string& path) {
    int error = 0;
    platform::FileHandle* f = platform::FileOpen(path.c_str(), "rb", &error);
    if (!f) return "<fail " + std::to_string(error) + ">";
    std::string text;
    char buf[64];
    size_t n;
    while ((n = platform::FileRead(f, buf, sizeof(buf))) > 0) text.append(buf, n);
    platform::FileClose(f);
    return text;
  }
  // Returns 0 when the open succeeds. In mode "wb" such a success would already have created or
  // emptied the file, so callers also compare the host side.
  static int OpenError(const char* path, const char* mode) {
    int error = 0;
    platform::FileHandle* f = platform::FileOpen(path, mode, &error);
    if (f) platform::FileClose(f);
    return error;
  }
  static int FindError(const char* pattern) {
    platform::FindEntry e;
    int error = 0;
    platform::FindHandle* h = platform::FindFirst(pattern, &e, &error);
    // After a failed search h is null and is still passed to FindClose.
    platform::FindClose(h);
    return error;
  }
  // The entries of a search by name.
  static std::map<std::string, platform::FindEntry> Listing(const char* pattern) {
    std::map<std::string, platform::FindEntry> out;
    platform::FindEntry e;
    int error = 0;
    platform::FindHandle* h = platform::FindFirst(pattern, &e, &error);
    // A failed search gives an empty map, so callers check count() before they index, which would
    // otherwise add a blank entry.
    if (!h) return out;
    // FindFirst has already filled e with the first entry, so it is stored before FindNext is
    // asked for another.
    do {
      out[e.name] = e;
    } while (platform::FindNext(h, &e));
    platform::FindClose(h);
    return out;
  }

  static constexpr const char* kSecret = "secret bytes";
  std::string base_;
};

struct EscapeCase {
  const char* what;
  // Returns an errno value, 0 meaning that the operation went through.
  std::function<int()> run;
};

TEST_F(FilesLinksTest, EveryOperationThroughALinkOutOfTheDriveIsRefused) {
  platform::FileStatus status;
  // IsFolder returns just a bool, so its case reads errno straight after the call. The cases share
  // one tree: a case that wrongly succeeds can change what later ones find.
  const EscapeCase kCases[] = {
      {"read a file link", [] { return OpenError("Q:\\secretlink", "rb"); }},
      {"read through a folder link", [] { return OpenError("Q:\\out\\secret.txt", "rb"); }},
      {"read through a relative link, other case",
       [] { return OpenError("q:/OUTREL/Secret.TXT", "rb"); }},
      {"read and write", [] { return OpenError("Q:\\secretlink", "r+b"); }},
      {"append", [] { return OpenError("Q:\\out\\secret.txt", "ab"); }},
      {"create through a link that leads nowhere yet",
       [] { return OpenError("Q:\\dangling", "wb"); }},
      {"create in a folder link", [] { return OpenError("Q:\\out\\new.txt", "wb"); }},
      {"status", [&] { return platform::GetFileStatus("Q:\\secretlink", &status); }},
      {"folder test", [] { return platform::IsFolder("Q:\\out") ? 0 : errno; }},
      {"create a folder", [] { return platform::CreateFolder("Q:\\out\\made"); }},
      {"remove a folder", [] { return platform::RemoveFolder("Q:\\out\\empty"); }},
      {"remove a file", [] { return platform::RemoveFile("Q:\\out\\secret.txt"); }},
      {"rename out of a link",
       [] { return platform::RenameEntry("Q:\\out\\secret.txt", "Q:\\taken.txt"); }},
      {"rename into a link",
       [] { return platform::RenameEntry("Q:\\in.txt", "Q:\\out\\moved.txt"); }},
      {"copy from a link",
       [] { return platform::CopyFileTo("Q:\\secretlink", "Q:\\copy.txt", false); }},
      {"copy into a link",
       [] { return platform::CopyFileTo("Q:\\in.txt", "Q:\\outrel\\copy.txt", false); }},
      {"set times", [] { return platform::SetFileTimes("Q:\\secretlink", 1, 1); }},
      {"set read-only", [] { return platform::SetReadOnly("Q:\\secretlink", true); }},
      {"clear read-only", [] { return platform::SetReadOnly("Q:\\out\\secret.txt", false); }},
      {"make a link in a link",
       [] { return platform::CreateSymlink("Q:\\in.txt", "Q:\\out\\link"); }},
      {"search a folder link", [] { return FindError("Q:\\out\\*"); }},
      {"search through a relative link", [] { return FindError("Q:\\outrel\\*.txt"); }},
  };
  const std::string before = OutsideState();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.run(), EACCES);
  }
  // The error code alone would not show an operation that did part of its work before it failed.
  EXPECT_EQ(OutsideState(), before);
  // Refused renames and copies must leave nothing on the drive side either: no new target, and
  // in.txt still in place.
  EXPECT_FALSE(fs::exists(base_ + "/drive/taken.txt"));
  EXPECT_FALSE(fs::exists(base_ + "/drive/copy.txt"));
  EXPECT_EQ(Slurp(base_ + "/drive/in.txt"), "inside");
}

// Looking up the spelling of "SECRET.TXT" behind a link out used to list the
// folder outside the drive; no operation may open anything there.
TEST_F(FilesLinksTest, SpellingLookupsBehindALinkOutOpenNothingOutside) {
  // Non-blocking, so that the read at the end returns at once when there are no events instead of
  // hanging the test.
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Set up after the fixture has built the tree, so its own writes are not reported. The watch
  // covers the folder and its direct entries, so listing it or opening "empty" would raise an
  // event.
  ASSERT_GE(inotify_add_watch(watch, (base_ + "/outside").c_str(), IN_ALL_EVENTS), 0);
  EXPECT_EQ(ReadThrough("Q:\\out\\SECRET.TXT"), "<fail " + std::to_string(EACCES) + ">");
  EXPECT_EQ(FindError("Q:\\OUTREL\\Empty\\*"), EACCES);
  EXPECT_EQ(platform::RenameEntry("Q:\\in.txt", "Q:\\out\\Empty\\x"), EACCES);
  std::string host;
  ASSERT_TRUE(platform::ResolveHostPath("Q:\\out\\SECRET.TXT", &host));
  // "OUT" style respelling ends at the link: the name behind it keeps the case it was given,
  // because finding secret.txt would mean listing the outside folder.
  EXPECT_EQ(host, base_ + "/drive/out/SECRET.TXT");
  char events[4096];
  // A negative result means that no event is waiting.
  EXPECT_LT(read(watch, events, sizeof(events)), 0) << "an operation reached outside the drive";
  close(watch);
}

TEST_F(FilesLinksTest, LinksThatStayInsideTheDriveKeepWorking) {
  EXPECT_EQ(ReadThrough("Q:\\inlink\\DEEP.txt"), "deep");
  EXPECT_EQ(ReadThrough("Q:\\inrel"), "inside");
  EXPECT_TRUE(platform::IsFolder("Q:\\inlink"));
  ASSERT_EQ(platform::CreateFolder("Q:\\inlink\\made"), 0);
  // Checked under sub by host path, which shows that the folder was made where the link leads.
  EXPECT_TRUE(fs::is_directory(base_ + "/drive/sub/made"));
  ASSERT_EQ(platform::CopyFileTo("Q:\\inrel", "Q:\\inlink\\copy.txt", true), 0);
  EXPECT_EQ(Slurp(base_ + "/drive/sub/copy.txt"), "inside");
  // A link to a name not there yet creates that name inside the drive.
  platform::FileHandle* f = platform::FileOpen("Q:\\newlink", "wb", nullptr);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(platform::FileWrite(f, "new", 3));
  platform::FileClose(f);
  EXPECT_EQ(Slurp(base_ + "/drive/made.txt"), "new");
  EXPECT_EQ(Listing("Q:\\inlink\\*").count("deep.txt"), 1u);
}

TEST_F(FilesLinksTest, ALinkOutCanItselfBeRemovedRenamedAndListed) {
  const std::string before = OutsideState();
  // Renaming and removing act on the link and not on its target, so they are allowed where opening
  // it is refused.
  EXPECT_EQ(platform::RenameEntry("Q:\\secretlink", "Q:\\renamed"), 0);
  EXPECT_EQ(platform::RemoveFile("Q:\\renamed"), 0);
  // Replacing a link by a copy writes into the drive, not where it led.
  EXPECT_EQ(platform::CopyFileTo("Q:\\in.txt", "Q:\\dangling", false), 0);
  // Slurp follows links. Had the copy written through dangling, the bytes would read the same
  // here, but outside/new.txt would exist, which the checks below rule out.
  EXPECT_EQ(Slurp(base_ + "/drive/dangling"), "inside");
  EXPECT_EQ(OutsideState(), before);
  EXPECT_FALSE(fs::exists(base_ + "/outside/new.txt"));

  // A listing describes a link out by itself, as one that leads nowhere.
  auto listed = Listing("Q:\\*");
  ASSERT_EQ(listed.count("out"), 1u);
  // The link leads to a real folder, yet showing it as one would reveal something outside the
  // drive.
  EXPECT_EQ(listed["out"].attributes & platform::kFileAttrFolder, 0u);
  ASSERT_EQ(listed.count("inlink"), 1u);
  EXPECT_NE(listed["inlink"].attributes & platform::kFileAttrFolder, 0u);
}

TEST_F(FilesLinksTest, ParentEntryAtTheDriveRootDescribesTheRoot) {
  // Two different times tell the folders apart: 1000000 for the parent of the drive and 2000000
  // for the drive itself.
  struct timespec outer[2] = {{1000000, 0}, {1000000, 0}};
  struct timespec drive[2] = {{2000000, 0}, {2000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, base_.c_str(), outer, 0), 0);
  // Set after the tree is complete, since adding an entry to a folder would change its
  // modification time again.
  ASSERT_EQ(utimensat(AT_FDCWD, (base_ + "/drive").c_str(), drive, 0), 0);
  auto listed = Listing("Q:\\*");
  ASSERT_EQ(listed.count(".."), 1u);
  // A value of 1000000 would mean that the listing described the host folder above the drive.
  EXPECT_EQ(listed[".."].modifyTime, 2000000);
  // Below the root ".." is the real parent.
  auto inSub = Listing("Q:\\sub\\*");
  ASSERT_EQ(inSub.count(".."), 1u);
  EXPECT_EQ(inSub[".."].modifyTime, 2000000);
}

TEST_F(FilesLinksTest, DriveMappedToALinkWorksAndTheHostDriveFollowsEveryLink) {
  // The root is itself a link. in.txt really lies in base/drive, so a border drawn from the
  // unresolved text base/drivelink would refuse it.
  platform::SetSetting("files.drive.R", base_ + "/drivelink");
  EXPECT_EQ(ReadThrough("R:\\in.txt"), "inside");
  EXPECT_EQ(ReadThrough("R:\\inlink\\deep.txt"), "deep");
  EXPECT_EQ(ReadThrough("R:\\secretlink"), "<fail " + std::to_string(EACCES) + ">");
  // The host drive's root is "/": no link leads out of it.
  EXPECT_EQ(ReadThrough("C:" + base_ + "/drive/secretlink"), kSecret);
  // A path without a drive letter is taken as a host path too, so it follows links just as the C:
  // path above does.
  EXPECT_EQ(ReadThrough(base_ + "/drive/out/secret.txt"), kSecret);
}

}  // namespace
