// Geometric helpers of the base library. Matrices are 3x3, stored row by
// row (m[0..2] the first row); vectors are x, y, z.
#pragma once

// The meeting point of the line through (x1, y1), (x2, y2) and the line
// through (x3, y3), (x4, y4). Each line is taken as y = slope x + offset,
// a vertical one with slope 1e10. Parallel lines have no meeting point: the
// result is then not a finite number; callers pass lines that meet.
void LineIntersection2D(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4, double& outX, double& outY);

// Where the ray from origin along direction meets the plane
// a x + b y + c z + d = 0 (plane = a, b, c, d). False, with point = origin,
// when the direction is parallel to the plane; an origin on the plane is its
// own answer. direction need not be of unit length.
bool RayPlaneIntersection(const double plane[4], const double origin[3], const double direction[3],
                          double point[3]);

// Degrees into [-180, 180] and radians into [-pi, pi], by whole turns.
float NormalizeAngle180(float degrees);
float NormalizeAnglePi(float radians);

// The right-handed rotation by angle radians about the unit axis (x, y, z).
void MatrixFromAxisAngle(float m[9], float x, float y, float z, float angle);

// The rotation of the three angles a (about x), b (about y) and c (about z),
// in radians, as the editor, the light grid and the physics geometries turn
// things: with ca = cos a, sb = sin b and so on,
//   cc cb                  -sc cb                -sb
//   ca sc - cc sa sb       sc sa sb + ca cc      -sa cb
//   cc ca sb + sa sc       sa cc - sc ca sb      ca cb
// So b alone turns x towards +z, c alone turns x towards +y. Computed in
// float, in this order, so that results repeat bit for bit.
void SetRotationFromEuler(float m[9], float a, float b, float c);

// Two unit vectors u, v perpendicular to the unit vector n and to each
// other, turned about n by a random angle drawn from BLRand (seed it with
// BLSrand for a repeatable frame).
void RandomTangentFrame(const float n[3], float u[3], float v[3]);
