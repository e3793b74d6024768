#pragma once

// A P-file image (header and body) and how one is made from a payload.

#include <cstddef>
#include <cstdint>

// A complete P-file, header and body, in one block from utMalloc.
class PfileImage {
 public:
  PfileImage() = default;
  PfileImage(unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  ~PfileImage();
  PfileImage(PfileImage&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
  }
  PfileImage& operator=(PfileImage&&) = delete;

  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }
  // Gives up ownership of the block.
  unsigned char* release() {
    unsigned char* d = data_;
    data_ = nullptr;
    size_ = 0;
    return d;
  }

 private:
  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

// Compresses `payload` into a body, scrambles it with `seed` (0-255) and puts
// the header in front: the second version string is "v01.00" when `flag` is
// set, "v00.00" when not. Raises nomem, or the host array library's numbered
// error 39 for a payload or body beyond 32 bits.
PfileImage pfile_make_image(const unsigned char* payload, std::size_t payload_size, std::uint32_t token_count,
                            bool flag, unsigned seed);
