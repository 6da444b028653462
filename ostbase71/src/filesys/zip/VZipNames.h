// Member names of zip archives: archives store '/' separators and, for the
// German letters, the DOS code page 437; the engine's names use '\' and
// Windows-1252. Only the letters listed in the tables convert; every other byte
// stays.
#pragma once

// In place: '/' becomes '\' and the code page 437 letters become Windows-1252.
void VZipNameToEngine(char* name);
// In place: '\' becomes '/' and the Windows-1252 letters become code page 437.
void VZipNameToArchive(char* name);
