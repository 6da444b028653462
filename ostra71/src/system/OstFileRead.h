// Reading a whole file through the current stream manager.
#pragma once

#include <cstddef>
#include <vector>

// Reads the whole file, never more than limitBytes, whatever the stream
// claims its size is. False with a reason ("file not found", "file too
// large") otherwise.
bool OstReadFileLimited(const char* fileName, size_t limitBytes, std::vector<unsigned char>& bytes,
                        const char*& why);
