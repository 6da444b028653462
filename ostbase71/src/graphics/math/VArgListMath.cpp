// The vector and matrix readers of the action argument list. They live with
// the math types, which sit above the actions area.
#include "ostbase71/actions/VArgList.h"
#include "ostbase71/graphics/math/VMatrix4d.h"
#include "ostbase71/graphics/math/VVertex3d.h"
#include "ostbase71/graphics/math/VVertex3f.h"

#include "actions/VArgNumbers.h"

VVertex3f VArgList::AsVertex3f(int i) const {
  if (!HasRange(i, 3)) return VVertex3f();
  float c[3] = {0.0f, 0.0f, 0.0f};
  for (int k = 0; k < 3; ++k) vargs_detail::ParseArg(*Arg(i + k), &c[k], 'f');
  return VVertex3f(c[0], c[1], c[2]);
}

VVertex3d VArgList::AsVertex3d(int i) const {
  if (!HasRange(i, 3)) return VVertex3d();
  double c[3];
  for (int k = 0; k < 3; ++k) c[k] = vargs_detail::DoubleOr(*Arg(i + k), 0.0);
  return VVertex3d(c[0], c[1], c[2]);
}

VMatrix4d VArgList::AsMatrix4d(int i) const {
  VMatrix4d m;
  if (!HasRange(i, 12)) return m;
  double values[12];
  for (int k = 0; k < 12; ++k) values[k] = vargs_detail::DoubleOr(*Arg(i + k), m[k / 3][k % 3]);
  m.SetValue(values);
  return m;
}
