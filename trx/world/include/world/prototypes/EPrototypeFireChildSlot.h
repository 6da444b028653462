// EPrototypeFireChildSlot: holds one fire child description of a prototype
// and reads and writes it (binary form and the "FireChild" element).
#pragma once

#include "world/prototypes/EFireChildInfo.h"

#include <memory>

class ESerializer;
class XmlElement;

class EPrototypeFireChildSlot {
 public:
  EPrototypeFireChildSlot() = default;
  // Takes ownership of info.
  explicit EPrototypeFireChildSlot(EFireChildInfo* info) : m_info(info) {}
  virtual ~EPrototypeFireChildSlot() = default;

  // A new default description reads itself; its result.
  virtual bool Read(ESerializer& serializer);
  virtual bool Write(ESerializer& serializer);

  // Builds a new description from a "FireChild" element: both fire effect
  // forms, the smut patch (ray radius at least 10), the id rule of the
  // fire-child counter.
  void ReadXml(const XmlElement& fireChild);
  // Appends a "FireChild" element; "Smutpatch" only when there are cells.
  void WriteXml(XmlElement& parent) const;

  EFireChildInfo* GetInfo() const { return m_info.get(); }

 private:
  std::unique_ptr<EFireChildInfo> m_info;
};
