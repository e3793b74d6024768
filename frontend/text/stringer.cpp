#include "frontend/text/stringer.h"

#include <algorithm>
#include <cstddef>
#include <string>

template <class T>
Stringer_T<T>::Stringer_T() : start(inline_storage), end(inline_storage), limit(inline_storage + kInlineUnits) {
  inline_storage[0] = 0;
}

template <class T>
Stringer_T<T>::~Stringer_T() {
  if (start != inline_storage) delete[] start;
}

template <class T>
void Stringer_T<T>::grow(unsigned n) {
  std::size_t c = static_cast<std::size_t>(limit - start);
  std::size_t new_capacity = c / 2 >= n ? c + c / 2 : c + n + 32;
  T* storage = new T[new_capacity];  // throws before anything changes
  std::size_t length = static_cast<std::size_t>(end - start);
  std::copy(start, end, storage);
  storage[length] = 0;
  if (start != inline_storage) delete[] start;
  start = storage;
  end = storage + length;
  limit = storage + new_capacity;
}

template <class T>
void Stringer_T<T>::add(const T* s, unsigned n) {
  if (n == 0 || s == nullptr) return;
  // The text and its NUL must stay before limit - 1.
  if (static_cast<std::size_t>(limit - end) <= static_cast<std::size_t>(n) + 1) grow(n);
  std::copy(s, s + n, end);
  end += n;
  *end = 0;
}

template <class T>
void Stringer_T<T>::add(const T* s) {
  if (s == nullptr) return;
  add(s, static_cast<unsigned>(std::char_traits<T>::length(s)));
}

template <class T>
std::uint32_t Stringer_T<T>::cap() {
  const T zero = 0;
  add(&zero, 1);
  return size();
}

template <class T>
void Stringer_T<T>::clear() {
  end = start;
  *end = 0;
}

template class Stringer_T<char>;
template class Stringer_T<char16_t>;
