// The rotation the map editor builds from three angles, which the light grid
// uses to spread its occlusion rays.
#pragma once

// Fills m (a 3x3 matrix, row-major) with the rotation about x by x, then
// about y by y, then about z by z (radians): m = Rz * Ry * Rx. m applied to
// (1, 0, 0) is then (cos y cos z, cos y sin z, -sin y).
void SetRotationFromEuler(float* m, float x, float y, float z);
