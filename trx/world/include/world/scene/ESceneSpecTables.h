// ESceneSpecTables: the two tables the scene keeps from the active mod's
// "Specs" files: the fire materials ("mod:/Specs/materials.xml") and
// the animation information of the adult skeletal animation set that every
// person model shares ("mod:/Specs/animationinfo.xml"). The map editor
// edits both and saves them back. The scene owns one and forwards its
// operations.
//
// Saves go through the XML document's save, which writes a temporary file
// and renames it over the old one; a failed save prints a "?" line naming
// the file and reports false, and the old file stays. Main thread only.
#pragma once

#include <cstdint>

#include "baselib/text/BLString.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EMaterial.h"

#include <map>

class OstSkeletalAnimationSet_cl;

class ESceneSpecTables {
 public:
  static constexpr const char* kMaterialsFile = "mod:/Specs/materials.xml";
  static constexpr const char* kMaterialsSaveFile = "mod:Specs/materials.xml";
  static constexpr const char* kAnimationInfoFile = "mod:/Specs/animationinfo.xml";
  static constexpr const char* kAdultSetFile = "mod:Models/Persons/adult_anim";
  static constexpr const char* kReferenceModel =
      "mod:Models/Persons/Fire Department/firefighternorm.O3O";

  using MaterialTable = std::map<BLString, EMaterial*, BLNameLess>;
  using AnimationTable = std::map<int, EAnimationInfo*>;

  ESceneSpecTables() = default;
  // Deletes the records and releases the adult set.
  ~ESceneSpecTables();
  ESceneSpecTables(const ESceneSpecTables&) = delete;
  ESceneSpecTables& operator=(const ESceneSpecTables&) = delete;

  // Deletes every material, then files each "material" child of the file's
  // root under its name (the first of a name counts) and adds "Standard"
  // when there is none. A file that does not open or read logs
  // "!Failed to open material definitions." and leaves the table empty.
  void LoadMaterials();
  // Writes the root "Materials" with one "material" per record in name order.
  bool SaveMaterials();
  // Names compare without case. Null when there is none.
  EMaterial* FindMaterial(const char* name) const;
  // A new material with the defaults under name, filed and saved; null when
  // the name is taken.
  EMaterial* AddMaterial(const char* name);
  // Files material (the table takes it over) unless its name is taken;
  // null then, and the caller keeps it. Does not save.
  EMaterial* InsertMaterial(EMaterial* material);
  // Deletes the material and saves; false when there is none of that name
  // or the save failed.
  bool RemoveMaterial(const char* name);
  // Files material again under its (changed) name; does not save. When
  // another record holds that name, the record stays under its old name,
  // takes that name back, and the result is false; false also for a
  // material not in the table.
  bool RefileMaterial(EMaterial* material);
  const MaterialTable& GetMaterials() const { return m_materials; }
  // Counts the reloads and removals that delete materials: a pointer kept
  // from an earlier count may name freed memory, or a new record that took
  // the freed one's address.
  uint32_t GetMaterialsGeneration() const { return m_materialsGeneration; }

  // Loads the adult set from kAdultSetFile; on failure logs "?Could not load
  // adult animation set" and keeps no set (false). Otherwise runs
  // SetupAdultAnimationSet and LoadAnimationInfo. Needs the engine running.
  bool LoadAdultAnimationSet();
  // Replaces the animation table with one record per sequence of the
  // reference model with the set added: its skeletal sequences first
  // (numbers 0, 1, ...), then its morph sequences, numbered on. The model's
  // entity is removed again in every case.
  void SetupAdultAnimationSet();
  // Sets mode and speed of the records named in the file's "adultset", each
  // only where the attribute is present; nothing without records or file.
  void LoadAnimationInfo();
  // Writes "animationinfo" with, when there are records, one "adultset" of
  // "animation" elements in number order (speed with one decimal).
  bool SaveAnimationInfo();
  EAnimationInfo* GetAnimationInfo(int number) const;
  // The first record in number order whose name equals name without case;
  // null for an empty name.
  EAnimationInfo* FindAnimationInfo(const char* name) const;
  const AnimationTable& GetAnimationInfos() const { return m_animationInfos; }
  OstSkeletalAnimationSet_cl* GetAdultAnimationSet() const { return m_adultSet; }
  // A record of the adult set under the next number (the set's setup makes
  // one per sequence; tests make theirs without a model).
  void AddAnimationInfo(const char* name, int sequenceType);

 private:
  void ClearMaterials();
  void ClearAnimationInfos();

  MaterialTable m_materials;

  uint32_t m_materialsGeneration = 0;
  AnimationTable m_animationInfos;
  OstSkeletalAnimationSet_cl* m_adultSet = nullptr;
};
