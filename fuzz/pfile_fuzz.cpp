// Fuzzes the P-file reader. The only allowed outcomes are a token stream or
// one of the P-file message IDs (or nomem); anything else, a crash, an
// out-of-bounds read or a leak, is a finding.
//
// Input byte 0 selects the road: even, the rest is a whole P-file; odd, the
// rest is a payload that gets a valid header and body around it (token count
// from the next two bytes), so that the payload decoder is reached too.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fl/except.h>

#include "frontend/pfile/pfile_image.h"
#include "frontend/pfile/pread.h"

namespace {

bool allowed(const std::string& id) {
  static const char* const kIds[] = {"openPfile", "corruptPfile_0", "corruptPfile_1", "corruptPfile_2",
                                     "corruptPfile_3", "version", "nomem"};
  const std::string name = id.substr(id.rfind(':') + 1);
  for (const char* k : kIds) {
    if (name == k) return true;
  }
  return false;
}

void read_all(Pread& reader, const unsigned char* data, std::size_t size) {
  reader.getData(data, size);
  std::size_t total = 0;
  for (std::uint32_t i = 0; i <= reader.tokenCount(); ++i) {
    total += std::strlen(reader.getSpelling()) + static_cast<std::size_t>(reader.getLine() & 1);
    reader.step();
  }
  reader.step(-static_cast<int>(reader.tokenCount()) - 1);
  if (total == static_cast<std::size_t>(-1)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Pread reader;
  try {
    if ((data[0] & 1) == 0) {
      read_all(reader, data + 1, size - 1);
    } else {
      const std::uint32_t tokens = size >= 3 ? (std::uint32_t{data[1]} << 8 | data[2]) : 0;
      const std::size_t skip = size >= 3 ? 3 : size;
      PfileImage image = pfile_make_image(data + skip, size - skip, tokens, true, data[0] >> 1);
      read_all(reader, image.data(), image.size());
    }
  } catch (const fl::except::IMsgIDException& e) {
    if (!allowed(e.GetID())) std::abort();
  }
  return 0;
}
