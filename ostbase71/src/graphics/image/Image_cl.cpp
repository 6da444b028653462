/*
 * Keeps an image as three doubly linked lists of maps, for colour, opacity and height, whose maps
 * share one width and height. Load picks a reader by file extension and lets it fill the image.
 * Maps given by callers go through PrepareMap, which copies them, converts their depth and fits
 * them to the image size before they are linked or swapped in. Raw maps are a separate state:
 * while m_iRawLoadState is set, the colour and opacity counts come from the raw counters, and
 * GetMap or Scale decodes the raw data into the lists first.
 */
#include "ostbase71/graphics/image/Image_cl.h"

#include "ostbase71/streams/IVFileStream.h"
#include "graphics/image/ImageFileIO.h"
#include "ostbase71/graphics/image/ImageReader_cl.h"
#include "ostbase71/graphics/image/ImageResample.h"
#include "platform/TextCase.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// 2 to the power 30 is the largest power of two that a 32-bit long can hold.
constexpr long kLargestPowerOf2 = 1L << 30;

bool IsHeightDepth(ColorDepth_e d) {
  return d == COLOR_DEPTH_8BPP || d == COLOR_DEPTH_16BPP || d == COLOR_DEPTH_32BPP;
}

// Also returns null for the -1 that MapBytes gives for a refused size. The block comes from malloc
// because the map lists release their data with free.
char* CopyBlock(const char* src, int64_t bytes) {
  if (!src || bytes < 1) return nullptr;
  char* p = static_cast<char*>(std::malloc(static_cast<size_t>(bytes)));
  if (p) std::memcpy(p, src, static_cast<size_t>(bytes));
  return p;
}

// Links a new node holding data into list before `before`, or at the end when
// before is null. A template because the list and node types are the image's
// own.
template <class LIST>
void LinkNodeBefore(LIST& list, decltype(LIST::first) before, char* data) {
  using Node = std::remove_pointer_t<decltype(LIST::first)>;
  // The new node takes before as its successor. In an empty list both neighbours are null, so
  // first and last below both become this node.
  Node* node = new Node{before, before ? before->prev : list.last, data};
  if (node->prev) {
    node->prev->next = node;
  } else {
    list.first = node;
  }
  if (before) {
    before->prev = node;
  } else {
    list.last = node;
  }
  ++list.count;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and copying

Image_cl::Image_cl() {
  InitEmpty(1);
}

Image_cl::Image_cl(int resampleOption) {
  InitEmpty(resampleOption);
}

Image_cl::Image_cl(long width, long height, int resampleOption) {
  // Has to run before the sizes are stored, since it resets them to -1. With the size set here,
  // the first map is fitted to it instead of defining it.
  InitEmpty(resampleOption);
  m_iWidth = width;
  m_iHeight = height;
}

Image_cl::Image_cl(const Image_cl& other) {
  // The assignment begins with ClearImage, which frees the raw buffers, so those pointers must be
  // null by then.
  InitEmpty(other.m_iResampleOption);
  *this = other;
}

void Image_cl::InitEmpty(int resampleOption) {
  m_iResampleOption = resampleOption;
  // ClearImage frees the raw buffers and resets the rest of the raw state
  // (FreeRawMaps); the buffers start null so that there is nothing to free.
  m_pRawData = nullptr;
  m_ppRawMaps = nullptr;
  m_pRawMapInfo = nullptr;
  // ClearImage and FreeRawMaps do not touch this field or the next, so they get their starting
  // values here.
  m_eRawMapType = IMAGE_RAW_PLAIN;
  m_eRawHint = IMAGE_RAW_HINT_NONE;
  ClearImage();
}

// Copies the size, the animation settings and every map list into buffers of its own. Raw maps are
// not copied: the raw state stays as ClearImage leaves it, so the copy counts its maps from its
// lists.
Image_cl& Image_cl::operator=(const Image_cl& other) {
  if (this == &other) return *this;
  ClearImage();
  m_iWidth = other.m_iWidth;
  m_iHeight = other.m_iHeight;
  m_iResampleOption = other.m_iResampleOption;
  // Must be set before the loop below, because ChannelsOf uses it to size the height maps.
  m_eHeightDepth = other.m_eHeightDepth;
  m_iColorMapAnimated = other.m_iColorMapAnimated;
  m_iOpacityMapAnimated = other.m_iOpacityMapAnimated;
  m_iHeightMapAnimated = other.m_iHeightMapAnimated;
  m_iAnimTiming = other.m_iAnimTiming;
  m_eAnimType = other.m_eAnimType;
  for (int k = 0; k < 3; ++k) {
    const MapKind_e kind = static_cast<MapKind_e>(k);
    const int64_t bytes = image_io::MapBytes(m_iWidth, m_iHeight, ChannelsOf(kind));
    for (MapNode_t* n = other.List(kind).first; n; n = n->next) {
      char* copy = CopyBlock(n->data, bytes);
      if (!copy) continue;  // out of memory: the copy lacks this map
      LinkNodeBefore(List(kind), nullptr, copy);
    }
  }
  return *this;
}

Image_cl::~Image_cl() {
  ClearImage();
}

Image_cl* Image_cl::clone() const {
  return new Image_cl(*this);
}

// Drops all maps and settings but keeps m_iResampleOption, which belongs to the object and not to
// the loaded picture.
void Image_cl::ClearImage() {
  for (MapList_t& list : m_Lists) FreeList(list);
  FreeRawMaps();
  m_iRawLoadState = 0;
  // A side below 1 means not set yet; PrepareMap then takes it from the first map inserted.
  m_iWidth = -1;
  m_iHeight = -1;
  m_eHeightDepth = COLOR_DEPTH_16BPP;
  m_iColorMapAnimated = 0;
  m_iOpacityMapAnimated = 0;
  m_iHeightMapAnimated = 0;
  m_iAnimTiming = 0;
  m_eAnimType = AnimType_e{};
  m_iTexMorphing = 0;
  m_iAnimStartStatus = 0;
  m_iGenMipMaps = 0;
  m_iSprite = 0;
}

// ---------------------------------------------------------------------------
// Map lists

Image_cl::MapNode_t* Image_cl::NodeAt(const MapList_t& list, long index) {
  // An index equal to the count also gives null, and InsertMap relies on that to append.
  if (index < 0 || index >= list.count) return nullptr;
  MapNode_t* n = list.first;
  while (n && index-- > 0) n = n->next;
  return n;
}

void Image_cl::FreeList(MapList_t& list) {
  MapNode_t* n = list.first;
  while (n) {
    // Read before the node is deleted, as the link is gone afterwards.
    MapNode_t* next = n->next;
    std::free(n->data);
    delete n;
    n = next;
  }
  // Without this reset, first and last would point to deleted nodes and the count would be stale.
  list = MapList_t{};
}

// Bytes per pixel of a stored map. Colour and opacity are fixed, while height follows
// m_eHeightDepth, whose enum value is the byte count.
int Image_cl::ChannelsOf(MapKind_e kind) const {
  switch (kind) {
    case KIND_COLOR:
      return 3;
    case KIND_OPACITY:
      return 1;
    default:
      return static_cast<int>(m_eHeightDepth);
  }
}

namespace {

// The first insertion rule: which source depths a kind accepts here. Height
// depths other than 3 are tested later, by the conversion.
bool DepthAccepted(int kind, ColorDepth_e depth) {
  switch (kind) {
    case 0:
      // PrepareMap has no conversion for colour, so only the stored depth can be let in.
      return depth == COLOR_DEPTH_24BPP;
    case 1:
      return depth == COLOR_DEPTH_8BPP || depth == COLOR_DEPTH_16BPP || depth == COLOR_DEPTH_24BPP;
    default:
      return depth != COLOR_DEPTH_24BPP;
  }
}

}  // namespace

// Builds a buffer of the image's own from the caller's data, which is left unchanged. On success
// the caller owns *out; on failure *out is null. The depth is converted before the size, because
// ImageResample is told the channel count of the stored form and not that of the source.
long Image_cl::PrepareMap(MapKind_e kind, long width, long height, ColorDepth_e depth,
                          const char* data, bool adoptSize, char** out) {
  *out = nullptr;
  // Each side is taken only if it is still unset. After that the first map matches the image size
  // and needs no resampling.
  if (adoptSize) {
    if (m_iWidth < 1) m_iWidth = width;
    if (m_iHeight < 1) m_iHeight = height;
  }
  // A height source of another depth is refused by the conversion below; it
  // is tested here so that a bogus depth never sizes the copy of the caller's
  // buffer.
  if (kind == KIND_HEIGHT && (!IsHeightDepth(depth) || !IsHeightDepth(m_eHeightDepth))) {
    return IMAGE_ERR_DEPTH;
  }
  const int64_t bytes = image_io::MapBytes(width, height, depth);
  if (bytes < 0) return IMAGE_ERR_OUT_OF_MEMORY;
  char* copy = CopyBlock(data, bytes);
  if (!copy) return IMAGE_ERR_OUT_OF_MEMORY;
  long r = 0;
  if (kind == KIND_OPACITY) {
    r = ImageConvertToOpacity(&copy, width * height, depth);
  } else if (kind == KIND_HEIGHT) {
    r = ImageConvertHeightDepth(&copy, width * height, depth, m_eHeightDepth);
  }
  if (r == 0 && (width != m_iWidth || height != m_iHeight)) {
    // In a 64 x 64 image, a 32 x 64 map is stretched to 64 x 64 when the option is on and refused
    // when it is off.
    if (m_iResampleOption) {
      r = ImageResample(&copy, width, height, m_iWidth, m_iHeight, ChannelsOf(kind));
    } else {
      r = IMAGE_ERR_SIZE_MISMATCH;
    }
  }
  if (r != 0) {
    // The conversion and resampling functions leave their input allocated when they fail, so the
    // copy is still ours to free.
    std::free(copy);
    return r;
  }
  *out = copy;
  return 0;
}

long Image_cl::InsertMap(MapKind_e kind, long index, long width, long height, ColorDepth_e depth,
                         const char* data) {
  if (!DepthAccepted(kind, depth)) return IMAGE_ERR_DEPTH;
  MapList_t& list = List(kind);
  // With three maps, indexes 3 and -1 both append, 0 inserts in front, and 4 is an error.
  if (index > list.count) return IMAGE_ERR_INDEX;
  if (index < 0) index = list.count;
  // A map without pixels would give the image a size no map can have.
  if (width < 1 || height < 1 || !data) return IMAGE_ERR_SIZE_MISMATCH;
  char* copy = nullptr;
  long r = PrepareMap(kind, width, height, depth, data, true, &copy);
  if (r != 0) return r;
  LinkNodeBefore(list, NodeAt(list, index), copy);  // a null node appends
  return 0;
}

long Image_cl::ReplaceMap(MapKind_e kind, long index, long width, long height, ColorDepth_e depth,
                          const char* data) {
  // Refuses a bad depth before the index is looked at, in the same order as InsertMap.
  if (!DepthAccepted(kind, depth)) return IMAGE_ERR_DEPTH;
  MapNode_t* node = NodeAt(List(kind), index);
  if (!node) return IMAGE_ERR_INDEX;
  if (width < 1 || height < 1 || !data) return IMAGE_ERR_SIZE_MISMATCH;
  char* copy = nullptr;
  long r = PrepareMap(kind, width, height, depth, data, false, &copy);
  if (r != 0) return r;
  // The old pixels go only once the new ones are ready, so a failed replacement keeps the old map.
  // It also lets data point into the map being replaced.
  std::free(node->data);
  node->data = copy;
  return 0;
}

// Takes ownership of data, which must come from malloc, whether it succeeds or fails. A buffer
// already in stored form and of the image's size is linked as it is, without a copy; anything else
// takes the InsertMap route.
long Image_cl::AdoptMap(MapKind_e kind, long width, long height, ColorDepth_e depth, char* data) {
  const bool asStored = (kind == KIND_COLOR && depth == COLOR_DEPTH_24BPP) ||
                        (kind == KIND_OPACITY && depth == COLOR_DEPTH_8BPP);
  // The size the image has after InsertMap adopted it.
  const long imageWidth = m_iWidth < 1 ? width : m_iWidth;
  const long imageHeight = m_iHeight < 1 ? height : m_iHeight;
  if (!asStored || !data || width < 1 || height < 1 || width != imageWidth ||
      height != imageHeight) {
    // InsertMap works on its own copy, so data is freed here in either case; free accepts null.
    const long r = InsertMap(kind, -1, width, height, depth, data);
    std::free(data);
    return r;
  }
  m_iWidth = imageWidth;
  m_iHeight = imageHeight;
  LinkNodeBefore(List(kind), nullptr, data);
  return 0;
}

long Image_cl::RemoveMap(MapKind_e kind, long index) {
  MapList_t& list = List(kind);
  MapNode_t* node = NodeAt(list, index);
  if (!node) return IMAGE_ERR_INDEX;
  // A node without a neighbour on one side is an end of the list, so that end moves instead.
  // Removing the only map leaves both ends null. The image keeps its size even then, and later
  // maps are fitted to it.
  if (node->prev) {
    node->prev->next = node->next;
  } else {
    list.first = node->next;
  }
  if (node->next) {
    node->next->prev = node->prev;
  } else {
    list.last = node->prev;
  }
  std::free(node->data);
  delete node;
  --list.count;
  return 0;
}

// Returns an ImageMap_cl with its own copy of the pixels, so changing it does not change the
// image; ReplaceMap puts changes back. An index out of range gives an empty map.
ImageMap_cl Image_cl::GetMap(MapKind_e kind, long index) {
  // Decoding appends the maps to the lists, so it must come before the lookup. Height maps are
  // counted from their list even in the raw state, so they need no decoding.
  if (kind != KIND_HEIGHT && m_iRawLoadState) UnpackRawMaps(1);
  MapNode_t* node = NodeAt(List(kind), index);
  if (!node) return ImageMap_cl();
  return ImageMap_cl(m_iWidth, m_iHeight, static_cast<ColorDepth_e>(ChannelsOf(kind)), node->data);
}

// Answers from the raw counter so that asking for the number does not force a decode.
long Image_cl::NrColorMaps() const {
  return m_iRawLoadState ? m_iRawColorCount : List(KIND_COLOR).count;
}
long Image_cl::NrOpacityMaps() const {
  return m_iRawLoadState ? m_iRawOpacityCount : List(KIND_OPACITY).count;
}
long Image_cl::NrHeightMaps() const {
  return List(KIND_HEIGHT).count;
}

// The public operations of the three map kinds only name the kind for the
// operations above; this one definition serves colour, opacity and height.
#define IMAGE_MAP_KIND_OPERATIONS(Kind, kind)                                                      \
  ImageMap_cl Image_cl::Get##Kind##Map(long index) {                                               \
    return GetMap(kind, index);                                                                    \
  }                                                                                                \
  int Image_cl::Has##Kind##Map() const {                                                           \
    return Nr##Kind##Maps() > 0;                                                                   \
  }                                                                                                \
  long Image_cl::Insert##Kind##Map(long index, long width, long height, ColorDepth_e depth,        \
                                   char* data) {                                                   \
    return InsertMap(kind, index, width, height, depth, data);                                     \
  }                                                                                                \
  long Image_cl::Insert##Kind##Map(long index, ImageMap_cl map) {                                  \
    return InsertMap(kind, index, map.GetWidth(), map.GetHeight(), map.GetDepth(), map.GetData()); \
  }                                                                                                \
  long Image_cl::Add##Kind##Map(long width, long height, ColorDepth_e depth, char* data) {         \
    return InsertMap(kind, -1, width, height, depth, data);                                        \
  }                                                                                                \
  long Image_cl::Add##Kind##Map(const ImageMap_cl& map) {                                          \
    return InsertMap(kind, -1, map.GetWidth(), map.GetHeight(), map.GetDepth(), map.GetData());    \
  }                                                                                                \
  long Image_cl::Replace##Kind##Map(long index, long width, long height, ColorDepth_e depth,       \
                                    char* data) {                                                  \
    return ReplaceMap(kind, index, width, height, depth, data);                                    \
  }                                                                                                \
  long Image_cl::Replace##Kind##Map(long index, ImageMap_cl map) {                                 \
    return ReplaceMap(kind, index, map.GetWidth(), map.GetHeight(), map.GetDepth(),                \
                      map.GetData());                                                              \
  }                                                                                                \
  long Image_cl::Remove##Kind##Map(long index) {                                                   \
    return RemoveMap(kind, index);                                                                 \
  }                                                                                                \
  void Image_cl::Delete##Kind##Maps() {                                                            \
    FreeList(List(kind));                                                                          \
  }

// The Add forms pass index -1, which InsertMap reads as append. The Delete forms empty one list
// and leave the image size alone.
IMAGE_MAP_KIND_OPERATIONS(Color, KIND_COLOR)
IMAGE_MAP_KIND_OPERATIONS(Opacity, KIND_OPACITY)
IMAGE_MAP_KIND_OPERATIONS(Height, KIND_HEIGHT)

#undef IMAGE_MAP_KIND_OPERATIONS

// ---------------------------------------------------------------------------
// Height depth and size

long Image_cl::SetHeightMapDepth(ColorDepth_e depth) {
  // Refused even without maps: a stored depth of 3 would break every later
  // height map.
  if (!IsHeightDepth(depth)) return IMAGE_ERR_DEPTH;
  for (MapNode_t* n = List(KIND_HEIGHT).first; n; n = n->next) {
    long r = ImageConvertHeightDepth(&n->data, m_iWidth * m_iHeight, m_eHeightDepth, depth);
    if (r != 0) return r;
  }
  // Stored only after the loop, which needs the old depth as the source format. Asking for the
  // current depth converts nothing.
  m_eHeightDepth = depth;
  return 0;
}

// Resamples the maps of all three kinds, whatever m_iResampleOption says; that option only governs
// maps being inserted or replaced. An image without maps just takes the new size.
long Image_cl::Scale(long width, long height) {
  if (width < 1 || height < 1) return IMAGE_ERR_SIZE_MISMATCH;
  // Raw maps have to be in the lists before the loop, or they would be missed.
  long r = UnpackRawMapsIfHeld();
  if (r < 0) return r;
  if (width != m_iWidth || height != m_iHeight) {
    for (int k = 0; k < 3; ++k) {
      const MapKind_e kind = static_cast<MapKind_e>(k);
      for (MapNode_t* n = List(kind).first; n; n = n->next) {
        r = ImageResample(&n->data, m_iWidth, m_iHeight, width, height, ChannelsOf(kind));
        if (r != 0) return r;
      }
    }
  }
  // The old size is the source size for every map in the loop, so it may change only now.
  m_iWidth = width;
  m_iHeight = height;
  return 0;
}

bool Image_cl::IsPowerOf2(long value) {
  // Subtracting 1 flips the lowest set bit and those below it, so the AND is zero only when a
  // single bit was set: 64 & 63 is 0, but 96 & 95 is 64.
  return value >= 1 && value <= kLargestPowerOf2 && (value & (value - 1)) == 0;
}

long Image_cl::GetNearestPowerOf2(long value) {
  // These two exits leave values from 1 to just under 2 to the power 30, so lower * 2 below cannot
  // overflow a 32-bit long. For 96 the candidates 64 and 128 are equally far and 64 wins; 100 goes
  // to 128.
  if (value < 1) return 1;
  if (value >= kLargestPowerOf2) return kLargestPowerOf2;
  long lower = 1;
  while (lower * 2 <= value) lower *= 2;
  const long upper = lower * 2;
  // The search steps outwards testing the lower candidate first, so ties go
  // to the lower power.
  return (value - lower <= upper - value) ? lower : upper;
}

// Treats each side on its own. A side of 100 becomes 128 with GROW, 64 with SHRINK and 128 with
// NEAREST. An image without a size is left alone and counts as success.
long Image_cl::ScalePower2(ScalePower2_e mode) {
  if (m_iWidth < 1 || m_iHeight < 1) return 0;
  auto target = [mode](long side) -> long {
    switch (mode) {
      case SCALE_POWER2_GROW: {
        // No larger power fits a 32-bit long, and doubling towards one would overflow there, so
        // such a side stays as it is.
        if (side > kLargestPowerOf2) return side;
        long p = 1;
        while (p < side) p *= 2;
        return p;
      }
      case SCALE_POWER2_SHRINK: {
        long p = 1;
        while (p * 2 <= side && p < kLargestPowerOf2) p *= 2;
        return p;
      }
      case SCALE_POWER2_NEAREST:
        return GetNearestPowerOf2(side);
      default:
        return side;
    }
  };
  const long w = target(m_iWidth);
  const long h = target(m_iHeight);
  // Returning here skips Scale, so raw maps stay undecoded when nothing has to change.
  if (w == m_iWidth && h == m_iHeight) return 0;
  return Scale(w, h);
}

// The frame count is the smallest map count among the animated kinds that have maps, so each frame
// finds a map in all of them. With 8 colour and 4 opacity maps, both animated, it is 4; with only
// colour animated it is 8; with nothing animated it is 1.
long Image_cl::GetMaxFrameCount() const {
  const long counts[3] = {NrColorMaps(), NrOpacityMaps(), NrHeightMaps()};
  const int animated[3] = {m_iColorMapAnimated, m_iOpacityMapAnimated, m_iHeightMapAnimated};
  // Zero means the maps form no usable set: opacity alone, no maps at all, or height mixed with
  // colour or opacity.
  if (counts[KIND_COLOR] == 0 && counts[KIND_HEIGHT] == 0) return 0;
  if (counts[KIND_HEIGHT] > 0 && (counts[KIND_COLOR] > 0 || counts[KIND_OPACITY] > 0)) return 0;
  long frames = 0;
  for (int k = 0; k < 3; ++k) {
    if (animated[k] && counts[k] > 0 && (frames == 0 || counts[k] < frames)) frames = counts[k];
  }
  return frames == 0 ? 1 : frames;
}

// ---------------------------------------------------------------------------
// Raw maps

void Image_cl::FreeRawMaps() {
  // Frees three blocks; the pointers held in m_ppRawMaps are not freed one by one. m_iRawLoadState
  // is left to the callers, which set it to 0 themselves.
  std::free(m_pRawData);
  std::free(m_ppRawMaps);
  std::free(m_pRawMapInfo);
  m_pRawData = nullptr;
  m_ppRawMaps = nullptr;
  m_pRawMapInfo = nullptr;
  m_iRawFaceCount = 0;
  m_iRawMipCount = 0;
  m_iRawColorCount = 0;
  m_iRawOpacityCount = 0;
  m_eRawFormat = RAW_FORMAT_NONE;
  // UnpackRawMaps decodes only when this is 2, so after the reset it reports
  // IMAGE_ERR_NO_RAW_MAPS.
  m_iRawSource = 3;
}

// The pointer returned belongs to the image and is dead after FreeRawMaps. When the result is
// null, the output arguments are not written.
void* Image_cl::GetRawMapData(int face, int level, int& width, int& height, int& byteSize) {
  if (!m_pRawData || !m_ppRawMaps || !m_pRawMapInfo) return nullptr;
  // The mip count leaves out the base level, so level 0 is the base and level may equal
  // m_iRawMipCount.
  if (face < 0 || face >= m_iRawFaceCount || level < 0 || level > m_iRawMipCount) return nullptr;
  // Maps are stored face by face, each with its base level first. With 3 mip levels, face 2 and
  // level 1 give 2 * 4 + 1 = 9, and its byte size, width and height start at entry 27 of
  // m_pRawMapInfo.
  const int index = face * (m_iRawMipCount + 1) + level;
  byteSize = m_pRawMapInfo[3 * index];
  width = m_pRawMapInfo[3 * index + 1];
  height = m_pRawMapInfo[3 * index + 2];
  return m_ppRawMaps[index];
}

// Decodes raw maps into the lists and ends the raw state whatever the result. With freeRaw zero
// the raw buffers survive and GetRawMapData still serves them.
long Image_cl::UnpackRawMaps(int freeRaw) {
  long result = IMAGE_ERR_NO_RAW_MAPS;
  if (m_iRawSource == 2) {
    ImageReader_cl* reader = ImageReader_cl::CreateReader(IMAGE_FILE_DDS);
    // Leave the raw state first so that the decoded maps are counted from the
    // lists while they are appended.
    m_iRawLoadState = 0;
    result = reader ? reader->UnpackRawMaps(this) : IMAGE_ERR_RAW_NOT_DECODABLE;
    delete reader;
  }
  // Comes after the decoding, which works from the buffers released here.
  if (freeRaw) FreeRawMaps();
  // Needed for the path that skips the branch above; the counts must come from the lists from now
  // on.
  m_iRawLoadState = 0;
  return result;
}

// Returns 0 when nothing is held and folds any non-negative result into 0, so callers need only
// test for errors.
long Image_cl::UnpackRawMapsIfHeld() {
  if (!m_iRawLoadState) return 0;
  long r = UnpackRawMaps(1);
  return r < 0 ? r : 0;
}

// ---------------------------------------------------------------------------
// Files

ImageFileType_e Image_cl::GetFileType(const char* name) {
  if (!name) return IMAGE_FILE_UNKNOWN;
  // Only the text after the last dot counts, so a.bmp.tga is a TGA. If the last dot sits in a
  // folder name, the rest of the path is compared as well and matches nothing.
  const char* dot = std::strrchr(name, '.');
  if (!dot) return IMAGE_FILE_UNKNOWN;
  struct Ext {
    const char* text;
    ImageFileType_e type;
  };
  static const Ext kExtensions[] = {
      {"TEX", IMAGE_FILE_TEX},  {"T24", IMAGE_FILE_T24}, {"BMP", IMAGE_FILE_BMP},
      {"PCX", IMAGE_FILE_PCX},  {"TGA", IMAGE_FILE_TGA}, {"TIF", IMAGE_FILE_TIF},
      {"TIFF", IMAGE_FILE_TIF}, {"JPG", IMAGE_FILE_JPG}, {"JPEG", IMAGE_FILE_JPG},
      {"PNG", IMAGE_FILE_PNG},  {"DEM", IMAGE_FILE_DEM}, {"DDS", IMAGE_FILE_DDS},
  };
  const char* ext = dot + 1;
  for (const Ext& e : kExtensions) {
    if (platform::EqualNoCase(ext, e.text)) return e.type;
  }
  return IMAGE_FILE_UNKNOWN;
}

// Without a manager the global one is used. Whoever receives the stream has to close it, as the
// name-based Load and LoadDimensions do.
IVFileInStream* Image_cl::OpenFile(const char* name, IVFileStreamManager* manager) {
  if (!name) return nullptr;
  IVFileStreamManager* m = manager ? manager : Ostbase_GetFileStreamManager();
  return m ? m->Open(name) : nullptr;
}

long Image_cl::Load(IVFileInStream* stream) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  const ImageFileType_e type = GetFileType(stream->GetFileName());
  // Tested before ClearImage, so a name with an unknown extension leaves the present picture in
  // place.
  if (type == IMAGE_FILE_UNKNOWN) return IMAGE_ERR_UNKNOWN_TYPE;
  ClearImage();
  ImageReader_cl* reader = ImageReader_cl::CreateReader(type);
  if (!reader) return IMAGE_ERR_UNKNOWN_TYPE;
  long r = reader->Load(stream, this);
  delete reader;
  return r;
}

long Image_cl::Load(const char* name, IVFileStreamManager* manager) {
  IVFileInStream* stream = OpenFile(name, manager);
  if (!stream) return IMAGE_ERR_NO_STREAM;
  long r = Load(stream);
  // The stream was opened here, so it is closed here even when loading failed. The overload that
  // takes a stream leaves closing to its caller.
  stream->Close();
  return r;
}

// The type argument is ignored; the extension of the name decides.
long Image_cl::Load(const char* name, ImageFileType_e /*type*/) {
  return Load(name, static_cast<IVFileStreamManager*>(nullptr));
}

// Asks the reader for the header only and changes nothing in the image, so a loaded picture stays
// as it is.
long Image_cl::LoadDimensions(long* width, long* height, long* bitsPerPixel,
                              IVFileInStream* stream) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  // An unknown type needs no test of its own, because CreateReader returns null for it.
  ImageReader_cl* reader = ImageReader_cl::CreateReader(GetFileType(stream->GetFileName()));
  if (!reader) return IMAGE_ERR_UNKNOWN_TYPE;
  long r = reader->LoadHeader(stream, width, height, bitsPerPixel);
  delete reader;
  return r;
}

long Image_cl::LoadDimensions(long* width, long* height, long* bitsPerPixel, const char* name,
                              IVFileStreamManager* manager) {
  IVFileInStream* stream = OpenFile(name, manager);
  if (!stream) return IMAGE_ERR_NO_STREAM;
  long r = LoadDimensions(width, height, bitsPerPixel, stream);
  stream->Close();
  return r;
}

long Image_cl::LoadDimensions(long* width, long* height, long* bitsPerPixel, const char* name,
                              ImageFileType_e /*type*/) {
  return LoadDimensions(width, height, bitsPerPixel, name,
                        static_cast<IVFileStreamManager*>(nullptr));
}

// Interleaves 3-byte colour and 1-byte opacity into 4-byte pixels: colour 10, 20, 30 with opacity
// 128 gives 10, 20, 30, 128. The inputs stay with the caller, who also has to release the result
// with free.
long Image_cl::CombineColorAndOpacityMap(char** out, char* colour, char* opacity, long pixelCount) {
  if (!out) return IMAGE_ERR_OUT_OF_MEMORY;
  *out = nullptr;
  // A pixel count below 1 or a result over the buffer limit gives -1 and is reported as out of
  // memory. The limit also keeps the index 4 * i within a 32-bit long.
  const int64_t bytes = image_io::MapBytes(pixelCount, 1, 4);
  if (bytes < 0 || !colour || !opacity) return IMAGE_ERR_OUT_OF_MEMORY;
  char* p = static_cast<char*>(std::malloc(static_cast<size_t>(bytes)));
  if (!p) return IMAGE_ERR_OUT_OF_MEMORY;
  for (long i = 0; i < pixelCount; ++i) {
    p[4 * i] = colour[3 * i];
    p[4 * i + 1] = colour[3 * i + 1];
    p[4 * i + 2] = colour[3 * i + 2];
    p[4 * i + 3] = opacity[i];
  }
  *out = p;
  return 0;
}
