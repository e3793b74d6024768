#pragma once

// Shared helpers of the P-file tests: building images from raw tokens,
// forging images from hand-made payloads, and reading tokens back.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "diagnostics/msgid_exception.h"
#include "frontend/pfile/pfile_encoder.h"
#include "frontend/pfile/pfile_format.h"
#include "frontend/pfile/pread.h"
#include "frontend/pfile/pwrite.h"

namespace pfile_test {

using Bytes = std::vector<unsigned char>;

struct RawToken {
  unsigned kind;
  std::string text;
};

// A P-file image of the given raw tokens.
inline Bytes encode(const std::vector<RawToken>& tokens, bool flag = true, unsigned seed = 7) {
  PfileEncoder enc;
  for (const auto& t : tokens) {
    enc.add(t.kind, reinterpret_cast<const unsigned char*>(t.text.data()), t.text.size());
  }
  PfileImage image = enc.finish(flag, seed);
  return Bytes(image.data(), image.data() + image.size());
}

// Sets the header's checksum to match its other bytes.
inline void reseal(Bytes& image) {
  pfile::put_be32(image.data() + pfile::kChecksumAt, pfile::pfile_header_checksum(image.data()));
}

// An image around a hand-made payload; the header announces `token_count`.
inline Bytes forge(const Bytes& payload, std::uint32_t token_count, unsigned seed = 3, bool flag = true) {
  PfileImage image = pfile_make_image(payload.data(), payload.size(), token_count, flag, seed);
  return Bytes(image.data(), image.data() + image.size());
}

// A payload from seven counts, the tables' bytes and the code bytes.
inline Bytes payload(const std::vector<std::uint32_t>& counts, const std::string& tables, const Bytes& codes) {
  Bytes p(pfile::kCountsSize);
  for (std::size_t t = 0; t < counts.size(); ++t) pfile::put_be32(p.data() + 4 * t, counts[t]);
  p.insert(p.end(), tables.begin(), tables.end());
  p.insert(p.end(), codes.begin(), codes.end());
  return p;
}

struct ReadToken {
  unsigned kind;
  std::string text;
  int line;
  bool operator==(const ReadToken&) const = default;
};

inline void PrintTo(const ReadToken& t, std::ostream* os) {
  *os << "{" << t.kind << ", \"" << t.text << "\", line " << t.line << "}";
}

// Every token of a decoded reader up to (not including) the end.
inline std::vector<ReadToken> tokens_of(Pread& r) {
  std::vector<ReadToken> out;
  while (r.getRawKind() != pfile::kRawEnd) {
    out.push_back({r.getRawKind(), r.getSpelling(), r.getLine()});
    r.step();
  }
  return out;
}

inline std::vector<ReadToken> read_back(const Bytes& image) {
  Pread r;
  r.getData(image.data(), image.size());
  return tokens_of(r);
}

// The short name of the message ID that `f` raises ("" when it raises none).
inline std::string raised_id(const std::function<void()>& f) {
  try {
    f();
  } catch (const fl::except::IMsgIDException& e) {
    const std::string id = e.GetID();
    return id.substr(id.rfind(':') + 1);
  }
  return "";
}

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::string& tag)
      : path_(std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the P-file of `source` with mps_pwrite as `target`.
inline void pwrite(const std::filesystem::path& source, const std::filesystem::path& target) {
  std::string s = source.string(), t = target.string();
  mps_pwrite(s.data(), t.data(), true);
}

// The M files that the round trips run over: examples/ and the fixtures.
inline std::vector<std::filesystem::path> round_trip_sources() {
  std::vector<std::filesystem::path> out;
  for (const char* dir : {"examples", "tests/frontend/pfile/fixtures"}) {
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(MFE_SOURCE_DIR) / dir)) {
      if (e.path().extension() == ".m") out.push_back(e.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace pfile_test
