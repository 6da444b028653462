/*
 * Checks that Fill lists the shared libraries of the running test process, using the loader's own
 * answer for the expected folder because that differs between machines. Find looks entries up by
 * their upper-case names. The later tests cover index bounds, the text form, refilling and the
 * independence of copied VModuleInfo objects.
 */
#include "ostbase71/system/VModuleInfoList.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "ostbase71/core/OstbaseMemory.h"

namespace {

// Where the loader says this library's file is.
std::string EngineLibraryPath() {
  Dl_info info{};
  // The address of a function in the library makes dladdr report the file holding it. A result of
  // 0 means no file matched; the empty string then stops the test that asserts on it.
  if (dladdr(reinterpret_cast<void*>(&OstbaseAlloc), &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

const VModuleInfo* Find(const VModuleInfoList& list, const char* name) {
  for (int i = 0; i < list.GetLength(); ++i) {
    const VModuleInfo* m = list.GetModule(i);
    // A null name must be skipped, since std::string cannot be built from null. The comparison is
    // case-sensitive.
    if (m->GetName() && std::string(m->GetName()) == name) return m;
  }
  return nullptr;
}

TEST(VModuleInfoList, HoldsThisLibraryWithItsVersionAndFolder) {
  VModuleInfoList list;
  list.Fill();
  const VModuleInfo* self = Find(list, "LIBOSTBASE71.SO");
  ASSERT_NE(self, nullptr) << (list.AsString() ? list.AsString() : "(empty)");
  EXPECT_STREQ(self->GetVersion(), "7.01.000.0");
  const std::string path = EngineLibraryPath();
  ASSERT_FALSE(path.empty());
  // The folder carries no trailing slash: "/opt/x/lib.so" is cut to "/opt/x".
  EXPECT_EQ(std::string(self->GetFolder()), path.substr(0, path.rfind('/')));
}

TEST(VModuleInfoList, ForeignLibrariesHaveAnEmptyVersionAndTheProgramIsNotListed) {
  VModuleInfoList list;
  list.Fill();
  const VModuleInfo* libc = Find(list, "LIBC.SO.6");
  ASSERT_NE(libc, nullptr);
  EXPECT_STREQ(libc->GetVersion(), "");
  char exe[PATH_MAX] = {};
  // readlink writes no terminator; the zeroed buffer and the byte held back supply it.
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof(exe) - 1), 0);
  std::string name = std::string(exe).substr(std::string(exe).rfind('/') + 1);
  // Listed names are upper case, so a lower-case name would be missed even if the program were
  // listed.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Find(list, name.c_str()), nullptr);
}

TEST(VModuleInfoList, OutOfRangeIndicesGiveNull) {
  VModuleInfoList list;
  EXPECT_EQ(list.GetModule(0), nullptr);
  list.Fill();
  ASSERT_GT(list.GetLength(), 0);
  EXPECT_EQ(list.GetModule(-1), nullptr);
  EXPECT_EQ(list.GetModule(list.GetLength()), nullptr);
  EXPECT_NE(list.GetModule(list.GetLength() - 1), nullptr);
}

TEST(VModuleInfoList, TextHasOneLinePerEntryAndIsNullWhenEmpty) {
  VModuleInfoList list;
  EXPECT_EQ(list.AsString(), nullptr);
  list.Fill();
  const char* text = list.AsString();
  ASSERT_NE(text, nullptr);
  const std::string s = text;
  int lines = 0;
  // Counts line ends, so the last entry needs one too.
  for (char c : s) lines += c == '\n';
  EXPECT_EQ(lines, list.GetLength());
  const std::string path = EngineLibraryPath();
  const std::string line = "LIBOSTBASE71.SO, 7.01.000.0, " + path.substr(0, path.rfind('/')) + "\n";
  EXPECT_NE(s.find(line), std::string::npos) << s;
  list.Reset();
  EXPECT_EQ(list.GetLength(), 0);
  EXPECT_EQ(list.AsString(), nullptr);
}

TEST(VModuleInfoList, FillingAgainReplacesTheEntries) {
  VModuleInfoList list;
  list.Fill();
  const int n = list.GetLength();
  list.Fill();
  // Had the second Fill appended, the count would be 2 * n.
  EXPECT_EQ(list.GetLength(), n);
}

TEST(VModuleInfo, CopiesOwnTheirTexts) {
  VModuleInfo copy;
  {
    VModuleInfo original("LIBX.SO", "1.02.003.4", "/opt/x");
    copy = original;
    VModuleInfo second(original);
    EXPECT_STREQ(second.GetFolder(), "/opt/x");
  }
  // The original is gone here, so shared text pointers would dangle.
  EXPECT_STREQ(copy.GetName(), "LIBX.SO");
  EXPECT_STREQ(copy.GetVersion(), "1.02.003.4");
  EXPECT_STREQ(copy.GetFolder(), "/opt/x");
  VModuleInfo noFolder("VDSO", "", nullptr);
  copy = noFolder;
  // Assigning a null folder must also clear the earlier "/opt/x".
  EXPECT_EQ(copy.GetFolder(), nullptr);
}

}  // namespace
