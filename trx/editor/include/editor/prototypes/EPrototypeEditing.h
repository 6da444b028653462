// What the prototype sub-editors (lights, fire children) share: the backup
// copy of a prototype with the copy of its kind, putting it back with the
// assignment of its kind while the scene's objects of the prototype keep
// their animation, and the drop lists of a mod folder's files. Main thread
// only.
#pragma once

#include <functional>
#include <memory>

#include "baselib/text/BLString.h"

class EPrototype;
class XDropList;

// A fresh copy with the copy constructor of the prototype's kind (person 1,
// vehicle 3, open house 5, the plain prototype otherwise).
std::unique_ptr<EPrototype> CopyPrototypeOfKind(const EPrototype& p);
// backup into p with the assignment of its kind.
void AssignPrototypeOfKind(EPrototype& p, const EPrototype& backup);
// The scene's objects of p play "none", beforeAssign runs (the caller lets go
// of what points into p), the backup goes into p, and each object plays its
// animation again where p still has it and gets its lights anew.
void RestorePrototypeFromBackup(EPrototype& p, const EPrototype& backup,
                                const std::function<void()>& beforeAssign);
// The list emptied and filled with the names of the files (no folders) the
// pattern finds, mappings followed, sorted ascending; with stripXml a final
// ".xml" is taken off each name.
void FillFileDropList(XDropList* list, const char* pattern, bool stripXml);
// A file name less a final ".xml" (any case); other names as they are.
BLString StripXmlExtension(const char* fileName);
