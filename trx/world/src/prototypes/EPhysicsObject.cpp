/*
 * Extends the physics object with a file reference, an enabled flag, a geometry flag and a router
 * collision flag per geometry, and stores these as XML or in the binary stream. In XML the bodies
 * are either written inline by the current PHSerializer or stand in a separate file named by
 * FileRef. The binary pair here holds no bodies, just the flags laid out per body and geometry, so
 * SerializeFrom works best on an object whose bodies are already built. A geometry without a
 * recorded flag counts as colliding.
 */
#include "world/prototypes/EPhysicsObject.h"

#include "baselib/xml/XmlDocument.h"
#include "physics/PHRigidBody.h"
#include "physics/PHSerializer.h"

#include <vector>

namespace {

// Packs both indices into one map key: body 2, geometry 5 gives 2053. Keys stay distinct while
// geom is 0 to 1023; geometry 1024 of body 0 would share the key of body 1, geometry 0.
int RouterKey(int body, int geom) {
  return body * 1024 + geom;
}

}  // namespace

// Returns a new object that the caller owns.
EPhysicsObject* EPhysicsObject::CreateCopy() const {
  EPhysicsObject* copy = new EPhysicsObject();
  Clone(copy, false);
  copy->enabled = enabled;
  copy->useAlwaysPhysicsGeometry = useAlwaysPhysicsGeometry;
  // An empty map already means true for each geometry, so the copy needs no entries then.
  if (!routerCollisions.empty()) {
    for (int b = 0; b < copy->GetBodyCount(); ++b) {
      for (int g = 0; g < copy->GetBody(b)->GetGeomCount(); ++g)
        copy->SetRouterCollision(b, g, GetRouterCollision(b, g));
    }
  }
  return copy;
}

bool EPhysicsObject::GetRouterCollision(int body, int geom) const {
  auto it = routerCollisions.find(RouterKey(body, geom));
  // No entry reads as true, so flags need recording only where they are false.
  return it == routerCollisions.end() || it->second;
}

void EPhysicsObject::SetRouterCollision(int body, int geom, bool value) {
  routerCollisions[RouterKey(body, geom)] = value;
}

bool EPhysicsObject::WriteXml(XmlElement& root) {
  // A lone body is moved to the origin in the live object itself, not just in the output.
  if (GetBodyCount() == 1) GetBody(0)->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
  if (fileRef.Length() == 0) {
    PHSerializer* serializer = PHSerializer::GetCurrent();
    if (serializer == nullptr || !serializer->WritePhysicsObject(root, *this)) return false;
  } else {
    XmlElement* element = new XmlElement("PhysicsObject");
    element->SetAttribute("FileRef", fileRef.GetText());
    root.AppendChild(element);
  }
  // Either branch has just appended its element, so the last one of that name is the one to
  // complete. The two flags below are thus stored here even when the bodies are in another file.
  XmlNode* node = root.LastChild("PhysicsObject");
  XmlElement* element = node ? node->ToElement() : nullptr;
  if (element == nullptr) return false;
  element->SetAttribute("Enabled", enabled ? 1 : 0);
  element->SetAttribute("UseAlwayPhysicsGeometry", useAlwaysPhysicsGeometry ? 1 : 0);

  XmlElement* collisions = new XmlElement("RouterCollisions");
  for (int b = 0; b < GetBodyCount(); ++b) {
    for (int g = 0; g < GetBody(b)->GetGeomCount(); ++g) {
      XmlElement* collision = new XmlElement("Collision");
      collision->SetAttribute("body", b);
      collision->SetAttribute("geom", g);
      collision->SetAttribute("collision", GetRouterCollision(b, g) ? 1 : 0);
      collisions->AppendChild(collision);
    }
  }
  // The list is a sibling of "PhysicsObject", and ReadXml looks for it under the same root.
  root.AppendChild(collisions);
  return true;
}

bool EPhysicsObject::ReadXml(const XmlElement& root) {
  const XmlElement* element = root.FirstChildElement("PhysicsObject");
  if (element == nullptr) return false;
  int value = 0;
  // A missing attribute leaves the present flag alone.
  if (element->Attribute("Enabled", &value)) enabled = value != 0;
  if (element->Attribute("UseAlwayPhysicsGeometry", &value)) useAlwaysPhysicsGeometry = value != 0;
  fileRef = "";
  if (const char16_t* ref = element->Attribute("FileRef")) fileRef = XmlString(ref).ToNarrow();

  PHSerializer* serializer = PHSerializer::GetCurrent();
  bool ok = false;
  if (serializer != nullptr) {
    if (fileRef.Length() == 0) {
      ok = serializer->ReadPhysicsObject(*element, *this);
    } else {
      // The referenced file has its description one level down, as a "PhysicsObject" child of its
      // first element.
      XmlDocument document;
      if (document.LoadFile(fileRef.GetText())) {
        const XmlElement* fileRoot = document.FirstChildElement();
        const XmlElement* inner = fileRoot ? fileRoot->FirstChildElement("PhysicsObject") : nullptr;
        if (inner != nullptr) ok = serializer->ReadPhysicsObject(*inner, *this);
      }
    }
  }

  // The flags are read even when the bodies could not be; the result tells about the bodies alone.
  if (const XmlElement* collisions = root.FirstChildElement("RouterCollisions")) {
    for (const XmlElement* c = collisions->FirstChildElement("Collision"); c;
         c = c->NextSiblingElement("Collision")) {
      int body = 0, geom = 0, collision = 0;
      c->Attribute("body", &body);
      c->Attribute("geom", &geom);
      c->Attribute("collision", &collision);
      SetRouterCollision(body, geom, collision == 1);
    }
  }
  return ok;
}

// The geometry count of each body precedes its flags, so a reader that lacks the body still knows
// how many to pass over.
bool EPhysicsObject::SerializeTo(ESerializer& serializer) {
  serializer.WriteBLString(fileRef);
  serializer.WriteBool(enabled);
  serializer.WriteBool(useAlwaysPhysicsGeometry);
  serializer.WriteInt(GetBodyCount());
  for (int b = 0; b < GetBodyCount(); ++b) {
    const int numGeoms = GetBody(b)->GetGeomCount();
    serializer.WriteInt(numGeoms);
    for (int g = 0; g < numGeoms; ++g) serializer.WriteBool(GetRouterCollision(b, g));
  }
  return !serializer.Failed();
}

bool EPhysicsObject::SerializeFrom(ESerializer& serializer) {
  BLString ref;
  bool on = false, always = false;
  int32_t numBodies = 0;
  serializer.ReadBLString(&ref);
  serializer.ReadBool(&on);
  serializer.ReadBool(&always);
  serializer.ReadInt(&numBodies);
  // A body takes at least its own count in the stream, so more bodies than bytes left means
  // damaged data.
  if (serializer.Failed() || numBodies < 0 || numBodies > serializer.GetBytesLeft()) return false;
  // The flags go to the geometries the full form built; a body it did not
  // build takes as many flags as were stored, so the stream stays in step.
  std::vector<std::pair<int, bool>> flags;
  for (int b = 0; b < numBodies; ++b) {
    int32_t storedGeoms = 0;
    serializer.ReadInt(&storedGeoms);
    if (serializer.Failed() || storedGeoms < 0 || storedGeoms > serializer.GetBytesLeft())
      return false;
    const PHRigidBody* body = GetBody(b);
    const int numFlags = body ? body->GetGeomCount() : storedGeoms;
    for (int g = 0; g < numFlags; ++g) {
      bool flag = true;
      serializer.ReadBool(&flag);
      if (serializer.Failed()) return false;
      if (body) flags.emplace_back(RouterKey(b, g), flag);
    }
  }
  // Reached only after the reads have succeeded; a failure above leaves the members and the flag
  // map untouched.
  fileRef = ref;
  enabled = on;
  useAlwaysPhysicsGeometry = always;
  for (const auto& f : flags) routerCollisions[f.first] = f.second;
  return true;
}
