// Opens arbitrary bytes as a serializer file and reads them as a mission
// script's saved state through ScriptSerializer, over a small fixture scene
// (two persons and an object): a string, an int, a long, a Person, a
// PersonList, an ActorList and a GameObjectList. A stored count or length
// must never be trusted beyond the bytes left, and every handle read must be
// one of the scene's actors or invalid.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "Scripting/game/ScriptSerializer.h"
#include "Scripting/handles/GameObject.h"
#include "Scripting/handles/HandleLists.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

EScene* g_scene = nullptr;

template <class L, class G>
void CheckList(const L& list, int count, G get) {
  if (count < 0 || count > static_cast<int>(ScriptSerializer::kMaxListElements)) std::abort();
  for (int i = 0; i < count; ++i) {
    const Actor* element = get(list, i);
    if (element == nullptr) std::abort();
    if (element->IsValid() && g_scene->GetActor(element->GetID()) == nullptr) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_files::StartQuietly();
  g_scene = new EScene();
  EScene::SetInstance(g_scene);
  for (const char* name : {"a", "b"}) {
    auto* person = new EPerson();
    g_scene->AddActor(person, false);
    person->SetName(name);
  }
  auto* object = new EGenericObject(ACTOR_OBJECT);
  g_scene->AddActor(object, false);
  object->SetName("o");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_script_serializer_fuzz");
  const std::vector<uint8_t> file = fuzz_files::SerializerFile(data, size);
  input.Write(file.data(), file.size());
  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (!in.OpenRead(input.Url(), &header, &headerSize)) return 0;
  delete[] header;
  ScriptSerializer reader(&in);
  char* text = nullptr;
  reader.Read(text);
  delete[] text;
  int number = 0;
  long wide = 0;
  reader.Read(number);
  reader.Read(wide);
  Person person;
  reader.Read(person);
  if (person.IsValid() && g_scene->GetActor(person.GetID()) == nullptr) std::abort();
  PersonList persons;
  ActorList actors;
  GameObjectList objects;
  reader.Read(persons);
  reader.Read(actors);
  reader.Read(objects);
  CheckList(persons, persons.GetNumPersons(),
            [](const PersonList& l, int i) -> const Actor* { return l.GetPerson(i); });
  CheckList(actors, actors.GetNumActors(),
            [](const ActorList& l, int i) -> const Actor* { return l.GetActor(i); });
  CheckList(objects, objects.GetNumObjects(),
            [](const GameObjectList& l, int i) -> const Actor* { return l.GetObject(i); });
  return 0;
}
