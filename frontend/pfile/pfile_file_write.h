#pragma once

#include <cstddef>

// Writes `size` bytes as the file `target`: into a new temporary file in the
// target's directory first, renamed over the target only once every byte is
// written and the file is closed. A failure at any step removes the temporary
// file, leaves an existing target as it was, and raises `unableToOpenPfile`.
void write_pfile_atomically(const char* target, const unsigned char* data, std::size_t size);
