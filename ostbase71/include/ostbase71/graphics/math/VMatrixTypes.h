// Types shared by VMatrix4f and VMatrix4d: the Euler-order codes and the two
// export layouts for the engine and the modelling tool (Max axes).
#pragma once

// An Euler-order code: bit 0 the frame (1 = rotating axes), bit 1 repetition
// (1 = the first axis is used again as the third), bit 2 parity (1 = odd),
// bits 3 and 4 the first axis (0 = x, 1 = y, 2 = z; 3 is taken as x).
// Static-frame names list the axes in the order they are applied; a rotating
// frame with the same bits applies them in reverse, hence its name.
enum eEULERTYPES {
  V_EULER_XYZs = 0,
  V_EULER_XYXs = 2,
  V_EULER_XZYs = 4,
  V_EULER_XZXs = 6,
  V_EULER_YZXs = 8,
  V_EULER_YZYs = 10,
  V_EULER_YXZs = 12,
  V_EULER_YXYs = 14,
  V_EULER_ZXYs = 16,  // the order of SetEulerAngles and GetEulerAngles
  V_EULER_ZXZs = 18,
  V_EULER_ZYXs = 20,
  V_EULER_ZYZs = 22,
  V_EULER_ZYXr = 1,
  V_EULER_XYXr = 3,
  V_EULER_YZXr = 5,
  V_EULER_XZXr = 7,
  V_EULER_XZYr = 9,
  V_EULER_YZYr = 11,
  V_EULER_ZXYr = 13,
  V_EULER_YXYr = 15,
  V_EULER_YXZr = 17,
  V_EULER_ZXZr = 19,
  V_EULER_XYZr = 21,
  V_EULER_ZYZr = 23,
};

// The 3x3 rotation in the engine's convention: e0..e8, three rows of three.
struct VMatrixEngine3 {
  float e[9];
};

// Four rows of three floats in the Max convention; row 3 is the translation.
struct VMatrixMax4 {
  float m[4][3];
};
