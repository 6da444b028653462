/*
 * Keeps two tables of records that the scene looks up: materials by name and animation information
 * by number. Both own their records through plain pointers, so removing an entry also means
 * deleting its record. Materials are read from and written to XML. Animation records are first
 * created from the sequences of a reference model carrying the adult animation set, and the XML
 * file then only adjusts the records that exist, so the set has to be loaded before the file.
 */
#include "world/scene/ESceneSpecTables.h"

#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlDocument.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/model/OstSkeletalAnimationSet.h"

namespace {

// Sequence kinds of the engine's models.
constexpr int kMorphSequences = 1;
constexpr int kSkeletalSequences = 2;

bool SaveDocument(const XmlDocument& document, const char* file) {
  if (document.SaveFile(file)) return true;
  BLGetConsole()->PrintLog("?Could not save %s", file);
  return false;
}

}  // namespace

// The animation set is reference counted, so it is released here and not deleted.
ESceneSpecTables::~ESceneSpecTables() {
  ClearMaterials();
  ClearAnimationInfos();
  if (m_adultSet) m_adultSet->Release();
}

void ESceneSpecTables::ClearMaterials() {
  for (auto& entry : m_materials) delete entry.second;
  m_materials.clear();
  // The counter moves on whenever filed records are deleted, so a change in it means that stored
  // EMaterial pointers may no longer be valid.
  ++m_materialsGeneration;
}

// The old table is cleared before the file is opened, so pointers to earlier materials are invalid
// after this call whether or not it succeeds.
void ESceneSpecTables::LoadMaterials() {
  ClearMaterials();
  XmlDocument document;
  if (!document.LoadFile(kMaterialsFile)) {
    BLGetConsole()->PrintLog("!Failed to open material definitions.");
    return;
  }
  if (const XmlElement* root = document.FirstChildElement()) {
    for (const XmlElement* element = root->FirstChildElement("material"); element;
         element = element->NextSiblingElement("material")) {
      EMaterial* material = new EMaterial();
      material->ReadXml(*element);
      // The first material of a name wins. A later duplicate is refused by the map and has to be
      // deleted here, as nothing else owns it.
      if (!m_materials.emplace(material->name, material).second) delete material;
    }
  }
  // Makes sure that "Standard" can be found after a file has been read, even if the file does not
  // define it.
  if (FindMaterial("Standard") == nullptr) {
    EMaterial* standard = new EMaterial();
    standard->name = "Standard";
    standard->combustion = 10000.0f;
    standard->maxTemp = 200.0f;
    standard->burnTime = 120.0f;
    standard->chargeTime = 50.0f;
    standard->cooling = 10.0f;
    standard->heatRes = 0.0f;
    standard->explode = false;
    m_materials.emplace(standard->name, standard);
  }
}

bool ESceneSpecTables::SaveMaterials() {
  XmlDocument document;
  XmlElement* root = new XmlElement("Materials");
  document.AppendChild(root);
  for (const auto& entry : m_materials) entry.second->WriteXml(*root);
  return SaveDocument(document, kMaterialsSaveFile);
}

// A null name is looked up as an empty one. The table keeps ownership of the result.
EMaterial* ESceneSpecTables::FindMaterial(const char* name) const {
  auto it = m_materials.find(name ? name : "");
  return it == m_materials.end() ? nullptr : it->second;
}

// Returns null if the name is taken. The new record is filed and the table saved at once; a failed
// save is logged but does not change the result.
EMaterial* ESceneSpecTables::AddMaterial(const char* name) {
  if (FindMaterial(name)) return nullptr;
  EMaterial* material = new EMaterial();
  material->name = name ? name : "";
  m_materials.emplace(material->name, material);
  SaveMaterials();
  return material;
}

// Takes ownership only when it returns the material. On null the record still belongs to the
// caller. Unlike AddMaterial it does not save.
EMaterial* ESceneSpecTables::InsertMaterial(EMaterial* material) {
  if (material == nullptr || FindMaterial(material->name)) return nullptr;
  m_materials.emplace(material->name, material);
  return material;
}

// False can mean an unknown name or a failed save; in the second case the material is gone from
// memory all the same.
bool ESceneSpecTables::RemoveMaterial(const char* name) {
  auto it = m_materials.find(name ? name : "");
  if (it == m_materials.end()) return false;
  delete it->second;
  m_materials.erase(it);
  ++m_materialsGeneration;
  return SaveMaterials();
}

// Moves a record to a new key after its name was changed in place. With "Wood" renamed to "Oak",
// the entry "Wood" is replaced by "Oak"; if another record already holds "Oak", the name goes back
// to "Wood".
bool ESceneSpecTables::RefileMaterial(EMaterial* material) {
  // The search goes by pointer, since the record's name may no longer match the key it is filed
  // under.
  auto it = m_materials.begin();
  while (it != m_materials.end() && it->second != material) ++it;
  if (it == m_materials.end()) return false;
  auto taken = m_materials.find(material->name);
  if (taken != m_materials.end() && taken->second != material) {
    // Filing it would put two records under one key; the record keeps its
    // old key and name.
    material->name = it->first;
    return false;
  }
  // Erasing drops only the map entry, not the record. It has to come first: with an unchanged name
  // the map would refuse the new entry while the old one is there. Pointers stay valid, so the
  // generation does not change.
  m_materials.erase(it);
  m_materials.emplace(material->name, material);
  return true;
}

void ESceneSpecTables::ClearAnimationInfos() {
  for (auto& entry : m_animationInfos) delete entry.second;
  m_animationInfos.clear();
}

// The result tells only whether the set itself was loaded. Trouble with the reference model is
// logged, or leaves the table empty, but still gives true.
bool ESceneSpecTables::LoadAdultAnimationSet() {
  if (m_adultSet) {
    m_adultSet->Release();
    m_adultSet = nullptr;
  }
  m_adultSet = OstSkeletalAnimationSet_cl::LoadSkeletalAnimationSet(kAdultSetFile);
  if (m_adultSet == nullptr) {
    BLGetConsole()->PrintLog("?Could not load adult animation set");
    return false;
  }
  SetupAdultAnimationSet();
  LoadAnimationInfo();
  return true;
}

void ESceneSpecTables::AddAnimationInfo(const char* name, int sequenceType) {
  EAnimationInfo* info = new EAnimationInfo();
  info->name = name ? name : "";
  // The number is the table's size before the insert. It stays unique because records are only
  // ever removed all at once.
  info->number = static_cast<int>(m_animationInfos.size());
  info->sequenceType = sequenceType;
  info->secondType = sequenceType == kMorphSequences;
  m_animationInfos[info->number] = info;
}

// Rebuilds the table with the help of a temporary entity, as the sequence names are read from a
// model that has the set attached.
void ESceneSpecTables::SetupAdultAnimationSet() {
  ClearAnimationInfos();
  if (m_adultSet == nullptr) return;
  OstBaseEntity_cl* entity = Ostra::Game.CreateEntity(
      "OstBaseEntity_cl", OstVector_cl(0.0f, 0.0f, 0.0f), nullptr, kReferenceModel);
  if (entity == nullptr) return;
  if (OstModelInterface_cl* model = entity->GetModel()) {
    if (!m_adultSet->IsLoaded()) m_adultSet->Reload();
    if (!m_adultSet->IsCompatibleWith(model)) {
      BLGetConsole()->PrintLog(
          "?AdultAnimationSet incompatible with reference model in "
          "EScene::SetupAdultAnimationSet()");
    } else if (!model->AddSkeletalAnimationSet(m_adultSet)) {
      BLGetConsole()->PrintLog(
          "?AddSkeletalAnimationSet() failed in EScene::SetupAdultAnimationSet()");
    } else {
      // Skeletal sequences come first, so with three of them and two morph sequences the morph
      // ones get numbers 3 and 4.
      for (int i = 0; i < model->GetNumOfSequences(kSkeletalSequences); ++i)
        AddAnimationInfo(model->GetSequenceName(kSkeletalSequences, i), kSkeletalSequences);
      for (int i = 0; i < model->GetNumOfSequences(kMorphSequences); ++i)
        AddAnimationInfo(model->GetSequenceName(kMorphSequences, i), kMorphSequences);
      // Detaches the set before the entity and its model are freed, as m_adultSet goes on using
      // it.
      model->RemoveSkeletalAnimationSet(m_adultSet);
    }
  }
  Ostra::Game.RemoveEntityAndFreeModel(entity);
}

// Changes mode and speed of known animations only. Names that are not in the table are skipped,
// and a missing attribute leaves the record's value as it is.
void ESceneSpecTables::LoadAnimationInfo() {
  if (m_animationInfos.empty()) return;
  XmlDocument document;
  if (!document.LoadFile(kAnimationInfoFile)) return;
  const XmlElement* root = document.FirstChildElement();
  const XmlElement* adult = root ? root->FirstChildElement("adultset") : nullptr;
  if (adult == nullptr) return;
  for (const XmlElement* element = adult->FirstChildElement("animation"); element;
       element = element->NextSiblingElement("animation")) {
    const char16_t* name = element->Attribute("name");
    if (name == nullptr) continue;
    EAnimationInfo* info = FindAnimationInfo(XmlString(name).ToNarrow());
    if (info == nullptr) continue;
    int mode = 0;
    if (element->Attribute("mode", &mode)) info->mode = mode;
    if (const char16_t* speed = element->Attribute("speed"))
      info->speed = static_cast<float>(XmlAttribute(u"v", speed).DoubleValue());
  }
}

// An empty table writes a root without "adultset", which LoadAnimationInfo accepts and ignores.
bool ESceneSpecTables::SaveAnimationInfo() {
  XmlDocument document;
  XmlElement* root = new XmlElement("animationinfo");
  document.AppendChild(root);
  if (!m_animationInfos.empty()) {
    XmlElement* adult = new XmlElement("adultset");
    root->AppendChild(adult);
    for (const auto& entry : m_animationInfos) {
      const EAnimationInfo& info = *entry.second;
      XmlElement* element = new XmlElement("animation");
      element->SetAttribute("name", info.name.GetText());
      element->SetAttribute("mode", info.mode);
      // Only one decimal is kept, so a speed of 1.26 comes back as 1.3 after the next load.
      element->SetAttribute("speed", BLString("%.1f", static_cast<double>(info.speed)));
      adult->AppendChild(element);
    }
  }
  return SaveDocument(document, kAnimationInfoFile);
}

EAnimationInfo* ESceneSpecTables::GetAnimationInfo(int number) const {
  auto it = m_animationInfos.find(number);
  return it == m_animationInfos.end() ? nullptr : it->second;
}

// Compares without regard to case by walking the whole table, which is keyed by number. A null or
// empty name finds nothing.
EAnimationInfo* ESceneSpecTables::FindAnimationInfo(const char* name) const {
  if (name == nullptr || *name == '\0') return nullptr;
  for (const auto& entry : m_animationInfos) {
    if (BLStrICmp(entry.second->name, name) == 0) return entry.second;
  }
  return nullptr;
}
