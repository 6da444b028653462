// BLFile: an open file of the virtual file system (BLFileSystem.h).
//
// Transfers go to the device that opened the file. On top of them a file may
// be stored compressed (a zlib stream, deflated at level 9 with a sync flush
// after every Write and never finished) and/or scrambled (every stored byte
// changed by its position; obfuscation, not protection), both announced by a
// 20-byte storage header at the start of the stored file:
//
//   offset 0  0x1337C0D3   first magic
//          4  flags        BLFSF_COMPRESSED | BLFSF_SCRAMBLED
//          8  size         content size of a compressed file (set at Close)
//         12  0            reserved
//         16  0xECC83F2C   second magic
//
// A stored file carries a header exactly when both magics are there; any
// other file is plain from byte 0. Sizes and positions count content bytes,
// without the header (for a compressed file: the uncompressed bytes).
//
// Failures set the error flag (callers test HasError) and are reported by a
// "!" line through the files area's printer; nothing throws. Main thread only.
#pragma once

#include "baselib/text/BLWString.h"

#include <cstdint>
#include <memory>
#include <vector>

class BLFSDevice;

enum BLFileMode { BLFM_READ = 0, BLFM_WRITE = 1, BLFM_APPEND = 2 };
enum BLFileStorageFlags { BLFSF_COMPRESSED = 1, BLFSF_SCRAMBLED = 2 };

constexpr int kBLStorageHeaderSize = 20;
constexpr uint32_t kBLStorageMagic1 = 0x1337C0D3u;
constexpr uint32_t kBLStorageMagic2 = 0xECC83F2Cu;

struct BLStorageHeader {
  uint32_t flags = 0;
  uint32_t contentSize = 0;
};
// True when the 20 bytes hold both magics; then the header's fields.
bool BLParseStorageHeader(const uint8_t* bytes, BLStorageHeader* header);
// The 20 bytes of a header with the flags and content size.
void BLMakeStorageHeader(uint32_t flags, uint32_t contentSize, uint8_t* bytes);

class BLFile {
 public:
  // As BLFileSystem::Open creates it: error flag set until the device opens it.
  BLFile(BLFSDevice* device, int mode);

  // Stores a compressed file's content size in its header, ends the zlib
  // stream, closes the device's handle and frees the memory copy.
  virtual void Close();
  // Sets up compression and scrambling after the device opened the file.
  // False (and the error flag) when the set-up fails; appending to a
  // compressed file is refused.
  virtual bool InitStorage(int flags, int mode);
  // Stores the position; no device call.
  virtual void SetPosition(int position);
  virtual ~BLFile();

  // origin 0 from the start, 1 from the end, 2 from the current position.
  // Answers the new position.
  virtual int Seek(int offset, int origin);
  // Answers the bytes delivered: fewer at the end of the content.
  virtual int Read(void* buffer, int count);
  // Answers the bytes taken; a device that takes fewer sets the error flag.
  virtual int Write(const void* data, int count);
  // Reads up to count bytes; at a line feed among them the line ends: the
  // line feed and a carriage return before it become 0, the file goes back to
  // just after the line feed and the answer is the bytes consumed. Otherwise
  // the answer is the bytes read. Without error and below count the byte at
  // the answer is set to 0.
  virtual int ReadLine(char* buffer, int count);
  // The same on 16-bit units; answers units consumed.
  virtual int ReadLine(char16_t* buffer, int count);
  // Reads a zero-terminated wide text into text, at most its capacity.
  virtual void ReadString(BLWString* text);
  // Reads up to count units; at the first zero the file goes back to just
  // after it and the answer is the text's length in bytes. Without a zero:
  // the bytes read.
  virtual int ReadString(char16_t* buffer, int count);
  // Without terminator.
  virtual int WriteString(const char* text);
  virtual int WriteString(const char16_t* text);
  // With the zero terminator.
  virtual int WriteString(const BLWString& text);
  virtual int WriteStringZ(const char16_t* text);
  virtual bool IsCompressed() const { return m_compressed; }
  virtual bool IsScrambled() const { return m_scrambled; }

  // Reads the whole content of a file open for reading into memory and goes
  // back to position 0; later reads are served from the copy. False (and the
  // file as it was) for an empty file, another mode, an error or content that
  // ends before the size says.
  bool LoadIntoMemory();

  int GetSize() const { return m_size; }
  int GetPosition() const { return m_position; }
  int GetMode() const { return m_mode; }
  bool HasError() const { return m_error; }
  BLFSDevice* GetDevice() const { return m_device; }

  // For devices.
  void SetError(bool error) { m_error = error; }
  void SetSize(int size) { m_size = size; }
  // Bytes of the stored file before the content: 20 with a storage header.
  void SetHeaderBytes(int bytes) { m_headerBytes = bytes; }
  int GetHeaderBytes() const { return m_headerBytes; }
  // Owned and interpreted by the device.
  void* GetHandle() const { return m_handle; }
  void SetHandle(void* handle) { m_handle = handle; }

  // The key byte of the scramble at a stored position; the multiplier is the
  // setting "files.scramble_multiplier" (default 0xA7).
  static uint8_t ScrambleKey(uint32_t multiplier, uint64_t position);

 private:
  struct Compression;

  int DeviceRead(void* buffer, int count);
  int DeviceWrite(const void* data, int count);
  int DeviceSeek(int offset, int origin);
  int ReadCompressed(uint8_t* buffer, int count);
  int WriteCompressed(const uint8_t* data, int count);
  int WriteScrambled(const uint8_t* data, int count);
  int SeekCompressed(int target);
  void Scramble(uint8_t* bytes, int count, uint64_t position) const;
  void Unscramble(uint8_t* bytes, int count, uint64_t position) const;

  BLFSDevice* m_device;
  void* m_handle = nullptr;
  int m_mode;
  int m_size = 0;
  int m_position = 0;
  int m_headerBytes = 0;
  bool m_error = true;
  bool m_compressed = false;
  bool m_scrambled = false;
  uint32_t m_multiplier = 0xA7;
  std::unique_ptr<Compression> m_zip;
  std::vector<uint8_t> m_memory;
  bool m_inMemory = false;
};
