/*
 * Lists the shared objects loaded into the process, with a version and folder for each. Fill walks
 * them with dl_iterate_phdr; Collect records the path and the version that VersionOf reads from
 * the mapped notes, and Fill then turns these records into owned VModuleInfo copies through
 * Append. AsString renders the list as it stands, so Fill has to run first. Running out of memory
 * while filling leaves a shorter list instead of raising an exception.
 */
#include "ostbase71/system/VModuleInfoList.h"

#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// This library's own product version.
V_DECLARE_MODULE_VERSION(7, 1, 0, 0);

namespace {

// Null stays null, so a missing text remains distinct from an empty one. The copy comes from
// malloc and must be released with std::free.
char* DupText(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, text, n);
  return copy;
}

// Holds copies because dlpi_name belongs to the loader and is used again after the walk has ended.
struct FoundModule {
  std::string path;
  std::string version;
};

uint32_t ReadWord(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

// Looks through the object's mapped note segments for our version note and
// formats it; empty when the object carries none. Every note header and
// payload is checked against the segment before it is read.
std::string VersionOf(const dl_phdr_info& info) {
  for (int i = 0; i < info.dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info.dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    const auto* p = reinterpret_cast<const unsigned char*>(info.dlpi_addr + ph.p_vaddr);
    // Notes are padded to the segment's alignment (8 for the GNU property
    // notes, 4 for the others).
    const size_t align = ph.p_align == 8 ? 8 : 4;
    const size_t size = ph.p_memsz;
    size_t at = 0;
    auto alignUp = [align](size_t v) { return (v + align - 1) & ~(align - 1); };
    while (size - at >= 12) {
      const uint32_t nameSize = ReadWord(p + at);
      const uint32_t descSize = ReadWord(p + at + 4);
      const uint32_t type = ReadWord(p + at + 8);
      // The payload starts at the next aligned offset after the 12 byte header and the name. With
      // at 0, a 7 byte name and alignment 4, 19 rounds up to 20; a 16 byte payload then puts the
      // next note at 36.
      const size_t descAt = alignUp(at + 12 + nameSize);
      if (descAt > size || descSize > size - descAt) break;
      const unsigned char* name = p + at + 12;
      const unsigned char* desc = p + descAt;
      // The 7 counts the name's terminating zero, which memcmp compares too.
      if (type == 1 && nameSize == 7 && std::memcmp(name, "Tarvex", 7) == 0 && descSize == 16) {
        char text[64];
        std::snprintf(text, sizeof(text), "%d.%02d.%03d.%d", static_cast<int>(ReadWord(desc)),
                      static_cast<int>(ReadWord(desc + 4)), static_cast<int>(ReadWord(desc + 8)),
                      static_cast<int>(ReadWord(desc + 12)));
        return text;
      }
      at = alignUp(descAt + descSize);
      // Keeps at within size; otherwise the unsigned size - at in the loop condition would wrap
      // and let reads run past the segment.
      if (at > size) break;
    }
  }
  return std::string();
}

int Collect(dl_phdr_info* info, size_t /*size*/, void* data) {
  // The program itself comes with an empty name; it is not a loaded module.
  if (!info->dlpi_name || !info->dlpi_name[0]) return 0;
  auto* found = static_cast<std::vector<FoundModule>*>(data);
  // The caller is the C library, so no exception may leave this callback.
  try {
    found->push_back(FoundModule{info->dlpi_name, VersionOf(*info)});
  } catch (const std::bad_alloc&) {
    return 1;  // stop; what was found stays
  }
  return 0;
}

}  // namespace

VModuleInfo::VModuleInfo(const char* name, const char* version, const char* folder) {
  m_pszName = DupText(name);
  try {
    m_pszVersion = DupText(version);
    m_pszFolder = DupText(folder);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the earlier copies are freed here. The
    // folder is copied last and has nothing to free if its own copy fails.
    std::free(m_pszName);
    std::free(m_pszVersion);
    throw;
  }
}

VModuleInfo::VModuleInfo(const VModuleInfo& other)
    : VModuleInfo(other.m_pszName, other.m_pszVersion, other.m_pszFolder) {}

VModuleInfo& VModuleInfo::operator=(const VModuleInfo& other) {
  if (this != &other) {
    // Copying before swapping leaves this object unchanged when memory runs out; the old strings
    // are freed with copy.
    VModuleInfo copy(other);
    std::swap(m_pszName, copy.m_pszName);
    std::swap(m_pszVersion, copy.m_pszVersion);
    std::swap(m_pszFolder, copy.m_pszFolder);
  }
  return *this;
}

VModuleInfo::~VModuleInfo() {
  std::free(m_pszName);
  std::free(m_pszVersion);
  std::free(m_pszFolder);
}

VModuleInfoList::VModuleInfoList() = default;

VModuleInfoList::~VModuleInfoList() {
  Reset();
  std::free(m_pszText);
}

// Leaves m_pszText alone, so text from AsString outlives a refill.
void VModuleInfoList::Reset() {
  for (int i = 0; i < m_iCount; ++i) delete m_ppModules[i];
  std::free(m_ppModules);
  m_ppModules = nullptr;
  m_iCount = 0;
  m_iCapacity = 0;
}

// Stores its own copy of info. The count rises only after the copy is complete, so a failure
// leaves the list as it was, at most with more capacity.
bool VModuleInfoList::Append(const VModuleInfo& info) {
  if (m_iCount == m_iCapacity) {
    const int capacity = m_iCapacity + 10;
    auto* grown = static_cast<VModuleInfo**>(
        std::realloc(m_ppModules, static_cast<size_t>(capacity) * sizeof(VModuleInfo*)));
    if (!grown) return false;
    m_ppModules = grown;
    m_iCapacity = capacity;
  }
  auto* copy = new (std::nothrow) VModuleInfo;
  if (!copy) return false;
  try {
    *copy = info;
  } catch (const std::bad_alloc&) {
    delete copy;
    return false;
  }
  m_ppModules[m_iCount++] = copy;
  return true;
}

void VModuleInfoList::Fill() {
  Reset();
  std::vector<FoundModule> found;
  dl_iterate_phdr(Collect, &found);
  try {
    for (const FoundModule& m : found) {
      const size_t slash = m.path.rfind('/');
      // "/usr/lib/libfoo.so" becomes name "LIBFOO.SO" and folder "/usr/lib"; a path without a
      // slash gets a null folder.
      std::string name = slash == std::string::npos ? m.path : m.path.substr(slash + 1);
      for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      const std::string folder =
          slash == std::string::npos ? std::string() : m.path.substr(0, slash);
      const VModuleInfo info(name.c_str(), m.version.c_str(),
                             slash == std::string::npos ? nullptr : folder.c_str());
      if (!Append(info)) break;
    }
  } catch (const std::bad_alloc&) {
    // What was added stays.
  }
}

const VModuleInfo* VModuleInfoList::GetModule(int i) const {
  if (i < 0 || i >= m_iCount) return nullptr;
  return m_ppModules[i];
}

const char* VModuleInfoList::AsString() {
  std::free(m_pszText);
  // Cleared at once, so a failure below cannot leave a freed pointer for the destructor. The
  // returned text belongs to the list and lasts until the next call or the list's end.
  m_pszText = nullptr;
  if (m_iCount == 0) return nullptr;
  try {
    std::string text;
    for (int i = 0; i < m_iCount; ++i) {
      const VModuleInfo& m = *m_ppModules[i];
      text += m.GetName() ? m.GetName() : "";
      text += ", ";
      text += m.GetVersion() ? m.GetVersion() : "";
      text += ", ";
      text += m.GetFolder() ? m.GetFolder() : "";
      text += '\n';
    }
    m_pszText = DupText(text.c_str());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return m_pszText;
}
