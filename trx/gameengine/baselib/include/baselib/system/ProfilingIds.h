// The ids of the program's engine profiling elements come from one
// program-wide counter: the first element gets 2500, each next one the
// number after.
#pragma once

int BLNextProfilingId();
// Tests start the counter at 2500 again.
void BLResetProfilingIds();
