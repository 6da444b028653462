// GLSL that the scene program and the effect programs share. It is pasted
// into their fragment sources after their declarations of vWorld, vNormal,
// uObject (the per-object block), uEye and the fog uniforms.
#pragma once

// SurfaceNormal(): the vertex normal facing the viewer's side, or the facet's
// from the screen derivatives without one (or when the object is drawn
// flat); posed entities light with the facet, which faces the eye.
// LightSum(n): the brightness evaluation's colour x intensity / max(d, 1) per
// light of the object's block, here times N.L, summed (unclamped).
// ApplyFog(rgb): linear, exp or exp² fog by uFogMode (0 none).
inline constexpr const char* kOstGLSharedFragmentCode = R"(
vec3 SurfaceNormal() {
  vec3 facet = cross(dFdx(vWorld), dFdy(vWorld));
  vec3 n = vNormal;
  if (uObject[3].w > 0.5 || dot(n, n) < 0.25) {
    return dot(facet, facet) > 0.0 ? normalize(facet) : vec3(0.0, 0.0, 1.0);
  }
  return normalize(gl_FrontFacing ? n : -n);
}
vec3 LightSum(vec3 n) {
  vec3 light = vec3(0.0);
  int lights = int(uObject[4].x);
  for (int i = 0; i < lights; ++i) {
    vec3 toLight = uObject[5 + 2 * i].xyz - vWorld;
    float d = length(toLight);
    float ndl = d > 0.0 ? max(dot(n, toLight) / d, 0.0) : 1.0;
    light += uObject[6 + 2 * i].rgb * (ndl / max(d, 1.0));
  }
  return light;
}
vec3 ApplyFog(vec3 rgb) {
  if (uFogMode == 0) return rgb;
  float dist = length(vWorld - uEye);
  float f = 1.0;
  if (uFogMode == 1) {
    f = clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-6), 0.0, 1.0);
  } else if (uFogMode == 2) {
    f = exp(-uFogParams.z * dist);
  } else {
    float k = uFogParams.z * dist;
    f = exp(-k * k);
  }
  return mix(uFogColor, rgb, f);
}
)";
