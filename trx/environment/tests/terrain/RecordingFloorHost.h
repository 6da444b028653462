// A floor-texture host for tests, the race test and the fuzz target: files
// in memory, a clock the test sets, and a record of what the cache asked of
// the engine (uploads, discards, message boxes, log lines). Every read of a
// file is checked against its bytes: a read outside them is counted and
// fails. Without the test framework, so that the race test builds without
// it.
#pragma once

#include "environment/terrain/EFloorTexture.h"
#include "environment/terrain/EFloorTextureHost.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace floor_test {

using Bytes = std::vector<uint8_t>;

// The byte at offset of image tile slot in the files MakeFloorFile writes:
// different for every slot and never a whole tile of grey.
inline uint8_t FloorPatternByte(int slot, size_t offset) {
  return static_cast<uint8_t>(slot * 37 + offset * 11 + (offset >> 9));
}

inline void PutFloorWord(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A floor-texture file of across x down image tiles (each filled with
// FloorPatternByte) and a slot table: tile t shows slot t mod (across x
// down) unless slots gives the table.
inline Bytes MakeFloorFile(bool compressed, int across, int down, const int32_t* slots = nullptr) {
  const size_t tileBytes =
      compressed ? EFloorTexture::kCompressedTileBytes : EFloorTexture::kRawTileBytes;
  const int numSlots = across * down;
  Bytes file(EFloorTexture::kHeaderBytes + static_cast<size_t>(numSlots) * tileBytes);
  PutFloorWord(file, 4, compressed ? EFloorTexture::kFormatCompressed : EFloorTexture::kFormatRaw);
  PutFloorWord(file, 8, static_cast<uint32_t>(across));
  PutFloorWord(file, 12, static_cast<uint32_t>(down));
  for (int t = 0; t < EFloorTexture::kNumTiles; ++t) {
    const int32_t slot = slots != nullptr ? slots[t] : t % numSlots;
    PutFloorWord(file, 16 + 4 * static_cast<size_t>(t), static_cast<uint32_t>(slot));
  }
  for (int s = 0; s < numSlots; ++s) {
    uint8_t* tile = file.data() + EFloorTexture::kHeaderBytes + static_cast<size_t>(s) * tileBytes;
    for (size_t k = 0; k < tileBytes; ++k) tile[k] = FloorPatternByte(s, k);
  }
  return file;
}

inline bool IsGreyTile(const uint8_t* pixels) {
  static const Bytes grey(EFloorTexture::kRawTileBytes, EFloorTexture::kGrey);
  return std::memcmp(pixels, grey.data(), grey.size()) == 0;
}

class RecordingFloorHost : public EFloorTextureHost {
 public:
  struct Upload {
    int index;
    int format;
    // The slot whose bytes the pixels are (-1 grey, -2 neither).
    int slot;
  };

  class MemoryFile : public EFloorTextureFile {
   public:
    MemoryFile(RecordingFloorHost& host, std::shared_ptr<const Bytes> bytes)
        : m_host(host), m_bytes(std::move(bytes)) {}
    int64_t GetSize() const override { return static_cast<int64_t>(m_bytes->size()); }
    bool ReadAt(int64_t offset, void* buffer, int size) override {
      const std::lock_guard<std::mutex> hold(m_host.m_readMutex);
      if (offset < 0 || size < 0 || offset + size > GetSize()) {
        ++m_host.readsOutside;
        return false;
      }
      m_host.readOffsets.push_back(offset);
      if (m_host.failReads) return false;
      std::memcpy(buffer, m_bytes->data() + offset, static_cast<size_t>(size));
      return true;
    }

   private:
    RecordingFloorHost& m_host;
    std::shared_ptr<const Bytes> m_bytes;
  };

  void PutFile(const std::string& path, Bytes bytes) {
    files[path] = std::make_shared<const Bytes>(std::move(bytes));
  }

  // The texture of a tile: a token the cache hands on and never reads.
  static OstTextureObject_cl* TextureOf(int index) {
    static char tokens[EFloorTexture::kNumTiles];
    return reinterpret_cast<OstTextureObject_cl*>(&tokens[index]);
  }

  void RegisterShaderCallbacks() override { ++numRegistrations; }
  OstTextureObject_cl* CreateTileTexture(int index) override { return TextureOf(index); }
  bool UploadTile(int index, const uint8_t* pixels, int format) override {
    if (!checkUploads) {
      uploads.push_back({index, format, -2});
      return !refuseUploads;
    }
    const size_t size =
        format == 0x83F1 ? EFloorTexture::kCompressedTileBytes : EFloorTexture::kRawTileBytes;
    int slot = -2;
    if (format == 0x1907 && IsGreyTile(pixels)) {
      slot = -1;
    } else if (current != nullptr) {
      const int wanted = current->GetSlot(index);
      if (IsSlotTile(pixels, size, wanted)) slot = wanted;
    }
    uploads.push_back({index, format, slot});
    return !refuseUploads;
  }
  void DiscardTile(int index) override { discards.push_back(index); }
  EFloorTextureFile* OpenFile(const char* path) override {
    opened.emplace_back(path);
    const auto found = files.find(path);
    return found != files.end() ? new MemoryFile(*this, found->second) : nullptr;
  }
  void OnFileLoaded(const char* path) override { loaded.emplace_back(path); }
  void ShowMessageBox(const char* caption, const char* text) override {
    boxes.emplace_back(caption, text);
  }
  void PrintLog(const char* line) override { lines.emplace_back(line); }
  uint32_t GetTickCount() override { return now.load(); }

  // Whether pixels are image tile slot's as MakeFloorFile wrote them (the
  // expected bytes made once per slot and size).
  bool IsSlotTile(const uint8_t* pixels, size_t size, int slot) {
    Bytes& expected = m_slotTiles[{slot, size}];
    if (expected.empty()) {
      expected.resize(size);
      for (size_t k = 0; k < size; ++k) expected[k] = FloorPatternByte(slot, k);
    }
    return std::memcmp(pixels, expected.data(), size) == 0;
  }

  // Reads so far, in order (their offsets), from the worker thread.
  std::vector<int64_t> ReadOffsets() {
    const std::lock_guard<std::mutex> hold(m_readMutex);
    return readOffsets;
  }
  void ClearReads() {
    const std::lock_guard<std::mutex> hold(m_readMutex);
    readOffsets.clear();
  }

  // The cache whose slots the uploads are checked against.
  const EFloorTexture* current = nullptr;
  std::map<std::string, std::shared_ptr<const Bytes>> files;
  std::atomic<uint32_t> now{1000};
  bool refuseUploads = false;
  // Off: uploads are recorded without looking at their pixels.
  bool checkUploads = true;
  // Every read after the header check fails (a file that lost its end).
  std::atomic<bool> failReads{false};
  std::atomic<int> readsOutside{0};
  int numRegistrations = 0;
  std::vector<Upload> uploads;
  std::vector<int> discards;
  std::vector<std::string> opened;
  std::vector<std::string> loaded;
  std::vector<std::pair<std::string, std::string>> boxes;
  std::vector<std::string> lines;

 private:
  std::mutex m_readMutex;
  std::vector<int64_t> readOffsets;
  std::map<std::pair<int, size_t>, Bytes> m_slotTiles;
};

}  // namespace floor_test
