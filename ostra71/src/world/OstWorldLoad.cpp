// Loading a world: the whole file is read and prepared first; only then is
// the old world retired and the new one brought up, so a file that cannot
// be used leaves the loaded world and its entities as they were.
#include <strings.h>

#include <map>
#include <string>

#include "entity/OstEntityTable.h"
#include "model/OstModelManager.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/system/OstError.h"
#include "ostra71/system/OstMessage.h"
#include "system/OstDebugQueue.h"
#include "system/OstFileRead.h"
#include "world/OstWorldState.h"

namespace {

void Report(int type, const std::string& line) {
  Ostra::Error.Report(type, line.c_str());
}

// What Load hands through Create to PrepareEntity. Both pointers are borrowed, so the record and
// the file name must outlive the Create call.
struct Bringing {
  const OstWorldEntityRecord_t* record;
  const char* world;
};

// Runs inside the creation, before InitFunction: the pose, the key and the
// variables of the world file.
void PrepareEntity(OstBaseEntity_cl* entity, void* user) {
  const Bringing& b = *static_cast<const Bringing*>(user);
  entity->SetRotationMatrix(b.record->rotation);
  entity->SetPosition(b.record->position);
  if (!b.record->key.empty()) entity->SetObjectKey(b.record->key.c_str());
  for (const auto& [name, value] : b.record->vars) {
    // The setter takes one "name=value" text, so a variable "speed" with value "5" goes in as
    // "speed=5". A refused variable only warns; the remaining ones are still set.
    const std::string text = name + "=" + value;
    if (!entity->SetVariablesByString(text.c_str()))
      Report(OST_REPORT_WARNING, std::string("!World ") + b.world + ": class " +
                                     b.record->className + " has no variable " + name);
  }
}

}  // namespace

void OstWorldAccess::Status(float progressPercent, int status, const char* baseName) {
  // The callback and the listener are independent, and either may be null. They take progress and
  // status in opposite order, and only the listener gets the world's name.
  if (Ostra::World.m_pStatusCallback)
    Ostra::World.m_pStatusCallback(progressPercent, status, Ostra::World.m_pStatusUser);
  if (auto* listener = OstGetWorldState().statusListener)
    listener(status, progressPercent, baseName);
}

void OstWorldAccess::SetStatusListener(void (*listener)(int, float, const char*)) {
  OstGetWorldState().statusListener = listener;
}

void OstWorldAccess::Prepare(OstPreparedWorld_t& world) {
  std::vector<float> triangles;
  std::vector<int> ids;
  // The tree knows a triangle only by its id, which is its index in this list; the list leads back
  // to the primitive. If primitive 0 has two triangles, primitive 1 is not collidable and
  // primitive 2 has one, ids 0, 1, 2 map to (0,0), (0,1), (2,0). These primitive indexes count
  // from 0, unlike the numbers OstGetWorldPrimitive takes.
  world.triangles.clear();
  for (size_t p = 0; p < world.data.primitives.size(); ++p) {
    const OstWorldPrimitive_t& prim = world.data.primitives[p];
    if (!(prim.collisionFlags & 1u)) continue;
    for (size_t t = 0; t < prim.triangles.size() / 9; ++t) {
      triangles.insert(triangles.end(), prim.triangles.begin() + t * 9,
                       prim.triangles.begin() + t * 9 + 9);
      // The id is taken before the pair is appended, so it equals the index the pair is about to
      // get.
      ids.push_back(static_cast<int>(world.triangles.size()));
      world.triangles.emplace_back(static_cast<int>(p), static_cast<int>(t));
    }
  }
  world.tree.Build(triangles, ids);
}

void OstWorldAccess::Retire() {
  OstWorldState_t& w = OstGetWorldState();
  // OnDeInit may remove other entities; each slot is looked at as it stands.
  for (int i = 0; i < OstEntityTableAccess::Count(); ++i)
    if (OstBaseEntity_cl* e = OstEntityTableAccess::Get(i)) OstEntityTableAccess::Remove(e);
  // The container is not in the entity table, so the loop above never reaches it. It goes after
  // the entities that were created with it; without a world it is null and the delete does
  // nothing.
  delete w.container;
  w.container = nullptr;
  w.lights.clear();
  w.surfaces.clear();
  w.world = OstPreparedWorld_t();
  w.loaded = false;
}

void OstWorldAccess::Install(OstPreparedWorld_t&& world) {
  OstWorldState_t& w = OstGetWorldState();
  // The move comes first so that d refers to the data in its final place. Surfaces and lights are
  // appended below, so the state must have been emptied by Retire.
  w.world = std::move(world);
  const OstWorldData_t& d = w.world.data;
  for (size_t i = 0; i < d.surfaces.size(); ++i) {
    auto s = std::make_unique<OstWorldSurface_cl>();
    s->m_Name = d.surfaces[i].name;
    s->m_UserData = d.surfaces[i].userData;
    s->m_bDoubleSided = d.surfaces[i].doubleSided;
    // The id equals the position in the list, which is the index a primitive's surface field
    // holds.
    s->m_iId = static_cast<int>(i);
    w.surfaces.push_back(std::move(s));
  }
  for (const OstWorldLightRecord_t& rec : d.lights) {
    std::unique_ptr<OstLightSource_cl> l(new OstLightSource_cl);
    l->SetObjectKey(rec.key.c_str());
    l->SetPosition(rec.position);
    l->m_bDynamic = rec.dynamic;
    l->m_fIntensity = rec.intensity;
    for (int k = 0; k < 3; ++k) l->m_Color[k] = rec.rgb[k];
    w.lights.push_back(std::move(l));
  }
  // Update reads a full kSide x kSide block, a size Load has checked beforehand. A world without a
  // heightfield leaves the current samples standing.
  if (d.hasHeightfield)
    w.heightfield.Update(d.heightfield.data(), 0, 0, OstHeightfield_t::kSide,
                         OstHeightfield_t::kSide);
  w.container = new OstBaseEntity_cl;
  w.loaded = true;
  ++w.loadCount;
}

void OstWorldAccess::Start() {
  OstWorldState_t& w = OstGetWorldState();
  w.heightfield.Reset();
  w.loaded = false;
  w.started = true;
}

void OstWorldAccess::Stop() {
  Retire();
  // Retire leaves the heightfield alone, so that it survives a change of world; shutting down has
  // to reset it separately.
  OstGetWorldState().heightfield.Reset();
  OstGetWorldState().started = false;
}

bool OstWorldAccess::Load(const char* baseName) {
  // Refused here, a load makes no status call at all. Past this point each return is preceded by a
  // FINISHED status at 100 percent, on failure too, so only the return value tells success.
  if (!OstGetWorldState().started || !baseName) return false;
  Status(0.0f, OST_LOADWORLD_STARTED, baseName);
  const std::string file = std::string(baseName) + ".o3d";
  OstPreparedWorld_t world;
  std::vector<unsigned char> bytes;
  const char* why = nullptr;
  std::string error;
  bool ok =
      OstReadFileLimited(file.c_str(), static_cast<size_t>(OST_WORLD_MAX_FILE_BYTES), bytes, why);
  if (!ok) {
    error = why;
  } else if (!OstReadGltfWorld(bytes.data(), bytes.size(), world.data, error)) {
    ok = false;
  } else if (world.data.hasHeightfield &&
             (world.data.heightfieldWidth != OstHeightfield_t::kSide ||
              world.data.heightfieldHeight != OstHeightfield_t::kSide)) {
    ok = false;
    error = "the heightfield is not 513 x 513 samples";
  }
  if (!ok) {
    Report(OST_REPORT_WARNING, "?Could not load world " + file + ": " + error);
    Status(100.0f, OST_LOADWORLD_FINISHED, baseName);
    return false;
  }
  // Assigning a new vector gives the file's memory back, up to 128 MiB, before the models are
  // read; clear() would keep the capacity.
  bytes = std::vector<unsigned char>();
  Prepare(world);
  Status(10.0f, OST_LOADWORLD_PROGRESS, baseName);

  // The models are read before the old world goes, and held until the new
  // entities have them, so models both worlds use are not read twice.
  std::map<std::string, OstModelInterface_cl*> models;
  // Each model name is acquired once however many entities use it. A failed result is stored as
  // well, so it is not tried again and the creation loop can recognise it.
  for (const OstWorldEntityRecord_t& e : world.data.entities)
    if (!e.model.empty() && !models.count(e.model))
      models[e.model] = OstModelAccess::Acquire(e.model.c_str());
  Status(20.0f, OST_LOADWORLD_PROGRESS, baseName);

  Retire();
  // After the move the local world no longer holds the records, so they are read from the state
  // below.
  Install(std::move(world));
  OstWorldState_t& w = OstGetWorldState();
  // The debug primitives and texts queued for the old world are dropped.
  OstGetDebugQueue() = OstDebugQueue_t();
  Ostra::Message.ClearTexts();
  const std::vector<OstWorldEntityRecord_t>& records = w.world.data.entities;
  for (size_t i = 0; i < records.size(); ++i) {
    const OstWorldEntityRecord_t& rec = records[i];
    // The name is tested for empty first, so the lookup only meets names the loop above has
    // entered; a null there means the model could not be read.
    const bool modelMissing = !rec.model.empty() && !models[rec.model];
    Bringing b{&rec, file.c_str()};
    // An entity whose model is missing is not created at all. Either failure costs only that
    // entity and a warning: the loop goes on and Load still returns true.
    if (modelMissing ||
        !OstEntityTableAccess::Create(rec.className.c_str(), rec.position, w.container,
                                      rec.model.empty() ? nullptr : rec.model.c_str(), nullptr,
                                      &PrepareEntity, &b))
      Report(OST_REPORT_WARNING,
             "?World " + file + ": could not create the entity " +
                 (rec.key.empty() ? std::string("without a key") : "\"" + rec.key + "\"") +
                 " of class " + rec.className);
    // Reports after every 64th record, spreading the creation over 20 to 100 percent. With 200
    // records, i = 63 gives 20 + 80 * 63 / 200 = 45.2. As i stays below the record count, 100 is
    // left to the final call.
    if ((i & 63) == 63)
      Status(20.0f + 80.0f * static_cast<float>(i) / static_cast<float>(records.size()),
             OST_LOADWORLD_PROGRESS, baseName);
  }
  // Gives back the one hold per name taken above, now that the creation loop is over.
  for (auto& [name, model] : models) OstModelAccess::Release(model);
  Status(100.0f, OST_LOADWORLD_FINISHED, baseName);
  return true;
}
