// What the prototype sub-editors (lights, fire children) share besides
// their backup (EPrototypeBackup.h): the drop lists of a mod folder's files
// and the emitter names of effect files. Main thread only.
#pragma once

#include "baselib/text/BLString.h"

class XDropList;

// The list emptied and filled with the names of the files (no folders) the
// pattern finds, mappings followed, sorted ascending; with stripXml a final
// ".xml" is taken off each name.
void FillFileDropList(XDropList* list, const char* pattern, bool stripXml);
// A file name less a final ".xml" (any case); other names as they are.
BLString StripXmlExtension(const char* fileName);
