// UIStyleSheet: a file of defines (and elements) that a layout includes
// with <StyleSheet file="…"/>. The file's root is "stylesheet" with
// version 1; its children are read like a container's. Its id is
// "<stylesheet '%s'>" with the file name. A file already included on the
// path of containers above is skipped.
#pragma once

#include "Gui/element/UIContainer.h"

class UIStyleSheet : public UIContainer {
 public:
  static constexpr int kVersion = 1;

  UIStyleSheet() = default;
  ~UIStyleSheet() override;

  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  // Reads the file named by the inclusion element (which it does not parse).
  bool ParseWithId(const XmlElement* element) override;
  const char* GetClassName() const override;
  bool IsStyleSheet() const override;
  UIStyleSheet* AsStyleSheet() override;
  const UIStyleSheet* AsStyleSheet() const override;
  bool SetDefaults() override;

  // Takes the file name from the inclusion element: false with "?UIStyleSheet:
  // Missing attribute 'file'".
  bool ReadName(const XmlElement* element);
  const BLString& GetFileName() const { return m_fileName; }
  // The file as the file system resolves it (host path, else the name
  // with one separator kind); style sheets compare by it.
  const BLString& GetResolvedName() const { return m_resolvedName; }
  int GetVersion() const { return m_version; }

  static BLString ResolveName(const char* file);

 private:
  BLString m_fileName;
  int m_version = -1;
  BLString m_resolvedName;
};

// Registers the element types of this area (UIDefine, UIStyleSheet) with
// the class registry; again after the registry was made anew.
void UIRegisterBaseElementTypes();
