// VImageComparison: compares two 24-bit pictures pixel by pixel (a reference
// and a freshly rendered one), decides whether they agree within two
// tolerances and writes BMP files of both and of a grey difference picture.
// Files go through the current stream manager. All operations give 1 for
// success and 0 otherwise.
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/image/ImageMap_cl.h"

class OSTBASE_API VImageComparison {
 public:
  VImageComparison();
  virtual ~VImageComparison();
  // The two maps are owned; copies would share them.
  VImageComparison(const VImageComparison&) = delete;
  VImageComparison& operator=(const VImageComparison&) = delete;

  // Loads a picture with Image_cl::Load and keeps a copy of its first colour
  // map. A null name keeps the old map; any other failure leaves the slot empty.
  int LoadSourceBitmapFromFile(const char* name);
  int LoadTargetBitmapFromFile(const char* name);
  // Copies width x height x 3 bytes of data. Null data or sizes <= 0 keep the
  // old map; bitsPerPixel other than 24 empties the slot and gives 0.
  int LoadSourceBitmapFromMemory(void* data, int width, int height, int bitsPerPixel);
  int LoadTargetBitmapFromMemory(void* data, int width, int height, int bitsPerPixel);

  // Per pixel d = the sum of the absolute differences of the three bytes
  // (0..765); maximum is the largest d, average the truncated mean. Both maps
  // must have the same pixel count (the widths may differ), else 0 with the
  // outputs untouched. 1 when average <= maxAverage and maximum <= maxError.
  int CompareBitmaps(int& average, int& maximum, int maxAverage, int maxError);
  // CompareBitmaps; when the pictures differ, writes the difference picture to
  // differenceName and gives 0. A null name gives 0 without comparing.
  int CompareBitmapsAndSave(const char* differenceName, int& average, int& maximum, int maxAverage,
                            int maxError);
  int SaveSourceBitmap(const char* name);
  int SaveTargetBitmap(const char* name);

 protected:
  // Fills out (which must have the pixel count of both maps) with the grey
  // difference picture: the smallest difference becomes 0, the largest 255.
  int MakeDifferenceImage(ImageMap_cl& out);
  int SaveComparisionBitmap(const char* name);

 private:
  ImageMap_cl* m_pSource;
  ImageMap_cl* m_pTarget;
};
