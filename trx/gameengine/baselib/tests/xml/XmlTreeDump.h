// A compact form of a document tree for comparisons: "E:name[attr=value]{...}"
// for elements, "T:text", "C:comment", "U:unknown", "D:version/encoding/standalone",
// siblings separated by spaces. Wide text is shown through Windows-1252.
#pragma once

#include "baselib/xml/XmlDocument.h"

#include <string>

namespace xml_test {

// The std::string copy is made before the narrowed temporary goes away, so the caller holds
// nothing borrowed.
inline std::string Narrow(const XmlString& text) {
  return text.ToNarrow().GetText();
}

// Walks the sibling chain and recurses into children, so nesting depth is call depth. An element a
// with x="1" holding the text hi and an empty b gives "E:a[x=1]{T:hi E:b}". A null first node
// gives an empty string.
inline std::string Dump(const XmlNode* first) {
  std::string out;
  for (const XmlNode* node = first; node != nullptr; node = node->NextSibling()) {
    // Each node adds at least one character, so a non-empty string means a sibling came before.
    if (!out.empty()) out += ' ';
    switch (node->Type()) {
      case XmlNode::kElement: {
        out += "E:" + Narrow(node->Value());
        for (const XmlAttribute* a = node->ToElement()->FirstAttribute(); a != nullptr;
             a = a->Next()) {
          out += "[" + Narrow(a->Name()) + "=" + Narrow(a->Value()) + "]";
        }
        if (node->FirstChild() != nullptr) out += "{" + Dump(node->FirstChild()) + "}";
        break;
      }
      case XmlNode::kText:
        out += "T:" + Narrow(node->Value());
        break;
      case XmlNode::kComment:
        out += "C:" + Narrow(node->Value());
        break;
      case XmlNode::kUnknown:
        out += "U:" + Narrow(node->Value());
        break;
      case XmlNode::kDeclaration: {
        const XmlDeclaration* d = node->ToDeclaration();
        out += "D:" + Narrow(d->Version()) + "/" + Narrow(d->Encoding()) + "/" +
               Narrow(d->Standalone());
        break;
      }
      default:
        out += "?";
        break;
    }
  }
  return out;
}

// Starts at the top-level chain, so nodes beside the root element show up too.
inline std::string Dump(const XmlDocument& document) {
  return Dump(document.FirstChild());
}

}  // namespace xml_test
