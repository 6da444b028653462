// ADecoder: the source of a sound's PCM data, and the factory that picks a
// decoder by the file's extension. A decoder is made closed; StreamOpen
// opens a file of the virtual file system. Decoded PCM is interleaved by
// channel in the decoder's bit depth (8-bit unsigned, 16-bit signed
// little-endian).
//
// Owners dispose of a decoder with Dispose. Main thread only.
#pragma once

#include "baselib/text/BLString.h"

class ADecoder {
 public:
  // inMemory: whether the decoder reads its whole file into memory.
  explicit ADecoder(int inMemory) : m_inMemory(inMemory) {}
  virtual ~ADecoder() = default;
  ADecoder(const ADecoder&) = delete;
  ADecoder& operator=(const ADecoder&) = delete;

  // Opens url; false (with its "?" line, the decoder closed) on failure.
  virtual bool StreamOpen(const BLString& url) = 0;
  // Closes the file and forgets the format.
  virtual void StreamClose() = 0;
  // Back to the first sample: 0, or -1 without an open file.
  virtual int StreamReset() = 0;
  // Up to count bytes of PCM into buffer: the bytes delivered, 0 at the end,
  // negative on an error.
  virtual int Read(int count, void* buffer) = 0;
  // Total PCM bytes when known, 0 when the decoder can only stream, -1
  // without an open file.
  virtual int GetSize() = 0;
  // The largest useful single read in bytes.
  virtual int GetMaxRead() = 0;
  // The current position in seconds; false when the decoder cannot tell.
  virtual bool GetTime(float* seconds) = 0;
  virtual bool SetTime(float seconds) = 0;
  // Seconds of the whole file; 0 when unknown.
  virtual float GetDuration() { return 0.0f; }

  int GetChannels() const { return m_channels; }
  int GetSamplesPerSecond() const { return m_samplesPerSecond; }
  int GetBitsPerSample() const { return m_bitsPerSample; }
  int IsInMemory() const { return m_inMemory; }

  // A closed decoder for the url's extension (".wav", ".ogg", any case);
  // null with "?ADecoder::CreateFromURL(): not suitable decoder found for
  // extension '%s'" for any other.
  static ADecoder* CreateFromURL(const BLString& url, int inMemory);
  // Closes and deletes the decoder and clears the pointer; null is ignored.
  static void Dispose(ADecoder*& decoder);

 protected:
  int m_channels = 0;
  int m_samplesPerSecond = 0;
  int m_bitsPerSample = 0;
  int m_inMemory;
};
