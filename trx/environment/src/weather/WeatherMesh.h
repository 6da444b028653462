// What the weather's sources share: the meshes' vertex layout and making,
// intensities as the effects take them, and the mesh objects' visibility.
#pragma once

#include "environment/draw/EMeshBuffer.h"
#include "environment/weather/EWeather.h"
#include "ostra71/render/OstMeshBufferObject.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// The weather meshes' order; the suborders are 0 fog, 1 storm, 2 flash, 3
// rain.
constexpr int kWeatherOrder = 2097152;

// The mesh of count vertices with one hidden object at (kWeatherOrder,
// suborder); screen-space meshes are drawn without the projection matrix.
inline void CreateWeatherMesh(EMeshBuffer& mesh, int vertices, int primitiveType, int primitives,
                              int family, int suborder, bool screenSpace) {
  OstMBVertexDescriptor_t descriptor;
  descriptor.stride = sizeof(EWeatherVertex);
  descriptor.posOffset = offsetof(EWeatherVertex, x);
  descriptor.texCoordOffset = offsetof(EWeatherVertex, u);
  descriptor.colorOffset = offsetof(EWeatherVertex, r);
  mesh.Create(descriptor, vertices, primitiveType, family);
  mesh.GetBuffer()->SetPrimitiveCount(primitives);
  mesh.GetBuffer()->SetUseProjectionMatrix(!screenSpace);
  mesh.AddObject(kWeatherOrder, suborder);
  mesh.GetObject()->SetVisible(false);
}

// A stored intensity as the effects use it: 0 when it is not finite, else
// within 0..1, so that the colour bytes and drop counts made from it stay
// in range whatever a map or a save game held.
inline float WeatherIntensity(float value) {
  return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// Shows or hides the mesh's object when it is not so already.
inline void ShowWeatherMesh(const EMeshBuffer& mesh, bool visible) {
  OstMeshBufferObject_cl* object = mesh.GetObject();
  if (object != nullptr && object->IsVisible() != visible) object->SetVisible(visible);
}

inline void SetWeatherColor(EWeatherVertex& v, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  v.r = r;
  v.g = g;
  v.b = b;
  v.a = a;
}
