#include "frontend/pfile/pfile_encoder.h"

#include <cstring>
#include <limits>
#include <string>

#include <fl/scope_guard.h>
#include <utility/ut_memory.h>

#include "diagnostics/msgid_exception.h"
#include "frontend/pfile/pfile_raise.h"

namespace lt = ORVANT::legacy_two_part;

PfileEncoder::~PfileEncoder() { utFree(tokens_); }

void PfileEncoder::append(std::uint32_t entry) {
  if (token_count_ == token_capacity_) {
    const std::size_t capacity = 2 * token_capacity_ + 100;
    if (capacity > std::numeric_limits<std::size_t>::max() / sizeof(std::uint32_t)) pfile::raise_nomem();
    void* p = utRealloc(tokens_, capacity * sizeof(std::uint32_t));
    if (p == nullptr) pfile::raise_nomem();
    tokens_ = static_cast<std::uint32_t*>(p);
    token_capacity_ = capacity;
  }
  tokens_[token_count_++] = entry;
}

void PfileEncoder::add(unsigned raw_kind, const unsigned char* text, std::size_t length) {
  raw_kind &= 127;
  switch (pfile::pfile_class(raw_kind)) {
    case pfile::RawClass::keep:
      append(raw_kind);
      return;
    case pfile::RawClass::drop:
      return;
    case pfile::RawClass::block_comment_line:
      append(pfile::kRawBlockCommentLine);
      return;
    case pfile::RawClass::refuse:
      mxErrMsgId(lt::screen(std::to_string(raw_kind)));
    case pfile::RawClass::table:
      break;
  }
  // A NUL inside any kept text would split its string when read back and
  // shift every later string of its table.
  if (length != 0 && std::memchr(text, 0, length) != nullptr) mxErrMsgId(lt::NullChar());
  if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 16) pfile::raise_too_large();
  StrTbl& table = tables_[pfile::table_of(raw_kind)];
  const std::int32_t before = table.count;
  const int index = table.enter(text, static_cast<int>(length));
  if (table.count != before && ++string_count_ > pfile::kMaxTableStrings) pfile::raise_too_large();
  append(static_cast<std::uint32_t>(index) << 8 | raw_kind);
}

PfileImage PfileEncoder::finish(bool flag, unsigned seed) {
  std::uint32_t bases[pfile::kTableCount];
  bases[0] = pfile::kFirstTableCode;
  for (std::size_t t = 1; t < pfile::kTableCount; ++t) {
    bases[t] = bases[t - 1] + static_cast<std::uint32_t>(tables_[t - 1].count);
  }

  // Payload: counts, tables, then at most three bytes per code.
  std::size_t payload_max = pfile::kCountsSize;
  for (const auto& t : tables_) payload_max += t.text_length;
  if (payload_max > pfile::kMax32 || token_count_ > (pfile::kMax32 - payload_max) / 3) {
    pfile::raise_size_beyond_32_bits();
  }
  payload_max += 3 * token_count_;
  auto* payload = static_cast<unsigned char*>(utMalloc(payload_max == 0 ? 1 : payload_max));
  if (payload == nullptr) pfile::raise_nomem();
  fl::util::scope_guard free_payload([payload] { utFree(payload); });

  std::size_t pos = 0;
  for (const auto& t : tables_) {
    pfile::put_be32(payload + pos, static_cast<std::uint32_t>(t.count));
    pos += 4;
  }
  for (const auto& t : tables_) {
    if (t.text_length != 0) std::memcpy(payload + pos, t.text, t.text_length);
    pos += t.text_length;
  }
  for (std::size_t i = 0; i < token_count_; ++i) {
    const std::uint32_t entry = tokens_[i];
    const unsigned kind = entry & 127;
    const int t = pfile::table_of(kind);
    const std::uint32_t code = t < 0 ? kind : bases[t] + (entry >> 8);
    pos += pfile::encode_code(code, payload + pos);
  }
  return pfile_make_image(payload, pos, static_cast<std::uint32_t>(token_count_), flag, seed);
}
