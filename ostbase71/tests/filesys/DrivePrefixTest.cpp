#include "ostbase71/filesys/VDiskFileStreamManager.h"
#include "ostbase71/filesys/VFileHelper.h"
#include "ostbase71/streams/IVFileStream.h"
#include "platform/Settings.h"

#include "platform_test/ReadAll.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::ReadAll;
using test_support::ScratchDir;

struct PathCase {
  const char* path;
  const char* result;
};
constexpr PathCase kDrivePaths[] = {
    {"D:\\Game\\..\\..\\..\\etc\\passwd", "D:\\etc\\passwd"},
    {"D:/a/../../b", "D:\\b"},
    {"D:\\..", "D:\\"},
    {"C:\\a\\..", "C:\\"},  // the root, not "C:", which names the working folder
    {"D:Game\\..\\..\\x", "D:x"},
    {"D:..\\x", "D:x"},
    {"ABC:\\..\\x", "ABC:\\x"},  // drive names may be longer than a letter
    {"D:", "D:"},
    {"..\\D:\\x", "..\\D:\\x"},  // a colon after a separator names no drive
    {"a\\b:c\\..\\..\\..", ".."},
};

TEST(VFileHelper, ResolvePathKeepsTheDrivePrefixAsARoot) {
  for (const auto& c : kDrivePaths) {
    SCOPED_TRACE(c.path);
    char out[V_MAX_PATH] = "garbage";
    VFileHelper::ResolvePath(out, c.path);
    EXPECT_STREQ(out, c.result);
  }
}

TEST(VFileHelper, CombineDirAndFileCannotClimbOverTheDataFoldersDrive) {
  char out[V_MAX_PATH] = "garbage";
  VFileHelper::CombineDirAndFile(out, "D:\\Game", "..\\..\\..\\etc\\passwd");
  EXPECT_STREQ(out, "D:\\etc\\passwd");
  VFileHelper::CombineDirAndFile(out, "D:\\Game\\", "../../x.txt");
  EXPECT_STREQ(out, "D:\\x.txt");
}

// The data folder D:\Game on a drive mapped to a scratch folder: names with
// more ".." than folders stay on the drive and never reach the working
// folder.
TEST(VDiskFileStreamManager, DotDotOverTheDataFolderStaysOnItsDrive) {
  ScratchDir tmp;
  tmp.MakeDirs("Game");
  tmp.Write("etc/passwd", "the drive's own");
  platform::SetSetting("files.drive.D", tmp.Host());
  VDiskFileStreamManager m;
  ASSERT_TRUE(m.SetDataDirectory(0, "D:\\Game"));

  EXPECT_EQ(m.Exists("..\\..\\..\\etc\\passwd"), 1);
  IVFileInStream* in = m.Open("..\\..\\..\\etc\\passwd");
  ASSERT_NE(in, nullptr);
  EXPECT_STREQ(in->GetFileName(), "D:\\etc\\passwd");
  EXPECT_EQ(ReadAll(in), "the drive's own");
  in->Close();

  IVFileOutStream* out = m.Create("..\\..\\..\\made.txt", 0);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out->GetFileName(), "D:\\made.txt");
  EXPECT_EQ(out->Write("new", 3), 3);
  out->Close();
  EXPECT_EQ(tmp.Read("made.txt"), "new");
  platform::ResetSettings();
}

}  // namespace
