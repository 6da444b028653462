/*
 * Balances a red-black tree whose links the caller supplies; nothing here compares keys or
 * allocates memory. The caller first hangs a new link as a leaf in its sorted place and then calls
 * BLRBInsertFixup, while BLRBErase both unhooks a link and repairs the tree. Both keep the rules
 * that the root is black, a red link has no red child, and every path down passes equally many
 * black links. The root is passed by address because a rotation can replace it.
 */
#include "baselib/containers/BLRedBlack.h"

namespace {

using Link = BLRBLink;

// A missing child counts as black, which lets the fixups test children without checking for null.
bool IsRed(const Link* n) {
  return n != nullptr && n->colour == kBLRBRed;
}

// Puts v (may be null) where u hangs.
void Replace(Link** root, Link* u, Link* v) {
  // Only the parent side is rewired; the children of u and v are left for the caller to reconnect.
  if (u->parent == nullptr) {
    *root = v;
  } else if (u == u->parent->left) {
    u->parent->left = v;
  } else {
    u->parent->right = v;
  }
  if (v != nullptr) v->parent = u->parent;
}

void RotateLeft(Link** root, Link* x) {
  Link* y = x->right;
  x->right = y->left;
  if (y->left != nullptr) y->left->parent = x;
  // Must come before x->parent is changed below, because Replace finds the place to fill through
  // it.
  Replace(root, x, y);
  y->left = x;
  x->parent = y;
}

void RotateRight(Link** root, Link* x) {
  Link* y = x->left;
  x->left = y->right;
  if (y->right != nullptr) y->right->parent = x;
  Replace(root, x, y);
  y->right = x;
  x->parent = y;
}

// x (may be null) lacks one black on its paths; xParent is its parent.
void EraseFixup(Link** root, Link* x, Link* xParent) {
  // A red x ends the loop: painting it black at the end supplies the missing black.
  while (x != *root && !IsRed(x)) {
    if (x == xParent->left) {
      // w cannot be null: the paths on x's side are one black short, so the sibling's side must
      // hold at least one.
      Link* w = xParent->right;
      // A red sibling is rotated above the parent, which leaves a black sibling for the cases
      // below without changing any black count.
      if (IsRed(w)) {
        w->colour = kBLRBBlack;
        xParent->colour = kBLRBRed;
        RotateLeft(root, xParent);
        w = xParent->right;
      }
      // Making w red takes one black from its side too, so the whole subtree is now short and the
      // problem moves up to the parent.
      if (!IsRed(w->left) && !IsRed(w->right)) {
        w->colour = kBLRBRed;
        x = xParent;
        xParent = x->parent;
        continue;
      }
      // Only the inner child is red; this rotation moves the red to the outer side, where the last
      // step needs it.
      if (!IsRed(w->right)) {
        w->left->colour = kBLRBBlack;
        w->colour = kBLRBRed;
        RotateRight(root, w);
        w = xParent->right;
      }
      w->colour = xParent->colour;
      xParent->colour = kBLRBBlack;
      w->right->colour = kBLRBBlack;
      RotateLeft(root, xParent);
      // The last rotation has supplied the missing black, so moving x to the root ends the loop.
      x = *root;
    } else {
      Link* w = xParent->left;
      if (IsRed(w)) {
        w->colour = kBLRBBlack;
        xParent->colour = kBLRBRed;
        RotateRight(root, xParent);
        w = xParent->left;
      }
      if (!IsRed(w->left) && !IsRed(w->right)) {
        w->colour = kBLRBRed;
        x = xParent;
        xParent = x->parent;
        continue;
      }
      if (!IsRed(w->left)) {
        w->right->colour = kBLRBBlack;
        w->colour = kBLRBRed;
        RotateLeft(root, w);
        w = xParent->left;
      }
      w->colour = xParent->colour;
      xParent->colour = kBLRBBlack;
      w->left->colour = kBLRBBlack;
      RotateRight(root, xParent);
      x = *root;
    }
  }
  if (x != nullptr) x->colour = kBLRBBlack;
}

}  // namespace

void BLRBInsertFixup(Link** root, Link* z) {
  // A red link leaves the black counts alone, so only a red parent can break a rule.
  z->colour = kBLRBRed;
  while (IsRed(z->parent)) {
    Link* p = z->parent;
    Link* g = p->parent;  // a red parent is never the root
    if (p == g->left) {
      Link* uncle = g->right;
      // With a red uncle, recolouring is enough here, but g is now red and may clash with its own
      // parent two levels up.
      if (IsRed(uncle)) {
        p->colour = kBLRBBlack;
        uncle->colour = kBLRBBlack;
        g->colour = kBLRBRed;
        z = g;
        continue;
      }
      // An inner child is first turned into an outer one, since the rotation at g only repairs a
      // straight line.
      if (z == p->right) {
        RotateLeft(root, p);
        z = p;
        p = z->parent;
      }
      p->colour = kBLRBBlack;
      g->colour = kBLRBRed;
      RotateRight(root, g);
    } else {
      Link* uncle = g->left;
      if (IsRed(uncle)) {
        p->colour = kBLRBBlack;
        uncle->colour = kBLRBBlack;
        g->colour = kBLRBRed;
        z = g;
        continue;
      }
      if (z == p->left) {
        RotateRight(root, p);
        z = p;
        p = z->parent;
      }
      p->colour = kBLRBBlack;
      g->colour = kBLRBRed;
      RotateLeft(root, g);
    }
  }
  (*root)->colour = kBLRBBlack;
}

void BLRBErase(Link** root, Link* z) {
  int removedColour = z->colour;
  Link* x = nullptr;
  Link* xParent = nullptr;
  if (z->left == nullptr || z->right == nullptr) {
    x = z->left != nullptr ? z->left : z->right;
    xParent = z->parent;
    Replace(root, z, x);
  } else {
    // With two children, the next link in order takes z's place. It is relinked rather than having
    // its contents copied, so pointers to the other links stay valid.
    Link* y = z->right;
    while (y->left != nullptr) y = y->left;
    removedColour = y->colour;
    x = y->right;
    // x may be null, so its parent is recorded separately; here that is y itself, which moves up
    // with its right child.
    if (y->parent == z) {
      xParent = y;
    } else {
      xParent = y->parent;
      Replace(root, y, y->right);
      y->right = z->right;
      y->right->parent = y;
    }
    Replace(root, z, y);
    y->left = z->left;
    y->left->parent = y;
    // Taking z's colour keeps the counts right there, so a black can be missing only where y came
    // from.
    y->colour = z->colour;
  }
  if (removedColour == kBLRBBlack) EraseFixup(root, x, xParent);
  // Clears the way onward, so a caller that erases while walking must fetch BLRBNext first.
  z->parent = z->left = z->right = nullptr;
}

BLRBLink* BLRBFirst(Link* root) {
  if (root == nullptr) return nullptr;
  while (root->left != nullptr) root = root->left;
  return root;
}

BLRBLink* BLRBNext(Link* node) {
  if (node->right != nullptr) return BLRBFirst(node->right);
  while (node->parent != nullptr && node == node->parent->right) node = node->parent;
  // Null after the last link: with 2 at the root above 1 and 3, the climb from 3 stops at 2, which
  // has no parent.
  return node->parent;
}
