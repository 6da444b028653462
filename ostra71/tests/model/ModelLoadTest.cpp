/*
 * Tests how glTF models are read, both through the game and directly. The Models tests put bytes
 * under a name in the fixture's file table, create an entity with that name and look at its model,
 * or at the lines gathered in reports when loading is refused. The limit and material tests call
 * OstReadGltfModel on bytes in memory, where a smaller limit can be passed in and the parsed data
 * inspected. Small models are assembled as JSON text around a single triangle, and damaged ones
 * are made by changing a few bytes of a good file. The last test swaps the back end to record load
 * and free events.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ostra71_test/NullBackend.h"
#include "ostra71_test/GlbBytes.h"
#include "ostra71_test/ModelFixture.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"
#include "model/OstModelData.h"
#include "render/backend/OstBackend.h"

namespace {

using ostra_test::ModelTest;
using Bytes = std::vector<unsigned char>;

void ExpectBox(const OstBoundingBox_cl& b, float x0, float y0, float z0, float x1, float y1,
               float z1) {
  EXPECT_NEAR(b.minX, x0, 1e-4f);
  EXPECT_NEAR(b.minY, y0, 1e-4f);
  EXPECT_NEAR(b.minZ, z0, 1e-4f);
  EXPECT_NEAR(b.maxX, x1, 1e-4f);
  EXPECT_NEAR(b.maxY, y1, 1e-4f);
  EXPECT_NEAR(b.maxZ, z1, 1e-4f);
}

class Models : public ModelTest {
 protected:
  // The entity is left in the game, which keeps the returned model loaded while the test uses it.
  // A null result means that no entity was made or that it has no model.
  OstModelInterface_cl* Load(const char* file) {
    OstBaseEntity_cl* e =
        Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, file);
    return e ? e->GetModel() : nullptr;
  }
};

TEST_F(Models, ABoxHasItsAccessorBoundsTrianglesAndSurfaceAndNoBones) {
  OstModelInterface_cl* m = Load("mod:Models/box.o3o");
  ASSERT_NE(m, nullptr);
  ExpectBox(m->GetModelBoundingBox(), -50, -30, 0, 50, 30, 40);
  EXPECT_EQ(m->GetNumOfVertices(), 8);
  // A null target only asks for the number of triangles, so that a caller can make room for three
  // indices each, here 36.
  EXPECT_EQ(m->CopyCompactModelTriangles(nullptr), 12);
  // Starts at -1, which is outside the accepted range, so an index that is not written fails the
  // check below.
  std::vector<int> tris(36, -1);
  m->CopyCompactModelTriangles(tris.data());
  for (int i : tris) EXPECT_TRUE(i >= 0 && i < 8);
  // Eight vertices of eight floats each. The last vertex starts at float 56, with x at 56 and z at
  // 58.
  std::vector<float> verts(8 * 8);
  ASSERT_EQ(m->CopyCompactModelVertices(verts.data(), 255), 8);
  EXPECT_FLOAT_EQ(verts[8 * 7 + 0], 50.0f);  // the last corner, position first in 32 bytes
  EXPECT_FLOAT_EQ(verts[8 * 7 + 2], 40.0f);
  EXPECT_EQ(m->GetNumOfBones(), 0);
  EXPECT_EQ(m->GetRootBoneName(), nullptr);
  const char* names[64];
  ASSERT_EQ(m->GetSurfaceNameList(names, 64), 1);
  EXPECT_STREQ(names[0], "box_paint");
  // The second number is the room in the list; with none, no name is counted.
  EXPECT_EQ(m->GetSurfaceNameList(names, 0), 0);
}

TEST_F(Models, SurfacesAreMaterialsByNameWithTheirSides) {
  OstModelInterface_cl* m = Load("mod:Models/vehicle.o3o");
  ASSERT_NE(m, nullptr);
  // Surface names are found in either case, while bone names further down must match exactly. This
  // check stops the test before a null handle could be used.
  ASSERT_NE(m->GetSurfaceHandle("GLASS"), nullptr);
  EXPECT_TRUE(m->GetSurfaceHandle("glass")->IsDoubleSided());
  EXPECT_FALSE(m->GetSurfaceHandle("paint")->IsDoubleSided());
  EXPECT_EQ(m->GetSurfaceHandle("chrome"), nullptr);
  EXPECT_TRUE(m->DoesBoneExist("door_l"));
  EXPECT_FALSE(m->DoesBoneExist("DOOR_L"));
}

TEST_F(Models, SequencesAreAnimationsByNameAndRegisterUnderFreeIds) {
  OstModelInterface_cl* m = Load("mod:Models/person.o3o");
  ASSERT_NE(m, nullptr);
  // Kind 2 holds the skeletal sequences and kind 1 holds blink, each with indices of its own
  // starting at 0.
  EXPECT_EQ(m->GetNumOfSequences(2), 3);
  EXPECT_EQ(m->GetNumOfSequences(1), 1);
  EXPECT_STREQ(m->GetSequenceName(2, 0), "walk");
  EXPECT_STREQ(m->GetSequenceName(2, 2), "default");
  EXPECT_STREQ(m->GetSequenceName(1, 0), "blink");
  EXPECT_EQ(m->GetSequenceName(2, 3), nullptr);
  const int id = m->GetAvailableSequenceID();
  EXPECT_EQ(id, 1);
  // The name is matched without regard to case. An id must be free and not 0, and the name must
  // exist under the kind asked for; the calls below break one of these rules at a time.
  EXPECT_TRUE(m->GetSequence(2, "WALK", id, 1.0f, 0, 1.0f, 0.0f));
  EXPECT_FALSE(m->GetSequence(2, "idle", id));  // the id is taken
  EXPECT_FALSE(m->GetSequence(1, "walk", 5));   // walk is skeletal
  EXPECT_FALSE(m->GetSequence(2, "fly", 5));
  EXPECT_FALSE(m->GetSequence(2, "idle", 0));
  EXPECT_EQ(m->GetAvailableSequenceID(), 2);
  // Releasing makes id 1 free again, and the next question answers 1 rather than going on to 3.
  m->ReleaseSequence(id);
  EXPECT_EQ(m->GetAvailableSequenceID(), 1);
}

// Damaged and hostile files: no model and one report line with the name.
Bytes WithU32(Bytes b, size_t at, uint32_t v) {
  // The value is copied in the machine's own byte order, which matches the little-endian file on a
  // little-endian machine. Bytes too short to hold it at that offset stay as they are. b is a
  // copy, so the caller's good file can be used again for the next case.
  if (b.size() >= at + 4) std::memcpy(&b[at], &v, 4);
  return b;
}

// Replaces the first match only and returns the bytes unchanged when there is none, in which case
// the model would load and the test would fail. The replacement must be as long as the original,
// or the lengths stored in the container no longer fit. std::string holds the binary part too,
// zeros included.
Bytes WithText(Bytes b, const std::string& from, const std::string& to) {
  std::string s(b.begin(), b.end());
  const size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return Bytes(s.begin(), s.end());
}

TEST_F(Models, DamagedOrHostileFilesGiveNoModelAndOneReportWithTheName) {
  const Bytes box = ostra_test::ReadBuiltModel("box.o3o");
  const Bytes person = ostra_test::ReadBuiltModel("person.o3o");
  ASSERT_GT(box.size(), 64u);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // The edited numbers sit at fixed places: magic at byte 0, version at 4, total length at 8 and
  // the JSON chunk's length at 12. With a vertex count of 7 the valid indices end at 6, so the
  // box's index 7 is just past the end. The last case writes 6 and a space in place of 14 to keep
  // the length.
  const std::vector<Case> cases = {
      {"empty file", {}},
      {"header only", Bytes(box.begin(), box.begin() + 12)},
      {"truncated binary chunk", Bytes(box.begin(), box.end() - 40)},
      {"wrong magic", WithU32(box, 0, 0x46544c67)},
      {"version 1", WithU32(box, 4, 1)},
      {"total length beyond the file", WithU32(box, 8, 0x7fffffff)},
      {"JSON chunk beyond the file", WithU32(box, 12, 0xfffffff0)},
      // Same-length edits inside the JSON, so the container stays sound.
      {"accessor count beyond its view", WithText(box, "\"count\":8", "\"count\":9")},
      {"huge accessor count", WithText(box, "\"count\":36", "\"count\":4e9")},
      {"vertex index beyond the vertices", WithText(box, "\"count\":8", "\"count\":1")},
      {"vertex index equal to the vertex count", WithText(box, "\"count\":8", "\"count\":7")},
      {"node is its own child", WithText(person, "\"children\":[2]", "\"children\":[1]")},
      {"node under its own descendant",
       WithText(person, "\"children\":[3,4,5]", "\"children\":[1,4,5]")},
      {"buffer view beyond the buffer", WithText(box, "\"byteLength\":96", "\"byteLength\":9e9")},
      {"morph target of the wrong type",
       WithText(person, "\"targets\":[{\"POSITION\":5}]", "\"targets\":[{\"POSITION\":2}]")},
      {"morph weights for fewer keys than times",
       WithText(person, "{\"input\":14,\"interpolation\":\"LINEAR\",\"output\":15}",
                "{\"input\":6 ,\"interpolation\":\"LINEAR\",\"output\":15}")},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new name for each case keeps one load from being answered by an earlier one, and lets the
    // report be tied to its file.
    const std::string name = "mod:Models/bad" + std::to_string(i++) + ".o3o";
    files_->files[name] = c.bytes;
    reports.clear();
    EXPECT_EQ(Load(name.c_str()), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(name), std::string::npos) << reports[0];
    // A refused file must not leave a half-made model behind in the game.
    EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 0);
  }
}

// A model of one triangle (mesh 0): primitive adds members to the mesh's
// primitive after its attributes, nodes are the nodes as JSON, more adds
// top-level members after them.
Bytes Triangle(const std::string& primitive, const std::string& nodes, const std::string& more) {
  // Three positions of three floats make the 36 bytes named in the JSON. The texts for primitive
  // and more are inserted as they are, so when not empty they must begin with a comma; nodes comes
  // without its brackets.
  Bytes bin;
  ostra_test::AppendFloats(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  return ostra_test::MakeGlb(
      "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":36}],"
      "\"bufferViews\":[{\"buffer\":0,\"byteLength\":36}],"
      "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\"}],"
      "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}" +
          primitive + "}]}],\"nodes\":[" + nodes + "]" + more + "}",
      bin);
}

// A model of one triangle (mesh 0), with the nodes given as JSON.
Bytes TriangleModel(const std::string& nodes) {
  return Triangle("", nodes, "");
}

// The triangle on one node, the node's extras as given.
Bytes TriangleWithExtras(const std::string& extras) {
  return TriangleModel("{\"mesh\":0,\"extras\":" + extras + "}");
}

// Arrays nested levels deep; the node's extras begin at the JSON's fourth
// level (the root, "nodes", the node).
std::string NestedArrays(int levels) {
  // The arrays are empty inside, so the text is twice as long as the depth.
  return std::string(levels, '[') + std::string(levels, ']');
}

TEST_F(Models, JsonNestedDeeperThanTheLimitIsRefusedBeforeItIsParsed) {
  struct Case {
    const char* what;
    std::string extras;
    bool loads;
  };
  // The extras already lie three levels deep, so 61 arrays reach 64 and still load, while 62 reach
  // 65. In the last case the outer array adds one to the 61. If its escaped backslash were taken
  // to escape the quote, the string would seem to go on, the arrays after it would not be counted
  // and the file would pass.
  const std::vector<Case> cases = {
      {"64 levels in all", NestedArrays(61), true},
      {"65 levels", NestedArrays(62), false},
      {"20000 levels, deep enough to overflow the parser's stack", NestedArrays(20000), false},
      {"objects count as arrays do",
       [] {
         // 62 objects, each the value of the one around it, reach level 65 just as 62 arrays do.
         std::string s;
         for (int k = 0; k < 62; ++k) s += "{\"a\":";
         return s + "1" + std::string(62, '}');
       }(),
       false},
      {"brackets inside a string do not count", "\"" + std::string(100, '[') + "\"", true},
      {"an escaped quote does not end the string", "\"\\\"" + std::string(100, '{') + "\"", true},
      {"an escaped backslash does not escape the closing quote",
       "[\"\\\\\"," + NestedArrays(61) + "]", false},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "mod:Models/deep" + std::to_string(i++) + ".o3o";
    files_->files[name] = TriangleWithExtras(c.extras);
    reports.clear();
    OstModelInterface_cl* m = Load(name.c_str());
    if (c.loads) {
      EXPECT_NE(m, nullptr);
      EXPECT_TRUE(reports.empty()) << reports.front();
    } else {
      EXPECT_EQ(m, nullptr);
      // The whole text is compared, so these cases must fail for their depth and not for some
      // other error.
      EXPECT_EQ(reports, std::vector<std::string>{"?Could not load model " + name +
                                                  ": JSON nested deeper than 64 levels"});
    }
  }
}

// Nodes that each name the one triangle, which each copies.
std::string MeshNodes(int count) {
  // The first node stands outside the loop because it has no comma before it; a count below 1
  // still gives one node.
  std::string json = "{\"mesh\":0}";
  for (int k = 1; k < count; ++k) json += ",{\"mesh\":0}";
  return json;
}

TEST(ModelNodeLimit, AModelOfMoreNodesThanTheLimitIsRefusedBeforeItsMeshIsCopied) {
  const Bytes file = TriangleModel(MeshNodes(100));
  OstModelLimits_t limits;
  // The limit equals the node count and still loads. Each of the 100 nodes gets its own copy of
  // the three vertices, which makes 300.
  limits.maxNodes = 100;
  OstModelData_t data;
  std::string error;
  ASSERT_TRUE(OstReadGltfModel(file.data(), file.size(), data, error, limits)) << error;
  EXPECT_EQ(data.vertices.size(), 300u);
  limits.maxNodes = 99;
  OstModelData_t refused;
  EXPECT_FALSE(OstReadGltfModel(file.data(), file.size(), refused, error, limits));
  EXPECT_EQ(error, "too many nodes");
  // The refusal comes before a node is stored, so the output has none to clean up.
  EXPECT_TRUE(refused.nodes.empty());
}

TEST_F(Models, AModelOfMoreThan65536NodesIsRefusedWithItsName) {
  // One node more than the default limit, this time loaded through the game to see the file name
  // in the report.
  files_->files["mod:Models/nodes.o3o"] = TriangleModel(MeshNodes(65537));
  EXPECT_EQ(Load("mod:Models/nodes.o3o"), nullptr);
  EXPECT_EQ(reports,
            std::vector<std::string>{"?Could not load model mod:Models/nodes.o3o: too many nodes"});
}

// A model of one triangle on node 0 with one sequence whose channels all
// move node 0 by one sampler of the given number of keys.
Bytes SharedSamplerModel(int keys, int channels) {
  // The buffer holds 36 bytes of triangle, then 4 bytes per key for the times, then 12 per key for
  // the positions. With 2000 keys the times start at 36, the positions at 8036 and the buffer ends
  // at 32036. The offsets in the JSON below follow this order, so both have to change together.
  Bytes bin;
  ostra_test::AppendFloats(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  std::vector<float> times, moves;
  for (int k = 0; k < keys; ++k) {
    times.push_back(0.01f * static_cast<float>(k));
    // Key k lies at 0.01 * k seconds and puts the node at x = k, so a value read back tells which
    // key it came from.
    moves.insert(moves.end(), {static_cast<float>(k), 0, 0});
  }
  ostra_test::AppendFloats(bin, times);
  ostra_test::AppendFloats(bin, moves);
  const std::string n = std::to_string(keys);
  std::string json =
      "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":" +
      std::to_string(bin.size()) +
      "}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":36},"
      "{\"buffer\":0,\"byteOffset\":36,\"byteLength\":" +
      std::to_string(4 * keys) + "},{\"buffer\":0,\"byteOffset\":" + std::to_string(36 + 4 * keys) +
      ",\"byteLength\":" + std::to_string(12 * keys) +
      "}],\"accessors\":["
      "{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\"},"
      "{\"bufferView\":1,\"componentType\":5126,\"count\":" +
      n +
      ",\"type\":\"SCALAR\"},"
      "{\"bufferView\":2,\"componentType\":5126,\"count\":" +
      n +
      ",\"type\":\"VEC3\"}],"
      "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],"
      "\"nodes\":[{\"mesh\":0}],"
      "\"animations\":[{\"name\":\"slide\",\"samplers\":[{\"input\":1,\"output\":2}],"
      "\"channels\":[";
  // The channels differ in nothing, and all name sampler 0: the file stays small while the data
  // read from it grows with the number of channels.
  for (int c = 0; c < channels; ++c)
    json += std::string(c ? "," : "") +
            "{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"translation\"}}";
  return ostra_test::MakeGlb(json + "]}]}", bin);
}

TEST(ModelKeyLimit, ChannelsSharingOneSamplerCountEveryCopyOfItsKeys) {
  // 100 channels of 2000 keys: each keeps 2000 times and 6000 values.
  const Bytes file = SharedSamplerModel(2000, 100);
  OstModelLimits_t limits;
  // A key costs four floats, one time and three coordinates, in each channel that uses it. That
  // makes 800000, exactly the limit, which is still accepted.
  limits.maxKeyFloats = 100 * 2000 * 4;
  OstModelData_t data;
  std::string error;
  ASSERT_TRUE(OstReadGltfModel(file.data(), file.size(), data, error, limits)) << error;
  ASSERT_EQ(data.sequences.size(), 1u);
  ASSERT_EQ(data.sequences[0].channels.size(), 100u);
  // The sequence's key count is that of one channel, not the 200000 of all its channels together.
  EXPECT_EQ(data.sequences[0].numKeys, 2000);
  const OstModelChannel_t& last = data.sequences[0].channels[99];
  ASSERT_EQ(last.values.size(), 6000u);
  // The x of the last key in the last channel, which shows that this copy is complete.
  EXPECT_FLOAT_EQ(last.values[3 * 1999], 1999.0f);
  EXPECT_FLOAT_EQ(last.times[1999], 19.99f);

  // One float less and the same file is refused, so the limit is met to the exact number and not
  // by a rough estimate.
  limits.maxKeyFloats -= 1;
  OstModelData_t refused;
  EXPECT_FALSE(OstReadGltfModel(file.data(), file.size(), refused, error, limits));
  EXPECT_EQ(error, "too many animation keys");
  EXPECT_TRUE(refused.sequences.empty());
}

TEST_F(Models, AFileLargerThanTheLimitIsRefusedBeforeItIsRead) {
  // One byte more than 64 MiB. The buffer is moved into the file table below so that it is not
  // held twice.
  Bytes big(64 * 1024 * 1024 + 1, 0);
  std::memcpy(big.data(), "glTF", 4);
  files_->files["mod:Models/big.o3o"] = std::move(big);
  EXPECT_EQ(Load("mod:Models/big.o3o"), nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("mod:Models/big.o3o"), std::string::npos);
}

}  // namespace

namespace {

// The triangle with one material of the JSON given, and more top-level
// members (textures, images) after the materials.
Bytes TriangleWithMaterial(const std::string& material, const std::string& more = "") {
  // The primitive points at material 0, the one given. Further members follow the materials array
  // directly, so more must begin with a comma.
  return Triangle(",\"material\":0", "{\"mesh\":0}", ",\"materials\":[" + material + "]" + more);
}

TEST(ModelMaterials, BaseColourTextureAndBlendingAreKeptAndBadIndicesRefused) {
  struct Case {
    const char* name;
    std::string material, more;
    bool loads;
    float color[4];
    const char* texture;
    bool translucent;
  };
  // In the second case 2 is clamped to 1 and -1 to 0, and only the alpha mode BLEND makes a
  // surface translucent. A texture without a source loads with an empty name, but index 3 into a
  // list of one texture refuses the whole model. The colour and texture of a refused case are not
  // compared.
  const Case cases[] = {
      {"defaults", R"({"name":"m"})", "", true, {1, 1, 1, 1}, "", false},
      {"factor, clamped",
       R"({"pbrMetallicRoughness":{"baseColorFactor":[0.25,2,-1,0.5]},"alphaMode":"BLEND"})",
       "",
       true,
       {0.25f, 1, 0, 0.5f},
       "",
       true},
      {"mask is not blending", R"({"alphaMode":"MASK"})", "", true, {1, 1, 1, 1}, "", false},
      {"external image, escapes decoded",
       R"({"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}})",
       R"(,"textures":[{"source":0}],"images":[{"uri":"skins/red%20paint.tga"}])",
       true,
       {1, 1, 1, 1},
       "skins/red paint.tga",
       false},
      {"texture without a source",
       R"({"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}})",
       R"(,"textures":[{}])",
       true,
       {1, 1, 1, 1},
       "",
       false},
      {"texture index past the textures",
       R"({"pbrMetallicRoughness":{"baseColorTexture":{"index":3}}})",
       R"(,"textures":[{"source":0}],"images":[{"uri":"a.tga"}])",
       false,
       {},
       "",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = TriangleWithMaterial(c.material, c.more);
    OstModelData_t data;
    std::string error;
    ASSERT_EQ(OstReadGltfModel(bytes.data(), bytes.size(), data, error), c.loads) << error;
    // A refused model has no surface to look at.
    if (!c.loads) continue;
    ASSERT_EQ(data.surfaces.size(), 1u);
    const OstModelSurface_t& s = data.surfaces[0];
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(s.baseColor[k], c.color[k]);
    EXPECT_EQ(s.baseColorTexture, c.texture);
    EXPECT_EQ(s.translucent, c.translucent);
  }
}

}  // namespace

namespace {

// Records the model events a back end receives.
class ModelEventRecorder : public ostra_test::NullBackend {
 public:
  void OnResourceEvent(OstResourceEvent_e event, const void* resource) override {
    // Events about other resources are dropped, so the counts in the test below concern models
    // alone.
    if (event == OstResourceEvent_e::MODEL_LOADED || event == OstResourceEvent_e::MODEL_FREED)
      events.emplace_back(event, resource);
  }
  std::vector<std::pair<OstResourceEvent_e, const void*>> events;
};

TEST_F(Models, TheBackEndHearsOfEachModelLoadedAndFreedOnce) {
  // The current back end is kept so that it can be set again after the recording. The recorder
  // lives on this function's stack.
  OstBackend_i* engine = OstGetCurrentBackend();
  ModelEventRecorder recorder;
  OstSetCurrentBackend(&recorder);
  OstBaseEntity_cl* a =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, "mod:Models/box.o3o");
  OstBaseEntity_cl* b =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, "mod:Models/box.o3o");
  ASSERT_TRUE(a && b);
  // Taken while the model is alive; after the second removal the pointer is only compared, not
  // followed.
  const void* model = a->GetModel();
  Ostra::Game.RemoveEntity(a);
  // Both entities share one model, so removing the first must not free it: up to here there is the
  // single load event. The freed event may come only when b goes.
  const size_t whileShared = recorder.events.size();
  Ostra::Game.RemoveEntity(b);
  // Set back before the checks, which need only the recorded events.
  OstSetCurrentBackend(engine);
  EXPECT_EQ(whileShared, 1u);
  ASSERT_EQ(recorder.events.size(), 2u);
  EXPECT_EQ(recorder.events[0].first, OstResourceEvent_e::MODEL_LOADED);
  EXPECT_EQ(recorder.events[1].first, OstResourceEvent_e::MODEL_FREED);
  EXPECT_EQ(recorder.events[0].second, model);
  EXPECT_EQ(recorder.events[1].second, model);
}

}  // namespace
