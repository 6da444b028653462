/*
 * Reads the physics and sound settings of one surface from an XML file. Parse checks that the file
 * exists and loads it, then Read checks the root tag and version before it takes any value. The
 * small readers write a field just when its attribute is present, so what the file does not name
 * keeps its earlier value.
 */
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/XmlDocument.h"
#include "gfx/world/VSurfaceManager.h"

namespace {

constexpr int kSurfaceFileVersion = 1;

// An attribute given as text, taken as narrow text; absent leaves it.
void ReadText(const XmlElement& element, const char16_t* attribute, BLString& out) {
  if (const XmlAttribute* a = element.FindAttribute(attribute)) out = a->Value().ToNarrow();
}

void ReadFloat(const XmlElement& element, const char16_t* attribute, float& out) {
  if (const XmlAttribute* a = element.FindAttribute(attribute))
    out = static_cast<float>(a->DoubleValue());
}

void ReadInt(const XmlElement& element, const char16_t* attribute, int& out) {
  if (const XmlAttribute* a = element.FindAttribute(attribute)) out = a->IntValue();
}

// A decimal number at the start of the text (after blanks, with a sign), as
// the version must be; false when the text does not begin with one.
bool ParseLeadingInt(const XmlString& text, int* value) {
  // Text access is by index up to the first character that fits no rule, so whatever follows the
  // number is ignored: "1.5" reads as 1.
  int i = 0;
  while (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r') ++i;
  bool negative = false;
  if (text[i] == u'-' || text[i] == u'+') negative = text[i++] == u'-';
  if (text[i] < u'0' || text[i] > u'9') return false;
  long long v = 0;
  for (; text[i] >= u'0' && text[i] <= u'9'; ++i) {
    v = v * 10 + (text[i] - u'0');
    // Checked after each digit, so v cannot outgrow 64 bits however long the text is. 2147483647
    // passes and 2147483648 fails; the sign comes later, so -2147483648 is refused too.
    if (v > 0x7fffffffLL) return false;
  }
  *value = static_cast<int>(negative ? -v : v);
  return true;
}

}  // namespace

VSurfaceData::VSurfaceData(int surfaceId, const char* surfaceName)
    : id(surfaceId), name(surfaceName != nullptr ? surfaceName : "") {}

bool VSurfaceData::Parse(const char* fileName) {
  // A missing file returns false without a log line, unlike one that exists but does not load.
  if (fileName == nullptr || !BLFileSystem::GetInstance()->Exists(fileName)) return false;
  XmlDocument document;
  if (!document.LoadFile(fileName)) {
    BLGetConsole()->PrintLog("?VSurfaceData::Parse(): failed to open '%s'", fileName);
    return false;
  }
  return Read(document, fileName);
}

bool VSurfaceData::Read(const XmlDocument& document, const char* fileName) {
  if (fileName == nullptr) fileName = "";
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr || root->Value() != u"surface") {
    BLGetConsole()->PrintLog("?VSurfaceData::Parse(): missing or corrupt \"surface\" tag in \"%s\"",
                             fileName);
    return false;
  }
  const XmlAttribute* versionAttribute = root->FindAttribute(u"version");
  int version = 0;
  // version is written on success only, and the two failures share one message.
  if (versionAttribute == nullptr || !ParseLeadingInt(versionAttribute->Value(), &version)) {
    BLGetConsole()->PrintLog(
        "?VSurfaceData::Parse(): missing or corrupt \"version\" attribute in \"%s\"", fileName);
    return false;
  }
  // Older versions are accepted, newer ones are not, since their meaning is unknown to this
  // reader.
  if (version < 0 || version > kSurfaceFileVersion) {
    BLGetConsole()->PrintLog("?VSurfaceData::Parse(): wrong version %d should be <= %d in '%s'",
                             version, kSurfaceFileVersion, fileName);
    return false;
  }
  // Tags may come in any order; if one is repeated, the later attributes win. An unknown tag is
  // logged and skipped without failing the read.
  for (const XmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    if (e->Value() == u"physics") {
      ReadFloat(*e, u"friction", friction);
      ReadFloat(*e, u"bounce", bounce);
      ReadFloat(*e, u"bounce_velocity", bounceVelocity);
      ReadInt(*e, u"collision_mode", collisionMode);
      ReadText(*e, u"name", physicsName);
    } else if (e->Value() == u"sound") {
      ReadText(*e, u"footstep", footstepSound);
      ReadText(*e, u"impact", impactSound);
    } else {
      BLGetConsole()->PrintLog("!VSurfaceData::Parse(): unknown tag \"%s\" in \"%s\"",
                               e->Value().ToNarrow(), fileName);
    }
  }
  return true;
}
