// The XML document model: a tree of nodes over wide strings.
//
// Documents are usually built on the stack by a reader, loaded, walked with
// the element and attribute lookups, and dropped. A node owns its children:
// deleting a node deletes its subtree, and a document owns everything under
// it. The nodes, attributes and texts a document reads come from memory of
// the document's own, released at once when it is cleared for the next load
// or deleted; nodes made by the caller or by Clone come from the heap. Names of elements and
// attributes are compared without regard to case (ASCII letters fold); every lookup exists for
// narrow (Windows-1252) and wide names.
//
// Files are read as narrow text, as UTF-16 that begins with a byte-order
// mark (either byte order) or as UTF-8 that begins with its mark, and always
// written as UTF-16 little-endian with its mark; where the files come from is XmlFileAccess.h.
// Nothing here prints: failures are recorded in the document (error id and text) for the caller to
// report. Main thread only.
#pragma once

#include "baselib/xml/XmlString.h"

#include <cstddef>

class XmlDocument;
class XmlElement;
class XmlText;
class XmlDeclaration;
class XmlTreeReader;
namespace bl_xml {
class XmlArena;
}

class XmlBase {
 public:
  virtual ~XmlBase() = default;
  XmlBase(const XmlBase&) = delete;
  XmlBase& operator=(const XmlBase&) = delete;

 protected:
  XmlBase() = default;
};

class XmlNode : public XmlBase {
 public:
  enum NodeType {
    kDocument = 0,
    kElement = 1,
    kComment = 2,
    kUnknown = 3,
    kText = 4,
    kDeclaration = 5
  };

  // Deletes the children, then the node.
  ~XmlNode() override;
  // Appends the node as saved files hold it; depth is the indentation level
  // (four spaces each).
  virtual void Print(XmlString& out, int depth) const = 0;
  // The same constructs without indentation or line feeds.
  virtual void StreamOut(XmlString& out) const = 0;
  // Reads the node's construct from text, which ends at its first zero unit.
  // Answers the position after the construct, or null when it failed;
  // errors go to document. An element reads everything nested in it.
  virtual char16_t* Parse(char16_t* text, XmlDocument* document) = 0;
  virtual int Type() const { return m_type; }
  // A new node of the same kind with a copy of the subtree (user data
  // included); null when memory runs out.
  virtual XmlNode* Clone() const = 0;

  // Document: the file name; element: the name; comment, unknown and text:
  // their text.
  const XmlString& Value() const { return m_value; }
  void SetValue(const char16_t* value) { m_value = value; }
  void SetValue(const char* value) { m_value = XmlString(value); }

  // An opaque pointer for the caller; clones copy it.
  void* GetUserData() const { return m_userData; }
  void SetUserData(void* data) { m_userData = data; }

  XmlNode* Parent() const { return m_parent; }
  XmlNode* FirstChild() const { return m_firstChild; }
  XmlNode* LastChild() const { return m_lastChild; }
  XmlNode* NextSibling() const { return m_next; }
  XmlNode* PreviousSibling() const { return m_prev; }
  // The first or last child whose value equals name.
  XmlNode* FirstChild(const char* name) const;
  XmlNode* FirstChild(const char16_t* name) const;
  XmlNode* LastChild(const char* name) const;
  XmlNode* LastChild(const char16_t* name) const;
  // The next or previous sibling whose value equals name.
  XmlNode* NextSibling(const char* name) const;
  XmlNode* NextSibling(const char16_t* name) const;
  XmlNode* PreviousSibling(const char* name) const;
  XmlNode* PreviousSibling(const char16_t* name) const;
  // The first child when previous is null, else previous's next sibling.
  XmlNode* NextChild(const XmlNode* previous) const;
  XmlElement* FirstChildElement() const;
  XmlElement* FirstChildElement(const char* name) const;
  XmlElement* FirstChildElement(const char16_t* name) const;
  XmlElement* NextSiblingElement() const;
  XmlElement* NextSiblingElement(const char* name) const;
  XmlElement* NextSiblingElement(const char16_t* name) const;
  // The nearest ancestor of type document, or this node when it is one;
  // null when the node is in no document.
  XmlDocument* GetDocument() const;

  // Takes ownership of node (which must have no parent) and links it as the
  // last child; answers it.
  XmlNode* AppendChild(XmlNode* node);
  // Appends a clone of node; answers the clone, null when cloning fails.
  XmlNode* InsertEndChild(const XmlNode& node);
  // Links a clone of node before or after child; null when child is not
  // this node's or cloning fails.
  XmlNode* InsertChildBefore(XmlNode* child, const XmlNode& node);
  XmlNode* InsertChildAfter(XmlNode* child, const XmlNode& node);
  // Links a clone of node in child's place and deletes child; null (and
  // nothing changed) when child is not this node's or cloning fails.
  XmlNode* ReplaceChild(XmlNode* child, const XmlNode& node);
  // Unlinks and deletes child; false when it is not this node's child.
  bool RemoveChild(XmlNode* child);
  // Deletes all children.
  void Clear();

  XmlElement* ToElement();
  const XmlElement* ToElement() const;
  XmlText* ToText();
  const XmlText* ToText() const;
  XmlDocument* ToDocument();
  const XmlDocument* ToDocument() const;
  XmlDeclaration* ToDeclaration();
  const XmlDeclaration* ToDeclaration() const;

 protected:
  explicit XmlNode(NodeType type) : m_type(type) {}
  // Copies value and user data, and clones the children into target; false
  // when memory ran out.
  bool CopyInto(XmlNode* target) const;
  // The node that a "<" at text starts, or null (nothing made; error 3 when
  // memory ran out).
  static XmlNode* Identify(const char16_t* text, XmlDocument* document);
  // True when the node lives in its document's memory (it was read).
  bool InArena() const { return m_inArena; }

  XmlString m_value;

 private:
  friend class XmlTreeReader;
  friend class XmlDocument;
  void Unlink(XmlNode* child);
  void LinkBefore(XmlNode* before, XmlNode* node);
  // Ends node's life: deleted from the heap, or only destroyed when it lives
  // in its document's memory.
  static void Destroy(XmlNode* node);

  XmlNode* m_parent = nullptr;
  NodeType m_type;
  bool m_inArena = false;
  XmlNode* m_firstChild = nullptr;
  XmlNode* m_lastChild = nullptr;
  void* m_userData = nullptr;
  XmlNode* m_prev = nullptr;
  XmlNode* m_next = nullptr;
};

class XmlAttribute : public XmlBase {
 public:
  XmlAttribute() = default;
  XmlAttribute(const char16_t* name, const char16_t* value) : m_name(name), m_value(value) {}

  // name="value"; single quotes when the value holds a double quote.
  virtual void Print(XmlString& out) const;
  virtual void StreamOut(XmlString& out) const;
  // Reads name = value at text; null (error 7) when it fails.
  virtual char16_t* Parse(char16_t* text, XmlDocument* document);
  // As above; platformMatch tells whether the name is followed directly by
  // ="WINDOWS (compared without regard to case).
  virtual char16_t* Parse(char16_t* text, XmlDocument* document, bool* platformMatch);

  const XmlString& Name() const { return m_name; }
  const XmlString& Value() const { return m_value; }
  void SetName(const char16_t* name) { m_name = name; }
  void SetValue(const char16_t* value) { m_value = value; }
  // The value read as a decimal number (leading number prefix, else 0) and
  // as a floating-point number (C locale).
  int IntValue() const;
  double DoubleValue() const;
  // "%d" and "%lf".
  void SetIntValue(int value);
  void SetDoubleValue(double value);

  // Null after the last and before the first attribute.
  XmlAttribute* Next() const { return m_next; }
  XmlAttribute* Previous() const { return m_prev; }

 private:
  friend class XmlElement;
  friend class XmlTreeReader;
  static void Destroy(XmlAttribute* attribute);

  XmlString m_name;
  XmlString m_value;
  XmlAttribute* m_prev = nullptr;
  XmlAttribute* m_next = nullptr;
  bool m_inArena = false;
};

class XmlElement : public XmlNode {
 public:
  explicit XmlElement(const char* name);
  explicit XmlElement(const char16_t* name);
  // Deletes the attributes, then the children.
  ~XmlElement() override;

  void Print(XmlString& out, int depth) const override;
  void StreamOut(XmlString& out) const override;
  char16_t* Parse(char16_t* text, XmlDocument* document) override;
  XmlNode* Clone() const override;

  // The value of the named attribute ("" for an empty value), null when
  // absent. The pointer lives as long as the attribute's value is unchanged.
  const char16_t* Attribute(const char* name) const;
  const char16_t* Attribute(const char16_t* name) const;
  // As above; *value receives the value read as a decimal number, 0 when
  // the attribute is absent.
  const char16_t* Attribute(const char* name, int* value) const;
  const char16_t* Attribute(const char16_t* name, int* value) const;
  // Replaces the value of the attribute of that name, else appends a new
  // attribute. When memory runs out the element's document records error 3.
  void SetAttribute(const char* name, const char* value);
  void SetAttribute(const char* name, const char16_t* value);
  void SetAttribute(const char16_t* name, const char16_t* value);
  // The value in decimal.
  void SetAttribute(const char* name, int value);
  void RemoveAttribute(const char* name);
  void RemoveAttribute(const char16_t* name);
  XmlAttribute* FindAttribute(const char16_t* name) const;
  XmlAttribute* FirstAttribute() const { return m_firstAttribute; }
  XmlAttribute* LastAttribute() const { return m_lastAttribute; }

 private:
  friend class XmlTreeReader;
  void LinkAttribute(XmlAttribute* attribute);

  XmlAttribute* m_firstAttribute = nullptr;
  XmlAttribute* m_lastAttribute = nullptr;
};

class XmlComment : public XmlNode {
 public:
  XmlComment() : XmlNode(kComment) {}
  void Print(XmlString& out, int depth) const override;
  void StreamOut(XmlString& out) const override;
  char16_t* Parse(char16_t* text, XmlDocument* document) override;
  XmlNode* Clone() const override;
};

// The text between "<" and ">" of a construct that is none of the others
// (a document type declaration, a processing instruction, a stray end tag).
class XmlUnknown : public XmlNode {
 public:
  XmlUnknown() : XmlNode(kUnknown) {}
  void Print(XmlString& out, int depth) const override;
  void StreamOut(XmlString& out) const override;
  char16_t* Parse(char16_t* text, XmlDocument* document) override;
  XmlNode* Clone() const override;
};

// Decoded character data, white space condensed.
class XmlText : public XmlNode {
 public:
  XmlText() : XmlNode(kText) {}
  explicit XmlText(const char16_t* text) : XmlNode(kText) { SetValue(text); }
  explicit XmlText(const char* text) : XmlNode(kText) { SetValue(text); }
  void Print(XmlString& out, int depth) const override;
  void StreamOut(XmlString& out) const override;
  char16_t* Parse(char16_t* text, XmlDocument* document) override;
  XmlNode* Clone() const override;
};

class XmlDeclaration : public XmlNode {
 public:
  XmlDeclaration() : XmlNode(kDeclaration) {}
  XmlDeclaration(const char* version, const char* encoding, const char* standalone);
  XmlDeclaration(const char16_t* version, const char16_t* encoding, const char16_t* standalone);
  // The encoding is not printed; it is streamed.
  void Print(XmlString& out, int depth) const override;
  void StreamOut(XmlString& out) const override;
  char16_t* Parse(char16_t* text, XmlDocument* document) override;
  XmlNode* Clone() const override;

  const XmlString& Version() const { return m_version; }
  const XmlString& Encoding() const { return m_encoding; }
  const XmlString& Standalone() const { return m_standalone; }

 private:
  friend class XmlTreeReader;
  XmlString m_version;
  XmlString m_encoding;
  XmlString m_standalone;
};

class XmlDocument : public XmlNode {
 public:
  enum ErrorId {
    kErrorNone = 0,
    kError = 1,
    kErrorOpeningFile = 2,
    kErrorOutOfMemory = 3,
    kErrorParsingElement = 4,
    kErrorReadingElementName = 5,
    kErrorReadingElementValue = 6,
    kErrorReadingAttributes = 7,
    kErrorEmptyTag = 8,
    kErrorReadingEndTag = 9,
    kErrorParsingUnknown = 10,
    kErrorParsingComment = 11,
    kErrorParsingDeclaration = 12,
    kErrorDocumentEmpty = 13,
  };
  // Files whose content is larger than the setting "xml.max_file_bytes"
  // (bytes after decompression; by default kMaxFileBytes) are refused with
  // error 3 before anything is read into memory. A file within it costs at
  // most three times its size while it is read: its bytes and its text.
  static constexpr size_t kMaxFileBytes = size_t{1} << 30;
  static constexpr const char* kMaxFileBytesSetting = "xml.max_file_bytes";
  static size_t MaxFileBytes();
  // Elements nested deeper than the setting "xml.max_depth" (by default
  // kDefaultMaxDepth; taken platform blocks count as levels too) are refused
  // with error 4, as a damaged file.
  static constexpr int kDefaultMaxDepth = 4096;
  static constexpr const char* kMaxDepthSetting = "xml.max_depth";
  static int MaxDepth();

  XmlDocument() : XmlNode(kDocument) {}
  explicit XmlDocument(const char* fileName) : XmlNode(kDocument) { SetValue(fileName); }
  explicit XmlDocument(const char16_t* fileName) : XmlNode(kDocument) { SetValue(fileName); }
  // Deletes the children, then releases the memory the loaded ones lived in.
  ~XmlDocument() override;

  // Deletes the children, stores the name as the value and reads the file
  // through the file access (XmlFileAccess.h): error 2 when it cannot be
  // opened or reads short; a file of 0 bytes answers false without an
  // error. True when the document holds no error afterwards. The error
  // state is never cleared, so use a fresh document per file.
  bool LoadFile();
  bool LoadFile(const char* fileName);
  bool LoadFile(const char16_t* fileName);
  // As LoadFile, from the bytes of a file held in memory (the value stays).
  bool LoadBytes(const void* data, size_t size);
  // Writes the document as UTF-16 little-endian with the mark FF FE. False
  // when the file cannot be written completely; the file it replaces then
  // stays as it was. The document's value is left as it is.
  bool SaveFile() const;
  bool SaveFile(const char* fileName) const;
  bool SaveFile(const char16_t* fileName) const;

  void Print(XmlString& out, int depth) const override;
  void StreamOut(XmlString& out) const override;
  char16_t* Parse(char16_t* text, XmlDocument* document) override;
  XmlNode* Clone() const override;

  bool Error() const { return m_error; }
  int ErrorId() const { return m_errorId; }
  const char16_t* ErrorDesc() const { return m_errorDesc.C_Str(); }
  // Sets the error flag, id and text (ids outside the table record 1).
  void SetError(int id);

 private:
  friend class XmlTreeReader;
  // Deletes the children and releases the memory they were read into.
  void ClearAll();

  bool m_error = false;
  int m_errorId = kErrorNone;
  XmlString m_errorDesc{u"No error"};
  // Where the nodes read by Parse and the loads live; made by the first read.
  bl_xml::XmlArena* m_arena = nullptr;
  // The count of arena changes (XmlArena.h) when the tree was read into an
  // empty document; kNoStamp when the tree may hold anything else.
  static constexpr unsigned long long kNoStamp = ~0ull;
  unsigned long long m_readStamp = kNoStamp;
};
