// EAwardManager: the medals the campaign missions earn ("mod:Specs/
// awards.xml"): one award per department and a special one for holding all
// five. An award names the missions it is for, each with the least rating
// total that earns it. Every defect of the file is a "?" line; what could
// be read stays.
//
// awards.xml: any root element with `award` children (`id`, `text`,
// `image`, and `condition` children with `missionindex` and
// `minefficiency`, a percentage). The id gives the medal type without case:
// "ambulance" 1, "police" 2, "fire" 3, "dog" 4, "civil protection" 5,
// "special" 6 (the special award, which takes no conditions), anything
// else 0.
// Main thread only.
#pragma once

#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

#include <vector>

struct EAwardCondition {
  int missionIndex = 0;
  // The least rating total, 0..1 (the file's percentage x 0.01).
  float minEfficiency = 0.0f;
};

struct EAward {
  BLString id;
  BLWString text;
  BLString image;
  int type = 0;
  std::vector<EAwardCondition> conditions;
};

class EAwardManager : public BLSingleton {
 public:
  static constexpr int kSpecialType = 6;
  // The mission whose success with all five department medals earns the
  // special award.
  static constexpr int kSpecialMission = 20;

  EAwardManager();
  ~EAwardManager() override;
  // The program's awards (null when memory runs out).
  static EAwardManager* MakeDefault();
  // The manager made last and not yet destroyed; null while none exists.
  static EAwardManager* GetInstance();

  // Drops what was read, then reads the file; false (with its line) when it
  // does not load or has no root element.
  virtual bool Load(const char* file);
  // The award the rating total earns on the mission (null: none). The
  // special award comes only for its mission with all five department
  // medals held (ECampaign); otherwise the first award in file order with a
  // condition for the mission whose threshold the total reaches.
  const EAward* FindAward(int missionIndex, float total) const;
  // 6: the special award (null when none was read); else the first award
  // of the type.
  const EAward* GetAwardByType(int type) const;
  const std::vector<EAward>& GetAwards() const { return m_awards; }
  // The medal type of an award id.
  static int TypeOfId(const BLString& id);

 private:
  std::vector<EAward> m_awards;
  EAward m_special;
  bool m_hasSpecial = false;
};
