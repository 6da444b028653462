/*
 * Checks how BLSplitPath takes a path apart into device, directory, name and extension. A table
 * lists paths with their four expected parts, and the test also joins the parts again to compare
 * them with the path.
 */
#include "baselib/text/BLSplitPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Separators stay with their parts: the device keeps its colon, the directory its last slash and
// the extension its dot. A part the path lacks is an empty text.
struct PathCase {
  const char* path;
  const char* device;
  const char* directory;
  const char* name;
  const char* extension;
};

// Only the last dot starts the extension, so "archive.tar.gz" gives "archive.tar" and ".gz".
constexpr PathCase kPaths[] = {
    {"base:/scripts/startup.script", "base:", "/scripts/", "startup", ".script"},
    {"mod:intro", "mod:", "", "intro", ""},
    {"./readme", "", "./", "readme", ""},
    {"plain", "", "", "plain", ""},
    {"C:\\Games\\trx\\trx.cfg", "C:", "\\Games\\trx\\", "trx", ".cfg"},
    {"mod:/a.b/c", "mod:", "/a.b/", "c", ""},  // a dot in the directory is no extension
    {"base:archive.tar.gz", "base:", "", "archive.tar", ".gz"},
    {"base:/Maps/", "base:", "/Maps/", "", ""},
    {"", "", "", "", ""},
    // Both separators end the directory, whichever comes last.
    {"mod:/Prototypes\\Vehicles\\ladder.e4p", "mod:", "/Prototypes\\Vehicles\\", "ladder", ".e4p"},
    {"mod:\\Maps/sub/a.txm", "mod:", "\\Maps/sub/", "a", ".txm"},
    // A separator before the colon belongs to the device.
    {"a/b:c.txt", "a/b:", "", "c", ".txt"},
};

TEST(BLSplitPath, DeviceDirectoryNameExtension) {
  for (const PathCase& c : kPaths) {
    SCOPED_TRACE(c.path);
    const BLSplitPath split{BLString(c.path)};
    EXPECT_STREQ(split.device.GetText(), c.device);
    EXPECT_STREQ(split.directory.GetText(), c.directory);
    EXPECT_STREQ(split.name.GetText(), c.name);
    EXPECT_STREQ(split.extension.GetText(), c.extension);
    // Joining the parts must give the path back unchanged, so no character is lost, doubled or
    // normalized, mixed slashes included.
    EXPECT_EQ(std::string(split.device) + split.directory.GetText() + split.name.GetText() +
                  split.extension.GetText(),
              c.path);
  }
}

}  // namespace
