// VMapInfo: the map info file of an engine world ("<base>.xml" beside the
// world's ".o3d"): an XML document whose root element "mapdata" carries the
// attribute "version". Only version 1 (and older) is understood. Main thread
// only.
#pragma once

class XmlDocument;
class XmlElement;

class VMapInfo {
 public:
  // The version this program reads; files of a higher version are refused.
  static constexpr int kVersion = 1;

  VMapInfo() = default;
  ~VMapInfo();
  VMapInfo(const VMapInfo&) = delete;
  VMapInfo& operator=(const VMapInfo&) = delete;

  // Reads the file through the virtual file system. On failure one "?" line
  // names the file and the reason (cannot be opened; "mapdata" missing or
  // not an element; no "version"; a version of 2 or more), the document is
  // freed and the result is false; a map info that held a document before
  // holds none then. On success the document and its "mapdata" element are
  // kept.
  bool Load(const char* fileName);

  // Null until a load succeeds.
  XmlElement* GetMapData() const { return m_mapData; }
  XmlDocument* GetDocument() const { return m_document; }

 private:
  void Free();

  XmlDocument* m_document = nullptr;
  XmlElement* m_mapData = nullptr;
};
