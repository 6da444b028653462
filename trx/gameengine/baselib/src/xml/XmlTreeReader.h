// The reader of the document model's text syntax (XmlParser.cpp).
//
// It reads text in either of two forms, both ending at their first zero: the
// units of UTF-16 (char16_t), or the bytes of narrow Windows-1252 text
// (unsigned char), which it decodes as it copies names and values, so a
// narrow file is never converted as a whole. A document read through
// ReadDocument gets its nodes, attributes and texts from the document's
// arena; everything else the reader makes comes from the heap.
#pragma once

#include "baselib/xml/XmlDocument.h"
#include "xml/XmlArena.h"

#include <vector>

class XmlTreeReader {
 public:
  // Reads a document's text into its tree (see XmlDocument::Parse); the
  // position after what was read, null on an error.
  template <class Char>
  static Char* ReadDocument(XmlDocument* document, Char* text);
  // Reads the element at text with everything nested in it, its children
  // made on the heap (see XmlElement::Parse).
  static char16_t* ReadElement(XmlElement* element, char16_t* text, XmlDocument* document);

  // The other constructs, into nodes made by the caller (see each Parse);
  // texts go where builder puts them.
  template <class Char>
  static Char* ReadAttribute(XmlAttribute* attribute, Char* text, XmlDocument* document,
                             bl_xml::TextBuilder& builder, bool* platformMatch);
  template <class Char>
  static Char* ReadText(XmlNode* node, Char* text, XmlDocument* document,
                        bl_xml::TextBuilder& builder);
  template <class Char>
  static Char* ReadComment(XmlNode* node, Char* text, XmlDocument* document,
                           bl_xml::TextBuilder& builder);
  template <class Char>
  static Char* ReadUnknown(XmlNode* node, Char* text, XmlDocument* document,
                           bl_xml::TextBuilder& builder);
  template <class Char>
  static Char* ReadDeclaration(XmlDeclaration* node, Char* text, XmlDocument* document,
                               bl_xml::TextBuilder& builder);

 private:
  enum class StartTag { kFailed, kComplete, kTakenBlock, kOpen };
  struct Frame {
    XmlElement* owner;  // the element whose content is read
    bool block;         // a taken platform block inside owner's content
  };

  XmlTreeReader(XmlDocument* document, bl_xml::XmlArena* arena)
      : m_document(document), m_maxDepth(XmlDocument::MaxDepth()), m_builder(arena) {}

  template <class Char>
  Char* Document(Char* text);
  // Reads the element at text with everything nested in it. outerDepth
  // counts the levels open around it; when the element is a taken platform
  // block and takenBlocks is not null, it is counted there, because the
  // content after it is the caller's to read.
  template <class Char>
  Char* Element(XmlElement* element, Char* text, int outerDepth, int* takenBlocks);
  // Reads the start tag at text ("<" after white space) into element.
  template <class Char>
  Char* ReadStartTag(XmlElement* element, Char* text, StartTag* kind);
  // The rest of a start tag whose first attribute is the platform attribute.
  template <class Char>
  Char* ReadPlatformBlock(XmlElement* element, Char* text, StartTag* kind);
  // Reads the construct of a node that is no element.
  template <class Char>
  Char* ReadLeaf(XmlNode* node, Char* text);
  // The node that a "<" at text starts, or null (nothing made; error 3 when
  // memory ran out).
  template <class Char>
  XmlNode* Identify(const Char* text);
  // A new node or attribute, from the arena when there is one.
  template <class T>
  T* Make();

  template <class Char>
  Char* Failed(StartTag* kind, int error) {
    m_document->SetError(error);
    *kind = StartTag::kFailed;
    return nullptr;
  }
  // The frames of the element on top: its own and the blocks in its content.
  void CloseTop() {
    XmlElement* owner = m_open.back().owner;
    while (!m_open.empty() && m_open.back().owner == owner) m_open.pop_back();
  }
  // The element on top failed (its error is recorded): the elements around
  // it fail as well.
  template <class Char>
  Char* Unwind() {
    CloseTop();
    if (!m_open.empty()) m_document->SetError(XmlDocument::kErrorReadingElementValue);
    m_open.clear();
    return nullptr;
  }

  XmlDocument* m_document;
  int m_maxDepth;
  bl_xml::TextBuilder m_builder;
  std::vector<Frame> m_open;
};
