// Writes the key file of the game's Specs check: the digest (the 32-bit
// value, little-endian) of the Specs files in the folder given, as the test
// computes it. Every file of the test's list must be there.
// Usage: make_spec_key <Specs folder> <key file>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Gui/screens/SpecDigest.h"
#include "ToolFiles.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_spec_key <Specs folder> <key file>\n");
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::fprintf(stderr, "make_spec_key: no folder %s\n", argv[1]);
    return 1;
  }
  SpecDigest digest;
  digest.Clear();
  for (const char* name : SpecDigest::kFiles) {
    const std::filesystem::path path = folder / name;
    tools::Bytes bytes;
    if (!tools::ReadFile(path, bytes)) {
      std::fprintf(stderr, "make_spec_key: cannot read %s\n", path.c_str());
      return 1;
    }
    digest.Feed(bytes.data(), bytes.size());
  }
  const uint32_t value = digest.Finish();
  const uint8_t key[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  if (!tools::WriteReplacing(argv[2], key, sizeof key)) {
    std::fprintf(stderr, "make_spec_key: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
