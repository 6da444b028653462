/*
 * Folds host errno values into the few codes callers test for, with one switch; a value without a
 * case, 0 included, becomes VFS_ERR_FAILED.
 */
#include "filesys/VFileErrors.h"

#include "ostbase71/filesys/VFileSystem.h"

#include <cerrno>

int FileSystemErrorFromErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return VFS_ERR_NOT_FOUND;
    case EEXIST:
      return VFS_ERR_EXISTS;
    case ENOTEMPTY:
      return VFS_ERR_NOT_EMPTY;
    case EACCES:
      return VFS_ERR_ACCESS_DENIED;
    case EINVAL:
      return VFS_ERR_INVALID_NAME;
    default:
      return VFS_ERR_FAILED;
  }
}
