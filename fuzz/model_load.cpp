// Fuzzes the model reader: arbitrary bytes are loaded as a model through the
// engine's stream manager, and what loads is posed, animated and measured.
// Nothing may crash, read outside its buffers or allocate without bound.
#include <cstdint>
#include <vector>

#include "ostra71/game/Ostra.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBone.h"
#include "ostra71/model/OstModel.h"
#include "EngineFuzz.h"

namespace {

image_test::MemoryStreamManager* Files() {
  return engine_fuzz::Files();
}

void Exercise(OstBaseEntity_cl* e) {
  OstModelInterface_cl* m = e->GetModel();
  e->SetOrientation(30.0f, 10.0f, 5.0f);
  OstAnimation_cl* skeletal = e->CreateAnimComponent(OST_ANIM_SKELETAL);
  OstAnimation_cl* muscle = e->CreateAnimComponent(OST_ANIM_MUSCLE);
  for (int kind = 1; kind <= 2; ++kind) {
    for (int i = 0; i < m->GetNumOfSequences(kind) && i < 8; ++i) {
      const int id = m->GetAvailableSequenceID();
      if (!m->GetSequence(kind, m->GetSequenceName(kind, i), id)) continue;
      OstAnimation_cl* anim = kind == 1 ? muscle : skeletal;
      anim->Start(id, i % 2 ? OST_ANIM_BACKANDFORTH : OST_ANIM_LOOP, 1.0f);
      anim->Advance(0.37f);
      OstBoundingBox_cl box;
      Ostra::Physics.GetEntityBoundingBox(e, box);
      Ostra::Physics.GetCollisionMeshEntity(e);
    }
  }
  // The bone walk of the ragdoll: from the root, children in order.
  std::vector<const char*> walk;
  if (const char* root = m->GetRootBoneName()) walk.push_back(root);
  for (size_t k = 0; k < walk.size() && walk.size() < 64; ++k) {
    OstBone_cl bone(e, walk[k]);
    bone.GetParentName();
    bone.SetJointMatrix(OstMatrix4x4_cl());
    bone.GetNormalizedGlobalBoneMatrix();
    for (int c = 0; c < bone.GetNumOfChildren() && c < 8; ++c)
      walk.push_back(bone.GetChildBoneName(c));
  }
  std::vector<int> tris(static_cast<size_t>(m->CopyCompactModelTriangles(nullptr)) * 3);
  m->CopyCompactModelTriangles(tris.data());
  std::vector<float> verts(static_cast<size_t>(m->CopyCompactModelVertices(nullptr)) * 8);
  m->CopyCompactModelVertices(verts.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  image_test::MemoryStreamManager* files = Files();
  files->files["fuzz.o3o"] = std::vector<unsigned char>(data, data + size);
  OstBaseEntity_cl* e =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, "fuzz.o3o");
  if (e) {
    Exercise(e);
    Ostra::Game.RemoveEntityAndFreeModel(e);
  }
  return 0;
}
