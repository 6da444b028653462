/*
 * Tests marker files whose text names a folder and which then act as that folder inside a path.
 * The first fixture goes through the static manager: settings map drive T: to a scratch folder and
 * list the allowed roots, Init starts the manager, and registering the mapped-folder functions
 * lets it mount a marker it meets in a path. The second fixture mounts a VFSMappedDir directly
 * from an in-memory marker, without the manager. Settings and manager state live outside the
 * fixture objects, so each TearDown has to clear what its SetUp put there.
 */
#include "filesys/FakePackage.h"
#include "ostbase71/filesys/VFSMappedDir.h"
#include "ostbase71/filesys/VFileSystemManager.h"
#include "params/ParamTestSupport.h"
#include "platform/Settings.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace mapped_dir_test {

namespace {

using test_support::ScratchDir;

using M = VFileSystemManager;

// Drive "T:" is a fresh temporary folder; the game runs in "\game", and
// mapped folders may point into "T:\allowed" only.
class MappedDirTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetSetting("files.drive.T", tmp_.Host());
    // "T:\elsewhere" is never created, so the accepted cases also show that the list is split at
    // ';' and that a root that does not exist does not hide the one after it.
    platform::SetSetting(MAPPED_DIR_ROOTS_SETTING, "T:\\elsewhere;T:\\allowed");
    tmp_.MakeDirs("game");
    tmp_.Write("allowed/tools/x.txt", "in tools");
    tmp_.Write("outside/x.txt", "outside");
    tmp_.Write("secret.txt", "secret");
    // The drive setting has to be in place by now, because Init is given a path on T:. A failed
    // assertion here skips the test body, but TearDown still runs.
    ASSERT_EQ(M::Init("T:\\game"), 1);
    VDirFileSysReg_t reg = Registration();
    M::RegisterDirFileSystem(&reg);
  }
  void TearDown() override {
    M::DeInit();
    platform::ResetSettings();
  }
  // The initialisers are matched by position, so their order has to follow the fields of
  // VDirFileSysReg_t.
  static VDirFileSysReg_t Registration() {
    return {&VFSMappedDir::IsValidRootFile,   &VFSMappedDir::GetValidExtensionCount,
            &VFSMappedDir::GetValidExtension, &VFSMappedDir::CreateInstance,
            &VFSMappedDir::InitPackageFile,   &VFSMappedDir::AllowNewPackages};
  }
  // Contents of the file at path through the manager; "<none>" when it does
  // not open.
  static std::string ReadThrough(const char* path) {
    VFile* file = M::OpenFile(path, VFILE_READ);
    if (!file) return "<none>";
    std::string text;
    char buffer[64];
    // Text is appended by the returned count, not up to a NUL, and content longer than the buffer
    // is collected over several reads.
    long n;
    while ((n = file->Read(buffer, sizeof(buffer))) > 0) text.append(buffer, n);
    M::CloseFile(file);
    return text;
  }

  // Constructed before SetUp and destroyed after TearDown, so the folder still exists while DeInit
  // runs.
  ScratchDir tmp_;
};

TEST_F(MappedDirTest, AMarkerMapsItsFolderWithOrWithoutALineEnd) {
  struct Case {
    const char* marker;
    const char* content;
  };
  const Case cases[] = {
      {"crlf.mappeddir", "T:\\allowed\\tools\r\n"},
      {"lf.mappeddir", "T:\\allowed\\tools\n"},
      {"bare.mappeddir", "T:\\allowed\\tools"},
      {"slashes.mappeddir", "T:/allowed/tools/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    tmp_.Write(std::string("game/") + c.marker, c.content);
    EXPECT_EQ(ReadThrough((std::string("\\game\\") + c.marker + "\\x.txt").c_str()), "in tools");
  }
  // All four markers name the same folder, yet each gets its own mount, and the mounts stay after
  // the files in them are closed.
  EXPECT_EQ(M::GetOpenedDirsCtr(), 4);
}

TEST_F(MappedDirTest, MappedFoldersAreWritable) {
  tmp_.Write("game/tools.mappeddir", "T:\\allowed\\tools\r\n");
  VFile* file = M::OpenFile("\\game\\tools.mappeddir\\new.txt", VFILE_CREATE | VFILE_WRITE);
  ASSERT_NE(file, nullptr);
  // The 1 is a success flag, not the number of bytes written, which would be 4.
  EXPECT_EQ(file->Write("made", 4), 1);
  M::CloseFile(file);
  EXPECT_EQ(tmp_.Read("allowed/tools/new.txt"), "made");
  EXPECT_EQ(M::GetOpenedFilesCtr(), 0);

  EXPECT_EQ(M::MkDir("\\game\\tools.mappeddir\\sub"), 1);
  EXPECT_EQ(M::MkDir("\\game\\tools.mappeddir\\sub"), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_EXISTS);
  tmp_.Write("allowed/tools/sub/a.txt", "a");
  // The new name is a bare file name; the file stays in its folder.
  EXPECT_EQ(M::Rename("\\game\\tools.mappeddir\\sub\\a.txt", "b.txt"), 1);
  EXPECT_EQ(tmp_.Read("allowed/tools/sub/b.txt"), "a");
  // b.txt is still inside, so the folder can only be removed after the file is.
  EXPECT_EQ(M::RmDir("\\game\\tools.mappeddir\\sub"), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_NOT_EMPTY);
  EXPECT_EQ(M::RemoveFile("\\game\\tools.mappeddir\\sub\\b.txt"), 1);
  EXPECT_EQ(M::RmDir("\\game\\tools.mappeddir\\sub"), 1);

  // x.txt matches the pattern as well, so this expects new.txt to be returned first, as in name
  // order.
  VFileFindData* find = M::FindFirst("\\game\\tools.mappeddir\\*.txt");
  ASSERT_NE(find, nullptr);
  EXPECT_STREQ(find->m_szName, "new.txt");
  M::FindClose(find);

  // Removing the marker unmounts the folder and leaves what it maps alone.
  EXPECT_EQ(M::RmDir("\\game\\tools.mappeddir"), 1);
  EXPECT_FALSE(tmp_.Exists("game/tools.mappeddir"));
  EXPECT_EQ(M::GetOpenedDirsCtr(), 0);
  EXPECT_EQ(tmp_.Read("allowed/tools/x.txt"), "in tools");
}

TEST_F(MappedDirTest, MkDirOfAOneLetterMarkerWritesTheDriveRoot) {
  tmp_.MakeDirs("game/links");
  // The letter before the extension becomes the content: "e" gives "e:\", in the case it was typed
  // and without a line end.
  EXPECT_EQ(M::MkDir("\\game\\links\\e.mappeddir"), 1);
  EXPECT_EQ(tmp_.Read("game/links/e.mappeddir"), "e:\\");
  EXPECT_EQ(M::MkDir("\\game\\links\\e.mappeddir"), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_EXISTS);
  // Other names get no content: the marker stays empty and the call fails.
  EXPECT_EQ(M::MkDir("\\game\\links\\tools.mappeddir"), 0);
  EXPECT_EQ(M::GetLastError(), VFS_ERR_FAILED);
  EXPECT_TRUE(tmp_.Exists("game/links/tools.mappeddir"));
  EXPECT_EQ(tmp_.Read("game/links/tools.mappeddir"), "");
  // An empty marker is no mapped folder.
  EXPECT_EQ(ReadThrough("\\game\\links\\tools.mappeddir\\x.txt"), "<none>");
}

TEST_F(MappedDirTest, AMarkerOutsideTheConfiguredRootsIsRefused) {
  namespace fs = std::filesystem;
  // The link lies below the allowed root but leads out of it, so comparing the text of the path
  // alone would let it through.
  fs::create_symlink(tmp_.Host("outside"), tmp_.Host("allowed/link"));
  struct Case {
    const char* marker;
    const char* content;
  };
  const Case cases[] = {
      {"out.mappeddir", "T:\\outside"},
      {"up.mappeddir", "T:\\allowed\\..\\outside"},
      {"link.mappeddir", "T:\\allowed\\link"},  // a link out of the root
      {"prefix.mappeddir", "T:\\allowedx"},     // not below "T:\allowed"
      {"host.mappeddir", "/"},
      {"drive.mappeddir", "Q:\\allowed"},  // an unmapped drive
  };
  // Makes the "prefix" target a real folder with the requested file, so its refusal cannot come
  // from a missing folder. It starts with the same characters as "T:\allowed" but is a different
  // folder.
  tmp_.Write("allowedx/x.txt", "beside");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    // A new log for each case, so that a warning from an earlier marker cannot satisfy the check.
    paramtest::WarningLog log;
    tmp_.Write(std::string("game/") + c.marker, c.content);
    EXPECT_EQ(ReadThrough((std::string("\\game\\") + c.marker + "\\x.txt").c_str()), "<none>");
    EXPECT_TRUE(log.Contains("outside the allowed roots")) << c.content;
  }
  EXPECT_EQ(M::GetOpenedDirsCtr(), 0);
  EXPECT_EQ(M::GetOpenedFilesCtr(), 0);

  // Without the setting no marker is mounted at all.
  platform::SetSetting(MAPPED_DIR_ROOTS_SETTING, "");
  // Same target as in the accepted cases; only the empty setting makes the difference.
  tmp_.Write("game/tools.mappeddir", "T:\\allowed\\tools");
  EXPECT_EQ(ReadThrough("\\game\\tools.mappeddir\\x.txt"), "<none>");
}

TEST_F(MappedDirTest, OnlyAClientThatRegistersTheKindGetsMappedFolders) {
  // Starts the manager again without the registration that SetUp made, so the marker below has
  // nothing to mount it.
  M::DeInit();
  ASSERT_EQ(M::Init("T:\\game"), 1);
  EXPECT_EQ(M::IsDirFileSystemSupported("mappeddir"), 0);
  tmp_.Write("game/tools.mappeddir", "T:\\allowed\\tools");
  EXPECT_EQ(ReadThrough("\\game\\tools.mappeddir\\x.txt"), "<none>");
}

// The file system used directly, as the manager uses it once mounted.
class MappedDirDirect : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetSetting("files.drive.T", tmp_.Host());
    // The whole drive is allowed, secret.txt included. What keeps the tests below inside the
    // mapped folder is therefore the path handling of VFSMappedDir, not the check of the roots.
    platform::SetSetting(MAPPED_DIR_ROOTS_SETTING, "T:\\");
    tmp_.Write("allowed/tools/x.txt", "in tools");
    tmp_.Write("secret.txt", "secret");
  }
  void TearDown() override { platform::ResetSettings(); }
  static int Mount(VFSMappedDir& dir, const std::string& content) {
    return dir.Initialize("\\m.mappeddir", new FakeMemoryFile(content), nullptr);
  }
  ScratchDir tmp_;
};

TEST_F(MappedDirDirect, PathsStayInsideTheMappedFolder) {
  VFSMappedDir dir;
  ASSERT_EQ(Mount(dir, "T:\\allowed\\tools"), 1);
  EXPECT_STREQ(dir.GetMappedPath(), "T:\\allowed\\tools");
  // No folder "sub" exists, so ".." has to be resolved in the text before the host is asked:
  // "\sub\..\x.txt" becomes "\x.txt".
  VFile* file = dir.OpenFile("\\sub\\..\\x.txt", VFILE_READ, nullptr, nullptr);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(dir.GetOpenedFilesCtr(), 1);
  EXPECT_EQ(file->GetParentFileSystem(), &dir);
  // Close alone takes the file off the count; the object remains and is deleted separately.
  file->Close();
  EXPECT_EQ(dir.GetOpenedFilesCtr(), 0);
  delete file;
  // ".." at the mapped folder stays there: T:\secret.txt is not reached.
  int error = 0;
  EXPECT_EQ(dir.OpenFile("\\..\\..\\secret.txt", VFILE_READ, nullptr, &error), nullptr);
  EXPECT_EQ(error, VFS_ERR_CANNOT_OPEN);
  EXPECT_EQ(dir.RemoveFile("\\..\\..\\secret.txt", nullptr, nullptr), 0);
  EXPECT_EQ(tmp_.Read("secret.txt"), "secret");
  // Paths without a leading '\' are not this file system's.
  EXPECT_EQ(dir.OpenFile("x.txt", VFILE_READ, nullptr, nullptr), nullptr);
}

TEST_F(MappedDirDirect, ChDirOfTheRootSucceedsEvenWithoutTheFolder) {
  VFSMappedDir dir;
  // Mounting does not require the mapped folder to exist, only a usable path.
  ASSERT_EQ(Mount(dir, "T:\\allowed\\gone"), 1);
  EXPECT_EQ(dir.ChDir("\\", nullptr, nullptr), 1);
  char* rest = nullptr;
  int error = 0;
  const char* path = "\\a\\b";
  EXPECT_EQ(dir.ChDir(path, &rest, &error), 0);
  EXPECT_EQ(error, VFS_ERR_NOT_FOUND);
  // rest points into path at the first component that was not found, past the leading '\'. Here
  // that is already "a".
  EXPECT_STREQ(rest, "a\\b");
  // MkDir does not create the missing mapped folder on the way to "a".
  EXPECT_EQ(dir.MkDir("\\a", nullptr, &error), 0);
  EXPECT_EQ(error, VFS_ERR_NOT_FOUND);
}

TEST_F(MappedDirDirect, UnusableMarkersAreNotMounted) {
  // The third case needs its explicit length: "T:\allowed" is 10 characters, then a NUL and an 'x'
  // make 12. Without the length the string would end at the NUL and be a usable path.
  const std::string cases[] = {
      "", "\r\n", std::string("T:\\allowed\0x", 12),
      "T:\\" + std::string(5000, 'a'),  // longer than any path
  };
  for (const std::string& content : cases) {
    SCOPED_TRACE(content.size());
    VFSMappedDir dir;
    EXPECT_EQ(Mount(dir, content), 0);
  }
  FakeMemoryFile empty("");
  EXPECT_EQ(VFSMappedDir::IsValidRootFile("\\a.mappeddir", &empty), 0);
  // "x" is no usable folder path, yet it passes: this check wants the lower-case extension and
  // some content, and leaves the path itself to Initialize.
  FakeMemoryFile marker("x");
  EXPECT_EQ(VFSMappedDir::IsValidRootFile("\\a.MAPPEDDIR", &marker), 0);
  EXPECT_EQ(VFSMappedDir::IsValidRootFile("\\a.mappeddir", &marker), 1);
}

}  // namespace

}  // namespace mapped_dir_test
