#include "frontend/text/line_starts.h"

#include <algorithm>

template <class T>
void LineStarts<T>::build(const T* text, std::size_t length) {
  text_ = text;
  length_ = length;
  starts_.clear();
  starts_.push_back(0);
  if (text == nullptr) return;
  for (std::size_t i = 0; i < length; ++i) {
    const T c = text[i];
    if (c == T('\n') || (c == T('\r') && (i + 1 == length || text[i + 1] != T('\n')))) starts_.push_back(i + 1);
  }
}

template <class T>
void LineStarts<T>::reset() {
  text_ = nullptr;
  length_ = 0;
  starts_.clear();
}

template <class T>
typename LineStarts<T>::Place LineStarts<T>::place(const T* text, std::size_t length, std::size_t position) {
  if (starts_.empty() || text != text_ || length != length_) build(text, length);
  if (position > length_) position = length_;
  // The line holds the last start at or before the position.
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
  const std::size_t line = static_cast<std::size_t>(after - starts_.begin());
  return Place{line, position - starts_[line - 1] + 1};
}

template <class T>
std::size_t LineStarts<T>::line_start(std::size_t line) const {
  if (line == 0) line = 1;
  return line <= starts_.size() ? starts_[line - 1] : length_;
}

template class LineStarts<char>;
template class LineStarts<char16_t>;
