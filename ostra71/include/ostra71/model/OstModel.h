// OstModelInterface_cl: a model file the engine has loaded, shared by every
// entity that uses it; OstSurfaceHandle_cl: one of its surfaces.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ostra71/OstraBase.h"
#include "ostra71/math/OstBoundingBox.h"

struct OstModelData_t;
struct OstModelSequence_t;
class OstSkeletalAnimationSet_cl;

// A material of the model, by name.
class OSTRA_API OstSurfaceHandle_cl {
 public:
  const char* GetName() const { return m_Name.c_str(); }
  // The material's doubleSided.
  bool IsDoubleSided() const { return m_bDoubleSided; }

 private:
  friend class OstModelInterface_cl;
  std::string m_Name;
  bool m_bDoubleSided = false;
};

// Models are glTF 2.0 binary files (".o3o") in engine axes: z up, world
// units. One resource exists per file name, loaded on the first entity that
// names it and freed with its last entity. Sequences are the file's
// animations by name, bones its skin joints by node name, surfaces its
// materials by name. The engine owns the object; callers never delete it.
class OSTRA_API OstModelInterface_cl {
 public:
  OstModelInterface_cl(const OstModelInterface_cl&) = delete;
  OstModelInterface_cl& operator=(const OstModelInterface_cl&) = delete;

  // The name the model was loaded under, as given to CreateEntity.
  const char* GetModelFileName() const { return m_FileName.c_str(); }
  // The bind-pose box in model space, from the position accessors' min and
  // max; empty only for a model without vertices.
  const OstBoundingBox_cl& GetModelBoundingBox() const;
  int GetNumOfVertices() const;
  int GetNumOfTriangles() const;

  int GetNumOfBones() const;
  // The first joint whose node has no joint as its parent; null without bones.
  const char* GetRootBoneName() const;
  // Bone names compare with case.
  bool DoesBoneExist(const char* name) const;
  // The bone's index, -1 when there is none.
  int GetBoneIndex(const char* name) const;

  // kind: 1 muscle (morph weights only), 2 skeletal. Counts and names run in
  // the file's order, followed by the sequences of the animation sets added,
  // in the order they were added.
  int GetNumOfSequences(int kind) const;
  // Null for an index out of range.
  const char* GetSequenceName(int kind, int index) const;
  // The next free sequence id of this model, counting from 1.
  int GetAvailableSequenceID() const;
  // Registers the sequence named name (compared without case) of the kind
  // under id, so animation components can Start it. The trailing values are
  // kept but not used. False for an unknown name, an id below 1 or an id in
  // use.
  bool GetSequence(int kind, const char* name, int id, float speed = 1.0f, int reserved1 = 0,
                   float reserved2 = 1.0f, float reserved3 = 0.0f);
  // Frees a registered id; nothing for an unknown one.
  void ReleaseSequence(int id);

  // Makes the skeletal sequences of set sequences of this model (after its
  // own and those of sets added before), played on the model's bones of the
  // same names. The model keeps its own copy, so the set may be released or
  // reloaded afterwards. False, changing nothing, for null, a set that is not
  // loaded, one that is not compatible (IsCompatibleWith) or one already
  // added.
  bool AddSkeletalAnimationSet(OstSkeletalAnimationSet_cl* set);
  // Takes the set's sequences off the model again and frees the ids
  // registered for them; a component playing one of them plays it on until
  // it is stopped or started anew. Nothing for a set not added.
  void RemoveSkeletalAnimationSet(OstSkeletalAnimationSet_cl* set);
  // True while set is added to this model; false for null.
  bool HasSkeletalAnimationSet(const OstSkeletalAnimationSet_cl* set) const;

  // Surfaces in the file's order; fills up to maxNames pointers (valid while
  // the model lives) and returns how many it filled.
  int GetSurfaceNameList(const char** names, int maxNames) const;
  // The surface named name, compared without case; null when there is none.
  OstSurfaceHandle_cl* GetSurfaceHandle(const char* name);

  // Without a buffer: the number of triangles. With one: writes three int
  // indices per triangle and returns the count.
  int CopyCompactModelTriangles(int* buffer) const;
  // Without a buffer: the number of vertices. With one: writes a 32-byte
  // record per vertex (model-space position, normal, texture coordinate, as
  // floats) and returns the count. fieldMask is accepted for the callers'
  // sake; every field is written.
  int CopyCompactModelVertices(void* buffer, int fieldMask = 255) const;

  // The loaded data, for the engine's own parts.
  const OstModelData_t& GetData() const { return *m_pData; }

 private:
  friend struct OstModelAccess;
  OstModelInterface_cl(const char* fileName, std::unique_ptr<OstModelData_t> data);
  ~OstModelInterface_cl();

  // A sequence the model can play: one of its own (keep is null) or one of
  // an added set's, whose copies keep holds alive for the components that
  // play them.
  struct SequenceRef {
    const OstModelSequence_t* sequence = nullptr;
    std::shared_ptr<const void> keep;
  };
  struct AddedSet {
    uint64_t serial;  // the set's (OstAnimationSetAccess::SerialOf)
    std::shared_ptr<const void> keep;
  };
  std::string m_FileName;
  std::unique_ptr<OstModelData_t> m_pData;
  std::vector<OstSurfaceHandle_cl> m_Surfaces;
  std::vector<SequenceRef> m_AllSequences;  // own ones first, then the sets'
  std::vector<AddedSet> m_AddedSets;
  std::map<int, SequenceRef> m_Sequences;  // by registered id
  int m_iRefCount = 0;
};
