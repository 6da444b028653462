// The component of a vector parameter that a component text names by one
// character: '0' or 'x' the first float, '1' or 'y' the second, '2' or 'z'
// the third, '3' the fourth. Callers decide how much of the text counts (the
// first character, or a text of exactly one) and which types take which
// components.
#pragma once

// 0 to 3, or -1 for any other character.
inline int VectorComponentIndex(char c) {
  switch (c) {
    case '0':
    case 'x':
      return 0;
    case '1':
    case 'y':
      return 1;
    case '2':
    case 'z':
      return 2;
    case '3':
      return 3;
    default:
      return -1;
  }
}
