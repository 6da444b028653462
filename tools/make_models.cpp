// Writes the models the engine's tests and the game's data need, as glTF 2.0
// binary files in engine axes (z up, world units):
//   box.o3o        a box of 100 x 60 x 40 standing on the origin, no bones
//   person.o3o     a skeleton root > pelvis > spine > head, hand_r, hand_l with
//                  a skinned mesh and the sequences walk, idle and default, and
//                  the morph sequence blink, whose one target lifts the head
//   vehicle.o3o    a body with two skinned doors (door_l, door_r) and the
//                  sequences open_door_l and open_door_r; a double-sided
//                  "glass" surface of the second collision class
//   vehicle_door.o3o a vehicle's animated door (a door of type 1): a panel
//                  on the joint "hinge" with the sequences open (0 to 90
//                  degrees about z over 1 s), close (back over 1 s) and
//                  closed (held shut)
//   vehicle_wheel.o3o a wheel of 40 x 20 x 40 about its axle at the origin
//                  (the same model serves both sides)
//   wreck01.o3o    the default wreck: a flattened body of 200 x 76 x 30
//   pontoon.o3o    a pontoon of 300 x 120 x 50, centred on its origin in x
//                  and y, standing on z 0
//   slab.o3o       a slab of 800 x 800 x 100, centred on its origin in x and
//                  y, standing on z 0: wide enough for many rows of rays
//   novertex.o3o   a node without a mesh
//   empty.o3o      one triangle of zero size at the origin, for callers
//                  that fall back on it
//   chain.o3o      a skinned chain of two bones: "base" at the origin and
//                  "tip" 30 along x, a box of 10 on each
//   adult_anim.glb an animation set for the person's skeleton: the skin of
//                  its joints without a mesh, and the sequences wave and
//                  crouch
//   animal_anim.glb an animation set no person can play: its sequence wag
//                  moves a "tail" besides the pelvis
// With a data folder, also the person data the scene loads at start:
//   Models/Persons/adult_anim.glb   the adult animation set of every person:
//                                   idle, walk, run, crouch and wave
//   Models/Persons/Fire Department/firefighternorm.O3O
//                                   the reference person model: the person's
//                                   skeleton and mesh with the morph
//                                   sequence blink and no skeletal sequences
//                                   of its own
//   Models/Objects/Misc/empty.o3o   the placeholder for a prototype whose
//                                   model does not load
//   Models/Objects/Wrecks/wreck01.O3O
//                                   the wreck of a vehicle whose prototype
//                                   names no wreck of its own
//   Models/Vehicles/Police/patrol_car_door.o3o, patrol_car_wheel.o3o
//                                   the patrol car's animated door and its
//                                   wheels (the test vehicle's)
//   Models/Objects/Equipment/firehose_connector01.O3O, 02.O3O
//                                   the fire hose's couplings: the one at
//                                   the hydrant or vehicle (24 x 12 x 12)
//                                   and the one at a bend (14 x 10 x 10),
//                                   each lying along x about the origin
//   Models/Objects/Equipment/gun.O3O
//                                   the pistol in a shooter's right hand:
//                                   a barrel of 16 x 3 x 3 along x from the
//                                   origin over a grip of 3 x 3 x 8 below
//   Models/Persons/Civil/civilian.O3O
//                                   the civilians: the reference person
//   Models/Objects/Freeplay/debris.o3o, gastank.o3o,
//   Models/Objects/Rail/railgate.o3o, railgatelight.o3o,
//   Models/Objects/Traffic/trafficlight.o3o,
//   Models/Vehicles/Rail/locomotive.o3o, wagon.o3o,
//   Models/Houses/Freeplay/industry.o3o
//                                   the free-play map's accident debris (a
//                                   flat heap of 160 x 120 x 10), gas tank
//                                   (120 x 120 x 120), crossing light and
//                                   traffic light (posts 300 and 350 high),
//                                   locomotive (1600 x 300 x 400), wagon
//                                   (1400 x 300 x 350) and hall (1000 x 800
//                                   x 500), centred on their origin in x
//                                   and y, standing on z 0; the crossing's
//                                   gate, a boom of 400 on the joint
//                                   "hinge" 100 high, with the sequences
//                                   Opened, Close and Open
//   Models/OpenHouses/Shop/shop_floor.o3o
//                                   the free-play map's shop: a hall of
//                                   600 x 400 x 300 centred on its origin
//                                   in x and y, its floor a little below
//                                   z 0, so a person standing on the
//                                   ground beside it counts as inside
// Usage: make_models <output folder> [<data folder>]
#include "GltfWriter.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Joint {
  const char* name;
  int parent;  // index into the joint list, -1 for the root
  float t[3];  // bind translation relative to the parent
};

class Writer : public GltfWriter {
 public:
  Writer() : GltfWriter("make_models") {}

  int Material(const char* name, bool doubleSided, bool class2 = false) {
    tinygltf::Material m;
    m.name = name;
    m.doubleSided = doubleSided;
    if (class2) {
      tinygltf::Value::Object extras;
      extras["class2"] = tinygltf::Value(true);
      m.extras = tinygltf::Value(extras);
    }
    return AddMaterial(m);
  }
  // A mesh node of triangles, optionally skinned (joints and weights per
  // vertex, 4 each).
  int Mesh(int node, const std::vector<float>& positions, const std::vector<uint16_t>& indices,
           int material, const std::vector<uint16_t>* joints = nullptr,
           const std::vector<float>* weights = nullptr,
           const std::vector<std::vector<float>>& targets = {}) {
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.material = material;
    p.attributes["POSITION"] = Floats(positions, TINYGLTF_TYPE_VEC3, true);
    p.indices = Shorts(indices, TINYGLTF_TYPE_SCALAR);
    if (joints) {
      p.attributes["JOINTS_0"] = Shorts(*joints, TINYGLTF_TYPE_VEC4);
      p.attributes["WEIGHTS_0"] = Floats(*weights, TINYGLTF_TYPE_VEC4);
    }
    for (const std::vector<float>& offsets : targets)
      p.targets.push_back({{"POSITION", Floats(offsets, TINYGLTF_TYPE_VEC3, true)}});
    tinygltf::Mesh m;
    m.primitives.push_back(p);
    Model().nodes[node].mesh = AddMesh(m);
    return Model().nodes[node].mesh;
  }
  // A skeleton of joint nodes under parentNode; returns the node indices.
  std::vector<int> Skeleton(const std::vector<Joint>& joints, int parentNode) {
    std::vector<int> nodes;
    for (const Joint& j : joints) {
      nodes.push_back(Node(j.name, j.t));
      Child(j.parent < 0 ? parentNode : nodes[j.parent], nodes.back());
    }
    return nodes;
  }
  // The skin over the joint nodes; the inverse bind matrices undo each
  // joint's bind translation (the bind pose has no rotation).
  void Skin(const std::vector<Joint>& joints, const std::vector<int>& nodes) {
    tinygltf::Skin s;
    s.joints = nodes;
    std::vector<float> inverse;
    for (size_t j = 0; j < joints.size(); ++j) {
      float g[3];
      Global(joints, static_cast<int>(j), g);
      const float m[16] = {1, 0, 0, 0, 0,     1,     0,     0,
                           0, 0, 1, 0, -g[0], -g[1], -g[2], 1};  // column-major
      inverse.insert(inverse.end(), m, m + 16);
    }
    s.inverseBindMatrices = Floats(inverse, TINYGLTF_TYPE_MAT4);
    Model().skins.push_back(s);
  }
  static void Global(const std::vector<Joint>& joints, int j, float* g) {
    g[0] = g[1] = g[2] = 0;
    for (; j >= 0; j = joints[j].parent)
      for (int k = 0; k < 3; ++k) g[k] += joints[j].t[k];
  }
  void SkinNode(int node) { Model().nodes[node].skin = 0; }
};

const std::vector<Joint> kPersonJoints = {
    {"pelvis", -1, {0, 0, 90}}, {"spine", 0, {0, 0, 30}},  {"head", 1, {0, 0, 40}},
    {"hand_r", 1, {0, -30, 0}}, {"hand_l", 1, {0, 30, 0}},
};

// The rotations about z from one angle to another (degrees), as two
// quaternions x, y, z, w: the output of a rotation channel of two keys.
std::vector<float> TurnsZ(float fromDegrees, float toDegrees) {
  const float a = fromDegrees * 3.14159265f / 360.0f, b = toDegrees * 3.14159265f / 360.0f;
  return {0, 0, std::sin(a), std::cos(a), 0, 0, std::sin(b), std::cos(b)};
}

// Under a root node of the name, the joints; one small box per joint, moved
// by that joint alone, and with blink one morph target that lifts the third
// joint's box by 6. Returns the mesh node.
int SkinnedSkeleton(Writer& w, const std::vector<Joint>& skeleton, const char* rootName,
                    std::vector<int>& jointNodes, bool blink) {
  const int root = w.Node(rootName);
  w.Child(-1, root);
  jointNodes = w.Skeleton(skeleton, root);
  w.Skin(skeleton, jointNodes);
  std::vector<float> pos, weights;
  std::vector<uint16_t> idx, joints;
  for (size_t j = 0; j < skeleton.size(); ++j) {
    float g[3];
    Writer::Global(skeleton, static_cast<int>(j), g);
    const float lo[3] = {g[0] - 5, g[1] - 5, g[2] - 5}, hi[3] = {g[0] + 5, g[1] + 5, g[2] + 5};
    GltfWriter::AppendBox(lo, hi, pos, idx);
    for (int v = 0; v < 8; ++v) {
      joints.insert(joints.end(), {static_cast<uint16_t>(j), 0, 0, 0});
      weights.insert(weights.end(), {1, 0, 0, 0});
    }
  }
  std::vector<std::vector<float>> targets;
  if (blink) {
    std::vector<float> lift(pos.size(), 0.0f);
    for (int v = 16; v < 24; ++v) lift[v * 3 + 2] = 6.0f;
    targets.push_back(lift);
  }
  const int body = w.Node("body");
  w.Child(root, body);
  w.Mesh(body, pos, idx, w.Material("skin", false), &joints, &weights, targets);
  w.SkinNode(body);
  return body;
}

// The person's joints under "root"; the morph target lifts the head.
int PersonSkeleton(Writer& w, std::vector<int>& jointNodes) {
  return SkinnedSkeleton(w, kPersonJoints, "root", jointNodes, true);
}

// A chain of two bones: "base" at the origin and "tip" 30 along x.
bool WriteChain(const std::string& dir) {
  Writer w;
  const std::vector<Joint> joints = {{"base", -1, {0, 0, 0}}, {"tip", 0, {30, 0, 0}}};
  std::vector<int> j;
  SkinnedSkeleton(w, joints, "chain", j, false);
  return w.Write(dir + "/chain.o3o");
}

bool WriteBox(const std::string& dir) {
  Writer w;
  std::vector<float> pos;
  std::vector<uint16_t> idx;
  const float lo[3] = {-50, -30, 0}, hi[3] = {50, 30, 40};
  GltfWriter::AppendBox(lo, hi, pos, idx);
  const int node = w.Node("box");
  w.Child(-1, node);
  w.Mesh(node, pos, idx, w.Material("box_paint", false));
  return w.Write(dir + "/box.o3o");
}

bool WritePerson(const std::string& dir) {
  Writer w;
  std::vector<int> j;
  const int body = PersonSkeleton(w, j);
  // walk: hand_r swings 40 forward and back over 1 s; the pelvis rises by
  // 10 halfway.
  w.Channel("walk", j[3], "translation", {0, 0.5f, 1}, {0, -30, 0, 40, -30, 0, 0, -30, 0});
  w.Channel("walk", j[0], "translation", {0, 0.5f, 1}, {0, 0, 90, 0, 0, 100, 0, 0, 90});
  // idle: the spine turns 90 degrees about z over 2 s.
  w.Channel("idle", j[1], "rotation", {0, 2}, TurnsZ(0, 90));
  w.Channel("default", j[2], "translation", {0, 1}, {0, 0, 40, 0, 0, 40});
  w.Channel("blink", body, "weights", {0, 0.25f}, {0, 1});
  return w.Write(dir + "/person.o3o");
}

bool WriteVehicle(const std::string& dir) {
  Writer w;
  const int root = w.Node("vehicle");
  w.Child(-1, root);
  const std::vector<Joint> doors = {{"door_l", -1, {0, 40, 30}}, {"door_r", -1, {0, -40, 30}}};
  const std::vector<int> nodes = w.Skeleton(doors, root);
  w.Skin(doors, nodes);
  std::vector<float> pos, weights;
  std::vector<uint16_t> idx, joints;
  const float bodyLo[3] = {-100, -38, 0}, bodyHi[3] = {100, 38, 60};
  GltfWriter::AppendBox(bodyLo, bodyHi, pos, idx);
  for (int v = 0; v < 8; ++v)
    joints.insert(joints.end(), {0, 0, 0, 0}), weights.insert(weights.end(), {0, 0, 0, 0});
  const int numBody = static_cast<int>(idx.size());
  for (int d = 0; d < 2; ++d) {
    const float y = d == 0 ? 38.0f : -40.0f;
    const float lo[3] = {0, y, 10}, hi[3] = {60, y + 2, 50};
    GltfWriter::AppendBox(lo, hi, pos, idx);
    for (int v = 0; v < 8; ++v)
      joints.insert(joints.end(), {static_cast<uint16_t>(d), 0, 0, 0}),
          weights.insert(weights.end(), {1, 0, 0, 0});
  }
  // The body is painted; the doors are glass.
  const int body = w.Node("shell");
  w.Child(root, body);
  std::vector<uint16_t> bodyIdx(idx.begin(), idx.begin() + numBody),
      doorIdx(idx.begin() + numBody, idx.end());
  w.Mesh(body, pos, bodyIdx, w.Material("paint", false), &joints, &weights);
  w.SkinNode(body);
  const int glass = w.Node("windows");
  w.Child(root, glass);
  w.Mesh(glass, pos, doorIdx, w.Material("glass", true, true), &joints, &weights);
  w.SkinNode(glass);
  for (int d = 0; d < 2; ++d) {
    w.Channel(d == 0 ? "open_door_l" : "open_door_r", nodes[d], "rotation", {0, 1},
              TurnsZ(0, d == 0 ? 90.0f : -90.0f));
  }
  return w.Write(dir + "/vehicle.o3o");
}

// A sequence that turns a hinge about z from one angle to another in 1 s.
struct HingeTurn {
  const char* name;
  float fromDegrees;
  float toDegrees;
};

// A panel from lo to hi on one joint "hinge" at the origin, turned about z
// by the sequences.
bool WriteHinged(const std::string& path, const char* rootName, const float* lo, const float* hi,
                 const std::vector<HingeTurn>& turns) {
  Writer w;
  const int root = w.Node(rootName);
  w.Child(-1, root);
  const std::vector<Joint> hinge = {{"hinge", -1, {0, 0, 0}}};
  const std::vector<int> nodes = w.Skeleton(hinge, root);
  w.Skin(hinge, nodes);
  std::vector<float> pos, weights;
  std::vector<uint16_t> idx, joints;
  GltfWriter::AppendBox(lo, hi, pos, idx);
  for (int v = 0; v < 8; ++v)
    joints.insert(joints.end(), {0, 0, 0, 0}), weights.insert(weights.end(), {1, 0, 0, 0});
  const int panel = w.Node("panel");
  w.Child(root, panel);
  w.Mesh(panel, pos, idx, w.Material("paint", false), &joints, &weights);
  w.SkinNode(panel);
  for (const HingeTurn& turn : turns)
    w.Channel(turn.name, nodes[0], "rotation", {0, 1}, TurnsZ(turn.fromDegrees, turn.toDegrees));
  return w.Write(path);
}

// A door of type 1: open (0 to 90 degrees), close (back) and closed (held
// shut).
bool WriteVehicleDoor(const std::string& path) {
  const float lo[3] = {0, -1, 10}, hi[3] = {60, 1, 50};
  return WriteHinged(path, "door", lo, hi, {{"open", 0, 90}, {"close", 90, 0}, {"closed", 0, 0}});
}

// A level crossing's gate: a boom of 400 x 10 x 10 along x from its post,
// 100 above the ground; across the road at 0 degrees, swung aside at 90:
// Opened (held aside), Close (90 to 0) and Open (0 to 90).
bool WriteRailGate(const std::string& path) {
  const float lo[3] = {0, -5, 95}, hi[3] = {400, 5, 105};
  return WriteHinged(path, "railgate", lo, hi,
                     {{"Opened", 90, 90}, {"Close", 90, 0}, {"Open", 0, 90}});
}

// One box mesh from lo to hi.
bool WriteBoxModel(const std::string& path, const char* name, const float* lo, const float* hi) {
  Writer w;
  std::vector<float> pos;
  std::vector<uint16_t> idx;
  GltfWriter::AppendBox(lo, hi, pos, idx);
  const int node = w.Node(name);
  w.Child(-1, node);
  w.Mesh(node, pos, idx, w.Material("paint", false));
  return w.Write(path);
}

bool WriteVehicleWheel(const std::string& path) {
  const float lo[3] = {-20, -10, -20}, hi[3] = {20, 10, 20};
  return WriteBoxModel(path, "wheel", lo, hi);
}

bool WriteWreck(const std::string& path) {
  const float lo[3] = {-100, -38, 0}, hi[3] = {100, 38, 30};
  return WriteBoxModel(path, "wreck", lo, hi);
}

bool WriteSlab(const std::string& path) {
  const float lo[3] = {-400, -400, 0}, hi[3] = {400, 400, 100};
  return WriteBoxModel(path, "slab", lo, hi);
}

bool WritePontoon(const std::string& path) {
  const float lo[3] = {-150, -60, 0}, hi[3] = {150, 60, 50};
  return WriteBoxModel(path, "pontoon", lo, hi);
}

bool WriteHoseConnectors(const std::string& dir) {
  const float sourceLo[3] = {-12, -6, -6}, sourceHi[3] = {12, 6, 6};
  const float bendLo[3] = {-7, -5, -5}, bendHi[3] = {7, 5, 5};
  return WriteBoxModel(dir + "/firehose_connector01.O3O", "connector", sourceLo, sourceHi) &&
         WriteBoxModel(dir + "/firehose_connector02.O3O", "connector", bendLo, bendHi);
}

bool WriteGun(const std::string& path) {
  Writer w;
  std::vector<float> pos;
  std::vector<uint16_t> idx;
  const float barrelLo[3] = {0, -1.5f, 0}, barrelHi[3] = {16, 1.5f, 3};
  const float gripLo[3] = {0, -1.5f, -8}, gripHi[3] = {3, 1.5f, 0};
  GltfWriter::AppendBox(barrelLo, barrelHi, pos, idx);
  GltfWriter::AppendBox(gripLo, gripHi, pos, idx);
  const int node = w.Node("gun");
  w.Child(-1, node);
  w.Mesh(node, pos, idx, w.Material("paint", false));
  return w.Write(path);
}

// The free-play map's objects, houses and vehicles below the data folder,
// each a box centred on its origin in x and y, standing on z 0, but the
// gate (a hinged boom).
bool WriteFreeplayModels(const std::string& data) {
  struct Box {
    const char* file;
    const char* name;
    float lo[3], hi[3];
  };
  const Box boxes[] = {
      {"/Models/Objects/Freeplay/debris.o3o", "debris", {-80, -60, 0}, {80, 60, 10}},
      {"/Models/Objects/Freeplay/gastank.o3o", "gastank", {-60, -60, 0}, {60, 60, 120}},
      {"/Models/Objects/Rail/railgatelight.o3o", "railgatelight", {-10, -10, 0}, {10, 10, 300}},
      {"/Models/Objects/Traffic/trafficlight.o3o", "trafficlight", {-10, -10, 0}, {10, 10, 350}},
      {"/Models/Vehicles/Rail/locomotive.o3o", "locomotive", {-800, -150, 0}, {800, 150, 400}},
      {"/Models/Vehicles/Rail/wagon.o3o", "wagon", {-700, -150, 0}, {700, 150, 350}},
      {"/Models/Houses/Freeplay/industry.o3o", "industry", {-500, -400, 0}, {500, 400, 500}},
  };
  for (const Box& box : boxes)
    if (!WriteBoxModel(data + box.file, box.name, box.lo, box.hi)) return false;
  return WriteRailGate(data + "/Models/Objects/Rail/railgate.o3o");
}

bool WriteShop(const std::string& path) {
  const float lo[3] = {-300, -200, -10}, hi[3] = {300, 200, 300};
  return WriteBoxModel(path, "shop", lo, hi);
}

bool WriteNoVertex(const std::string& dir) {
  Writer w;
  w.Child(-1, w.Node("nothing"));
  return w.Write(dir + "/novertex.o3o");
}

bool WriteEmpty(const std::string& dir) {
  Writer w;
  const int node = w.Node("empty");
  w.Child(-1, node);
  w.Mesh(node, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2}, w.Material("empty", false));
  return w.Write(dir + "/empty.o3o");
}

// An animation set: the joints under "root" with their skin, no mesh.
std::vector<int> SetSkeleton(Writer& w, const std::vector<Joint>& joints) {
  const int root = w.Node("root");
  w.Child(-1, root);
  const std::vector<int> nodes = w.Skeleton(joints, root);
  w.Skin(joints, nodes);
  return nodes;
}

bool WriteAdultAnimationSet(const std::string& dir) {
  Writer w;
  const std::vector<int> j = SetSkeleton(w, kPersonJoints);
  // wave: hand_l rises by 50 over 1 s.
  w.Channel("wave", j[4], "translation", {0, 1}, {0, 30, 0, 0, 30, 50});
  // crouch: the pelvis sinks from 90 to 60 over 2 s.
  w.Channel("crouch", j[0], "translation", {0, 2}, {0, 0, 90, 0, 0, 60});
  return w.Write(dir + "/adult_anim.glb");
}

// The adult set persons play, over the person's skeleton.
bool WritePersonsAnimationSet(const std::string& path) {
  Writer w;
  const std::vector<int> j = SetSkeleton(w, kPersonJoints);
  // idle: the spine turns by 10 degrees over 2 s.
  w.Channel("idle", j[1], "rotation", {0, 2}, TurnsZ(0, 10));
  // walk and run: the pelvis bobs, the right hand swings.
  w.Channel("walk", j[0], "translation", {0, 0.5f, 1}, {0, 0, 90, 0, 0, 93, 0, 0, 90});
  w.Channel("walk", j[3], "translation", {0, 0.5f, 1}, {0, -30, 0, 20, -30, 0, 0, -30, 0});
  w.Channel("run", j[0], "translation", {0, 0.25f, 0.5f}, {0, 0, 90, 0, 0, 96, 0, 0, 90});
  w.Channel("run", j[3], "translation", {0, 0.25f, 0.5f}, {0, -30, 0, 35, -30, 0, 0, -30, 0});
  w.Channel("crouch", j[0], "translation", {0, 2}, {0, 0, 90, 0, 0, 60});
  w.Channel("wave", j[4], "translation", {0, 1}, {0, 30, 0, 0, 30, 50});
  return w.Write(path);
}

// The model the scene lists the adult set's sequences on: the person's
// skeleton and mesh, whose one morph sequence is blink.
bool WriteReferencePerson(const std::string& path) {
  Writer w;
  std::vector<int> j;
  const int body = PersonSkeleton(w, j);
  w.Channel("blink", body, "weights", {0, 0.25f}, {0, 1});
  return w.Write(path);
}

bool WriteAnimalAnimationSet(const std::string& dir) {
  Writer w;
  const std::vector<Joint> joints = {{"pelvis", -1, {0, 0, 40}}, {"tail", 0, {-30, 0, 0}}};
  const std::vector<int> j = SetSkeleton(w, joints);
  w.Channel("wag", j[1], "rotation", {0, 0.5f}, TurnsZ(-30, 30));
  w.Channel("wag", j[0], "translation", {0, 0.5f}, {0, 0, 40, 0, 0, 42});
  return w.Write(dir + "/animal_anim.glb");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make_models <output folder> [<data folder>]\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = WriteBox(dir) && WritePerson(dir) && WriteVehicle(dir) &&
            WriteVehicleDoor(dir + "/vehicle_door.o3o") &&
            WriteVehicleWheel(dir + "/vehicle_wheel.o3o") && WriteWreck(dir + "/wreck01.o3o") &&
            WriteNoVertex(dir) && WriteEmpty(dir) && WriteAdultAnimationSet(dir) &&
            WriteAnimalAnimationSet(dir) && WriteChain(dir) && WritePontoon(dir + "/pontoon.o3o") &&
            WriteSlab(dir + "/slab.o3o");
  if (ok && argc == 3) {
    // The folders are the caller's to make.
    const std::string persons = std::string(argv[2]) + "/Models/Persons";
    ok = WritePersonsAnimationSet(persons + "/adult_anim.glb") &&
         WriteReferencePerson(persons + "/Fire Department/firefighternorm.O3O") &&
         WriteEmpty(std::string(argv[2]) + "/Models/Objects/Misc") &&
         WriteWreck(std::string(argv[2]) + "/Models/Objects/Wrecks/wreck01.O3O") &&
         WriteVehicleDoor(std::string(argv[2]) + "/Models/Vehicles/Police/patrol_car_door.o3o") &&
         WriteVehicleWheel(std::string(argv[2]) + "/Models/Vehicles/Police/patrol_car_wheel.o3o") &&
         WriteHoseConnectors(std::string(argv[2]) + "/Models/Objects/Equipment") &&
         WriteGun(std::string(argv[2]) + "/Models/Objects/Equipment/gun.O3O") &&
         WriteFreeplayModels(argv[2]) && WriteReferencePerson(persons + "/Civil/civilian.O3O") &&
         WriteShop(std::string(argv[2]) + "/Models/OpenHouses/Shop/shop_floor.o3o");
  }
  return ok ? 0 : 1;
}
