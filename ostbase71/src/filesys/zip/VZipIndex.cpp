/*
 * Reads a zip's directory once into a list of members and a map from name to list index. Build
 * fills both together, Find looks a name up in the map, and GoTo hands the member's saved position
 * back to minizip.
 */
#include "filesys/zip/VZipIndex.h"

#include <unzip.h>

#include <cstring>
#include <utility>

namespace {

// The longest name minizip's own lookup accepts.
constexpr size_t kMaxLookupName = 255;
// Names longer than this are listed cut to it.
constexpr size_t kMaxListedName = 4094;

}  // namespace

void VZipIndex::Build(void* zip) {
  m_Members.clear();
  m_ByName.clear();
  if (unzGoToFirstFile(zip) != UNZ_OK) return;
  std::vector<char> name(kMaxListedName + 2);
  do {
    unz_file_info64 info;
    unz64_file_pos pos;
    // Zeroed for each record: a name of 4094 bytes or more fills the whole length passed to
    // minizip, and the spare bytes then end it.
    std::memset(name.data(), 0, name.size());
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), kMaxListedName, nullptr, 0, nullptr, 0) !=
            UNZ_OK ||
        unzGetFilePos64(zip, &pos) != UNZ_OK) {
      continue;
    }
    Member member{name.data(), pos.pos_in_zip_directory, pos.num_of_file, info.uncompressed_size};
    if (member.name.size() <= kMaxLookupName) {
      // emplace keeps the first of equal names; the index is the slot push_back fills next.
      m_ByName.emplace(member.name, m_Members.size());
    }
    m_Members.push_back(std::move(member));
  } while (unzGoToNextFile(zip) == UNZ_OK);
}

const VZipIndex::Member* VZipIndex::Find(const char* archiveName) const {
  size_t len = std::strlen(archiveName);
  if (len > kMaxLookupName) return nullptr;
  auto it = m_ByName.find(std::string_view(archiveName, len));
  return it == m_ByName.end() ? nullptr : &m_Members[it->second];
}

bool VZipIndex::GoTo(void* zip, const Member& member) {
  unz64_file_pos pos;
  pos.pos_in_zip_directory = member.dirPos;
  pos.num_of_file = member.fileNum;
  return unzGoToFilePos64(zip, &pos) == UNZ_OK;
}
