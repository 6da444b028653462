// Showing and hiding one child entity, shared by the object's own children
// and the open house's door, wall and ceiling children.
#pragma once

#include "objects/core/EGenericObject.h"

// Visible in world and mirror and traceable with accuracy 7, or none of
// these; an emitter child's particle effect is shown or hidden with it (it
// is drawn apart from its entity). Nothing without an entity.
void SetChildRecordVisible(const ChildRecord& record, bool visible);
