// InstanceTraitsEditors: the three modal dialogs in which the user edits
// the traits of one placed game object (not of its prototype): persons and
// animals, vehicles, and every other object, houses included. The editor
// makes it once while it starts; the object properties dialog opens it on
// its object. Nothing reaches the object before Ok; Ok writes and closes,
// Cancel only closes. No undo steps are recorded. Main thread only.
#pragma once

#include <memory>

#include "editor/maptools/EObjectPropertiesDialog.h"

class EGenericObject;
class ObjectTraitsEditor;
class PersonTraitsEditor;
class VehicleTraitsEditor;

class InstanceTraitsEditors : public EObjectTraitsEditors {
 public:
  // The person, vehicle and object editors, in this order, each hidden.
  InstanceTraitsEditors();
  ~InstanceTraitsEditors() override;
  InstanceTraitsEditors(const InstanceTraitsEditors&) = delete;
  InstanceTraitsEditors& operator=(const InstanceTraitsEditors&) = delete;

  // The editor of the object's actor type: vehicles (8) the vehicle
  // editor, persons (16) the person editor, any other the object editor.
  // Nothing for null.
  void Open(EGenericObject* object) override;

  PersonTraitsEditor* GetPersonEditor() const { return m_person.get(); }
  VehicleTraitsEditor* GetVehicleEditor() const { return m_vehicle.get(); }
  ObjectTraitsEditor* GetObjectEditor() const { return m_object.get(); }

 private:
  std::unique_ptr<PersonTraitsEditor> m_person;
  std::unique_ptr<VehicleTraitsEditor> m_vehicle;
  std::unique_ptr<ObjectTraitsEditor> m_object;
};
