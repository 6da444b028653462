// The draw area's tests run between Ostra::Init and Ostra::DeInit on the
// headless engine, with an in-memory stream manager for the pictures they
// make and a console that records every line printed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "gfx_test/TestPictures.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"
#include "baselib_test/RecordingConsole.h"

namespace draw_test {

using image_test::Bytes;

// An uncompressed TGA of w x h pixels, top row first: true colour (B, G, R)
// at 24 bits with pixel(i) giving the (r, g, b) of pixel i, or grey at 8.
template <class PixelFn>
Bytes Tga24(int w, int h, PixelFn pixel) {
  Bytes b(18, 0);
  b[2] = 2;
  image_test::Put16(b, 12, static_cast<unsigned>(w));
  image_test::Put16(b, 14, static_cast<unsigned>(h));
  b[16] = 24;
  b[17] = 0x20;
  for (int i = 0; i < w * h; ++i) {
    uint8_t rgb[3];
    pixel(i, rgb);
    b.insert(b.end(), {rgb[2], rgb[1], rgb[0]});
  }
  return b;
}

inline Bytes Tga24(int w, int h) {
  return Tga24(w, h, [](int, uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = 200; });
}

template <class GreyFn>
Bytes Tga8Grey(int w, int h, GreyFn grey) {
  Bytes b(18, 0);
  b[2] = 3;
  image_test::Put16(b, 12, static_cast<unsigned>(w));
  image_test::Put16(b, 14, static_cast<unsigned>(h));
  b[16] = 8;
  b[17] = 0x20;
  for (int i = 0; i < w * h; ++i) b.push_back(grey(i));
  return b;
}

// An uncompressed 24-bit DDS of w x h pixels without mip levels.
inline Bytes Dds24(int w, int h) {
  return gfx_test::Dds24(w, h, 100);
}

// The in-memory files, counting how often each name was opened.
class CountingStreamManager : public image_test::MemoryStreamManager {
 public:
  IVFileInStream* Open(const char* name) override {
    ++opens[name ? name : ""];
    return MemoryStreamManager::Open(name);
  }
  std::map<std::string, int> opens;
};

// Makes a fresh counting manager current for the life of the object.
class ScopedCountingManager {
 public:
  ScopedCountingManager() : m_manager(new CountingStreamManager) {
    m_previous = Ostbase_GetFileStreamManager();
    m_previous->AddRef();
    m_manager->AddRef();
    Ostbase_SetFileStreamManager(m_manager);
  }
  ~ScopedCountingManager() {
    Ostbase_SetFileStreamManager(m_previous);
    m_previous->Release();
    m_manager->Release();
  }
  ScopedCountingManager(const ScopedCountingManager&) = delete;
  ScopedCountingManager& operator=(const ScopedCountingManager&) = delete;
  CountingStreamManager* operator->() { return m_manager; }

 private:
  CountingStreamManager* m_manager;
  IVFileStreamManager* m_previous;
};

// Keeps every line printed, with or without the log file.
using test_support::RecordingConsole;

class DrawTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    s_debug.SetBool(false);
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    s_debug.SetBool(false);
    BLSetConsole(nullptr);
  }

  ScopedCountingManager files;
  RecordingConsole console;
};

}  // namespace draw_test
