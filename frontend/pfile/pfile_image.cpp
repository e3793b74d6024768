#include "frontend/pfile/pfile_image.h"

#include <zlib.h>

#include <cstring>
#include <limits>

#include <array/mx_array.h>
#include <utility/ut_memory.h>

#include "diagnostics/msgid_exception.h"
#include "frontend/pfile/pfile_format.h"
#include "frontend/pfile/pfile_raise.h"

namespace lt = ORVANT::legacy_two_part;

PfileImage::~PfileImage() { utFree(data_); }

PfileImage pfile_make_image(const unsigned char* payload, std::size_t payload_size, std::uint32_t token_count,
                            bool flag, unsigned seed) {
  if (payload_size > pfile::kMax32) pfile::raise_size_beyond_32_bits();
  // Room for the header and the worst case of compression.
  const uLong bound = compressBound(static_cast<uLong>(payload_size));
  if (bound > pfile::kMax32) pfile::raise_size_beyond_32_bits();
  auto* image = static_cast<unsigned char*>(utMalloc(pfile::kHeaderSize + bound));
  if (image == nullptr) pfile::raise_nomem();
  PfileImage result(image, 0);
  uLongf body_size = bound;
  const int rc = compress(image + pfile::kHeaderSize, &body_size, payload, static_cast<uLong>(payload_size));
  if (rc == Z_MEM_ERROR) pfile::raise_nomem();
  if (rc != Z_OK) mxErrMsgId(lt::unableToOpenPfile());

  seed &= 0xFF;
  pfile::crypt(image + pfile::kHeaderSize, body_size, seed);

  unsigned char* h = image;
  std::memcpy(h + pfile::kFirstVersionAt, pfile::kVersionCurrent, pfile::kVersionLength);
  std::memcpy(h + pfile::kSecondVersionAt, flag ? pfile::kVersionCurrent : pfile::kVersionOld,
              pfile::kVersionLength);
  pfile::put_be32(h + pfile::kScrambleWordAt, pfile::make_scramble_word(seed));
  pfile::put_be32(h + pfile::kChecksumAt, 0);
  pfile::put_be32(h + pfile::kTokenCountAt, token_count);
  pfile::put_be32(h + pfile::kBodySizeAt, static_cast<std::uint32_t>(body_size));
  pfile::put_be32(h + pfile::kPayloadSizeAt, static_cast<std::uint32_t>(payload_size));
  pfile::put_be32(h + pfile::kChecksumAt, pfile::pfile_header_checksum(h));
  return PfileImage(result.release(), pfile::kHeaderSize + body_size);
}

namespace pfile {

// Number 39 of the host array library is its error for a size that does not
// fit 32 bits.
void raise_size_beyond_32_bits() { mxErrMsg(39); }

}  // namespace pfile
