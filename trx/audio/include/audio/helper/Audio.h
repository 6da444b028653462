// The audio start-up, per-frame update and shut-down that tie the sound
// slots, the mixer, the sample manager and the listener together. Main
// thread only.
#pragma once

namespace Audio {

// "Init Audio..."; allocates the sound slots, opens the output, readies the manager and the
// listener and adds Update to the update chain. False at the first step that fails; a partial start
// still counts as started, so Destroy releases what was made.
bool Initialize();
// The update chain's callback: the listener's commit, then the sound
// slots' update; always 0.
int Update();
// "Destroy Audio..." and everything Initialize made, in reverse; nothing
// unless Initialize ran.
void Destroy();
// Whether Initialize ran and Destroy has not.
bool IsInitialized();

}  // namespace Audio
