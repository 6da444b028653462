#include "gfx/world/VMapInfo.h"

#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlDocument.h"

VMapInfo::~VMapInfo() {
  Free();
}

void VMapInfo::Free() {
  delete m_document;
  m_document = nullptr;
  m_mapData = nullptr;
}

bool VMapInfo::Load(const char* fileName) {
  Free();
  if (!fileName) fileName = "";
  m_document = new XmlDocument();
  // A file that opens but does not parse (or is empty) lacks its root
  // element; only a file that cannot be read at all is "failed to open".
  if (!m_document->LoadFile(fileName) && m_document->ErrorId() == XmlDocument::kErrorOpeningFile) {
    BLGetConsole()->PrintLog("?VMapInfo::Load(): failed to open \"%s\"", fileName);
    Free();
    return false;
  }
  XmlNode* root = m_document->Error() ? nullptr : m_document->FirstChild("mapdata");
  XmlElement* mapData = root ? root->ToElement() : nullptr;
  if (!mapData) {
    BLGetConsole()->PrintLog("?VMapInfo::Load(): missing or corrupt \"mapdata\" tag in \"%s\"",
                             fileName);
    Free();
    return false;
  }
  int version = 0;
  if (!mapData->Attribute("version", &version)) {
    BLGetConsole()->PrintLog("?VMapInfo::Load(): missing \"version\" attribute in \"%s\"",
                             fileName);
    Free();
    return false;
  }
  if (version > kVersion) {
    BLGetConsole()->PrintLog("?VMapInfo::Load(): illegal fileversion %d should be %d, in \"%s\"",
                             version, kVersion, fileName);
    Free();
    return false;
  }
  m_mapData = mapData;
  return true;
}
