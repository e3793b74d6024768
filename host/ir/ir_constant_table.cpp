#include <ir/ir_constant_table.h>

#include <bit>
#include <cstring>

#include <array/mx_array.h>
#include <utility/ut_memory.h>
#include <utility/ut_word_hash.h>

namespace mps_detail {

using namespace constant_hashing;

namespace {

constexpr std::uint32_t kFirstSlots = 64;

template <class T>
std::uint64_t bits_of(T value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof value);
  return bits;
}

std::size_t vector_doubles(const _type* t) {
  return t->code == mps_code_complex_vector ? 2 * std::size_t{t->element_count} : t->element_count;
}

// An array's class, complexity and size, then the bytes of its elements.
std::uint64_t array_hash(std::uint64_t h, const mxArray_tag* a) {
  h = mix(h, static_cast<std::uint64_t>(mxGetClassID(a)) << 1 | (mxIsComplex(a) ? 1 : 0));
  h = mix(mix(h, mxGetM(a)), mxGetN(a));
  const std::size_t bytes = mxGetNumberOfElements(a) * mxGetElementSize(a) * (mxIsComplex(a) ? 2 : 1);
  return bytes == 0 ? h : bytes_hash(h, mxGetData(a), bytes);
}

// Four ASCII bytes as the word of their four UTF-16 units (each byte in
// the low half of its unit, as a little-endian machine stores them).
static_assert(std::endian::native == std::endian::little);
inline std::uint64_t widen_ascii(std::uint32_t bytes) {
  std::uint64_t w = bytes;
  w = (w | w << 16) & 0x0000FFFF0000FFFFULL;
  return (w | w << 8) & 0x00FF00FF00FF00FFULL;
}

// bytes_hash over the UTF-16 units of `units`: the hash of the elements of
// a character array that holds them. 8-bit units are widened four at a time
// into the words that bytes_hash reads of such an array; `*high_bits`
// receives the bits of 0x80 of the bytes read, set when a byte is not
// ASCII (whose hash is then not that of the row).
template <class Unit>
std::uint64_t units_hash(std::uint64_t h, const Unit* units, std::size_t n, std::uint32_t* high_bits) {
  if constexpr (sizeof(Unit) == 2) {
    *high_bits = 0;
    return bytes_hash(h, units, 2 * n);
  } else {
    constexpr std::size_t kPerWord = 4;
    constexpr std::uint32_t kHighBits = 0x80808080u;
    std::uint64_t f = 1469598103934665603ULL ^ (2 * n);
    std::uint32_t all_bytes = 0;
    std::size_t i = 0;
    for (; i + kPerWord <= n; i += kPerWord) {
      std::uint32_t bytes = 0;
      std::memcpy(&bytes, units + i, kPerWord);
      all_bytes |= bytes;
      f = (f ^ widen_ascii(bytes)) * kUtWordHashMultiplier;
      f ^= f >> 29;
    }
    if (i < n) {
      // The last 1-3 bytes with fixed-size loads, not a call to copy them.
      const auto bytes =
          static_cast<std::uint32_t>(ut_hash_tail_word(reinterpret_cast<const unsigned char*>(units + i), n - i));
      all_bytes |= bytes;
      f = (f ^ widen_ascii(bytes)) * kUtWordHashMultiplier;
      f ^= f >> 29;
    }
    *high_bits = all_bytes & kHighBits;
    return mix(h, f);
  }
}

}  // namespace

std::uint32_t constant_hash(const _constant* c) {
  std::uint64_t h = type_seed(c->type);
  const auto& v = c->value;
  switch (c->type->code) {
    case mps_code_int: h = mix(h, static_cast<std::uint32_t>(v.int_value)); break;
    case mps_code_double: h = mix(h, bits_of(v.double_value)); break;
    case mps_code_complex: h = mix(mix(h, bits_of(v.complex_value.re)), bits_of(v.complex_value.im)); break;
    case mps_code_boolean: h = mix(h, v.bool_value ? 1 : 2); break;
    case mps_code_string:
    case mps_code_name:
    case mps_code_procedure: h = bytes_hash(h, v.string.chars, v.string.length); break;
    case mps_code_ustring: h = bytes_hash(h, v.ustring.chars, 2 * std::size_t{v.ustring.length}); break;
    case mps_code_m_function:
    case mps_code_m_ans_function:
      return function_constant_hash(c->type, c->flags & mps_constant_holds_variable, v.constant);
    case mps_code_mxarray: h = array_hash(h, v.array); break;
    case mps_code_double_vector:
    case mps_code_complex_vector: h = bytes_hash(h, v.elements, sizeof(double) * vector_doubles(c->type)); break;
    case mps_code_type: h = mix(h, reinterpret_cast<std::uintptr_t>(v.type_value)); break;
    case mps_code_builtin: h = mix(h, v.builtin); break;
    default: break;
  }
  return finish_hash(h);
}

bool same_constant(const _constant* a, const _constant* b) {
  if (a->type != b->type) return false;
  const auto& x = a->value;
  const auto& y = b->value;
  switch (a->type->code) {
    case mps_code_int: return x.int_value == y.int_value;
    case mps_code_double: return bits_of(x.double_value) == bits_of(y.double_value);
    case mps_code_complex:
      return bits_of(x.complex_value.re) == bits_of(y.complex_value.re) &&
             bits_of(x.complex_value.im) == bits_of(y.complex_value.im);
    case mps_code_boolean: return x.bool_value == y.bool_value;
    case mps_code_string:
    case mps_code_name:
    case mps_code_procedure:
      return x.string.length == y.string.length && std::memcmp(x.string.chars, y.string.chars, x.string.length) == 0;
    case mps_code_ustring:
      return x.ustring.length == y.ustring.length &&
             std::memcmp(x.ustring.chars, y.ustring.chars, 2 * std::size_t{x.ustring.length}) == 0;
    case mps_code_m_function:
    case mps_code_m_ans_function:
      return (a->flags & mps_constant_holds_variable) == (b->flags & mps_constant_holds_variable) &&
             x.constant == y.constant;
    case mps_code_mxarray: return mfehost::array::same_array(x.array, y.array);
    case mps_code_double_vector:
    case mps_code_complex_vector:
      return std::memcmp(x.elements, y.elements, sizeof(double) * vector_doubles(a->type)) == 0;
    case mps_code_type: return x.type_value == y.type_value;
    case mps_code_builtin: return x.builtin == y.builtin;
    default: return false;
  }
}

_constant* find_constant(const mps_type_state& s, const _constant* probe, std::uint32_t* free_slot) {
  return find_constant_by(s, probe->hash, free_slot, [probe](const _constant* c) { return same_constant(c, probe); });
}

// Flattened: the probe and its comparison inline, without a closure built
// on the stack and a call for every literal.
template <class Unit>
[[gnu::flatten]] _constant* find_char_row(const mps_type_state& s, const _type* array_type, const Unit* units,
                                          std::size_t n, std::uint32_t* found_hash, std::uint32_t* free_slot) {
  // What array_hash reads of the row that mxCreateStringFromNChars makes:
  // 1-by-n, 0-by-0 when empty.
  const std::size_t m = n == 0 ? 0 : 1;
  std::uint64_t h = type_seed(array_type);
  h = mix(h, static_cast<std::uint64_t>(mxCHAR_CLASS) << 1);
  h = mix(mix(h, m), n);
  std::uint32_t high_bits = 0;
  if (n != 0) h = units_hash(h, units, n, &high_bits);
  if (high_bits != 0) {
    *found_hash = 0;
    return nullptr;
  }
  const std::uint32_t hash = finish_hash(h);
  *found_hash = hash;
  return find_constant_by(s, hash, free_slot, [&](const _constant* c) {
    if (c->type != array_type) return false;
    // The array's record read in place: a call per field would cost more
    // than the comparison of a short row.
    const mxArray_tag* a = c->value.array;
    if (a == nullptr || a->class_id != mxCHAR_CLASS || a->complex || a->m != m || a->n != n) return false;
    const auto* chars = reinterpret_cast<const char16_t*>(a->storage());
    std::size_t j = 0;
    while (j < n && chars[j] == static_cast<char16_t>(units[j])) ++j;
    return j == n;
  });
}

template _constant* find_char_row<char>(const mps_type_state&, const _type*, const char*, std::size_t,
                                        std::uint32_t*, std::uint32_t*);
template _constant* find_char_row<char16_t>(const mps_type_state&, const _type*, const char16_t*, std::size_t,
                                            std::uint32_t*, std::uint32_t*);

namespace {
void place(mps_type_state& s, _constant* c) {
  const std::uint32_t mask = s.slot_count - 1;
  std::uint32_t i = c->hash & mask;
  while (s.slots[i].constant != nullptr) i = (i + 1) & mask;
  s.slots[i] = {c->hash, c};
}
}  // namespace

void add_constant(_memory_context* memory, mps_type_state& s, _constant* c, std::uint32_t free_slot) {
  // At most three quarters of the slots are used: probes stay short (a
  // slot is 16 bytes, four to a line), and a table of a large translation's
  // constants stays half the size it would be at one half, which the
  // caches hold better. Without growth the constant goes where its search
  // ended, searched for no second time.
  if (4 * (std::uint64_t{s.constant_count} + 1) <= 3 * std::uint64_t{s.slot_count}) {
    s.slots[free_slot] = {c->hash, c};
    ++s.constant_count;
    return;
  }
  const std::uint32_t grown = s.slot_count == 0 ? kFirstSlots : 2 * s.slot_count;
  std::size_t bytes = 0;
  if (grown == 0 || __builtin_mul_overflow(sizeof(mps_constant_slot), std::size_t{grown}, &bytes)) raise_nomem();
  auto* slots = static_cast<mps_constant_slot*>(allocate(memory, bytes));
  std::memset(static_cast<void*>(slots), 0, bytes);
  mps_constant_slot* old = s.slots;
  const std::uint32_t old_count = s.slot_count;
  s.slots = slots;
  s.slot_count = grown;
  for (std::uint32_t i = 0; i < old_count; ++i) {
    if (old[i].constant != nullptr) place(s, old[i].constant);
  }
  ut_mem_free(memory, old);
  place(s, c);
  ++s.constant_count;
}

void remove_constant(mps_type_state& s, const _constant* c) {
  const std::uint32_t mask = s.slot_count - 1;
  std::uint32_t i = c->hash & mask;
  while (s.slots[i].constant != c) i = (i + 1) & mask;
  // Backward shift: later members of the probe run move up, so lookups need
  // no markers for removed slots.
  for (std::uint32_t j = (i + 1) & mask; s.slots[j].constant != nullptr; j = (j + 1) & mask) {
    const std::uint32_t home = s.slots[j].hash & mask;
    const bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
    if (movable) {
      s.slots[i] = s.slots[j];
      i = j;
    }
  }
  s.slots[i] = {0, nullptr};
  --s.constant_count;
}

namespace {

constexpr std::size_t kSmallestText = 16;
constexpr std::size_t kTextClasses = sizeof(mps_type_state::texts) / sizeof(mps_type_state::texts[0]);
constexpr std::size_t kLargestPooledText = kSmallestText << (kTextClasses - 1);

// The pool of texts of `bytes` bytes, or null past the largest.
fixed_pool* text_pool(mps_type_state& s, std::size_t bytes) {
  std::size_t size = kSmallestText;
  for (std::size_t k = 0; k < kTextClasses; ++k, size *= 2) {
    if (bytes <= size) return &s.texts[k];
  }
  return nullptr;
}

}  // namespace

void give_text_storage(_memory_context* memory, mps_type_state& s, const void* text, std::size_t bytes) {
  void* p = const_cast<void*>(text);
  if (fixed_pool* pool = text_pool(s, bytes)) {
    pool->give(p);
  } else {
    ut_mem_free(memory, p);
  }
}

void init_text_storage(_memory_context* memory, mps_type_state& s) {
  for (std::size_t k = 0; k < kTextClasses; ++k) s.texts[k].init(memory, kSmallestText << k);
}

void release_text_storage(mps_type_state& s) {
  for (fixed_pool& pool : s.texts) pool.release();
}

void* take_text_storage(_memory_context* memory, mps_type_state& s, std::size_t bytes) {
  static_assert(kLargestPooledText == 128);
  if (fixed_pool* pool = text_pool(s, bytes)) return pool->take();
  return allocate(memory, bytes);
}

void free_constant_storage(_memory_context* memory, mps_type_state& s, _constant* c) {
  switch (c->type->code) {
    case mps_code_string:
    case mps_code_name:
    case mps_code_procedure:
      give_text_storage(memory, s, c->value.string.chars, std::size_t{c->value.string.length} + 1);
      break;
    case mps_code_ustring:
      give_text_storage(memory, s, c->value.ustring.chars, 2 * (std::size_t{c->value.ustring.length} + 1));
      break;
    case mps_code_double_vector:
    case mps_code_complex_vector: ut_mem_free(memory, const_cast<double*>(c->value.elements)); break;
    case mps_code_mxarray:
      if ((c->flags & mps_constant_array_in_text_storage) != 0) {
        mxArray_tag* a = c->value.array;
        const std::size_t bytes = mfehost::array::char_row_bytes(a->n);
        mfehost::array::end_placed_array(a);
        give_text_storage(memory, s, a, bytes);
      } else {
        mxDestroyArray(c->value.array);
      }
      break;
    default: break;
  }
}

}  // namespace mps_detail
