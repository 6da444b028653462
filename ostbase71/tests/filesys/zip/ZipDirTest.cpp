#include "ostbase71/filesys/zip/VFSZipDir.h"

#include "ostbase71_test/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using ziptest::MakeZip;
using ziptest::MemoryFileSystem;
using ziptest::Pattern;
using ziptest::ReadAll;

namespace {

std::string PackBytes() {
  return MakeZip({
      {"textures/", ""},
      {"textures/wall.dds", Pattern(100)},
      {"textures/a.dds", "aaaa"},
      {"textures/b.tga", "bb"},
      {"textures/sub/", ""},
      {"textures/sub/c.dds", "ccc", false},
      {"readme.txt", "hello"},
      {"\x84rger.txt", "umlaut"},  // code page 437 'ä'
  });
}

// An archive mounted over an in-memory parent, as the manager mounts one.
class MountedZip : public testing::Test {
 protected:
  void Mount(const std::string& bytes, const char* path = "\\pack.zip") {
    fs_.Add(path, bytes);
    dir_ = std::make_unique<VFSZipDir>();
    ASSERT_EQ(dir_->Initialize(path, fs_.OpenFile(path, VFILE_READ, nullptr, nullptr), &fs_), 1);
  }
  void SetUp() override { Mount(PackBytes()); }

  MemoryFileSystem fs_;
  std::unique_ptr<VFSZipDir> dir_;
};

TEST_F(MountedZip, MemberIsFoundIgnoringCaseAndSeparator) {
  VFile* f = dir_->OpenFile("\\Textures\\Wall.dds", VFILE_READ, nullptr, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetParentFileSystem(), dir_.get());
  EXPECT_EQ(f->GetSize(), 100);
  EXPECT_EQ(ReadAll(f), Pattern(100));
  EXPECT_EQ(f->Eof(), 1);
  f->Close();
  delete f;
}

TEST_F(MountedZip, WindowsLetterFindsCodePage437Name) {
  VFile* f = dir_->OpenFile("\\\xC4rger.TXT", VFILE_READ, nullptr, nullptr);  // 'Ä'
  EXPECT_EQ(f, nullptr);  // 'Ä' is another letter than 'ä': letters outside ASCII keep their case
  f = dir_->OpenFile("\\\xE4rger.TXT", VFILE_READ, nullptr, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "umlaut");
  delete f;
}

TEST_F(MountedZip, OnlyReadAccessOpens) {
  for (int flags : {0x2, 0x3, 0x1001}) {  // write, read-write, read with create
    SCOPED_TRACE(flags);
    int error = 0;
    VFile* f = dir_->OpenFile("\\readme.txt", flags, nullptr, &error);
    if ((flags & VFILE_ACCESS_MASK) == VFILE_READ) {
      // Creation bits do not matter to a read-only archive.
      ASSERT_NE(f, nullptr);
      delete f;
    } else {
      EXPECT_EQ(f, nullptr);
      EXPECT_EQ(error, VFS_ERR_CANNOT_OPEN);
    }
  }
  EXPECT_EQ(dir_->GetOpenedFilesCtr(), 0);
}

TEST_F(MountedZip, FailedOpenPointsRestAtFirstMissingComponent) {
  struct Case {
    const char* path;
    const char* rest;  // null: rest stays unset
  };
  const Case cases[] = {
      {"\\textures\\missing.dds", "missing.dds"},
      {"\\nothere\\x.dds", "nothere\\x.dds"},
      {"\\textures\\sub\\deeper\\x.dds", "deeper\\x.dds"},
      {"\\inner.zip\\a.txt", "inner.zip\\a.txt"},  // where the manager looks for a package
      {"\\textures", nullptr},                     // an existing folder is no file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char* rest = nullptr;
    int error = 0;
    EXPECT_EQ(dir_->OpenFile(c.path, VFILE_READ, &rest, &error), nullptr);
    EXPECT_EQ(error, VFS_ERR_CANNOT_OPEN);
    if (c.rest) {
      ASSERT_NE(rest, nullptr);
      EXPECT_STREQ(rest, c.rest);
      EXPECT_GE(rest, c.path);  // rest points into the given path
    } else {
      EXPECT_EQ(rest, nullptr);
    }
  }
  EXPECT_EQ(dir_->GetOpenedFilesCtr(), 0);
}

TEST_F(MountedZip, FoldersNeedAnExplicitEntry) {
  struct Case {
    const char* path;
    int ok;
  };
  const Case cases[] = {
      {"\\", 1},           {"\\textures", 1}, {"\\TEXTURES\\", 1}, {"\\textures\\sub", 1},
      {"\\readme.txt", 0}, {"\\nothere", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    int error = 0;
    EXPECT_EQ(dir_->ChDir(c.path, nullptr, &error), c.ok);
    if (!c.ok) {
      EXPECT_EQ(error, VFS_ERR_NOT_FOUND);
    }
  }
  // A member folder without its own entry does not exist.
  MemoryFileSystem fs;
  fs.Add("\\flat.zip", MakeZip({{"maps/level.map", "m"}}));
  VFSZipDir flat;
  ASSERT_EQ(flat.Initialize("\\flat.zip", fs.OpenFile("\\flat.zip", 1, nullptr, nullptr), &fs), 1);
  EXPECT_EQ(flat.ChDir("\\maps", nullptr, nullptr), 0);
  VFile* f = flat.OpenFile("\\maps\\level.map", VFILE_READ, nullptr, nullptr);
  ASSERT_NE(f, nullptr);
  delete f;
  // Paths must begin with a backslash; nothing is reported otherwise.
  char* rest = nullptr;
  int error = 0;
  EXPECT_EQ(dir_->ChDir("textures", &rest, &error), 0);
  EXPECT_EQ(dir_->OpenFile("readme.txt", VFILE_READ, &rest, &error), nullptr);
  EXPECT_EQ(dir_->FindFirst("*.txt", &rest, &error), nullptr);
  EXPECT_EQ(rest, nullptr);
  EXPECT_EQ(error, 0);
}

TEST_F(MountedZip, WritingOperationsAreNotSupported) {
  int error = 0;
  EXPECT_EQ(dir_->MkDir("\\new", nullptr, &error), 0);
  EXPECT_EQ(error, VFS_ERR_NOT_SUPPORTED);
  error = 0;
  EXPECT_EQ(dir_->RmDir("\\textures", nullptr, &error), 0);
  EXPECT_EQ(error, VFS_ERR_NOT_SUPPORTED);
  error = 0;
  EXPECT_EQ(dir_->RemoveFile("\\readme.txt", nullptr, &error), 0);
  EXPECT_EQ(error, VFS_ERR_NOT_SUPPORTED);
  error = 0;
  EXPECT_EQ(dir_->Rename("\\readme.txt", "x.txt", nullptr, &error), 0);
  EXPECT_EQ(error, VFS_ERR_NOT_SUPPORTED);
}

TEST_F(MountedZip, FourOpenMembersUseFourHandlesAndThreeStayPooled) {
  EXPECT_EQ(fs_.NumOpenFiles(), 1);  // the main handle's archive file
  const char* names[] = {"\\readme.txt", "\\textures\\a.dds", "\\textures\\b.tga",
                         "\\textures\\wall.dds"};
  VFile* files[4];
  for (int i = 0; i < 4; ++i) {
    files[i] = dir_->OpenFile(names[i], VFILE_READ, nullptr, nullptr);
    ASSERT_NE(files[i], nullptr) << names[i];
  }
  EXPECT_EQ(fs_.NumOpenFiles(), 4);  // every handle reads through its own archive file
  EXPECT_EQ(dir_->GetOpenedFilesCtr(), 4);
  // The members read independently of each other.
  EXPECT_EQ(ReadAll(files[2]), "bb");
  EXPECT_EQ(ReadAll(files[0]), "hello");
  EXPECT_EQ(ReadAll(files[3]), Pattern(100));

  for (VFile* f : files) {
    f->Close();
    delete f;
  }
  EXPECT_EQ(fs_.NumOpenFiles(), 3);
  // Idle pooled handles are no open files: the archive may be removed now.
  EXPECT_EQ(dir_->GetOpenedFilesCtr(), 0);

  // The pooled handles are used again before new ones are opened.
  for (int i = 0; i < 3; ++i) files[i] = dir_->OpenFile(names[i], VFILE_READ, nullptr, nullptr);
  EXPECT_EQ(fs_.NumOpenFiles(), 3);
  for (int i = 0; i < 3; ++i) delete files[i];  // deleting an open member closes it
  EXPECT_EQ(dir_->GetOpenedFilesCtr(), 0);
}

// A member file hands its pooled handle back when it closes; the handle may
// then be closed (slots from 3 on) or given to another member, so the file
// must not read through it again. Opening an open file switches members on
// its own handle.
TEST_F(MountedZip, OpeningAgainNeverUsesAHandleGivenBack) {
  VFile* files[4];
  for (VFile*& f : files) {
    f = dir_->OpenFile("\\readme.txt", VFILE_READ, nullptr, nullptr);
    ASSERT_NE(f, nullptr);
  }
  // Switching the member of an open file keeps its handle.
  EXPECT_EQ(files[1]->Open("textures\\a.dds", VFILE_READ), 1);
  EXPECT_EQ(dir_->GetOpenedFilesCtr(), 4);
  EXPECT_EQ(ReadAll(files[1]), "aaaa");
  EXPECT_EQ(ReadAll(files[0]), "hello");

  // Slot 3's handle is closed with its file; slot 0's goes back to the pool.
  for (int i : {3, 0}) {
    SCOPED_TRACE(i);
    files[i]->Close();
    EXPECT_EQ(files[i]->Open("readme.txt", VFILE_READ), 0);
    EXPECT_EQ(files[i]->IsOpen(), 0);
    char c;
    EXPECT_EQ(files[i]->Read(&c, 1), 0);
  }
  EXPECT_EQ(fs_.NumOpenFiles(), 3);
  VFile* other = dir_->OpenFile("\\textures\\b.tga", VFILE_READ, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(ReadAll(other), "bb");
  EXPECT_EQ(ReadAll(files[2]), "hello");

  // A member that cannot be switched to closes the file and frees its handle.
  EXPECT_EQ(files[2]->Open("missing.txt", VFILE_READ), 0);
  EXPECT_EQ(files[2]->IsOpen(), 0);
  EXPECT_EQ(dir_->GetOpenedFilesCtr(), 2);
  for (VFile* f : files) delete f;
  delete other;
  EXPECT_EQ(dir_->GetOpenedFilesCtr(), 0);
  dir_.reset();
}

TEST_F(MountedZip, NoFileWhenTheArchiveCannotBeOpenedAgain) {
  VFile* first = dir_->OpenFile("\\readme.txt", VFILE_READ, nullptr, nullptr);
  ASSERT_NE(first, nullptr);
  fs_.FailOpens(true);
  int error = 0;
  EXPECT_EQ(dir_->OpenFile("\\textures\\a.dds", VFILE_READ, nullptr, &error), nullptr);
  EXPECT_EQ(error, VFS_ERR_CANNOT_OPEN);
  EXPECT_EQ(dir_->GetOpenedFilesCtr(), 1);
  delete first;
}

TEST_F(MountedZip, SearchListsMembersOfOneFolderUnderTheirNames) {
  int error = 0;
  VFileFindData* found = dir_->FindFirst("\\textures\\a.dds", nullptr, &error);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->m_szName, "a.dds");
  EXPECT_EQ(found->m_iSize, 4u);
  EXPECT_EQ(found->m_iAttrib, 0u);
  EXPECT_EQ(found->Next(), 0);
  EXPECT_EQ(found->Next(), 0);
  delete found;

  found = dir_->FindFirst("\\Textures\\*.dds", nullptr, nullptr);
  ASSERT_NE(found, nullptr);
  std::string names = found->m_szName;
  while (found->Next()) names += std::string(",") + found->m_szName;
  delete found;
  EXPECT_EQ(names, "wall.dds,a.dds");  // archive order; "sub/c.dds" lies deeper

  found = dir_->FindFirst("\\*.txt", nullptr, nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->m_szName, "readme.txt");
  delete found;
}

TEST_F(MountedZip, SearchWithoutMatchesFailsWithRestOfMissingFolder) {
  char* rest = nullptr;
  int error = 0;
  const char* pattern = "\\textures\\*.bmp";
  EXPECT_EQ(dir_->FindFirst(pattern, &rest, &error), nullptr);
  EXPECT_EQ(error, VFS_ERR_FAILED);
  EXPECT_EQ(rest, nullptr);  // the folder exists: nothing to look for elsewhere

  const char* deep = "\\inner.zip\\*.txt";
  EXPECT_EQ(dir_->FindFirst(deep, &rest, &error), nullptr);
  ASSERT_NE(rest, nullptr);
  EXPECT_STREQ(rest, "inner.zip\\*.txt");
  EXPECT_EQ(rest, deep + 1);
}

TEST_F(MountedZip, RestartFindsItsOwnMemberAfterTheMainHandleLookedElsewhere) {
  // The first member reads through the main handle, which folder tests and
  // searches also move around.
  VFile* f = dir_->OpenFile("\\textures\\a.dds", VFILE_READ, nullptr, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "aaaa");
  EXPECT_EQ(dir_->ChDir("\\textures\\sub", nullptr, nullptr), 1);
  delete dir_->FindFirst("\\*.txt", nullptr, nullptr);
  EXPECT_EQ(f->GetSize(), 4);
  f->Rewind();
  EXPECT_EQ(ReadAll(f), "aaaa");
  delete f;
}

TEST_F(MountedZip, UnmountClosesOpenMembersWhoseOwnersStillDeleteThem) {
  VFile* a = dir_->OpenFile("\\readme.txt", VFILE_READ, nullptr, nullptr);
  VFile* b[4];
  for (VFile*& f : b) f = dir_->OpenFile("\\textures\\a.dds", VFILE_READ, nullptr, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(fs_.NumOpenFiles(), 5);
  dir_->DeInitialize();
  EXPECT_EQ(fs_.NumOpenFiles(), 0);
  EXPECT_EQ(dir_->GetOpenedFilesCtr(), 0);
  EXPECT_EQ(a->IsOpen(), 0);
  char c;
  EXPECT_EQ(a->Read(&c, 1), 0);
  a->Close();  // does nothing now
  delete a;
  for (VFile* f : b) delete f;
  dir_.reset();
}

TEST(ZipMount, MemberOfAnArchiveInsideAnArchiveReads) {
  const std::string inner =
      MakeZip({{"docs/", ""}, {"docs/a.txt", Pattern(5000, 3)}, {"b.txt", "bee"}});
  for (bool deflateInner : {false, true}) {
    SCOPED_TRACE(deflateInner ? "inner archive deflated" : "inner archive stored");
    MemoryFileSystem fs;
    fs.Add("\\outer.zip", MakeZip({{"x.txt", "x"}, {"inner.zip", inner, deflateInner}}));
    VFSZipDir outer;
    ASSERT_EQ(outer.Initialize("\\outer.zip", fs.OpenFile("\\outer.zip", 1, nullptr, nullptr), &fs),
              1);
    VFile* innerFile = outer.OpenFile("\\inner.zip", VFILE_READ, nullptr, nullptr);
    ASSERT_NE(innerFile, nullptr);
    innerFile->SetPos(0, VFile::SP_BEGIN);
    {
      VFSZipDir nested;
      ASSERT_EQ(nested.Initialize("\\inner.zip", innerFile, &outer), 1);
      VFile* a = nested.OpenFile("\\DOCS\\a.txt", VFILE_READ, nullptr, nullptr);
      ASSERT_NE(a, nullptr);
      // A second member at the same time opens the inner archive again
      // through the outer one.
      VFile* b = nested.OpenFile("\\b.txt", VFILE_READ, nullptr, nullptr);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(outer.GetOpenedFilesCtr(), 2);
      EXPECT_EQ(ReadAll(b), "bee");
      EXPECT_EQ(ReadAll(a), Pattern(5000, 3));
      delete a;
      delete b;
      nested.DeInitialize();
    }
    EXPECT_EQ(outer.GetOpenedFilesCtr(), 0);
    outer.DeInitialize();
    EXPECT_EQ(fs.NumOpenFiles(), 0);
  }
}

TEST(ZipMount, RegistrationRecordFunctions) {
  struct Case {
    const char* path;
    int valid;
  };
  const Case cases[] = {
      {"\\data\\pack.zip", 1}, {"\\data\\PACK.ZIP", 1}, {"\\units.o", 1},
      {"\\mod.opk", 1},        {"\\data.old\\x", 1},    {"\\readme.txt", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VFSZipDir::IsValidRootFile(c.path, nullptr), c.valid) << c.path;
  EXPECT_EQ(VFSZipDir::GetValidExtensionCount(), 3);
  EXPECT_STREQ(VFSZipDir::GetValidExtension(0), "zip");
  EXPECT_STREQ(VFSZipDir::GetValidExtension(1), "o");
  EXPECT_STREQ(VFSZipDir::GetValidExtension(2), "opk");
  EXPECT_EQ(VFSZipDir::GetValidExtension(3), nullptr);
  EXPECT_EQ(VFSZipDir::AllowNewPackages(), 0);
  EXPECT_EQ(VFSZipDir::InitPackageFile(nullptr, "x.zip"), 0);
  VDirFileSys* fs = VFSZipDir::CreateInstance();
  ASSERT_NE(fs, nullptr);
  EXPECT_EQ(fs->GetOpenedFilesCtr(), 0);
  delete fs;
}

}  // namespace
