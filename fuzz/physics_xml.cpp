// Reads arbitrary bytes as a physics XML file, the way a damaged or hostile
// stand-alone file or prototype element reaches the physics: the stand-alone
// layout (UserData > physics > PhysicsObject) or a bare PhysicsObject
// element, read as stored and placed, then written back in both forms and
// the written element read again. Nothing may read or write out of bounds;
// numbers of any size and text of any shape are refused or read, never
// overrun.
#include "baselib/core/BLError.h"
#include "baselib/xml/XmlDocument.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "physics/PHPhysicsObject.h"
#include "physics/world/PHSimWorld.h"
#include "physics/xml/PHXmlSerializer.h"

#include "QuietConsole.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Reads the element into a new object of the world; null when it is
// refused (a bad value, or a joint the binding turns down).
std::unique_ptr<PHPhysicsObject> Read(PHSimWorld& world, PHXmlSerializer& serializer,
                                      const XmlElement& element, bool placing) {
  std::unique_ptr<PHPhysicsObject> object(world.CreatePhysicsObject());
  bool ok = false;
  serializer.SetElement(const_cast<XmlElement*>(&element));
  try {
    ok = placing ? serializer.ReadPhysicsObjectAtPos(
                       *object, "fuzz.xml", OstVector_cl(100.0f, -20.0f, 3.0f), OstMatrix3x3_cl())
                 : serializer.ReadPhysicsObjectAsStored(*object, "fuzz.xml");
  } catch (const BLError&) {
    ok = false;
  }
  serializer.SetElement(nullptr);
  if (!ok) return nullptr;
  return object;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_files::StartQuietly();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XmlDocument document;
  if (!document.LoadBytes(data, size)) return 0;
  const XmlElement* root = document.FirstChildElement("userdata");
  const XmlElement* element = root ? PHXmlSerializer::FindStandAloneObject(root)
                                   : document.FirstChildElement("PhysicsObject");
  if (element == nullptr) return 0;

  PHSimWorld world;
  PHXmlSerializer serializer(world);
  // The inline form of the prototype files reads as stored too.
  {
    std::unique_ptr<PHPhysicsObject> inline_(world.CreatePhysicsObject());
    try {
      serializer.ReadPhysicsObject(*element, *inline_);
    } catch (const BLError&) {
    }
  }
  Read(world, serializer, *element, true);
  std::unique_ptr<PHPhysicsObject> object = Read(world, serializer, *element, false);
  if (object == nullptr) return 0;

  // Written back in the full form (into an element, nothing saved) and in
  // the compact one; each written element reads again without overrun, and
  // when it is read it has the bodies it was written with.
  XmlElement full("full"), compact("compact");
  serializer.SetElement(&full);
  try {
    Check(serializer.WritePhysicsObject(*object, "unused.xml", false));
  } catch (const BLError&) {
  }
  serializer.SetElement(nullptr);
  try {
    serializer.WritePhysicsObject(compact, *object);
  } catch (const BLError&) {
  }
  for (const XmlElement* target : {&full, &compact}) {
    const XmlElement* written = target->FirstChildElement("PhysicsObject");
    if (written == nullptr) continue;
    std::unique_ptr<PHPhysicsObject> again = Read(world, serializer, *written, false);
    if (again != nullptr) Check(again->GetBodyCount() == object->GetBodyCount());
  }
  return 0;
}
