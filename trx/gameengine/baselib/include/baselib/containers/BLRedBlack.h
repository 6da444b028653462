// The red-black balancing shared by BLMapTree and BLTree: the links every
// node of both trees begins with, and the insertion and deletion fix-ups over
// them. Leaves are null. Deleting a node with two children moves its in-order
// successor into its place (positions and colours exchange, values stay in
// their nodes), so every other node a caller holds stays valid.
#pragma once

struct BLRBLink {
  BLRBLink* parent = nullptr;
  BLRBLink* left = nullptr;
  BLRBLink* right = nullptr;
  int colour = 0;  // 1 black, 0 red
};

inline constexpr int kBLRBRed = 0;
inline constexpr int kBLRBBlack = 1;

// node has just been linked as a leaf below its parent (or as the root):
// makes it red and restores the balance.
void BLRBInsertFixup(BLRBLink** root, BLRBLink* node);
// Unlinks node from the tree and restores the balance; node's links are
// cleared, node itself is left to the caller.
void BLRBErase(BLRBLink** root, BLRBLink* node);
// In-order neighbours; null before the first and after the last.
BLRBLink* BLRBFirst(BLRBLink* root);
BLRBLink* BLRBNext(BLRBLink* node);
