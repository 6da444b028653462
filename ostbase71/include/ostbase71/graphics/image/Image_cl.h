// Image_cl: the engine's in-memory image. A stack of pixel maps of one common
// size in three ordered lists (colour, opacity and height maps; one entry per
// animation frame), the animation and texture properties that travel with TEX
// files, and the "raw" maps a DDS file leaves still compressed for upload.
//
// Operations returning long give 0 on success or one of the IMAGE_ERR_* codes
// below. An image belongs to one thread at a time.
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/image/ImageMap_cl.h"

class IVFileInStream;
class IVFileOutStream;
class IVFileStreamManager;
class DDSReader_cl;

// Result codes of the image family.
constexpr long IMAGE_ERR_NO_RAW_MAPS = -1;          // nothing raw of a decodable kind
constexpr long IMAGE_ERR_RAW_TOO_SHORT = -207;      // DDS header or pixels too short
constexpr long IMAGE_ERR_RAW_NOT_DECODABLE = -211;  // raw maps cannot be decoded
constexpr long IMAGE_ERR_OUT_OF_MEMORY = -20001;
constexpr long IMAGE_ERR_INDEX = -20002;            // map index out of range
constexpr long IMAGE_ERR_UNKNOWN_TYPE = -20101;     // unknown type or type without reader
constexpr long IMAGE_ERR_NO_STREAM = -20102;        // no stream/manager, cannot open
constexpr long IMAGE_ERR_WRITE = -20103;            // no output stream, or writing failed
constexpr long IMAGE_ERR_UNSUPPORTED = -20104;      // format variant not supported
constexpr long IMAGE_ERR_DAMAGED = -20105;          // damaged, truncated, decoder failed
constexpr long IMAGE_ERR_NOTHING_TO_SAVE = -20106;  // no maps the writer can save
constexpr long IMAGE_ERR_SIZE_MISMATCH = -20201;    // other size, resampling off
constexpr long IMAGE_ERR_DEPTH = -20202;            // depth not accepted

// File types, chosen by the extension of the file name.
enum ImageFileType_e {
  IMAGE_FILE_UNKNOWN = 0,
  IMAGE_FILE_TEX = 1,
  IMAGE_FILE_T24 = 2,  // recognised, but there is no reader
  IMAGE_FILE_BMP = 3,
  IMAGE_FILE_PCX = 4,
  IMAGE_FILE_TGA = 5,
  IMAGE_FILE_TIF = 6,
  IMAGE_FILE_JPG = 8,
  IMAGE_FILE_PNG = 12,
  IMAGE_FILE_DEM = 13,
  IMAGE_FILE_DDS = 14,
};

enum ImageRawMapType_e {
  IMAGE_RAW_PLAIN = 0,
  IMAGE_RAW_CUBEMAP = 1,  // six faces
  IMAGE_RAW_VOLUME = 2,   // one face per slice
};

enum ImageRawMapHint_e {
  IMAGE_RAW_HINT_NONE = 0,
  IMAGE_RAW_HINT_COMPRESSED_ALPHA = 1,  // DXT3, DXT5
  IMAGE_RAW_HINT_PALETTIZED = 2,
};

// Layout of raw pixels.
enum RawExternalFormal_e {
  RAW_FORMAT_NONE = 0,
  RAW_FORMAT_BGR24 = 3,
  RAW_FORMAT_BGRA32 = 4,
  RAW_FORMAT_DXT1 = 5,
  RAW_FORMAT_DXT3 = 7,
  RAW_FORMAT_DXT5 = 8,
  RAW_FORMAT_PALETTE8 = 9,  // 8-bit indices after a 256-entry palette of 4 bytes
  RAW_FORMAT_X1R5G5B5 = 10,
  RAW_FORMAT_R5G6B5 = 11,
  RAW_FORMAT_A1R5G5B5 = 12,
  RAW_FORMAT_A4R4G4B4 = 13,
};

// Target of ScalePower2.
enum ScalePower2_e : int {
  SCALE_POWER2_GROW = 0,
  SCALE_POWER2_SHRINK = 1,
  SCALE_POWER2_NEAREST = 2,
};

// The animation type of a TEX file; its values belong to the engine core and
// are only stored and written here.
enum AnimType_e : int {};

class OSTBASE_API Image_cl {
 public:
  // An empty image (as after ClearImage) with resample option 1.
  Image_cl();
  // resampleOption nonzero: maps of another size are resampled to the image
  // size when inserted or replaced; zero: such maps are refused (-20201).
  explicit Image_cl(int resampleOption);
  Image_cl(long width, long height, int resampleOption);
  Image_cl(const Image_cl& other);
  // Copies size, resample option, height depth, the animated flags, AnimTiming,
  // AnimType and every map of the three lists. Raw maps are not copied.
  Image_cl& operator=(const Image_cl& other);
  virtual ~Image_cl();
  // A copy made by the copy constructor; the caller deletes it.
  virtual Image_cl* clone() const;

  // Deletes every map, drops the raw maps, sets the size to -1 x -1, the
  // height depth to 2 and the properties to 0.
  void ClearImage();

  // ---- Map families. Indices of the Get operations must lie in [0, count);
  // outside that range an empty map comes back.
  ImageMap_cl GetColorMap(long index);
  ImageMap_cl GetOpacityMap(long index);
  ImageMap_cl GetHeightMap(long index);
  int HasColorMap() const;
  int HasOpacityMap() const;
  int HasHeightMap() const;
  long NrColorMaps() const;
  long NrOpacityMaps() const;
  long NrHeightMaps() const;

  // Copies data in as a new map before position index (a negative index or
  // the count appends). Colour maps take depth 3 only; opacity maps 1, 2
  // (R5G6B5, made grey) or 3 (made grey); height maps 1, 2 or 4, converted to
  // the image's height depth. A map with no pixels or no data gives -20201.
  long InsertColorMap(long index, long width, long height, ColorDepth_e depth, char* data);
  long InsertOpacityMap(long index, long width, long height, ColorDepth_e depth, char* data);
  long InsertHeightMap(long index, long width, long height, ColorDepth_e depth, char* data);
  long InsertColorMap(long index, ImageMap_cl map);
  long InsertOpacityMap(long index, ImageMap_cl map);
  long InsertHeightMap(long index, ImageMap_cl map);
  long AddColorMap(long width, long height, ColorDepth_e depth, char* data);
  long AddOpacityMap(long width, long height, ColorDepth_e depth, char* data);
  long AddHeightMap(long width, long height, ColorDepth_e depth, char* data);
  long AddColorMap(const ImageMap_cl& map);
  long AddOpacityMap(const ImageMap_cl& map);
  long AddHeightMap(const ImageMap_cl& map);
  // Replaces the map at index in [0, count) by a copy of data.
  long ReplaceColorMap(long index, long width, long height, ColorDepth_e depth, char* data);
  long ReplaceOpacityMap(long index, long width, long height, ColorDepth_e depth, char* data);
  long ReplaceHeightMap(long index, long width, long height, ColorDepth_e depth, char* data);
  long ReplaceColorMap(long index, ImageMap_cl map);
  long ReplaceOpacityMap(long index, ImageMap_cl map);
  long ReplaceHeightMap(long index, ImageMap_cl map);
  long RemoveColorMap(long index);
  long RemoveOpacityMap(long index);
  long RemoveHeightMap(long index);
  void DeleteColorMaps();
  void DeleteOpacityMaps();
  void DeleteHeightMaps();

  // ---- Height depth.
  ColorDepth_e GetHeightMapDepth() const { return m_eHeightDepth; }
  // Converts every height map in list order, then stores depth. At the first
  // failing map its code is returned and the old depth value kept (maps
  // converted before it stay converted).
  long SetHeightMapDepth(ColorDepth_e depth);
  long ScaleHeightMapsTo16BPP() { return SetHeightMapDepth(COLOR_DEPTH_16BPP); }

  // ---- Size.
  long GetWidth() const { return m_iWidth; }
  long GetHeight() const { return m_iHeight; }
  // Resamples every map to width x height (decoding raw maps first) and then
  // stores the size. Sizes below 1 give -20201. At the first allocation
  // failure: -20001, maps handled before keep their new size and the stored
  // size stays.
  long Scale(long width, long height);
  long SetWidth(long width) { return Scale(width, m_iHeight); }
  long SetHeight(long height) { return Scale(m_iWidth, height); }
  // Scales each side to a power of two as mode says, only when that differs
  // from the current size. Other modes, and images without a size, return 0.
  long ScalePower2(ScalePower2_e mode);
  // True for 1, 2, 4 ... 2^30.
  static bool IsPowerOf2(long value);
  // The nearest power of two, ties to the lower one (3 gives 2); 1 below 1.
  static long GetNearestPowerOf2(long value);

  // ---- Properties (writable references).
  int& ColorMapAnimated() { return m_iColorMapAnimated; }
  int& OpacityMapAnimated() { return m_iOpacityMapAnimated; }
  int& HeightMapAnimated() { return m_iHeightMapAnimated; }
  long& AnimTiming() { return m_iAnimTiming; }
  AnimType_e& AnimType() { return m_eAnimType; }
  int& TexMorphing() { return m_iTexMorphing; }
  int& AnimStartStatus() { return m_iAnimStartStatus; }
  int& GenMipMaps() { return m_iGenMipMaps; }
  int& Sprite() { return m_iSprite; }
  long GetAnimTiming() const { return m_iAnimTiming; }
  void SetAnimTiming(long timing) { m_iAnimTiming = timing; }
  AnimType_e GetAnimType() const { return m_eAnimType; }
  void SetAnimType(AnimType_e type) { m_eAnimType = type; }
  // The smallest map count among the animated kinds that have maps, or 1; 0
  // without colour and height maps, or with height maps next to colour or
  // opacity maps.
  long GetMaxFrameCount() const;

  // ---- Raw maps (left compressed by the DDS reader).
  int HasRawMap() const { return m_pRawData != nullptr; }
  int IsInRawLoadState() const { return m_iRawLoadState; }
  int GetRawNumMipMaps() const { return m_iRawMipCount; }
  ImageRawMapType_e GetRawMapsType() const { return m_eRawMapType; }
  RawExternalFormal_e GetRawMapsFormat() const { return m_eRawFormat; }
  ImageRawMapHint_e GetRawMapsUploadHint() const { return m_eRawHint; }
  // Start of the raw map of face and mip level (0 = top), with its size and
  // byte count; null for a face outside [0, faces), a level outside
  // [0, mip count] or without raw data. The pointer stays valid while the
  // image holds its raw maps.
  void* GetRawMapData(int face, int level, int& width, int& height, int& byteSize);
  // Decodes the raw maps into colour (and opacity) maps, one per face, from
  // the top level. freeRaw nonzero drops the raw maps afterwards. The raw load
  // state ends in every case.
  long UnpackRawMaps(int freeRaw);

  // ---- Files.
  // Opens name for reading through manager, or through the current stream
  // manager when manager is null; null when there is none or it fails.
  static IVFileInStream* OpenFile(const char* name, IVFileStreamManager* manager);
  // Loads the file the stream is on; the reader is chosen by the extension of
  // the stream's file name. Does not close the stream.
  long Load(IVFileInStream* stream);
  long Load(const char* name, IVFileStreamManager* manager);
  // type is not used: the extension chooses the reader.
  long Load(const char* name, ImageFileType_e type);
  static long LoadDimensions(long* width, long* height, long* bitsPerPixel, IVFileInStream* stream);
  static long LoadDimensions(long* width, long* height, long* bitsPerPixel, const char* name,
                             IVFileStreamManager* manager);
  static long LoadDimensions(long* width, long* height, long* bitsPerPixel, const char* name,
                             ImageFileType_e type);
  // The file type of a name by its extension (the text after the last ".").
  static ImageFileType_e GetFileType(const char* name);

  // Writers; the caller closes the stream. Each flushes the stream at the end
  // and answers IMAGE_ERR_WRITE when a write fails or the stream's failed-write flag
  // is set.
  long SaveBMP(IVFileOutStream* stream);
  long SaveJPEG(IVFileOutStream* stream, int quality);
  long SaveTEX(IVFileOutStream* stream);
  long SaveTEX(IVFileOutStream* stream, int genMipMaps, int sprite, int texMorphing,
               int animStartStatus);
  // Writes the image as tiles of at most tileWidth x tileHeight, one TEX file
  // each, named baseName + "_" + column + "_" + row + extension (one tile:
  // baseName + "00" + extension), created through manager or the current one.
  long SaveSplittedTEX(const char* baseName, char* extension, int tileWidth, int tileHeight,
                       IVFileStreamManager* manager);

  // Writes the first height map as a DEM file at the disk path (not through a
  // stream manager), scaled to elevations 0 to 8191. -20106 without height
  // map, -20202 for a height depth other than 1, 2 or 4, -20102 when the file
  // cannot be created, -20103 when writing it fails.
  long SaveDEM(const char* path);

  // Allocates pixelCount x 4 bytes in *out (free() them) and fills each pixel
  // with the three colour bytes followed by the opacity byte.
  static long CombineColorAndOpacityMap(char** out, char* colour, char* opacity, long pixelCount);

 private:
  friend class DDSReader_cl;
  friend class ImageReader_cl;

  struct MapNode_t {
    MapNode_t* next;
    MapNode_t* prev;
    char* data;
  };
  struct MapList_t {
    MapNode_t* first = nullptr;
    MapNode_t* last = nullptr;
    long count = 0;
  };
  enum MapKind_e { KIND_COLOR = 0, KIND_OPACITY = 1, KIND_HEIGHT = 2 };

  void InitEmpty(int resampleOption);
  MapList_t& List(MapKind_e kind) { return m_Lists[kind]; }
  const MapList_t& List(MapKind_e kind) const { return m_Lists[kind]; }
  static MapNode_t* NodeAt(const MapList_t& list, long index);
  static void FreeList(MapList_t& list);
  int ChannelsOf(MapKind_e kind) const;
  // Makes a copy of data converted to the kind's depth and resampled to the
  // image size in *out; adopts the size first when adoptSize is set.
  long PrepareMap(MapKind_e kind, long width, long height, ColorDepth_e depth, const char* data,
                  bool adoptSize, char** out);
  long InsertMap(MapKind_e kind, long index, long width, long height, ColorDepth_e depth,
                 const char* data);
  long ReplaceMap(MapKind_e kind, long index, long width, long height, ColorDepth_e depth,
                  const char* data);
  // Appends data as InsertMap(kind, -1, ...) does, taking the block over (a
  // malloc'ed width x height x depth bytes): a map that needs no conversion
  // and no resampling becomes the stored map itself, anything else is copied
  // as usual. The block is freed on every other path, failures included.
  long AdoptMap(MapKind_e kind, long width, long height, ColorDepth_e depth, char* data);
  long RemoveMap(MapKind_e kind, long index);
  ImageMap_cl GetMap(MapKind_e kind, long index);
  void FreeRawMaps();
  // Decodes and drops raw maps when the image holds them (writers, Scale).
  long UnpackRawMapsIfHeld();

  long m_iWidth;
  long m_iHeight;
  int m_iResampleOption;
  MapList_t m_Lists[3];  // colour, opacity, height

  void* m_pRawData;
  void** m_ppRawMaps;
  int* m_pRawMapInfo;  // byte size, width, height per raw map
  int m_iRawLoadState;
  ImageRawMapType_e m_eRawMapType;
  ImageRawMapHint_e m_eRawHint;
  RawExternalFormal_e m_eRawFormat;
  int m_iRawFaceCount;
  int m_iRawMipCount;
  int m_iRawSource;  // 2 = DDS reader, 3 = none
  int m_iRawOpacityCount;
  int m_iRawColorCount;

  ColorDepth_e m_eHeightDepth;
  int m_iColorMapAnimated;
  int m_iOpacityMapAnimated;
  int m_iHeightMapAnimated;
  long m_iAnimTiming;
  AnimType_e m_eAnimType;
  int m_iTexMorphing;
  int m_iAnimStartStatus;
  int m_iGenMipMaps;
  int m_iSprite;
};
