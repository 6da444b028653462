// The roles' use of the scene's waiting points.
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"

bool RoleInfo::UseWaitingPoint(int kind) {
  (void)kind;
  return true;
}
