#include "ostbase71/graphics/math/VBBoxf.h"

using Box = VBBoxf;
using Vertex = VVertex3f;
using Scalar = float;
#include "graphics/math/VBBoxMembers.inl"
