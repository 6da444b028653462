// The window picture tests draw in through the engine's OpenGL back end:
// Open makes it and starts the engine's video on it at its size, Close ends
// both, ReadScreen reads the drawn picture back (RGB, three bytes a pixel,
// rows bottom first). What the tests draw on it is their own.
#pragma once

#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstVideo.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ostra_test {

class PictureWindow {
 public:
  PictureWindow(int width, int height) : m_width(width), m_height(height) {}
  ~PictureWindow() { Close(); }
  PictureWindow(const PictureWindow&) = delete;
  PictureWindow& operator=(const PictureWindow&) = delete;

  // False when no window opens (no display: the caller requires one); a
  // video start that fails, or one that falls back to the headless back
  // end, is a test failure.
  bool Open(const char* title) {
    platform::WindowDesc desc;
    desc.title = title;
    desc.width = m_width;
    desc.height = m_height;
    m_window = platform::CreateWindow(desc);
    if (m_window == nullptr) return false;
    m_videoStarted = true;
    EXPECT_EQ(Ostra::Video.Init("Tarvex", "Tarvex", nullptr), 0);
    EXPECT_EQ(Ostra::Video.SetMode(m_width, m_height, 32, 24, 0, 0, m_window), 0);
    EXPECT_STRNE(Ostra::Video.GetGLScreenInfo().renderer, "headless");
    return true;
  }
  // After the engine's world and entities are gone.
  void Close() {
    if (m_videoStarted) Ostra::Video.DeInit();
    m_videoStarted = false;
    if (m_window != nullptr) platform::DestroyWindow(m_window);
    m_window = nullptr;
  }

  std::vector<unsigned char> ReadScreen() const {
    std::vector<unsigned char> rgb(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) *
                                   3);
    EXPECT_EQ(Ostra::Game.WriteScreenToBuffer(0, 0, m_width, m_height, rgb.data()), 1);
    return rgb;
  }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

 private:
  int m_width;
  int m_height;
  platform::Window* m_window = nullptr;
  bool m_videoStarted = false;
};

}  // namespace ostra_test
