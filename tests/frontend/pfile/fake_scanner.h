#pragma once

// A small stand-in tokenizer for the writer's tests: letters and digits make
// names (40) and numbers (42), quotes a string literal (44), '%' a comment to
// the end of the line (105, dropped), "%#" a pragma comment (110), blanks 103
// (dropped), a line break 100, '#' a bad character (64, refused); the
// operators = + ; map to their raw kinds.

#include <cctype>
#include <cstdint>

#include "frontend/pfile/pwrite.h"

namespace pfile_test {

class FakeScanner : public PfileScanner {
 public:
  void initialize(const unsigned char* text, std::uint32_t length) override {
    text_ = text;
    length_ = length;
    pos_ = 0;
  }

  std::uint32_t next_token() override {
    if (pos_ >= length_) return 0;
    const std::uint32_t start = pos_;
    const unsigned char c = text_[pos_++];
    unsigned kind;
    auto take_while = [&](auto pred) {
      while (pos_ < length_ && pred(text_[pos_])) ++pos_;
    };
    if (std::isalpha(c)) {
      kind = 40;
      take_while([](unsigned char d) { return std::isalnum(d) != 0; });
    } else if (std::isdigit(c)) {
      kind = 42;
      take_while([](unsigned char d) { return std::isdigit(d) != 0; });
    } else if (c == '\'') {
      kind = 44;
      take_while([](unsigned char d) { return d != '\''; });
      if (pos_ < length_) ++pos_;
    } else if (c == '%') {
      kind = pos_ < length_ && text_[pos_] == '#' ? 110 : 105;
      take_while([](unsigned char d) { return d != '\n'; });
    } else if (c == ' ') {
      kind = 103;
      take_while([](unsigned char d) { return d == ' '; });
    } else if (c == '\n') {
      kind = 100;
    } else if (c == '=') {
      kind = 95;
    } else if (c == '+') {
      kind = 70;
    } else if (c == ';') {
      kind = 50;
    } else {
      kind = 64;
    }
    return (pos_ - start) << 8 | kind;
  }

 private:
  const unsigned char* text_ = nullptr;
  std::uint32_t length_ = 0;
  std::uint32_t pos_ = 0;
};

}  // namespace pfile_test
