/*
 * Owns one traits editor each for persons, vehicles and other objects, and opens the one that fits
 * the object's type. The same three editors serve each call to Open.
 */
#include "editor/traits/InstanceTraitsEditors.h"

#include "editor/traits/ObjectTraitsEditor.h"
#include "editor/traits/PersonTraitsEditor.h"
#include "editor/traits/VehicleTraitsEditor.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/actors/ActorType.h"

InstanceTraitsEditors::InstanceTraitsEditors()
    : m_person(std::make_unique<PersonTraitsEditor>()),
      m_vehicle(std::make_unique<VehicleTraitsEditor>()),
      m_object(std::make_unique<ObjectTraitsEditor>()) {}

InstanceTraitsEditors::~InstanceTraitsEditors() = default;

void InstanceTraitsEditors::Open(EGenericObject* object) {
  if (object == nullptr) return;
  switch (object->GetType()) {
    case ACTOR_VEHICLE:
      // An object whose type says vehicle but whose class does not opens nothing; it does not fall
      // through to the object editor.
      if (auto* vehicle = dynamic_cast<EVehicle*>(object)) m_vehicle->Open(vehicle);
      return;
    case ACTOR_PERSON:
      if (auto* person = dynamic_cast<EPerson*>(object)) m_person->Open(person);
      return;
    default:
      m_object->Open(object);
      return;
  }
}
