/*
 * Keeps a source and a target picture as 24-bit colour maps, measures how far they differ pixel by
 * pixel, and writes either map or a grey picture of the differences as a BMP file. Both sides must
 * be loaded, from a file or from memory, before a comparison gives a result. The loaders keep a
 * map only if it is 24-bit and has pixel data, so later steps test the two pointers for null and
 * then read the bytes directly.
 */
#include "ostbase71/graphics/image/VImageComparison.h"

#include "ostbase71/streams/IVFileStream.h"
#include "ostbase71/graphics/image/Image_cl.h"

#include <cstdint>
#include <cstdlib>

namespace {

int64_t PixelCount(const ImageMap_cl* m) {
  return static_cast<int64_t>(m->GetWidth()) * m->GetHeight();
}

// The bytes promote to int, so a negative difference does not wrap; the sum runs from 0 to 765.
// For (10, 20, 30) against (13, 18, 30) it is 3 + 2 + 0 = 5.
int PixelDifference(const unsigned char* a, const unsigned char* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

int LoadFromFile(ImageMap_cl*& slot, const char* name) {
  if (!name) return 0;
  // From here on the old map is gone: a failed load leaves the slot null, so a later comparison
  // cannot use a stale picture. A null name keeps the old map.
  delete slot;
  slot = nullptr;
  Image_cl image(1);
  if (image.Load(name, static_cast<IVFileStreamManager*>(nullptr)) != 0 || !image.HasColorMap()) {
    return 0;
  }
  slot = new ImageMap_cl(image.GetColorMap(0));
  if (slot->GetDepth() == COLOR_DEPTH_24BPP && slot->GetData()) return 1;
  delete slot;
  slot = nullptr;
  return 0;
}

int LoadFromMemory(ImageMap_cl*& slot, void* data, int width, int height, int bitsPerPixel) {
  if (!data || width <= 0 || height <= 0 || bitsPerPixel <= 0) return 0;
  delete slot;
  slot = nullptr;
  // Another depth also drops the old map, while the argument check above keeps it.
  if (bitsPerPixel != 24) return 0;
  slot = new ImageMap_cl(width, height, COLOR_DEPTH_24BPP, static_cast<const char*>(data));
  if (slot->GetData()) return 1;
  delete slot;
  slot = nullptr;
  return 0;
}

int SaveMap(const ImageMap_cl* map, const char* name) {
  if (!map || !name) return 0;
  Image_cl image(1);
  if (image.AddColorMap(*map) != 0) return 0;
  IVFileStreamManager* manager = Ostbase_GetFileStreamManager();
  IVFileOutStream* out = manager ? manager->Create(name) : nullptr;
  long r = image.SaveBMP(out);
  if (out) out->Close();
  return r == 0 ? 1 : 0;
}

}  // namespace

VImageComparison::VImageComparison() : m_pSource(nullptr), m_pTarget(nullptr) {}

VImageComparison::~VImageComparison() {
  delete m_pSource;
  delete m_pTarget;
}

int VImageComparison::LoadSourceBitmapFromFile(const char* name) {
  return LoadFromFile(m_pSource, name);
}
int VImageComparison::LoadTargetBitmapFromFile(const char* name) {
  return LoadFromFile(m_pTarget, name);
}
int VImageComparison::LoadSourceBitmapFromMemory(void* data, int width, int height,
                                                 int bitsPerPixel) {
  return LoadFromMemory(m_pSource, data, width, height, bitsPerPixel);
}
int VImageComparison::LoadTargetBitmapFromMemory(void* data, int width, int height,
                                                 int bitsPerPixel) {
  return LoadFromMemory(m_pTarget, data, width, height, bitsPerPixel);
}

int VImageComparison::CompareBitmaps(int& average, int& maximum, int maxAverage, int maxError) {
  if (!m_pSource || !m_pTarget) return 0;
  const int64_t pixels = PixelCount(m_pSource);
  // Returning here leaves average and maximum unwritten; the same 0 also reports an exceeded
  // limit. An empty picture must stop here, as the average divides by pixels.
  if (pixels != PixelCount(m_pTarget) || pixels <= 0) return 0;
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_pSource->GetData());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(m_pTarget->GetData());
  int64_t sum = 0;
  int largest = 0;
  for (int64_t i = 0; i < pixels; ++i) {
    const int d = PixelDifference(a + 3 * i, b + 3 * i);
    sum += d;
    if (d > largest) largest = d;
  }
  maximum = largest;
  // Rounds down: a sum of 7 over 4 pixels gives 1. The sum is 64-bit because 765 per pixel can
  // pass the int range beyond about 2.8 million pixels.
  average = static_cast<int>(sum / pixels);
  return (average <= maxAverage && maximum <= maxError) ? 1 : 0;
}

int VImageComparison::CompareBitmapsAndSave(const char* differenceName, int& average, int& maximum,
                                            int maxAverage, int maxError) {
  if (!differenceName) return 0;
  if (CompareBitmaps(average, maximum, maxAverage, maxError)) return 1;
  // The result of saving is dropped, so the 0 returned here does not tell whether a file was
  // written.
  SaveComparisionBitmap(differenceName);
  return 0;
}

int VImageComparison::SaveSourceBitmap(const char* name) {
  return SaveMap(m_pSource, name);
}
int VImageComparison::SaveTargetBitmap(const char* name) {
  return SaveMap(m_pTarget, name);
}

int VImageComparison::MakeDifferenceImage(ImageMap_cl& out) {
  if (!m_pSource || !m_pTarget || !out.GetData() || out.GetDepth() != COLOR_DEPTH_24BPP) return 0;
  const int64_t pixels = PixelCount(m_pSource);
  if (pixels != PixelCount(m_pTarget) || pixels != PixelCount(&out)) return 0;
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_pSource->GetData());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(m_pTarget->GetData());
  unsigned char* o = reinterpret_cast<unsigned char*>(out.GetData());
  int smallest = 65535;
  int largest = 0;
  for (int64_t i = 0; i < pixels; ++i) {
    const int t = PixelDifference(a + 3 * i, b + 3 * i) / 3;
    if (t < smallest) smallest = t;
    if (t > largest) largest = t;
  }
  // A uniform difference has no scale; it is shown as black.
  const int scale = largest > smallest ? 16777215 / (largest - smallest) : 0;
  for (int64_t i = 0; i < pixels; ++i) {
    const int t = PixelDifference(a + 3 * i, b + 3 * i) / 3;
    // Stretches smallest..largest to 0..255 in fixed point. With 10 and 60 the scale is 16777215 /
    // 50 = 335544, so t = 60 gives 16777200 >> 16 = 255 and t = 35 gives 127. The product never
    // exceeds 16777215, so it fits an int.
    const unsigned char grey = static_cast<unsigned char>(((t - smallest) * scale) >> 16);
    o[3 * i] = o[3 * i + 1] = o[3 * i + 2] = grey;
  }
  return 1;
}

int VImageComparison::SaveComparisionBitmap(const char* name) {
  if (!m_pSource || !m_pTarget || !name) return 0;
  // The copy supplies the size and 24-bit depth that MakeDifferenceImage demands; its pixels are
  // then overwritten.
  ImageMap_cl difference(*m_pSource);
  if (!MakeDifferenceImage(difference)) return 0;
  return SaveMap(&difference, name);
}
