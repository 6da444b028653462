// The gangster's role: its combat values, map block and save state (the
// behaviours live with the gangsters).
#include "baselib/files/BLFile.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"

// Holds a gangster's combat settings and moves them through two stores that both begin with the
// base role's data. Write and Read handle the map block with seven values, while SerializeTo and
// SerializeFrom handle the save state with the same seven plus five more for the running game.
// Each pair must keep the same order and sizes, since nothing in the stream labels a value. The
// loaders fill locals first and assign the members only once every read has succeeded.
GangsterRoleInfo::GangsterRoleInfo(EPerson* person) : RoleInfo(person, ROLE_GANGSTER) {}

GangsterRoleInfo::~GangsterRoleInfo() = default;

bool GangsterRoleInfo::Write(BLFile* file) {
  if (!RoleInfo::Write(file)) return false;
  // After the base data come 28 bytes: 16 for these four floats, then 4 each for frequency, sight
  // angle and behaviour.
  const float ranges[4] = {m_reactionRange, m_shootRange, m_spread, m_shootPower};
  const int32_t frequency = m_shootFrequency;
  const int32_t behaviour = m_behaviour;
  return file->Write(ranges, 16) == 16 && file->Write(&frequency, 4) == 4 &&
         file->Write(&m_sightAngle, 4) == 4 && file->Write(&behaviour, 4) == 4;
}

bool GangsterRoleInfo::Read(BLFile* file, int version) {
  if (file == nullptr) return false;
  // Taken before the base class reads, so that a failure in the gangster's own part can put the
  // old value back.
  const bool fleeing = m_fleeing;
  if (!RoleInfo::Read(file, version)) return false;
  float ranges[4] = {};
  int32_t frequency = 0;
  float sight = 0.0f;
  int32_t behaviour = 0;
  if (file->Read(ranges, 16) != 16 || file->Read(&frequency, 4) != 4 ||
      file->Read(&sight, 4) != 4 || file->Read(&behaviour, 4) != 4) {
    m_fleeing = fleeing;
    return false;
  }
  m_reactionRange = ranges[0];
  m_shootRange = ranges[1];
  m_spread = ranges[2];
  m_shootPower = ranges[3];
  m_shootFrequency = frequency;
  m_sightAngle = sight;
  m_behaviour = static_cast<PersonBehaviour>(behaviour);
  return true;
}

bool GangsterRoleInfo::SerializeTo(ESerializer& s) {
  if (!RoleInfo::SerializeTo(s)) return false;
  // Numbers must report 4 bytes, but a bool counts as written on any positive result.
  return s.WriteFloat(m_reactionRange) == 4 && s.WriteFloat(m_shootRange) == 4 &&
         s.WriteFloat(m_spread) == 4 && s.WriteFloat(m_shootPower) == 4 &&
         s.WriteInt(m_shootFrequency) == 4 && s.WriteFloat(m_sightAngle) == 4 &&
         s.WriteInt(m_behaviour) == 4 && s.WriteBool(m_alerted) > 0 &&
         s.WriteBool(m_hostageAlarmSent) > 0 && s.WriteFloat(m_stoneThrowLifeDuration) == 4 &&
         s.WriteFloat(m_shotTimer) == 4 && s.WriteBool(m_shootAtPsychologist) > 0;
}

bool GangsterRoleInfo::SerializeFrom(ESerializer& s) {
  const bool fleeing = m_fleeing;
  const int last = m_lastWaitingPoint;
  if (!RoleInfo::SerializeFrom(s)) return false;
  float reaction = 0.0f, shoot = 0.0f, spread = 0.0f, power = 0.0f, sight = 0.0f;
  float stoneLife = 0.0f, shotTimer = 0.0f;
  int32_t frequency = 0, behaviour = 0;
  bool alerted = false, alarm = false, psychologist = false;
  // The chain stops at the first short read, before any gangster setting has changed.
  if (s.ReadFloat(&reaction) != 4 || s.ReadFloat(&shoot) != 4 || s.ReadFloat(&spread) != 4 ||
      s.ReadFloat(&power) != 4 || s.ReadInt(&frequency) != 4 || s.ReadFloat(&sight) != 4 ||
      s.ReadInt(&behaviour) != 4 || s.ReadBool(&alerted) <= 0 || s.ReadBool(&alarm) <= 0 ||
      s.ReadFloat(&stoneLife) != 4 || s.ReadFloat(&shotTimer) != 4 ||
      s.ReadBool(&psychologist) <= 0) {
    m_fleeing = fleeing;
    m_lastWaitingPoint = last;
    return false;
  }
  m_reactionRange = reaction;
  m_shootRange = shoot;
  m_spread = spread;
  m_shootPower = power;
  m_shootFrequency = frequency;
  m_sightAngle = sight;
  m_behaviour = static_cast<PersonBehaviour>(behaviour);
  m_alerted = alerted;
  m_hostageAlarmSent = alarm;
  m_stoneThrowLifeDuration = stoneLife;
  m_shotTimer = shotTimer;
  m_shootAtPsychologist = psychologist;
  return true;
}

bool GangsterRoleInfo::SetBehaviour(int behaviour) {
  // A number out of range is refused and the current behaviour stays.
  if (behaviour < 0 || behaviour > BEHAVIOUR_GANGSTER_ATTACKSQUAD_SMART) return false;
  m_behaviour = static_cast<PersonBehaviour>(behaviour);
  return true;
}

bool GangsterRoleInfo::IsValidTarget(const EPerson* person) const {
  // A person who has the Negotiate command is spared unless m_shootAtPsychologist is set; a null
  // person counts as valid.
  return m_shootAtPsychologist || person == nullptr || !person->HasCommand("Negotiate");
}
