/*
 * Checks how a material is read from and written to the attributes of an XML element. Texts are
 * parsed and read into a fresh material, so whatever a text leaves out shows the default; a
 * written element is checked attribute by attribute and then read back.
 */
#include "world/prototypes/EMaterial.h"

#include "baselib/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Reads the first element of text into a fresh material.
EMaterial ReadMaterial(const char* text) {
  XmlDocument document;
  // The ASSERT macros need a function returning void, so a failed parse is recorded here and the
  // default material is returned.
  EXPECT_TRUE(document.LoadBytes(text, std::strlen(text)));
  EMaterial material;
  const XmlElement* element = document.FirstChildElement();
  EXPECT_NE(element, nullptr);
  if (element) {
    EXPECT_TRUE(material.ReadXml(*element));
  }
  return material;
}

std::string AttributeText(const XmlElement& element, const char* name) {
  const char16_t* value = element.Attribute(name);
  // An absent attribute gets a text of its own, which keeps it apart from an empty one.
  return value ? XmlString(value).ToNarrow().GetText() : "<absent>";
}

TEST(EMaterial, AbsentNumbersKeepTheDefaultsAndExplodeNeedsANonZeroInteger) {
  struct Case {
    const char* xml;
    bool explode;
  };
  // Explode is true for 1 and 7, and false for 0, for a missing attribute and for a text that is
  // no integer. The last one still counts as a successful read.
  const Case cases[] = {
      {"<material name=\"Tank\" explode=\"1\"/>", true},
      {"<material name=\"Tank\" explode=\"7\"/>", true},
      {"<material name=\"Tank\" explode=\"0\"/>", false},
      {"<material name=\"Tank\"/>", false},
      {"<material name=\"Tank\" explode=\"yes\"/>", false},  // not an integer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    const EMaterial m = ReadMaterial(c.xml);
    EXPECT_EQ(m.name, "Tank");
    EXPECT_EQ(m.explode, c.explode);
    EXPECT_FLOAT_EQ(m.combustion, 1000.0f);
    EXPECT_FLOAT_EQ(m.maxTemp, 400.0f);
    EXPECT_FLOAT_EQ(m.burnTime, 120.0f);
    EXPECT_FLOAT_EQ(m.chargeTime, 60.0f);
    EXPECT_FLOAT_EQ(m.cooling, 2.0f);
    EXPECT_FLOAT_EQ(m.heatRes, 0.0f);
  }
}

TEST(EMaterial, NumbersAreWrittenWithTwoDecimalsAndReadBack) {
  EMaterial material;
  material.name = "Wood";
  material.cooling = 2.5f;
  // Two decimals turn 333.333 into 333.33, so the value read back below differs from the one set
  // here.
  material.combustion = 333.333f;
  material.explode = true;
  XmlElement parent("Materials");
  ASSERT_TRUE(material.WriteXml(parent));
  const XmlElement* element = parent.FirstChildElement("material");
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(AttributeText(*element, "name"), "Wood");
  EXPECT_EQ(AttributeText(*element, "cooling"), "2.50");
  EXPECT_EQ(AttributeText(*element, "combustion"), "333.33");
  EXPECT_EQ(AttributeText(*element, "heatres"), "0.00");
  EXPECT_EQ(AttributeText(*element, "explode"), "1");
  // The attributes keep the record's order.
  std::string order;
  for (const XmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
    order += std::string(a->Name().ToNarrow().GetText()) + " ";
  // The loop puts a space after each name, so the expected text ends in one too.
  EXPECT_EQ(order, "name combustion maxtemp burntime chargetime cooling heatres explode ");

  EMaterial back;
  ASSERT_TRUE(back.ReadXml(*element));
  EXPECT_FLOAT_EQ(back.cooling, 2.5f);
  EXPECT_FLOAT_EQ(back.combustion, 333.33f);
  EXPECT_TRUE(back.explode);
}

}  // namespace
