// A host file's bytes, read whole at once. The fixtures read models, worlds
// and game data in the SetUp of every test; taken character by character
// (through istreambuf_iterator) at -O0 under the address sanitizer, that
// reading was most of what some test binaries spent.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <ios>
#include <string>

namespace test_support {

// The bytes of the file at path in Bytes (std::string, or a vector of char
// or unsigned char); empty when the file cannot be read. ok, when given,
// says whether it could be (an empty file reads fine).
template <typename Bytes = std::string>
Bytes ReadFile(const std::filesystem::path& path, bool* ok = nullptr) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  Bytes bytes;
  bool read = static_cast<bool>(in);
  if (read) {
    const std::streamoff size = in.tellg();
    bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    in.seekg(0);
    read = static_cast<bool>(
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())));
    if (!read) bytes.clear();
  }
  if (ok != nullptr) *ok = read;
  return bytes;
}

}  // namespace test_support
