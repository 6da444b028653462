// Where XML documents read and write their files.
//
// Until the game's file system is set here, documents use the host's files
// through the platform file layer: names are host paths (Files.h rules:
// either separator, names resolved without regard to case). Once the program
// has created its file system it sets XmlFileSystemAccess, and names are the
// file system's URLs ("base:/Specs/x.xml", or a host path for the default
// device). Either way writing goes to a temporary file beside the target (the
// target's name + ".tmp"), which then replaces the target, so a failed save
// leaves the old file as it was.
#pragma once

#include <cstddef>
#include <vector>

class XmlFileAccess {
 public:
  enum class ReadResult {
    kRead,        // bytes holds the whole file
    kCannotOpen,  // the file does not exist or cannot be opened
    kShortRead,   // fewer bytes arrived than the file's size
    kTooLarge,    // the file holds more than maxBytes; nothing was read
  };

  virtual ~XmlFileAccess() = default;
  // Reads the whole file into bytes (replacing what it held).
  virtual ReadResult ReadFile(const char* path, size_t maxBytes,
                              std::vector<unsigned char>* bytes) = 0;
  // Replaces the file with size bytes of data; false when not every byte
  // reached the file, which then stays as it was.
  virtual bool WriteFile(const char* path, const void* data, size_t size) = 0;
  // Whether the file is there, asked without a line to the log; true where
  // the access cannot tell without reading (the read then decides).
  virtual bool Exists(const char* path) {
    (void)path;
    return true;
  }
};

// The host files.
XmlFileAccess& XmlHostFileAccess();
// The game's virtual file system (BLFileSystem): reads follow the devices'
// mappings and decode compressed and scrambled files, so sizes count content
// bytes. Writes store plain files: the temporary file is written through the
// file system, then moved over the target on the host, so a device that can
// name no host file for it fails the save. Main thread only, like the file
// system.
XmlFileAccess& XmlFileSystemAccess();
// The access every document uses; the host files unless one was set.
XmlFileAccess& XmlGetFileAccess();
// Sets the access (null: the host files again) and answers the previous one.
// Not synchronised: set it at start-up, or in tests.
XmlFileAccess* XmlSetFileAccess(XmlFileAccess* access);
