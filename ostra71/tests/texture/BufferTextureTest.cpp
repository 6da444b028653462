// The buffer textures tools/make_buffer_textures writes into the build tree's
// base data: each loads under the name the program uses for it, at the size
// the program writes into it, 24 bits deep and black, and takes a whole-map
// update of 3-byte pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71_test/EngineFixture.h"
#include "platform/Files.h"

namespace {

struct BufferTexture {
  std::string name;  // as the program spells it
  int width, height;
};

std::vector<BufferTexture> AllBufferTextures() {
  std::vector<BufferTexture> all;
  for (int slot = 0; slot < 20; ++slot) {
    char name[64];
    std::snprintf(name, sizeof name, "base:Textures/Buffer/savegame%02d.dds", slot);
    all.push_back({name, 64, 48});
  }
  all.push_back({"base:Textures\\Buffer\\videoplayer.dds", 1024, 576});
  all.push_back({"base:Textures\\Buffer\\SceneLens.dds", 256, 256});
  for (const char* view : {"base:/textures/previews/ChildActivatorView_512_RGB.tga",
                           "base:/textures/previews/ChildEditorView_512_RGB.tga",
                           "base:/textures/previews/FireChildEditorView_512_RGB.tga",
                           "base:/textures/previews/HouseEditorView_512_RGB.tga",
                           "base:textures/previews/VehicleEditorView_512_RGB.tga"})
    all.push_back({view, 512, 512});
  for (int i = 0; i < 5; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "base:/textures/previews/preview%i_nos3tc.tga", i);
    all.push_back({name, 128, 128});
  }
  all.push_back({"base:/Textures/radar_nos3tc.jpg", 512, 512});
  return all;
}

// The built file the name reaches: the part after the device, below the base
// data folder, looked up as the platform layer looks up host paths (without
// case, either separator). Empty when there is none.
image_test::Bytes ReadBuilt(const std::string& name) {
  size_t rest = name.find(':') + 1;
  while (rest < name.size() && (name[rest] == '/' || name[rest] == '\\')) ++rest;
  std::string host;
  const std::string path = std::string(TARVEX_BUFFER_TEXTURES_DIR) + "/" + name.substr(rest);
  if (!platform::ResolveHostPath(path.c_str(), &host)) return {};
  std::ifstream in(host, std::ios::binary);
  return image_test::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BufferTextures : public ostra_test::EngineTest {
 protected:
  image_test::ScopedMemoryManager files;
};

TEST_F(BufferTextures, LoadAtTheirSizesBlackAndTakeWholeUpdatesOfThreeBytePixels) {
  for (const BufferTexture& b : AllBufferTextures()) {
    SCOPED_TRACE(b.name);
    image_test::Bytes bytes = ReadBuilt(b.name);
    ASSERT_FALSE(bytes.empty());
    files->files[b.name] = bytes;
    OstTextureObject_cl* texture = Ostra::TextureManager.LoadTexture(b.name.c_str());
    ASSERT_NE(texture, nullptr);

    OstTextureManipulationData_t record;
    ASSERT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName(b.name.c_str(), record));
    EXPECT_EQ(record.handle, texture);
    EXPECT_EQ(record.width, b.width);
    EXPECT_EQ(record.height, b.height);
    EXPECT_EQ(record.bpp, 24);
    EXPECT_EQ(record.format, OST_TEXFORMAT_RGB);

    const size_t size = static_cast<size_t>(b.width) * static_cast<size_t>(b.height) * 3;
    int w = 0, h = 0, bpp = 24;
    std::vector<uint8_t> shown(size, 77);
    ASSERT_TRUE(Ostra::TextureManager.LoadTextureFileToBuffer(b.name.c_str(), w, h, bpp, nullptr));
    ASSERT_EQ(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bpp / 8), size);
    ASSERT_TRUE(
        Ostra::TextureManager.LoadTextureFileToBuffer(b.name.c_str(), w, h, bpp, shown.data()));
    EXPECT_EQ(shown, std::vector<uint8_t>(size, 0));

    // The program's own pixels over the whole map, as the video, the thumbnails
    // and the radar write them.
    std::vector<uint8_t> pixels(size);
    for (size_t i = 0; i < size; ++i) pixels[i] = static_cast<uint8_t>(i * 7 + 1);
    record.data = pixels.data();
    record.update = 1;
    record.mode0 = 1;
    record.mode1 = 2;
    ASSERT_EQ(Ostra::TextureManager.UpdateColorMap(record), 1);
    EXPECT_EQ(texture->GetPixels(), pixels);
    texture->Release();
  }
}

}  // namespace
