// Enters the classes of triggers, virtual objects, force fields and force
// volumes into the scene's factory, so that the scene builds them by their
// type bit (map and save readers, the editor's tools) without including
// them. For the program's start-up to call once, before the first map is read
// (not static construction: the scene's own tests expect an empty factory);
// calling it again changes nothing.
#pragma once

void RegisterVolumeActorCreators();
