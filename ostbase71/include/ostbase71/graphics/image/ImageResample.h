// The pixel-level work behind Image_cl: resampling a map to another size,
// converting height samples between depths, and turning a colour source into
// an opacity map. They work on plain malloc'ed buffers (rows from the top, no
// padding) whose every byte is a channel of its own, so a 16-bit height sample
// is resampled as two independent bytes. Results replace the caller's buffer.
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/image/ImageMap_cl.h"

// One pass over n samples spaced inStride bytes apart into m samples spaced
// outStride bytes apart (n, m >= 1). Enlarging interpolates the two
// neighbours linearly; shrinking averages the covered input samples.
OSTBASE_API void ImageResampleLine(const unsigned char* in, long n, long inStride,
                                   unsigned char* out, long m, long outStride);

// Resamples *buffer of oldWidth x oldHeight pixels of channels bytes to
// newWidth x newHeight: first along the rows, then along the columns. The old
// buffer is freed and replaced. -20001 when an allocation fails (the buffer
// then stays as it was), -20201 for sizes below 1.
OSTBASE_API long ImageResample(char** buffer, long oldWidth, long oldHeight, long newWidth,
                               long newHeight, int channels);

// Converts pixelCount height samples from depth from to depth to (each 1, 2 or
// 4 bytes), scaling by the ratio of the two maxima rounded to single
// precision. Equal depths leave the buffer. -20202 for other depths (tested
// before anything is allocated), -20001 when the allocation fails.
OSTBASE_API long ImageConvertHeightDepth(char** buffer, long pixelCount, ColorDepth_e from,
                                         ColorDepth_e to);

// Turns an opacity source of depth 2 (R5G6B5 colours) or 3 (blue, green, red)
// into grey values of depth 1; depth 1 is left as it is. -20202 for other
// depths, -20001 when the allocation fails.
OSTBASE_API long ImageConvertToOpacity(char** buffer, long pixelCount, ColorDepth_e from);
