// What the floor-texture cache asks of the program around it: the engine's
// tile textures and colour maps, the floor-texture file, the message box,
// the console log and the millisecond tick count. The program's answer
// (GetEngine) calls the engine core, the base library's file system and
// console; tests install a recording host with files in memory and a clock
// of their own, so the cache and its worker run without an engine.
#pragma once

#include <cstdint>

class OstTextureObject_cl;

// An open floor-texture file. Read only by the cache's worker thread while
// it serves a request; opened and closed by the main thread while no
// request is in flight.
class EFloorTextureFile {
 public:
  virtual ~EFloorTextureFile() = default;
  // The file's length in bytes.
  virtual int64_t GetSize() const = 0;
  // Reads size bytes from offset into buffer; false when fewer could be
  // read (the buffer's content is then undefined).
  virtual bool ReadAt(int64_t offset, void* buffer, int size) = 0;
};

// Main thread only, except GetTickCount, which both threads may call.
class EFloorTextureHost {
 public:
  virtual ~EFloorTextureHost() = default;

  // The per-primitive shader callbacks of the terrain ("TextureLookup",
  // "DetailUpdate").
  virtual void RegisterShaderCallbacks() {}
  // The texture of tile index (0..255), 512 x 512, clamped in u and v, with
  // its colour map bound; null when the engine cannot make it.
  virtual OstTextureObject_cl* CreateTileTexture(int index) = 0;
  // Copies a tile's pixels into its texture: 786,432 bytes of RGB rows top
  // first (format 0x1907) or 131,072 bytes of DXT1 blocks (0x83F1). False
  // when the engine refuses them.
  virtual bool UploadTile(int index, const uint8_t* pixels, int format) = 0;
  // Drops the texture's contents; the next upload fills it again.
  virtual void DiscardTile(int index) = 0;

  // The file at the virtual path, or null when it cannot be opened. The
  // cache deletes it.
  virtual EFloorTextureFile* OpenFile(const char* path) = 0;
  // Told after a file was opened and its header accepted: the path is the
  // cache's current file from now on.
  virtual void OnFileLoaded(const char* path) { (void)path; }
  virtual void ShowMessageBox(const char* caption, const char* text) = 0;
  // One console and log-file line; a leading '?' marks an error.
  virtual void PrintLog(const char* line) = 0;
  // Milliseconds of a monotonic clock (the tiles' ages).
  virtual uint32_t GetTickCount() = 0;

  // The program's host: the engine's texture manager and shaders, the file
  // system, the console. Never null.
  static EFloorTextureHost* GetEngine();
};
