// File stream interfaces: most of the engine reads and writes files through a
// stream manager instead of opening them itself. The library keeps one current
// manager (Ostbase_GetFileStreamManager) that loaders use when their caller
// passes none.
#pragma once

#include "ostbase71/core/VRefCounter.h"

class IVFileInStream;
class IVFileOutStream;

class OSTBASE_API IVFileStreamManager : public VRefCounter {
 public:
  ~IVFileStreamManager() override;
  virtual const char* GetName() = 0;
  // A new input stream on the named file, or null.
  virtual IVFileInStream* Open(const char* name) = 0;
  // A new output stream that writes the named file, or null. Flags & 6 ask to
  // deny sharing; any non-zero flags first try to append.
  virtual IVFileOutStream* Create(const char* name, int flags = 0) = 0;
  virtual int Exists(const char* name) = 0;
  virtual int GetNumDataDirectories() = 0;
  virtual bool SetDataDirectory(int index, const char* path) = 0;
  virtual const char* GetDataDirectory(int index) = 0;
};

class OSTBASE_API IVFileInStream : public VRefCounter {
 public:
  IVFileInStream() : m_bEOF(false) {}
  ~IVFileInStream() override {}
  // Ends the stream and deletes it; the pointer is invalid afterwards.
  virtual void Close() = 0;
  // Reads up to size bytes; returns the number read (never negative).
  virtual int Read(void* buffer, int size) = 0;
  // origin 0 from the start, 1 from the current position, 2 from the end; 1 on success.
  virtual int SetPos(int offset, int origin) = 0;
  virtual int GetPos() = 0;
  virtual int GetSize() = 0;
  virtual const char* GetFileName() = 0;

  // Set by the stream when a read finds no more data; read directly by clients.
  bool m_bEOF;
};

class OSTBASE_API IVFileOutStream {
 public:
  IVFileOutStream() : m_bWriteFailed(false) {}
  virtual ~IVFileOutStream() {}
  // Ends the stream and deletes it. Bytes the stream still buffers are
  // written first; whether that worked cannot be told afterwards, so a caller
  // that must know calls Flush and checks m_bWriteFailed before Close.
  virtual void Close() = 0;
  // Returns the number of bytes written.
  virtual int Write(const void* data, int size) = 0;
  // Pushes buffered bytes to the file; a failure sets m_bWriteFailed.
  virtual void Flush() = 0;
  virtual const char* GetFileName() = 0;

  // Set by the stream when a write or flush failed, so that bytes it had
  // accepted may be lost; it stays set. Read directly by clients.
  bool m_bWriteFailed;
};

extern "C" {
// The current manager; creates a disk manager without data directory when
// there is none. No reference is added for the caller.
OSTBASE_API IVFileStreamManager* Ostbase_GetFileStreamManager();
// Makes manager current (a reference is taken; the previous one is released).
OSTBASE_API void Ostbase_SetFileStreamManager(IVFileStreamManager* manager);
}
