// VVFileManager: the game's stream manager for the engine. The engine core
// and the engine base library open every model, texture, shader, world and
// archive through the current stream manager; this one answers through the
// game's virtual file system (BLFileSystem), so the engine sees the devices
// "base", "mod", "lang" and "save" with their mappings and stored files.
//
// Names: "@tag:rest" is taken as "rest". A name whose first ':' stands at
// index 2 or later is a virtual path and is used as it is; any other name
// (no ':', or a drive letter) is relative and is tried behind each non-empty
// data directory in index order. Every path must name a registered device
// other than the default "local" one, which would reach host paths: such a
// name is refused (not found, not created), so the engine stays inside the
// device roots, which the devices keep their paths in.
//
// Reference counted; allocated from the engine base library's heap, so the
// engine may drop the last reference. Main thread only.
#pragma once

#include "ostbase71/streams/IVFileStream.h"

#include "baselib/text/BLString.h"

class VVFileManager : public IVFileStreamManager {
 public:
  static constexpr int kNumDataDirectories = 8;

  // previous: the manager that was current before (a reference is kept so it
  // can be restored; it is never consulted). May be null.
  explicit VVFileManager(IVFileStreamManager* previous);
  ~VVFileManager() override;

  const char* GetName() override { return "VVFileManager"; }
  // A new input stream, or null when no path opens.
  IVFileInStream* Open(const char* name) override;
  // A new output stream, or null; the flags are not used.
  IVFileOutStream* Create(const char* name, int flags = 0) override;
  // 1 when the file exists, else 0.
  int Exists(const char* name) override;
  // The number of non-empty data directories.
  int GetNumDataDirectories() override;
  // index 0..7; any other index is refused (false, nothing stored).
  bool SetDataDirectory(int index, const char* path) override;
  // The text of directory index; "" for an empty one and outside 0..7.
  const char* GetDataDirectory(int index) override;

  IVFileStreamManager* GetPrevious() const { return m_previous; }

  // The engine's origin codes (0 start, 1 current, 2 end) as the base
  // library's (0 start, 1 end, 2 current); other values pass unchanged.
  static int ToFileSystemOrigin(int engineOrigin);

 private:
  IVFileStreamManager* m_previous;
  BLString m_dataDirectories[kNumDataDirectories];
};
