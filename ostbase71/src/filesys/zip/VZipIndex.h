// The members of a mounted archive, read from its central directory once when
// it is mounted. Listing, folder tests and opening all look here, so they
// agree on what the archive holds even when its end record states a wrong
// member count, and an open costs a lookup and a seek instead of a walk
// through the directory.
#pragma once

#include "platform/TextCase.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class VZipIndex {
 public:
  struct Member {
    std::string name;           // as stored: '/' separators, code page 437
    uint64_t dirPos;            // where its directory record lies, and its
    uint64_t fileNum;           // number there (minizip's unz64_file_pos)
    uint64_t uncompressedSize;  // as the record states it
  };

  // Reads the directory through the zip reader handle zip, up to the first
  // record that cannot be read; the handle's current member is left anywhere.
  void Build(void* zip);
  // The first member whose name equals archiveName ('/' and code page 437)
  // ignoring ASCII case, as minizip's case-insensitive lookup compares (names
  // of 256 characters or more never match); null when there is none.
  const Member* Find(const char* archiveName) const;
  // Moves zip to member; false when the reader refuses.
  static bool GoTo(void* zip, const Member& member);
  const std::vector<Member>& Members() const { return m_Members; }

 private:
  std::vector<Member> m_Members;
  // The first member of each name, without regard to ASCII case.
  std::unordered_map<std::string, size_t, platform::HashNoCase, platform::EqualToNoCase> m_ByName;
};
