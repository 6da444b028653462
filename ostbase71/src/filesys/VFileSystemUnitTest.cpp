// The library's self-test of a file system: a fixed script on real folders and
// files below "\DUT_TEST" at the file system's root.
#include "ostbase71/filesys/VFileSystem.h"

#include <cstring>
#include <string>

namespace {

// Number of the last step of the self-test that met its expectation.
int g_unitTestStatus = 0;

const char kLine1[] = "This is a simple test\n";
const char kLine2[] = "  The second test looks like that\n";
const char kAppended[] = "A nice appended string";
// 34 characters, exactly as long as kLine2, so writing it over the second line ends just where the
// appended text begins.
const char kReplaced[] = "------This has been replaced-----\n";

constexpr long Len(const char* s) {
  return static_cast<long>(std::char_traits<char>::length(s));
}

bool RestIs(const char* rest, const char* expected) {
  return rest && std::strcmp(rest, expected) == 0;
}

// Reads from the current position, so successive calls check successive pieces of the file. The
// expected text must fit the 64 bytes of the buffer.
bool ReadBack(VFile* file, const char* expected) {
  char buffer[64];
  long n = Len(expected);
  return file->Read(buffer, static_cast<int>(n)) == n && std::memcmp(buffer, expected, n) == 0;
}

}  // namespace

// Runs the steps in order and stops at the first that fails, returning 0 after cleaning up. Later
// steps depend on the folders and files left by earlier ones, so their order matters.
int VFileSystem::DoUnitTest() {
  int step = 0;
  VFile* first = nullptr;
  VFile* second = nullptr;
  VFile* file = nullptr;
  char* rest = nullptr;
  int error = 0;
  char dirBefore[VFS_MAX_PATH];
  std::strcpy(dirBefore, GetDir());

  // The file systems leave their current directory to the manager, so every
  // ChDir below must leave it as it was.
  auto dirUnchanged = [&]() { return std::strcmp(GetDir(), dirBefore) == 0; };
  // The operation is an argument of this call and has therefore finished, and written rest, before
  // rest is compared here.
  auto fails = [&](bool result, const char* expectedRest) {
    return !result && RestIs(rest, expectedRest);
  };
  auto closeAll = [&]() {
    // Goes through the addresses of the pointers so that each can be cleared, which makes a second
    // call harmless.
    for (VFile** f : {&first, &second, &file}) {
      if (*f) {
        (*f)->Close();
        delete *f;
        *f = nullptr;
      }
    }
  };
  auto cleanUp = [&]() {
    // Open files come first, since they cannot be removed, then files before folders and the inner
    // folder before the outer. Results are ignored because a failed run may have created only some
    // of them.
    closeAll();
    RemoveFile("\\DUT_TEST\\test.dat", nullptr, nullptr);
    RemoveFile("\\DUT_TEST\\filetest.txt", nullptr, nullptr);
    RmDir("\\DUT_TEST\\subdir1", nullptr, nullptr);
    RmDir("\\DUT_TEST", nullptr, nullptr);
    return 0;
  };
// A failing step returns from DoUnitTest before g_unitTestStatus is updated, so the status keeps
// the number of the step before it.
#define DUT_STEP(condition)  \
  do {                       \
    ++step;                  \
    if (!(condition)) {      \
      return cleanUp();      \
    }                        \
    g_unitTestStatus = step; \
  } while (0)
// Clears both outputs before a step that checks them, so values from an earlier call cannot make
// it pass.
#define DUT_RESET() (rest = nullptr, error = 0)

  g_unitTestStatus = 0;
  // Created as "DUT_test" but addressed as "DUT_TEST" from here on, which also checks that names
  // are found regardless of case.
  DUT_STEP(MkDir("\\DUT_test", nullptr, nullptr));
  DUT_STEP(ChDir("\\DUT_TEST", nullptr, nullptr) && dirUnchanged());
  DUT_STEP(MkDir("\\DUT_TEST\\subdir1", nullptr, nullptr));
  DUT_STEP(ChDir("\\DUT_TEST\\subdir1", nullptr, nullptr) && dirUnchanged());
  DUT_STEP(ChDir("\\DUT_TEST", nullptr, nullptr) && dirUnchanged());
  DUT_RESET();
  DUT_STEP(!MkDir("\\DUT_TEST2\\subdir1", &rest, &error) && error == VFS_ERR_NOT_FOUND);

  DUT_RESET();
  // rest must begin at the first missing component, without the separator before it, and keep
  // everything after it, including a trailing separator.
  DUT_STEP(fails(ChDir("\\DUT_TEST\\subdir2\\", &rest, &error), "subdir2\\") && dirUnchanged());
  DUT_RESET();
  DUT_STEP(fails(ChDir("\\DUT_TEST\\subdir2\\corvel", &rest, &error), "subdir2\\corvel"));
  DUT_RESET();
  // Here the very first component is missing, so rest is the whole path except its leading
  // separator.
  DUT_STEP(
      fails(ChDir("\\DUT_TEST2\\subdir2\\corvel", &rest, &error), "DUT_TEST2\\subdir2\\corvel"));
  DUT_RESET();
  DUT_STEP(fails(RmDir("\\DUT_TEST\\fail1\\fail2", &rest, &error), "fail1\\fail2"));

  DUT_STEP(RmDir("\\DUT_TEST\\subdir1", nullptr, nullptr));
  DUT_RESET();
  file = OpenFile("\\DUT_TEST\\subdir1\\test.dat", VFILE_READ, &rest, &error);
  DUT_STEP(fails(file != nullptr, "subdir1\\test.dat"));
  DUT_RESET();
  DUT_STEP(fails(RemoveFile("\\DUT_TEST2\\subdir1\\test.dat", &rest, &error),
                 "DUT_TEST2\\subdir1\\test.dat"));

  // A file that is open cannot be removed.
  first = OpenFile("\\DUT_TEST\\test.dat", VFILE_CREATE | VFILE_WRITE, nullptr, nullptr);
  // Two handles on the same file must be possible at once; removal has to fail until both are
  // closed.
  second = OpenFile("\\DUT_TEST\\test.dat", VFILE_CREATE | VFILE_WRITE, nullptr, nullptr);
  DUT_STEP(first && second);
  DUT_STEP(!RemoveFile("\\DUT_TEST\\test.dat", nullptr, nullptr));
  closeAll();
  DUT_STEP(RemoveFile("\\DUT_TEST\\test.dat", nullptr, nullptr));

  // Writing, reading back, appending and overwriting.
  file = OpenFile("\\DUT_TEST\\filetest.txt", VFILE_CREATE | VFILE_WRITE, nullptr, nullptr);
  DUT_STEP(file && file->Write(kLine1, Len(kLine1)) && file->Write(kLine2, Len(kLine2)));
  closeAll();
  file = OpenFile("\\DUT_TEST\\filetest.txt", VFILE_READ, nullptr, nullptr);
  DUT_STEP(file && ReadBack(file, kLine1) && ReadBack(file, kLine2));
  char extra;
  // Eof is asked only after a read that returned nothing. The pointer is known to be valid because
  // the previous step would have returned otherwise.
  DUT_STEP(file->Read(&extra, 1) == 0 && file->Eof());
  closeAll();

  file = OpenFile("\\DUT_TEST\\filetest.txt", VFILE_READWRITE, nullptr, nullptr);
  DUT_STEP(file != nullptr);
  file->SetPos(0, VFile::SP_END);
  DUT_STEP(file->Write(kAppended, Len(kAppended)));
  const long total = Len(kLine1) + Len(kLine2) + Len(kAppended);
  // 22 + 34 + 22 = 78 characters, and the size must include the text just written although the
  // file is still open.
  DUT_STEP(file->GetSize() == total);
  file->SetPos(-Len(kAppended), VFile::SP_END);
  // 78 - 22 = 56, the start of the appended text.
  DUT_STEP(file->GetPos() == total - Len(kAppended));
  file->SetPos(Len(kLine1), VFile::SP_BEGIN);
  DUT_STEP(file->GetPos() == Len(kLine1));
  DUT_STEP(file->Write(kReplaced, Len(kReplaced)));
  file->SetPos(Len(kLine1), VFile::SP_BEGIN);
  // The replacement covers positions 22 to 55, so the appended text must follow unchanged at 56.
  DUT_STEP(ReadBack(file, kReplaced) && ReadBack(file, kAppended));
  closeAll();

  // The folder must be empty before it can go.
  DUT_STEP(ChDir("\\", nullptr, nullptr) && dirUnchanged());
  DUT_STEP(RemoveFile("\\DUT_TEST\\filetest.txt", nullptr, nullptr));
  DUT_STEP(RmDir("\\DUT_TEST", nullptr, nullptr));
#undef DUT_STEP
#undef DUT_RESET
  return 1;
}
