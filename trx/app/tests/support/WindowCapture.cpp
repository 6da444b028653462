// Writes what an X window shows (its visible pixels, as the X server has
// them) as a binary PPM file, so that a shell test can look at a program's
// picture without a screenshot tool.
//
// Usage: trx_window_capture <window id> <out.ppm>   (id: 0x... or decimal;
//        "root" for the whole screen)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The 8-bit value of the channel under mask.
unsigned Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<unsigned>(((pixel & mask) >> shift) * 255u / max);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: trx_window_capture <window id|root> <out.ppm>\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "trx_window_capture: no display\n");
    return 1;
  }
  const Window window = std::strcmp(argv[1], "root") == 0
                            ? DefaultRootWindow(display)
                            : static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) {
    std::fprintf(stderr, "trx_window_capture: no window %s\n", argv[1]);
    XCloseDisplay(display);
    return 1;
  }
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    std::fprintf(stderr, "trx_window_capture: the window's pixels cannot be read\n");
    XCloseDisplay(display);
    return 1;
  }
  FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "trx_window_capture: cannot write %s\n", argv[2]);
    XDestroyImage(image);
    XCloseDisplay(display);
    return 1;
  }
  std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
  bool written = true;
  for (int y = 0; y < image->height && written; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const unsigned char rgb[3] = {static_cast<unsigned char>(Channel(pixel, image->red_mask)),
                                    static_cast<unsigned char>(Channel(pixel, image->green_mask)),
                                    static_cast<unsigned char>(Channel(pixel, image->blue_mask))};
      if (std::fwrite(rgb, 1, 3, out) != 3) {
        written = false;
        break;
      }
    }
  }
  if (std::fclose(out) != 0) written = false;
  XDestroyImage(image);
  XCloseDisplay(display);
  if (!written) {
    std::fprintf(stderr, "trx_window_capture: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
