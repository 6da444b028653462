/*
 * Implements a placeable model entity whose look, sound and collision come from its entity
 * variables and an XML template. InitFunction passes the variables to the engine, loads the
 * template and then the sound it names; OnThink starts, stops and moves that sound by camera
 * distance. CreateCollisionObject takes its mode from the same template, so it should run once the
 * template is loaded. The entity owns the template and the sound, and archives store only the
 * variables, from which the template is found again.
 */
#include "gfx/entities/GameEntity.h"

#include "entities/EntityVarTable.h"

#include <algorithm>
#include <cstring>

#include "baselib/console/BLConsole.h"
#include "gfx/engine/GameModule.h"
#include "gfx/entities/GameAudio.h"
#include "gfx/entities/GameEntityTemplate.h"
#include "gfx/entities/GamePhysics.h"
#include "ostbase71/archive/VArchive.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/model/OstModel.h"

// Schema 1: the layout Serialize writes.
V_IMPLEMENT_SERIAL(GameEntity_cl, BaseGameEntity_cl, 1, &g_FerrowynGameModule)

using entities_detail::BindMember;

namespace {

void* g_gameClassPointer = nullptr;
entities_detail::EntityVarTable g_gameVars;

OstBaseEntity_cl* CreateGameEntity() {
  return new GameEntity_cl;
}

PluginDescriptor g_gameEntityPlugin = {"GameEntity_cl",
                                       &GameEntity_cl::BuildVarTable,
                                       &GameEntity_cl::DestroyVarTable,
                                       &CreateGameEntity,
                                       "GameEntity_cl",
                                       0,
                                       ""};
const entities_detail::PluginRegistration g_gameEntityAdded(&g_gameEntityPlugin);

// The BlockCoronas choices as SetBlockCoronas takes them.
struct CoronaBlocking {
  bool on;
  int mode;
};
// Indexed by m_iBlockCoronas, so the rows must keep the order of the BlockCoronas choices in
// BuildVarTable: choice 2, Oriented_BBox, gives mode 2, and choice 3, Polygons, gives mode 7.
constexpr CoronaBlocking kCoronaBlocking[] = {{false, 0}, {true, 1}, {true, 2}, {true, 7}};

constexpr uint32_t kLightMaskSun = 1;
constexpr uint32_t kLightMaskNoSun = 256;

}  // namespace

GameEntity_cl::GameEntity_cl() {
  // Several members, among them m_szUserData and the enum choices, get their starting values from
  // the table, so it is built here if no one has done so yet.
  BuildVarTable();
  g_gameVars.ApplyDefaults(this);
}

// OnDeInit sets both pointers to null, so an entity that went through it frees nothing a second
// time here.
GameEntity_cl::~GameEntity_cl() {
  // An entity the program read from an archive is deleted without OnDeInit.
  delete m_pTemplate;
  delete m_pSound;
}

void GameEntity_cl::BuildVarTable() {
  // Tested before the Variables are made, because Build would only delete a second set again.
  if (g_gameVars.IsBuilt()) return;
  g_gameVars.Build({
      Variable::NewVariable("HasPhysics", "HasPhysics", OST_VARTYPE_BOOL,
                            &BindMember<&GameEntity_cl::m_bHasPhysics>, "TRUE"),
      Variable::NewVariable("ReceiveWorldShadows", "ReceiveWorldShadows", OST_VARTYPE_BOOL,
                            &BindMember<&GameEntity_cl::m_bReceiveWorldShadows>, "TRUE"),
      Variable::NewVariable("NoReceiveSunlight", "NoReceiveSunlight", OST_VARTYPE_BOOL,
                            &BindMember<&GameEntity_cl::m_bNoReceiveSunlight>, "FALSE"),
      Variable::NewVariable("IgnoreSound", "Ignore entity sound", OST_VARTYPE_BOOL,
                            &BindMember<&GameEntity_cl::m_bIgnoreSound>, "FALSE"),
      Variable::NewVariable("AIBlock", "AI blocking mode", OST_VARTYPE_ENUM,
                            &BindMember<&GameEntity_cl::m_iAIBlock>, "BBox", "Never/BBox/Polygons"),
      Variable::NewVariable("BlockCoronas", "Corona blocking mode", OST_VARTYPE_ENUM,
                            &BindMember<&GameEntity_cl::m_iBlockCoronas>, "Oriented_BBox",
                            "NonBlocking/Axis_Aligned_BBox/Oriented_BBox/Polygons"),
      Variable::NewVariable("TraceAccuracy", "Trace accuracy", OST_VARTYPE_ENUM,
                            &BindMember<&GameEntity_cl::m_iTraceAccuracyChoice>, "Oriented_BBox",
                            "NoCollision/Axis_Aligned_BBox/Oriented_BBox/Polygons"),
      Variable::NewVariable("FarClipping", "Far clipping distance (0=never)", OST_VARTYPE_INT,
                            &BindMember<&GameEntity_cl::m_iFarClipping>, "0"),
      Variable::NewVariable("AmbientLuminance", "Ambient luminance (-1=dont override)",
                            OST_VARTYPE_INT, &BindMember<&GameEntity_cl::m_iAmbientLuminance>,
                            "-1"),
      Variable::NewVariable("Invisible", "Invisible", OST_VARTYPE_BOOL,
                            &BindMember<&GameEntity_cl::m_bInvisible>, "FALSE"),
      Variable::NewVariable("User_Data", "#DIALOG(VEdit_Entity_User_Data)", OST_VARTYPE_STRING,
                            &BindMember<&GameEntity_cl::m_szUserData>, "", nullptr,
                            GAME_ENTITY_TEXT_SIZE),
  });
}

void GameEntity_cl::DestroyVarTable() {
  g_gameVars.Destroy();
}

const OstVariableList_t& GameEntity_cl::GetVariableList() {
  // Lets the engine ask for the list before the first entity of this class exists.
  BuildVarTable();
  return g_gameVars.List(BaseGameEntity_cl::GetVariableList());
}

void* GameEntity_cl::GetClassPointer() const {
  return g_gameClassPointer;
}

void GameEntity_cl::SetClassPointer(void* pointer) {
  g_gameClassPointer = pointer;
}

// Stores the length and then the characters without the terminator: "abc" becomes the number 3 and
// three characters. ReadText puts the terminator back.
void GameEntity_cl::WriteText(VArchive& ar, const char* text) {
  const unsigned n = static_cast<unsigned>(std::strlen(text));
  ar << n;
  for (unsigned i = 0; i < n; ++i) ar << text[i];
}

// A member of size 4 takes texts of 0 to 3 characters. After a short read the member can hold part
// of the text without a terminator, so callers read into a local buffer and copy it only when this
// returns normally.
void GameEntity_cl::ReadText(VArchive& ar, char* member, int size, const char* what) {
  unsigned n = 0;
  ar >> n;
  // The length is checked against the member before anything is read, so
  // neither the buffer nor the member depends on it; a length past the bytes
  // left ends in the short read below.
  if (n >= static_cast<unsigned>(size)) {
    BLGetConsole()->PrintLog("?%s: stored text of %u characters is longer than %d in \"%s\"", what,
                             n, size - 1, ar.GetName());
    VThrowArchiveException(VArchiveException::Generic, ar.GetName());
  }
  if (ar.Read(member, n) != n) {
    BLGetConsole()->PrintLog("?%s: stored text of %u characters runs past the end of \"%s\"", what,
                             n, ar.GetName());
    VThrowArchiveException(VArchiveException::EndOfFile, ar.GetName());
  }
  member[n] = '\0';
}

void GameEntity_cl::Serialize(VArchive& ar) {
  OstBaseEntity_cl::Serialize(ar);
  if (ar.IsLoading()) {
    // Read whole before anything changes.
    int hasPhysics, invisible, worldShadows, ignoreSound, noSun, farClip, ambient;
    unsigned aiBlock, coronas, trace;
    char userData[GAME_ENTITY_TEXT_SIZE];
    // The order must match the storing branch below, since the archive holds bare values without
    // names; a new field has to be added at the same place in both, and it changes the layout that
    // the schema number stands for.
    ar >> hasPhysics >> aiBlock >> coronas >> trace >> invisible >> worldShadows >> ignoreSound >>
        noSun >> farClip >> ambient;
    ReadText(ar, userData, GAME_ENTITY_TEXT_SIZE, "GameEntity_cl::Serialize(): User_Data");
    m_bHasPhysics = hasPhysics;
    m_iAIBlock = aiBlock;
    m_iBlockCoronas = coronas;
    m_iTraceAccuracyChoice = trace;
    m_bInvisible = invisible;
    m_bReceiveWorldShadows = worldShadows;
    m_bIgnoreSound = ignoreSound;
    m_bNoReceiveSunlight = noSun;
    m_iFarClipping = farClip;
    m_iAmbientLuminance = ambient;
    std::memcpy(m_szUserData, userData, sizeof(m_szUserData));
  } else {
    ar << m_bHasPhysics << m_iAIBlock << m_iBlockCoronas << m_iTraceAccuracyChoice << m_bInvisible
       << m_bReceiveWorldShadows << m_bIgnoreSound << m_bNoReceiveSunlight << m_iFarClipping
       << m_iAmbientLuminance;
    WriteText(ar, m_szUserData);
  }
  // The template is not stored but found again from User_Data or the model. This runs after
  // storing too, so a pointer or reference into the old template does not outlive a save.
  ReloadTemplate();
}

// User_Data wins over the model. Without it, a model file "rock.model" gives
// "base:rock.model.xml"; with neither, the name is empty and ReloadTemplate leaves the entity
// without a template.
std::string GameEntity_cl::GetTemplateFileName() const {
  if (m_szUserData[0]) return m_szUserData;
  if (GetModel()) return std::string("base:") + GetModel()->GetModelFileName() + ".xml";
  return std::string();
}

void GameEntity_cl::ReloadTemplate() {
  // The pointer is cleared as well as deleted, because with an empty name no new template takes
  // its place.
  delete m_pTemplate;
  m_pTemplate = nullptr;
  const std::string name = GetTemplateFileName();
  if (!name.empty()) m_pTemplate = new GameEntityTemplate(name.c_str());
}

void GameEntity_cl::InitFunction() {
  BaseGameEntity_cl::InitFunction();
  if (GetModel()) SetCastShadows(false);
  // A stored choice outside the list blocks like the last one.
  const CoronaBlocking& corona =
      kCoronaBlocking[std::min<unsigned>(m_iBlockCoronas, std::size(kCoronaBlocking) - 1)];
  SetBlockCoronas(corona.on, corona.mode);
  SetTraceAccuracy(0);
  SetCacheability(true);
  SetNoUpdateOnAnimation(true);
  SetFarClipDistance(static_cast<float>(m_iFarClipping));
  // The value goes to the engine as it is (the setting's sense is the
  // engine's opposite).
  SetReceivesNoWorldShadows(m_bReceiveWorldShadows != 0);
  SetInvisibleInWorld(m_bInvisible != 0);
  SetInvisibleInMirror(m_bInvisible != 0);
  SetTranslucencyWriteToZBuffer(false);
  SetLightInfluenceBitmask(m_bNoReceiveSunlight ? kLightMaskNoSun : kLightMaskSun);
  // A negative value leaves the engine's ambient colour alone. Others give a grey, capped so that
  // the cast to a byte cannot wrap: 300 becomes 255, not 44.
  if (m_iAmbientLuminance >= 0) {
    const uint8_t v = static_cast<uint8_t>(std::min(m_iAmbientLuminance, 255));
    SetAmbientColor(v, v, v);
  }
  // Has to come before LoadTemplateSound, which reads the sound block out of m_pTemplate.
  ReloadTemplate();
  LoadTemplateSound();
}

void GameEntity_cl::LoadTemplateSound() {
  // These early returns come before the delete, so a sound loaded earlier stays when the template
  // is missing or names no sound.
  if (m_bIgnoreSound || !m_pTemplate) return;
  const GameEntitySoundBlock& block = m_pTemplate->GetEntitySound();
  if (!block.m_bHasSound) return;
  delete m_pSound;
  m_pSound =
      GetGameAudio()->LoadSound(("base:" + block.m_sSource).c_str(), GAME_ENTITY_SOUND_FLAGS);
  // When loading fails the old sound is already gone and m_pSound is null, which makes OnThink
  // return at once.
  if (!m_pSound) return;
  m_pSound->SetRolloff(block.m_fMinRolloff, block.m_fMaxRolloff);
  // Remembers the place given to the sound, so that OnThink passes a position on only after the
  // entity has moved.
  m_LastSoundPosition = GetPosition();
  m_pSound->SetPosition(m_LastSoundPosition);
}

// Null pointers keep a later OnThink from touching the freed sound and the destructor from freeing
// either object again.
void GameEntity_cl::OnDeInit() {
  BaseGameEntity_cl::OnDeInit();
  delete m_pTemplate;
  m_pTemplate = nullptr;
  delete m_pSound;
  m_pSound = nullptr;
}

void GameEntity_cl::OnThink() {
  if (!m_pSound) return;
  // The sound can outlive the template, for instance when a reload finds no name; the default
  // block's range then applies.
  const float maxRolloff = m_pTemplate ? m_pTemplate->GetEntitySound().m_fMaxRolloff
                                       : GameEntitySoundBlock().m_fMaxRolloff;
  const OstVector_cl& position = GetPosition();
  const OstVector_cl toCamera = Ostra::Camera.GetPosition() - position;
  const float distanceSq =
      toCamera.x * toCamera.x + toCamera.y * toCamera.y + toCamera.z * toCamera.z;
  // Compares squares to spare the root. With a range of 50, a camera offset of (30, 40, 0) gives
  // 2500 <= 2500, so the edge itself still counts as in range.
  if (distanceSq <= maxRolloff * maxRolloff) {
    if (!m_pSound->IsPlaying()) m_pSound->Play(true);
    // A move made out of range is not passed on until the camera is back in range, where the old
    // m_LastSoundPosition still differs from the position.
    if (position.x != m_LastSoundPosition.x || position.y != m_LastSoundPosition.y ||
        position.z != m_LastSoundPosition.z) {
      m_LastSoundPosition = position;
      m_pSound->SetPosition(position);
    }
  } else if (m_pSound->IsPlaying()) {
    m_pSound->Stop();
  }
}

void GameEntity_cl::CreateCollisionObject() {
  GamePhysics* physics = GetGamePhysics();
  GameCollisionObject* object = physics->CreateCollisionObjectForEntity(this);
  if (!object) return;
  object->SetPlacementSwitch(true);
  object->SetLeadingSwitch(false);
  // Without a template the mode counts as 0, which turns mesh collision off. Mode 2 turns it on,
  // and other values leave the object as the physics system made it.
  const int mode = m_pTemplate ? m_pTemplate->m_Physics.m_iCollisionMode : 0;
  if (mode == 0) {
    object->SetCollisionMode(0);
    object->SetMeshCollision(false);
  } else if (mode == 2) {
    object->SetMeshCollision(true);
  }
  // The object is added only after its switches and mode are set.
  physics->AddCollisionObject(object);
  physics->SetObjectName(object, GetClassFullName());
  // Kept for GetCollisionObject; neither OnDeInit nor the destructor deletes it.
  m_pCollisionObject = object;
}

GameCollisionObject* GameEntity_cl::GetCollisionObject() const {
  return m_pCollisionObject;
}

VArchive& operator>>(VArchive& ar, GameEntity_cl*& entity) {
  entity = static_cast<GameEntity_cl*>(ar.ReadObject(GameEntity_cl::GetClassTypeId()));
  return ar;
}
