// How the stream layer learns which manager is current when no caller has set
// one: the manager that serves it (the disk manager) registers itself while
// the library loads, so the stream layer does not depend on the layers above.
#pragma once

class IVFileStreamManager;

// make returns a new manager without references; the stream layer takes one.
void VSetDefaultFileStreamManagerMaker(IVFileStreamManager* (*make)());
