// The one translation from the errno values of the platform file layer to the
// VFS_ERR_* codes that the file systems report (see VFileSystem.h).
#pragma once

// ENOENT -206 not found, EEXIST -208 exists, ENOTEMPTY -209 not empty,
// EACCES -210 access denied, EINVAL -100 invalid name; any other value -200.
int FileSystemErrorFromErrno(int errnoValue);
