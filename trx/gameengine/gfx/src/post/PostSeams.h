// The screen capture of the post processors goes through this table, so
// that tests can see each capture (the engine's copy of the screen leaves
// nothing to see without a display). The default calls the engine mask.
#pragma once

class OstScreenMask_cl;

struct PostEngineCalls {
  void (*captureScreen)(OstScreenMask_cl* mask);
};

// The table in use; tests change entries and put the defaults back.
PostEngineCalls& GetPostEngineCalls();
PostEngineCalls DefaultPostEngineCalls();
