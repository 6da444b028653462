/*
 * Fills a drop list with the files that match a pattern, sorted and, if asked, without their
 * ".xml" ending.
 */
#include "editor/prototypes/EPrototypeEditing.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "baselib/files/BLFileSystem.h"
#include "xgui/controls/XDropList.h"

// The ending is matched in any case: "door.XML" has 8 characters and gives "door". Null gives an
// empty string.
BLString StripXmlExtension(const char* fileName) {
  if (fileName == nullptr) return BLString();
  const size_t length = std::strlen(fileName);
  if (length >= 4 && strcasecmp(fileName + length - 4, ".xml") == 0)
    return BLString(std::string(fileName, length - 4).c_str());
  return BLString(fileName);
}

void FillFileDropList(XDropList* list, const char* pattern, bool stripXml) {
  if (list == nullptr) return;
  list->Clear();
  BLFileSystem* files = BLFileSystem::GetInstance();
  if (files == nullptr) return;
  std::vector<BLString> names;
  if (BLFSFind* find = files->FindFirst(pattern)) {
    do {
      // In a do-while loop, continue still evaluates the condition, so FindNext moves on past the
      // directory.
      if (find->IsDirectory()) continue;
      names.push_back(stripXml ? StripXmlExtension(find->GetName().GetText()) : find->GetName());
    } while (files->FindNext(find));
    files->FindClose(find);
  }
  for (size_t i = 0; i < names.size(); ++i) list->AddItem(names[i], static_cast<int32_t>(i));
  list->Sort(1);
}
