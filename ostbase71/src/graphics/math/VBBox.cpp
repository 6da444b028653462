/*
 * Sets the aliases the shared box member code is written against, then grows a box by a polygon's
 * vertices.
 */
#include "ostbase71/graphics/math/VBBox.h"

#include "ostbase71/graphics/math/VPolygon.h"

using Box = VBBox;
using Vertex = VVertex3d;
using Scalar = double;
#include "graphics/math/VBBoxMembers.inl"

void VBBox::Add(const VPolygon& polygon) {
  const VVertex3d* vertices = polygon.GetVertices();
  for (int i = 0; i < polygon.GetVertexCount(); ++i) Add(vertices[i]);
}
