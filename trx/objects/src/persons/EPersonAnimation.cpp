// The person's animation choice: walking or running, standing, lying
// injured and lying unconscious or dead, by the held equipment, the state,
// the water and the partner persons (the carried and the led person). Every
// animation is played one-shot without forced update; a name the prototype
// lacks is not played, and some rules ask the prototype first.
#include "objects/persons/EPerson.h"

#include "baselib/math/BLRand.h"
#include "baselib/text/BLString.h"
#include "objects/persons/RoleInfo.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/scene/EScene.h"

#include <cstdio>

namespace {

// The rescue dog's search state while it searches.
constexpr int kAnimatedDogSearching = 3;

// Returns null for the id -1, when there is no scene, and when the id does not resolve to an
// EPerson, so callers check the result even after testing the id against -1.
EPerson* PersonById(int id) {
  if (id == -1) return nullptr;
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? dynamic_cast<EPerson*>(scene->GetPerson(id)) : nullptr;
}

void Play(EPerson& person, const char* name) {
  person.SetAnimation(BLString(name), true, false);
}

// The two drowning animations: "drown3" once life is exactly 0.
const char* DrownName(float life) {
  // The comparison is exact: a life of 0.5 gives "drown1", and so would any value that is merely
  // close to 0.
  return life == 0.0f ? "drown3" : "drown1";
}

// Without a person prototype the answer is false, so such a person gets the general "walk", "run"
// and "idle" names.
bool IsFemale(const EPerson& person) {
  const auto* prototype = dynamic_cast<const EPersonPrototype*>(person.GetPrototype());
  return prototype != nullptr && prototype->gender == GENDER_FEMALE;
}

bool IsRescueDog(const EPerson& person) {
  return person.GetRole() == ROLE_SQUAD && person.GetRoleInfo() != nullptr &&
         person.GetRoleInfo()->IsRescueDog();
}

// The name "<prefix>0<n>" with n = C random mod 3 + 1.
BLString RandomVariant(const char* prefix) {
  char name[64];
  // A random value of 7 gives 7 % 3 + 1 = 2, so the prefix "unconscious" becomes "unconscious02".
  // The buffer holds 63 characters and the terminator; a longer name would be cut.
  std::snprintf(name, sizeof name, "%s0%i", prefix, BLRand() % 3 + 1);
  return BLString(name);
}

}  // namespace

// Works as a cascade in which a later Play replaces an earlier one: first the model in the right
// hand, then the equipment, last the searching dog. The order of these steps is therefore their
// priority, and moving one changes which animation is seen.
void EPerson::SetWalkAnimation(bool forceWalk) {
  bool run = !forceWalk && ShouldRun();
  const bool inWater = IsInsideWater();
  // Water rules out running for every equipment, not just for the swimming and drowning cases
  // further down.
  if (inWater) run = false;
  // A later rule may play another name over this one.
  if (m_rightHandModel != nullptr) Play(*this, run ? "runequipped2" : "walkequipped2");

  switch (static_cast<uint32_t>(m_equipment)) {
    case EQUIP_FIRE_EXTINGUISHER:
    case EQUIP_SHEARS:
    case EQUIP_CHAINSAW:
    case EQUIP_FIREAXE:
    case EQUIP_STARTERFLAG:
      Play(*this, run ? "runequipped2" : "walkequipped2");
      break;
    case EQUIP_JUMPPAD:
    case EQUIP_JACKHAMMER:
      Play(*this, run ? "runequipped3" : "walkequipped3");
      break;
    case EQUIP_ROADBLOCK:
    case EQUIP_FLASHGRENADE:
    case EQUIP_FIREHOSE:
    case EQUIP_EMERGENCY_CASE:
    case EQUIP_REDIRECTSIGN:
    case EQUIP_THW_CASE:
    case EQUIP_BOTTLE:
      Play(*this, run ? "runequipped" : "walkequipped");
      break;
    case EQUIP_PISTOL:
      Play(*this, run ? "rungun" : "walkgun");
      break;
    case EQUIP_RIFLE:
      Play(*this, run ? "runrifle" : "walkrifle");
      break;
    case EQUIP_NONE:
    // The megaphone walks like empty hands here, with all the partner and water rules, whereas
    // SetIdleAnimation gives it the plain "idle" without looking at them.
    case EQUIP_MEGAPHONE: {
      const bool diver = CanDive();
      const bool pulling = GetTowedObjectId() != -1;
      const bool carrying = GetCarriedPersonId() != -1;
      EPerson* carried = PersonById(GetCarriedPersonId());
      // The branches run from the strongest condition to the weakest: water, then carrying, then
      // leading, then what the person is or holds. Both water cases come first, so everything
      // after them is on land.
      if (inWater && diver) {
        if (carrying && HasAnimation("swimperson")) {
          Play(*this, "swimperson");
          // The carried person gets the matching half of the pair only when the carrier has its
          // own half; otherwise it keeps what it was playing.
          if (carried != nullptr) Play(*carried, "swimperson02");
        } else {
          Play(*this, "swim");
        }
      } else if (inWater) {
        Play(*this, DrownName(m_life));
      } else if (carrying) {
        // A diver on land hands the person over through the unload action,
        // which the person push methods provide; anyone else walks bent.
        if (!diver && HasAnimation("walkinjured")) {
          Play(*this, "walkinjured");
          if (carried != nullptr) Play(*carried, "walkinjured02");
        }
        // Paramedic teams walk normally.
        if (HasAnimation("paramedicget")) Play(*this, "walk");
      } else if (!pulling && GetLedPersonId() != -1) {
        // If the led person's id no longer resolves, neither of the two gets a new animation from
        // this branch.
        if (EPerson* led = PersonById(GetLedPersonId())) {
          // Someone who can send a dog, or who leads an animal, walks normally; the arrest pose is
          // for leading other persons.
          if (HasCommand("SendDog") || led->GetRole() == ROLE_ANIMAL) {
            Play(*this, "walk");
          } else {
            Play(*this, "arrest");
          }
          Play(*led, inWater ? DrownName(m_life) : "walk");
        }
      } else if (!pulling && diver) {
        Play(*this, "diverwalk");
      } else if (!pulling && m_rightHandModel != nullptr) {
        Play(*this, "walk_equipped2");
      } else if (!pulling && IsFemale(*this)) {
        Play(*this, run ? "runfemale" : "walkfemale");
      } else if (!pulling) {
        Play(*this, run ? "run" : "walk");
      } else {
        // Reached only on land, towing an object and carrying nobody, since each branch above
        // needs one of these to be otherwise.
        Play(*this, "dragheavyobj");
      }
      break;
    }
    // Equipment not listed plays nothing here, so the animation from the right hand model, if
    // there was one, stands.
    default:
      break;
  }

  // Comes after the switch so that a searching dog's animation wins over the walk just chosen.
  if (GetRole() == ROLE_SQUAD && HasAnimation("bark") && m_roleInfo != nullptr &&
      m_roleInfo->GetDogState() == kAnimatedDogSearching) {
    Play(*this, "snif");
  }
  m_idleVariation = false;
}

// An injured person is passed on before the equipment is looked at, and returns without reaching
// the line that sets m_idleVariation to true.
void EPerson::SetIdleAnimation() {
  if (IsInjured()) {
    SetInjuredAnimation();
    return;
  }
  switch (static_cast<uint32_t>(m_equipment)) {
    case EQUIP_FIRE_EXTINGUISHER:
    case EQUIP_SHEARS:
    case EQUIP_CHAINSAW:
    case EQUIP_FIREAXE:
    case EQUIP_STARTERFLAG:
      Play(*this, "idleequipped2");
      break;
    case EQUIP_JUMPPAD:
    case EQUIP_JACKHAMMER:
      Play(*this, "idleequipped3");
      break;
    case EQUIP_ROADBLOCK:
    case EQUIP_FLASHGRENADE:
    case EQUIP_FIREHOSE:
    case EQUIP_EMERGENCY_CASE:
    case EQUIP_REDIRECTSIGN:
    case EQUIP_THW_CASE:
      Play(*this, "idleequipped");
      break;
    case EQUIP_PISTOL:
      Play(*this, "idlegun");
      break;
    case EQUIP_RIFLE:
      Play(*this, "idlerifle");
      break;
    case EQUIP_MEGAPHONE:
    case EQUIP_BOTTLE:
      Play(*this, "idle");
      break;
    case EQUIP_NONE: {
      const bool inWater = IsInsideWater();
      const bool diver = CanDive();
      const bool pulling = GetTowedObjectId() != -1;
      const bool carrying = GetCarriedPersonId() != -1;
      EPerson* carried = PersonById(GetCarriedPersonId());
      // A diver on land does not use the "idleinjured" pair: it stands normally, and the carried
      // person chooses its own lying animation by its state and carrier.
      if (!inWater && diver && carrying) {
        Play(*this, "idle");
        if (carried != nullptr) carried->SetInjuredAnimation();
      } else if (!inWater && carrying && HasAnimation("idleinjured")) {
        Play(*this, "idleinjured");
        if (carried != nullptr) Play(*carried, "idleinjured02");
      } else if (!inWater && !pulling && GetLedPersonId() != -1 && HasAnimation("arrestidle")) {
        if (EPerson* led = PersonById(GetLedPersonId())) {
          if (HasCommand("SendDog") || led->GetRole() == ROLE_ANIMAL) {
            Play(*this, "idle");
          } else {
            Play(*this, "arrestidle");
          }
          Play(*led, inWater ? DrownName(m_life) : "idle");
        }
      } else if (!inWater && !pulling && m_rightHandModel != nullptr) {
        Play(*this, "idleequipped2");
      } else if (!inWater && !pulling && IsFemale(*this)) {
        Play(*this, "idlefemale");
      } else if (!inWater && !pulling) {
        Play(*this, "idle");
      } else if (!inWater) {
        // What is left on land at this point is a person towing an object, because every earlier
        // land branch without a partner requires that nothing is towed.
        Play(*this, "idleheavyobj");
      } else if (diver && carrying && HasAnimation("swimpersonidle")) {
        Play(*this, "swimpersonidle");
        if (carried != nullptr) Play(*carried, "swimpersonidle02");
      } else if (diver) {
        // Also the fallback for a diver who carries someone but lacks "swimpersonidle"; the
        // carried person is then left as it is.
        Play(*this, "swimidle");
      } else {
        Play(*this, DrownName(m_life));
      }
      break;
    }
    default:
      break;
  }
  // Set for every equipment, even one that played nothing above; SetWalkAnimation clears it again.
  m_idleVariation = true;
}

// Picks by the first rule that fits, so the order matters: a drowning role, an animal or a rescue
// dog is settled before water, contamination and carrier are looked at. Comatose and dead persons
// go to SetUnconsciousAnimation, which has its own order.
void EPerson::SetInjuredAnimation() {
  if (IsComatose() || IsDead()) {
    SetUnconsciousAnimation();
    return;
  }
  // The lock keeps the current animation but still ends the idle variation.
  if (m_animationLock) {
    m_idleVariation = false;
    return;
  }
  if (GetRole() == ROLE_DROWNING) {
    Play(*this, DrownName(m_life));
  } else if (GetRole() == ROLE_ANIMAL) {
    // The animal's injury sound belongs to its kind (the animal role).
    Play(*this, "die");
  } else if (IsRescueDog(*this)) {
    Play(*this, "die");
  } else if (IsInsideWater()) {
    Play(*this, DrownName(m_life));
  } else if (m_contaminated[CONTAMINATION_ATOMIC] || m_contaminated[CONTAMINATION_CHEMICAL] ||
             m_contaminated[CONTAMINATION_BIOLOGICAL]) {
    // Tested before the carrier, so a contaminated person shows this animation even while being
    // carried.
    Play(*this, "layingcont");
  } else if (EPerson* carrier = PersonById(GetCarrierId())) {
    // Paramedic teams are the persons with the animation "paramedicput".
    Play(*this, carrier->HasAnimation("paramedicput") ? "layingwounded03" : "layingwounded01");
  } else {
    SetAnimation(RandomVariant("layingwounded"), true, false);
  }
}

// Chooses among the animations for comatose and dead persons. Unlike the injured case, the
// drowning name is always "drown3", whatever life is left, and contamination plays no part.
void EPerson::SetUnconsciousAnimation() {
  // Returns before m_idleVariation is cleared, so a locked person keeps both its animation and
  // that flag.
  if (m_animationLock) return;
  m_idleVariation = false;
  if (IsRescueDog(*this)) {
    Play(*this, "dead");
  } else if (GetRole() == ROLE_DROWNING) {
    Play(*this, "drown3");
  } else if (GetRole() == ROLE_ANIMAL) {
    Play(*this, "dead");
  } else if (GetCarrierId() != -1) {
    // A carried person keeps its animation.
  } else if (IsInsideWater()) {
    // Comes after the carrier test, so a person carried through water keeps the animation its
    // carrier gave it, such as "swimperson02", and does not switch to drowning.
    Play(*this, "drown3");
  } else {
    SetAnimation(RandomVariant("unconscious"), true, false);
  }
}
