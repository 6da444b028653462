// The pose evaluation against a plain one kept here: every node composed
// from its samples, keys searched from the first, every product through the
// exported operator and the world inverse always built. The two must agree
// to the bit after every step of every case, whatever the evaluation skips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ostra71_test/GlbBytes.h"
#include "ostra71_test/ModelFixture.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstBone.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/model/OstSkeletalAnimationSet.h"
#include "model/OstModelData.h"

namespace {

using ostra_test::ModelTest;

// A joint matrix the test set, as the entity keeps it.
struct SetJoint {
  // An index into the model's bones, as GetBoneIndex returns it; d.joints turns it into a node
  // index.
  int joint;
  // OST_BONE_CUSTOM_WORLD replaces the pose; the reference treats any other value as local.
  int usage;
  OstMatrix4x4_cl matrix;
};

// Writes c.width floats to out, or nothing when the channel has no keys, so the value already
// there stays. The key times must not decrease.
void ReferenceSample(const OstModelChannel_t& c, float timeSec, float* out) {
  const int n = c.width;
  const size_t keys = c.times.size();
  if (keys == 0) return;
  // Ends as the last key at or before timeSec, or 0 if the time lies before the first key. Of keys
  // that share a time the last one wins: with 0.2, 0.35, 0.35, 0.5 a time of 0.35 gives k = 2.
  size_t k = 0;
  while (k + 1 < keys && c.times[k + 1] <= timeSec) ++k;
  const float* a = &c.values[k * n];
  // The key is copied as it stands for a stepped channel, at or after the last key, and at or
  // before key k. So 0.1 with a first key at 0.2 holds the first value, and a rotation exactly on
  // a key is not normalised.
  if (c.step || k + 1 >= keys || timeSec <= c.times[k]) {
    for (int i = 0; i < n; ++i) out[i] = a[i];
    return;
  }
  const float* b = &c.values[(k + 1) * n];
  const float span = c.times[k + 1] - c.times[k];
  // Between keys at 0.35 and 0.5, a time of 0.425 gives a fraction of about one half.
  const float f = span > 0 ? (timeSec - c.times[k]) / span : 0.0f;
  float sign = 1.0f;
  const bool rotation = c.path == OST_CHANNEL_ROTATION;
  // q and -q are the same rotation, so a negative dot product means that the other sign of b is
  // nearer. In KeysModel the keys at 0.35 and 0.5, (0, 0, -h, -h) and (0, h, 0, h), have a dot
  // product of -0.5, and b is negated.
  if (rotation && a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3] < 0) sign = -1.0f;
  // The form of this expression matters, not just its value: a * (1 - f) + b * f rounds
  // differently, and the results are compared without tolerance.
  for (int i = 0; i < n; ++i) out[i] = a[i] + (sign * b[i] - a[i]) * f;
  if (rotation) {
    // A straight blend of two unit quaternions is too short: halfway between two with a dot
    // product of 0.5 the length is about 0.866.
    const float len =
        std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2] + out[3] * out[3]);
    if (len > 0)
      for (int i = 0; i < 4; ++i) out[i] /= len;
  }
}

// Translation times rotation times scale, from a quaternion in x, y, z, w order that is taken to
// be of unit length. For (0, 0, 0.6, 0.8) the upper left is 1 - 2 * 0.36 = 0.28 and the entry
// below it 2 * 0.48 = 0.96.
OstMatrix4x4_cl ReferenceCompose(const float* t, const float* q, const float* s) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  const OstMatrix3x3_cl r(1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w),
                          2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w),
                          2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y));
  OstMatrix4x4_cl m(r, OstVector_cl(t[0], t[1], t[2]));
  // Each scale factor multiplies a column of the rotation, so it acts along the node's own axes
  // before the turn. The translation in the fourth column is left alone.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) m.m[row * 4 + col] *= s[col];
  return m;
}

// Returns one matrix per node in the entity's model space. It keeps nothing between calls, so it
// cannot carry over a stale key or matrix as an evaluation with a cache might.
std::vector<OstMatrix4x4_cl> ReferencePose(OstBaseEntity_cl* e, const std::vector<SetJoint>& set) {
  const OstModelData_t& d = e->GetModel()->GetData();
  const size_t n = d.nodes.size();
  // Ten floats per node: translation at 0, rotation at 3, scale at 7. They start as the bind pose,
  // so whatever no channel drives keeps its bind value.
  std::vector<float> trs(n * 10);
  for (size_t i = 0; i < n; ++i) {
    std::memcpy(&trs[i * 10], d.nodes[i].t, 12);
    std::memcpy(&trs[i * 10 + 3], d.nodes[i].r, 16);
    std::memcpy(&trs[i * 10 + 7], d.nodes[i].s, 12);
  }
  // Without a component or a playing sequence the bind pose stands.
  if (const OstAnimation_cl* anim = e->GetAnimComponent(OST_ANIM_SKELETAL))
    if (const OstModelSequence_t* seq = anim->GetPlayingSequence())
      for (const OstModelChannel_t& c : seq->channels) {
        // Morph weights move no node; without this line they would fall through to offset 7 and
        // overwrite the scale.
        if (c.path == OST_CHANNEL_WEIGHTS) continue;
        const int offset = c.path == OST_CHANNEL_TRANSLATION ? 0
                           : c.path == OST_CHANNEL_ROTATION  ? 3
                                                             : 7;
        // Uses the pose time and not the clock, since the two differ on the way back of a back and
        // forth sequence. A rotation of node 3 lands at 3 * 10 + 3 = 33.
        ReferenceSample(c, anim->GetPoseTime(), &trs[c.node * 10 + offset]);
      }
  std::vector<const SetJoint*> custom(n, nullptr);
  // Indexed by node. A joint set twice keeps the later matrix, because the list is in the order of
  // the steps.
  for (const SetJoint& j : set) custom[d.joints[j.joint]] = &j;
  const OstMatrix4x4_cl worldInverse = e->GetWorldMatrix().GetInverse();
  std::vector<OstMatrix4x4_cl> pose(n);
  // Relies on nodeOrder listing each parent before its children, as pose[node.parent] is read
  // below.
  for (int i : d.nodeOrder) {
    const OstModelNode_t& node = d.nodes[i];
    // A node given as a matrix ignores its ten floats, and with them any channel that wrote there.
    OstMatrix4x4_cl local =
        node.hasMatrix ? node.matrix
                       : ReferenceCompose(&trs[i * 10], &trs[i * 10 + 3], &trs[i * 10 + 7]);
    // Multiplied on the right, the matrix acts in the bone's own space, before the node's own
    // transform, and its children inherit it.
    if (custom[i] && custom[i]->usage != OST_BONE_CUSTOM_WORLD) local = local * custom[i]->matrix;
    pose[i] = node.parent < 0 ? local : pose[node.parent] * local;
    // The world inverse cancels the entity's pose, so the bone ends up where the matrix says
    // wherever the entity stands. This replaces the animated result, and children later in the
    // order build on it.
    if (custom[i] && custom[i]->usage == OST_BONE_CUSTOM_WORLD)
      pose[i] = worldInverse * custom[i]->matrix;
  }
  return pose;
}

// One step of a case; the pose is compared after each.
enum class Op {
  Start,     // text: sequence, value: speed, flags
  Advance,   // value: seconds
  SetTime,   // value: seconds
  SetPhase,  // flags: the phase
  Halt,
  Stop,
  Blink,   // the muscle component plays "blink" in a loop
  Joint,   // text: bone, flags: usage, value: turn about z in degrees
  Move,    // value: yaw; the entity also moves by (value, 2 value, 0)
  AddSet,  // adult_anim.glb's sequences become the model's
};

// The defaults let a step stop early, as in {Op::Halt}. The order is text, value, flags, so a
// phase needs a value of 0 written before it.
struct Step {
  Op op;
  const char* text = "";
  float value = 0.0f;
  int flags = 0;
};

// The steps run in order on one entity, so each starts from the state that the ones before it
// left.
struct PoseCase {
  const char* name;
  const char* model;  // under mod:Models/, or "keys" for KeysModel()
  std::vector<Step> steps;
};

// Repeat(7, ...) of 0.3 s compares the pose seven times, where a single step of 2.1 s would
// compare it once.
std::vector<Step> Repeat(int times, Step step) {
  return std::vector<Step>(static_cast<size_t>(times), step);
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> out;
  for (const std::vector<Step>& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Floats as buffer views and accessors of one binary chunk.
struct Accessors {
  // Appends the floats and describes them by one view and one accessor. Both get the same index,
  // which is returned, so the order of the calls fixes the numbers used in the JSON. Nine values
  // of type VEC3 count as 3 elements.
  int Add(const std::vector<float>& values, const char* type) {
    // Taken before the append, since this is where the new values will begin.
    const size_t offset = bin.size();
    ostra_test::AppendFloats(bin, values);
    const int count = static_cast<int>(values.size()) / (std::strcmp(type, "SCALAR") == 0 ? 1
                                                         : std::strcmp(type, "VEC4") == 0 ? 4
                                                                                          : 3);
    const std::string index = std::to_string(num);
    // The comma goes in front of every entry but the first, so the list can be placed between
    // brackets as it is.
    views += std::string(num ? "," : "") +
             "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
             ",\"byteLength\":" + std::to_string(4 * values.size()) + "}";
    list += std::string(num ? "," : "") + "{\"bufferView\":" + index +
            ",\"componentType\":5126,\"count\":" + std::to_string(count) + ",\"type\":\"" + type +
            "\"}";
    return num++;
  }
  std::vector<unsigned char> bin;
  std::string views, list;
  int num = 0;
};

// A triangle on a root with a chain below it: "a" turned and scaled in its
// bind pose and moved by translations alone, "b" given as a
// matrix (a channel on it is ignored), "c" turned, scaled and moved, the
// last by keys whose last two share their time. The keys of "a" and "c"
// begin after 0, two in the middle share a time, and a rotation key is
// negated.
std::vector<unsigned char> KeysModel() {
  Accessors a;
  const int pos = a.Add({0, 0, 0, 10, 0, 0, 0, 10, 0}, "VEC3");
  // Two keys at 0.35 make a jump: the x of moveA climbs towards 1 and is 2 from 0.35 on.
  const std::vector<float> times = {0.2f, 0.35f, 0.35f, 0.5f, 0.9f, 1.3f};
  const int tA = a.Add(times, "SCALAR");
  const int moveA = a.Add({0, 0, 0, 1, 0, 0, 2, 0, 0, 2, 5, 0, -3, 1, 4, 0, 0, 9}, "VEC3");
  // Sine and cosine of 45 degrees, so that (0, 0, h, h) is a turn by 90 degrees about z.
  const float h = std::sqrt(0.5f);
  const int turnC =
      a.Add({0, 0, 0, 1, 0, 0, h, h, 0, 0, -h, -h, 0, h, 0, h, h, 0, 0, h, 0, 0, 0, -1}, "VEC4");
  // Shared by two samplers, the stepped scale of "c" and the translation on "b".
  const int tB = a.Add({0.0f, 0.6f, 1.2f}, "SCALAR");
  // Stepped, so at 0.5999 the scale is still (1, 1, 1) and at 0.6 it is (2, 1, 0.5); the case
  // below sets both times.
  const int scaleC = a.Add({1, 1, 1, 2, 1, 0.5f, 1, 3, 1}, "VEC3");
  // These values must never show in the pose; they are there to move "b" if its channel were
  // applied.
  const int moveB = a.Add({5, 5, 5, 6, 6, 6, 7, 7, 7}, "VEC3");
  // The jump is at the very end: z runs from 1 towards 2 and is 3 from 0.7 on, with no later key
  // to blend to.
  const int tEnd = a.Add({0.0f, 0.7f, 0.7f}, "SCALAR");
  const int moveC = a.Add({0, 0, 1, 0, 0, 2, 0, 0, 3}, "VEC3");
  auto s = [](int input, int output, const char* interpolation) {
    return "{\"input\":" + std::to_string(input) + ",\"output\":" + std::to_string(output) +
           ",\"interpolation\":\"" + interpolation + "\"}";
  };
  // The sampler is a position in the samplers array below and the node one in the nodes array:
  // root is 0, a is 1, b is 2 and c is 3.
  auto c = [](int sampler, int node, const char* path) {
    return "{\"sampler\":" + std::to_string(sampler) +
           ",\"target\":{\"node\":" + std::to_string(node) + ",\"path\":\"" + path + "\"}}";
  };
  // The matrix of "b" is written column by column, as glTF has it: a quarter turn about z with a
  // translation of (4, 0, 0). The rotations of "a" and "c" are unit quaternions, which
  // ReferenceCompose needs.
  const std::string json =
      "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":" +
      std::to_string(a.bin.size()) + "}],\"bufferViews\":[" + a.views + "],\"accessors\":[" +
      a.list +
      "],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(pos) +
      "}}]}],\"nodes\":["
      "{\"name\":\"root\",\"mesh\":0,\"children\":[1]},"
      "{\"name\":\"a\",\"translation\":[0,0,3],\"rotation\":[0.28,0,0,0.96],"
      "\"scale\":[1,1.5,0.5],\"children\":[2]},"
      "{\"name\":\"b\",\"matrix\":[0,1,0,0,-1,0,0,0,0,0,1,0,4,0,0,1],\"children\":[3]},"
      "{\"name\":\"c\",\"translation\":[1,2,3],\"rotation\":[0,0,0.6,0.8],\"scale\":[1,2,1]}],"
      "\"animations\":[{\"name\":\"keys\",\"samplers\":[" +
      s(tA, moveA, "LINEAR") + "," + s(tA, turnC, "LINEAR") + "," + s(tB, scaleC, "STEP") + "," +
      s(tB, moveB, "LINEAR") + "," + s(tEnd, moveC, "LINEAR") + "],\"channels\":[" +
      c(0, 1, "translation") + "," + c(1, 3, "rotation") + "," + c(2, 3, "scale") + "," +
      c(3, 2, "translation") + "," + c(4, 3, "translation") + "]}]}";
  return ostra_test::MakeGlb(json, a.bin);
}

class PoseReference : public ModelTest {
 protected:
  void SetUp() override {
    // Added before the base setup runs, so files_ has to exist from the fixture's construction on.
    files_->files["mod:Models/keys.o3o"] = KeysModel();
    ModelTest::SetUp();
  }

  // Plays the case on a new entity, comparing after every step; the pose
  // is evaluated twice per step, the second time from what the first left.
  void Play(const PoseCase& c) {
    const std::string file = std::string("mod:Models/") + c.model + ".o3o";
    // Placed away from the origin, so that the world inverse matters even in a case that sets a
    // world joint before any move.
    OstBaseEntity_cl* e =
        Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(3, 4, 5), nullptr, file.c_str());
    ASSERT_NE(e, nullptr) << (reports.empty() ? "" : reports.back());
    OstModelInterface_cl* model = e->GetModel();
    // Made before the first step, so a case can also cover a component that has nothing to play.
    OstAnimation_cl* skeletal = e->CreateAnimComponent(OST_ANIM_SKELETAL);
    // The test's own record of the matrices given to the bones; the reference works from this and
    // not from what the entity stored.
    std::vector<SetJoint> joints;
    // Holds the set until the function is left, by a failed assertion too, and then calls Release.
    // The deleter does not run while the pointer is null.
    std::unique_ptr<OstSkeletalAnimationSet_cl, void (*)(OstSkeletalAnimationSet_cl*)> set(
        nullptr, [](OstSkeletalAnimationSet_cl* s) { s->Release(); });
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      SCOPED_TRACE(testing::Message() << "step " << i);
      switch (s.op) {
        case Op::Start: {
          // A fresh id for every start, even of a sequence that was registered before.
          const int id = model->GetAvailableSequenceID();
          ASSERT_TRUE(model->GetSequence(OST_ANIM_SKELETAL, s.text, id)) << s.text;
          ASSERT_TRUE(skeletal->Start(id, s.flags, s.value));
          break;
        }
        case Op::Advance:
          skeletal->Advance(s.value);
          // The muscle component exists only after a Blink step; from then on both clocks run
          // together.
          if (OstAnimation_cl* m = e->GetAnimComponent(OST_ANIM_MUSCLE)) m->Advance(s.value);
          break;
        case Op::SetTime:
          skeletal->SetCurrentTime(s.value);
          break;
        case Op::SetPhase:
          skeletal->SetPhase(s.flags);
          break;
        case Op::Halt:
          skeletal->Halt();
          break;
        case Op::Stop:
          skeletal->Stop();
          break;
        case Op::Blink: {
          const int id = model->GetAvailableSequenceID();
          ASSERT_TRUE(model->GetSequence(OST_ANIM_MUSCLE, "blink", id));
          ASSERT_TRUE(e->CreateAnimComponent(OST_ANIM_MUSCLE)->Start(id, OST_ANIM_LOOP, 1.0f));
          break;
        }
        case Op::Joint: {
          OstMatrix3x3_cl r;
          Ostra::Math.EulerToMatrix(s.value, 0.0f, 0.0f, r);
          // The translation makes the order of the products visible; with a pure turn about z some
          // mistakes would cancel out.
          const OstMatrix4x4_cl m(r, OstVector_cl(1, -2, 3));
          OstBone_cl bone(e, s.text);
          ASSERT_TRUE(bone.IsValid()) << s.text;
          bone.SetCustomMatrixUsage(s.flags);
          bone.SetJointMatrix(m);
          // Must carry the same usage and matrix as the bone was given, or the reference would
          // describe another pose.
          joints.push_back({model->GetBoneIndex(s.text), s.flags, m});
          break;
        }
        case Op::Move:
          e->SetOrientation(s.value, 5.0f, 0.0f);
          // Both angles and position change, so a world joint is tested against a new world
          // inverse.
          e->SetPosition(OstVector_cl(s.value, 2 * s.value, 0));
          break;
        case Op::AddSet:
          set.reset(
              OstSkeletalAnimationSet_cl::LoadSkeletalAnimationSet("mod:Models/adult_anim.glb"));
          ASSERT_NE(set, nullptr);
          ASSERT_TRUE(model->AddSkeletalAnimationSet(set.get()));
          break;
      }
      for (int twice = 0; twice < 2; ++twice) {
        // Asks for a new evaluation although nothing has changed; a result that depended on the
        // previous one would differ now.
        if (twice) e->ForceUpdateAnimation();
        const std::vector<OstMatrix4x4_cl> expected = ReferencePose(e, joints);
        const std::vector<OstMatrix4x4_cl>& pose = e->GetPoseNodeMatrices();
        // Stops here on a different node count, because the loop below indexes both lists.
        ASSERT_EQ(pose.size(), expected.size());
        for (size_t node = 0; node < pose.size(); ++node)
          for (int k = 0; k < 16; ++k)
            ASSERT_EQ(pose[node].m[k], expected[node].m[k])
                << "node " << node << " element " << k << " at pose time "
                << skeletal->GetPoseTime();
      }
    }
    // The entity goes before the animation set is released, which happens when the function
    // returns.
    Ostra::Game.RemoveEntity(e);
  }
};

TEST_F(PoseReference, EveryStepOfEveryCaseMatchesThePlainEvaluation) {
  // The cases aim at what a faster evaluation could get wrong: keys remembered from an earlier
  // time or sequence, nodes taken as unchanged, and a world inverse that is out of date. In the
  // first, seven steps of 0.3 s take the 1 s walk past its end twice.
  const PoseCase cases[] = {
      {"bind pose, then a loop past its end", "person",
       Join({{{Op::Advance, "", 0.1f}, {Op::Start, "walk", 1.0f, OST_ANIM_LOOP}},
             Repeat(7, {Op::Advance, "", 0.3f})})},
      {"time jumps back and forth, onto keys and past the end",
       "person",
       {{Op::Start, "walk", 1.0f, OST_ANIM_ONCE},
        {Op::SetTime, "", 0.9f},
        {Op::SetTime, "", 0.1f},
        {Op::SetTime, "", 0.5f},
        {Op::SetTime, "", 0.0f},
        {Op::SetTime, "", 1.0f},
        {Op::SetTime, "", 0.49f},
        {Op::Advance, "", 0.75f},
        {Op::SetPhase, "", 0, 2},
        {Op::SetPhase, "", 0, 0},
        {Op::SetPhase, "", 0, 1}}},
      {"a turn played back and forth, halted, stopped", "person",
       Join({{{Op::Start, "idle", 1.5f, OST_ANIM_BACKANDFORTH}},
             Repeat(9, {Op::Advance, "", 0.4f}),
             {{Op::Halt}, {Op::Advance, "", 0.4f}, {Op::Stop}, {Op::Advance, "", 0.4f}}})},
      {"sequences switched and restarted keep no stale key",
       "person",
       {{Op::Start, "walk", 1.0f, OST_ANIM_LOOP},
        {Op::Advance, "", 0.8f},
        {Op::Start, "idle", 1.0f, OST_ANIM_LOOP},
        {Op::Advance, "", 1.5f},
        {Op::Start, "walk", 1.0f, OST_ANIM_LOOP},
        {Op::Advance, "", 0.2f},
        {Op::Start, "default", 1.0f, OST_ANIM_ONCE},
        {Op::Advance, "", 0.5f}}},
      {"morph weights beside the skeleton", "person",
       Join({{{Op::Blink}, {Op::Advance, "", 0.1f}, {Op::Start, "walk", 1.0f, OST_ANIM_LOOP}},
             Repeat(4, {Op::Advance, "", 0.15f})})},
      {"a local joint matrix, then a world one on a moving entity",
       "person",
       {{Op::Start, "walk", 1.0f, OST_ANIM_LOOP},
        {Op::Advance, "", 0.3f},
        {Op::Joint, "hand_r", 30.0f, OST_BONE_CUSTOM_LOCAL},
        {Op::Advance, "", 0.3f},
        {Op::Joint, "spine", 45.0f, OST_BONE_CUSTOM_WORLD},
        {Op::Move, "", 60.0f},
        {Op::Advance, "", 0.3f},
        {Op::Move, "", -20.0f},
        {Op::SetTime, "", 0.1f}}},
      {"a world joint matrix alone",
       "person",
       {{Op::Joint, "hand_l", 10.0f, OST_BONE_CUSTOM_WORLD},
        {Op::Start, "idle", 1.0f, OST_ANIM_LOOP},
        {Op::Advance, "", 0.7f},
        {Op::Move, "", 33.0f}}},
      {"an animation set's sequence on the model's bones", "person",
       Join({{{Op::AddSet}, {Op::Start, "wave", 1.0f, OST_ANIM_LOOP}},
             Repeat(5, {Op::Advance, "", 0.35f}),
             {{Op::Start, "crouch", 1.0f, OST_ANIM_ONCE}, {Op::Advance, "", 0.4f}}})},
      {"uneven keys, shared key times, steps and a matrix node", "keys",
       Join({{{Op::Start, "keys", 1.0f, OST_ANIM_LOOP}},
             Repeat(16, {Op::Advance, "", 0.05f}),
             {{Op::SetTime, "", 0.35f},
              {Op::SetTime, "", 0.1f},
              {Op::SetTime, "", 1.3f},
              {Op::SetTime, "", 0.2f},
              {Op::SetTime, "", 0.6f},
              {Op::SetTime, "", 0.5999f},
              {Op::SetTime, "", 1.0f},
              {Op::SetTime, "", 0.9f}},
             Repeat(12, {Op::Advance, "", 0.13f})})},
  };
  for (const PoseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Play(c);
    // A failed ASSERT in Play returns from Play alone; without this the remaining cases would
    // still run.
    if (HasFatalFailure()) return;
  }
}

// The clock of a looped sequence wraps as fmod does, to the bit, within the
// first two periods (where it skips the call) and beyond.
TEST_F(PoseReference, LoopedClocksWrapExactlyAsFmod) {
  struct Case {
    int flags;
    // Set through SetCurrentTime, so it is a position on the clock and not on the pose.
    float startSec;
    float dtSec;
  };
  // Some sums land exactly on a period: 0.99999994 + 1 rounds to 2.0 as a float and must wrap to
  // 0. Others pass the first two periods, as 0.5 + 2.75 = 3.25, which leaves 0.25.
  const Case cases[] = {
      {OST_ANIM_LOOP, 0.0f, 0.3f},          {OST_ANIM_LOOP, 0.9f, 0.1f},
      {OST_ANIM_LOOP, 0.7f, 0.3000001f},    {OST_ANIM_LOOP, 0.99999994f, 1.0f},
      {OST_ANIM_LOOP, 0.5f, 2.75f},         {OST_ANIM_LOOP, 0.0f, 1.0f},
      {OST_ANIM_BACKANDFORTH, 1.9f, 0.25f}, {OST_ANIM_BACKANDFORTH, 0.3f, 3.9f},
      {OST_ANIM_BACKANDFORTH, 1.0f, 1.0f},
  };
  OstBaseEntity_cl* e = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr,
                                                 "mod:Models/person.o3o");
  ASSERT_NE(e, nullptr);
  const int walk = e->GetModel()->GetAvailableSequenceID();
  ASSERT_TRUE(e->GetModel()->GetSequence(OST_ANIM_SKELETAL, "walk", walk));
  OstAnimation_cl* a = e->CreateAnimComponent(OST_ANIM_SKELETAL);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "flags " << c.flags << " from " << c.startSec << " by " << c.dtSec);
    ASSERT_TRUE(a->Start(walk, c.flags, 1.0f));
    a->SetCurrentTime(c.startSec);
    // Back and forth takes two lengths to return to its start, so its clock wraps at twice the
    // length.
    const float period = c.flags == OST_ANIM_LOOP ? a->GetLength() : 2.0f * a->GetLength();
    // Worked out before Advance changes the clock, and from the time read back, so it holds
    // whatever SetCurrentTime made of the start. The factor 1.0f stands for the speed given to
    // Start.
    const float expected = std::fmod(a->GetCurrentTime() + c.dtSec * 1.0f, period);
    a->Advance(c.dtSec);
    // Compared without tolerance, since a clock that is off in its last bit would also shift every
    // pose sampled from it.
    EXPECT_EQ(a->GetCurrentTime(), expected);
  }
}

}  // namespace
