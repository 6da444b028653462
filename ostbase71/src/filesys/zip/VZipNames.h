// Member names of zip archives: archives store '/' separators and the DOS code
// page 437; the engine's names use '\' and Windows-1252. Both directions go
// byte for byte, so a name keeps its length; a letter the other code page
// lacks becomes '?' (platform/Text.h).
#pragma once

// In place: '/' becomes '\' and code page 437 becomes Windows-1252.
void VZipNameToEngine(char* name);
// In place: '\' becomes '/' and Windows-1252 becomes code page 437.
void VZipNameToArchive(char* name);
