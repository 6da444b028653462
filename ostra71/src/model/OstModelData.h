// What the engine keeps of a model file: the node tree with its bind pose,
// the mesh, the skin, the surfaces and the sequences. The glTF reader fills
// it; nothing here depends on the file format's library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMatrix4x4.h"

struct OstModelNode_t {
  std::string name;
  int parent = -1;
  std::vector<int> children;  // in the file's order
  // The bind pose relative to the parent, as translation, rotation
  // (quaternion x, y, z, w) and scale; a node given as a matrix keeps it.
  float t[3] = {0, 0, 0};
  float r[4] = {0, 0, 0, 1};
  float s[3] = {1, 1, 1};
  bool hasMatrix = false;
  OstMatrix4x4_cl matrix;
};

struct OstModelVertex_t {
  float pos[3] = {0, 0, 0};
  float normal[3] = {0, 0, 0};
  float uv[2] = {0, 0};
  uint16_t joints[4] = {0, 0, 0, 0};  // indices into the skin's joints
  float weights[4] = {0, 0, 0, 0};    // all 0 for a vertex the skin does not move
};

struct OstModelTriangle_t {
  int v[3];
  int surface;  // index into surfaces, -1 for none
};

struct OstModelSurface_t {
  std::string name;
  bool doubleSided = false;
  bool class2 = false;  // the material's extra "class2": the second collision class
  // The material's pbrMetallicRoughness.baseColorFactor, R, G, B, A on 0..1.
  float baseColor[4] = {1, 1, 1, 1};
  // The uri of the base colour texture's image, percent escapes decoded,
  // relative to the model file's folder; "" when the material has none or
  // its image lies inside the file (the engine reads no embedded images).
  std::string baseColorTexture;
  // The material's alphaMode is "BLEND": the surface draws blended, in the
  // translucent pass.
  bool translucent = false;
};

// Channel paths.
constexpr int OST_CHANNEL_TRANSLATION = 0;
constexpr int OST_CHANNEL_ROTATION = 1;
constexpr int OST_CHANNEL_SCALE = 2;
constexpr int OST_CHANNEL_WEIGHTS = 3;  // the morph weights of a mesh node

struct OstModelChannel_t {
  int node = -1;  // for weights: the index into the morphs
  int path = OST_CHANNEL_TRANSLATION;
  int width = 3;              // floats per key: 3, 4 for a rotation, the target count for weights
  bool step = false;          // hold each key until the next, else linear
  std::vector<float> times;   // ascending seconds
  std::vector<float> values;  // width floats per key
};

// The morph targets of one mesh node: offsets of its vertices' positions,
// in model space like the vertices.
struct OstModelMorph_t {
  int node = -1;
  int firstVertex = 0;  // the node's vertices, contiguous
  int numVertices = 0;
  int numTargets = 0;
  std::vector<float> weights;  // the node's own weights, one per target
  std::vector<float> offsets;  // per target, per vertex: x, y, z
};

// Sequence kinds, as the game counts them.
constexpr int OST_SEQUENCE_MUSCLE = 1;
constexpr int OST_SEQUENCE_SKELETAL = 2;

// What the pose evaluation keeps of one sequence on its model, so that a
// frame composes only the nodes the sequence moves and multiplies only those
// and the nodes below them; every other node keeps its bind pose, computed
// once. OstModelInterface_cl builds one for each sequence it can play.
struct OstPosePlan_t {
  struct Step {
    int node;
    int parent;  // -1 for a root
    int slot;    // the node's sampled values, or -1: its bind local matrix
    // Only translations move the node: its local matrix is the bind one
    // with the sampled translation, which is what composing would give.
    bool translationOnly;
  };
  // Unique per plan built, so an entity can tell whether the pose it holds
  // came from this plan (an address may be reused once a plan is freed).
  uint64_t serial = 0;
  // The nodes whose matrix follows the sequence's time, every node after its
  // parent.
  std::vector<Step> steps;
  // The nodes whose matrix is the bind pose's whatever the time.
  std::vector<int> constantNodes;
  // Per node its slot, -1 for a node the sequence does not move. A slot is
  // ten floats: translation, rotation (x, y, z, w) and scale.
  std::vector<int> slotOfNode;
  // The slots' bind values, which the samples overwrite.
  std::vector<float> bindTrs;
  // Per channel of the sequence: the offset of its values in the slots, -1
  // for a channel that moves no node (morph weights, a node given as a
  // matrix).
  std::vector<int> target;
};

struct OstModelSequence_t {
  std::string name;
  int kind = OST_SEQUENCE_SKELETAL;  // muscle when it animates only morph weights
  float lengthSec = 0.0f;
  int numKeys = 0;  // the key count of its longest sampler
  std::vector<OstModelChannel_t> channels;
  OstPosePlan_t plan;  // on the model that plays it
};

struct OstModelData_t {
  std::vector<OstModelNode_t> nodes;
  std::vector<int> nodeOrder;  // every node after its parent
  std::vector<OstModelVertex_t> vertices;
  std::vector<OstModelTriangle_t> triangles;
  std::vector<OstModelSurface_t> surfaces;
  bool skinned = false;
  std::vector<int> joints;  // node index of each bone
  std::vector<OstMatrix4x4_cl> inverseBind;
  std::vector<OstModelSequence_t> sequences;
  std::vector<OstModelMorph_t> morphs;
  OstBoundingBox_cl bindBox;  // from the position accessors' min and max
  // Filled by OstPreparePose: each node's bind matrix relative to its parent
  // and in model space, and the plan of the bind pose (no sequence moving).
  std::vector<OstMatrix4x4_cl> bindLocal;
  std::vector<OstMatrix4x4_cl> bindGlobal;
  OstPosePlan_t bindPlan;
};

// The limit on a model file's size: larger files are refused before any of
// them is read.
constexpr int OST_MODEL_MAX_FILE_BYTES = 64 * 1024 * 1024;

// The totals beyond which a model file is refused, besides its size. A small
// file can name one mesh from many nodes, or one sampler from many channels,
// and every use is copied, so the totals count the copies. Tests lower them
// to show a refusal with a small file.
struct OstModelLimits_t {
  size_t maxVertices = 4u * 1024u * 1024u;
  size_t maxTriangles = 8u * 1024u * 1024u;
  size_t maxMorphTargets = 256;                  // on one primitive
  size_t maxMorphVertices = 4u * 1024u * 1024u;  // targets times vertices, summed
  size_t maxNodes = 65536;                       // room for a skin of 65535 joints
  // The floats of every channel's times and values, summed over the
  // sequences. A file holds at most 16 Mi floats, and a channel keeps no more
  // times than values, so only channels that share samplers come near.
  size_t maxKeyFloats = 32u * 1024u * 1024u;
};

// Reads a glTF 2.0 binary file held in memory. False with a reason in error
// when the bytes are not a model the engine can use; out is then unchanged.
bool OstReadGltfModel(const unsigned char* bytes, size_t size, OstModelData_t& out,
                      std::string& error, const OstModelLimits_t& limits = OstModelLimits_t());

// The bind pose of a node relative to its parent.
OstMatrix4x4_cl OstNodeBindMatrix(const OstModelNode_t& node);

// A matrix from translation, rotation (x, y, z, w) and scale: the rotation
// matrix of the quaternion with its columns scaled. Inline, for the pose
// evaluation composes every moved node in every frame.
inline OstMatrix4x4_cl OstComposeMatrix(const float* t, const float* q, const float* s) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  const float m0 = (1 - 2 * (y * y + z * z)) * s[0], m1 = (2 * (x * y - z * w)) * s[1],
              m2 = (2 * (x * z + y * w)) * s[2];
  const float m4 = (2 * (x * y + z * w)) * s[0], m5 = (1 - 2 * (x * x + z * z)) * s[1],
              m6 = (2 * (y * z - x * w)) * s[2];
  const float m8 = (2 * (x * z - y * w)) * s[0], m9 = (2 * (y * z + x * w)) * s[1],
              m10 = (1 - 2 * (x * x + y * y)) * s[2];
  OstMatrix4x4_cl m;
#if defined(__SSE__)
  // Whole rows, so the product that reads them next loads what was stored.
  _mm_storeu_ps(m.m, _mm_setr_ps(m0, m1, m2, t[0]));
  _mm_storeu_ps(m.m + 4, _mm_setr_ps(m4, m5, m6, t[1]));
  _mm_storeu_ps(m.m + 8, _mm_setr_ps(m8, m9, m10, t[2]));
#else
  const float rows[12] = {m0, m1, m2, t[0], m4, m5, m6, t[1], m8, m9, m10, t[2]};
  for (int i = 0; i < 12; ++i) m.m[i] = rows[i];
#endif
  return m;
}

// m with its translation replaced by t (three floats).
inline OstMatrix4x4_cl OstTranslatedMatrix(const OstMatrix4x4_cl& m, const float* t) {
  OstMatrix4x4_cl r;
#if defined(__SSE__)
  _mm_storeu_ps(r.m, _mm_setr_ps(m.m[0], m.m[1], m.m[2], t[0]));
  _mm_storeu_ps(r.m + 4, _mm_setr_ps(m.m[4], m.m[5], m.m[6], t[1]));
  _mm_storeu_ps(r.m + 8, _mm_setr_ps(m.m[8], m.m[9], m.m[10], t[2]));
  _mm_storeu_ps(r.m + 12, _mm_loadu_ps(m.m + 12));
#else
  r = m;
  r.m[3] = t[0], r.m[7] = t[1], r.m[11] = t[2];
#endif
  return r;
}

// Fills the model's bind matrices and plans: bindLocal, bindGlobal,
// bindPlan and the plan of each of its sequences.
void OstPreparePose(OstModelData_t& data);
// The plan of seq, whose channels name the nodes of data.
void OstBuildPosePlan(const OstModelData_t& data, OstModelSequence_t& seq);
