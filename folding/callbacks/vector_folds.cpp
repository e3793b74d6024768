// Vector constants from lists of scalar constants, with the texts their
// elements were written with.

#include <cstring>

#include "folding/callbacks/callback_support.h"

using namespace mps_fold;

namespace {

// An annotation of `count` empty texts as one block: the count, the size,
// the text pointers, then a zero byte for each text.
_constant_string_annotation* empty_texts(_memory_context* memory, std::uint64_t count) {
  // Each text costs one pointer plus one terminator byte; with 8-byte pointers, a count of 2 adds
  // 18 bytes to the header.
  const std::size_t size = sizeof(_constant_string_annotation) + count * (sizeof(char*) + 1);
  auto* a = static_cast<_constant_string_annotation*>(ut_mem_alloc_or_raise(memory, size));
  a->count = count;
  a->size = size;
  char** texts = mps_annotation_texts(a);
  // The zero bytes begin right after the last pointer. Chars need no alignment, so no padding has
  // to be counted in the size.
  char* zeros = reinterpret_cast<char*>(texts + count);
  for (std::uint64_t i = 0; i < count; ++i) {
    zeros[i] = 0;
    texts[i] = zeros + i;
  }
  return a;
}

// The values of a vector, from the memory context.
class value_array {
 public:
  // A count of 0 still requests room for one double, so an empty vector never asks the allocator
  // for zero bytes.
  value_array(_memory_context* memory, std::size_t count)
      : memory_(memory), values_(static_cast<double*>(ut_mem_alloc_or_raise(memory, sizeof(double) * (count ? count : 1)))) {}
  // Copying is deleted because the destructor frees the block, and a copy would free it a second
  // time.
  value_array(const value_array&) = delete;
  value_array& operator=(const value_array&) = delete;
  ~value_array() { ut_mem_free(memory_, values_); }
  double& operator[](std::size_t i) { return values_[i]; }
  const double* data() const { return values_; }

 private:
  _memory_context* memory_;
  double* values_;
};

// Builds a vector from one argument per element. A complex element takes two neighbouring values
// and two texts, a double one of each.
term_node* make_vector(void* context, _term_list* arguments, bool complex) {
  _fold_constant_function* c = context_of(context);
  _memory_context* memory = c->common->memory;
  const std::uint32_t n = arguments->count;
  const unsigned per = complex ? 2 : 1;
  text_guard text(memory, nullptr);
  value_array values(memory, std::size_t{per} * n);
  for (std::uint32_t i = 0; i < n; ++i) {
    term_node* element = argument(arguments, i);
    // The texts gathered so far go in and the result replaces them in the guard. `per * i` is the
    // number of texts that belong before this element: 4 for the third complex element.
    text.reset(mps_collect_constant_string_annotation(c->common->ir, c->annotations, text.get(), per * i, element,
                                                       complex ? 1 : 0));
    if (complex) {
      complex_of(element, &values[2 * i], &values[2 * i + 1]);
    } else {
      values[i] = double_of(element);
    }
  }
  // An empty vector has no first element to take a position from, so it gets 0.
  const unsigned long position = n == 0 ? 0 : mps_position(argument(arguments, 0));
  // The guard gives up the texts here, while the values stay with the local array and are freed on
  // return.
  term_node* t = complex ? mps_make_annotated_complex_vector_constant(c->common, c->annotations, position, n,
                                                                      values.data(), text.release())
                         : mps_make_annotated_double_vector_constant(c->common, c->annotations, position, n,
                                                                     values.data(), text.release());
  return labelled(context, t);
}

// One element of a row: its value and its texts.
struct element_record {
  // Points into the row's own constant, so the row has to outlive the record.
  const double* value;
  // The second slot is filled for complex elements only.
  const char* texts[2];
};

// Takes the row count m, the column count n and then m row vectors, and returns null when they
// don't fit that shape. It sorts pointers to records, so an element's value and texts move
// together.
term_node* make_transposed(void* context, _term_list* arguments, bool complex) {
  _fold_constant_function* c = context_of(context);
  _memory_context* memory = c->common->memory;
  const int m = mps_int_from_term(argument(arguments, 0));
  const int n = mps_int_from_term(argument(arguments, 1));
  const std::uint16_t code = complex ? mps_code_complex_vector : mps_code_double_vector;
  // Negative sizes are rejected first, so the cast sees only non-negative numbers. Three rows need
  // five arguments.
  if (m < 0 || n < 0 || arguments->count != static_cast<std::uint32_t>(m) + 2) return nullptr;
  for (int i = 0; i < m; ++i) {
    const term_node* row = argument(arguments, i + 2);
    // Every row is checked before anything is allocated, because the loop that fills the records
    // reads n elements from each without checking again.
    if (!mps_is_constant_term(row) || row->constant->type->code != code ||
        row->constant->type->element_count != static_cast<std::uint32_t>(n)) {
      return nullptr;
    }
  }
  const std::size_t count = std::size_t(m) * std::size_t(n);
  const unsigned per = complex ? 2 : 1;
  auto* records = static_cast<element_record*>(ut_mem_alloc_or_raise(memory, sizeof(element_record) * (count ? count : 1)));
  // Each raw block gets a guard straight after its allocation, so a later allocation that raises
  // still frees the earlier blocks.
  struct records_guard {
    _memory_context* memory;
    void* block;
    ~records_guard() { ut_mem_free(memory, block); }
  } records_hold{memory, records};
  auto** order = static_cast<void**>(ut_mem_alloc_or_raise(memory, sizeof(void*) * (count ? count : 1)));
  records_guard order_hold{memory, order};
  bool any_text = false;
  for (int i = 0; i < m; ++i) {
    const term_node* row = argument(arguments, i + 2);
    const _constant_string_annotation* row_text = text_of(context, row);
    any_text = any_text || row_text != nullptr;
    for (int j = 0; j < n; ++j) {
      element_record& r = records[std::size_t(i) * n + j];
      // Elements are counted in pairs for complex rows: element 2 starts at double 4.
      r.value = row->constant->value.elements + std::size_t{per} * j;
      for (unsigned k = 0; k < per; ++k) {
        // A null text becomes an empty string, so if only some rows carry texts, each slot still
        // has a pointer.
        const char* t = text_at(row_text, std::size_t{per} * j + k);
        r.texts[k] = t != nullptr ? t : "";
      }
      order[std::size_t(i) * n + j] = &r;
    }
  }
  // The list goes in row by row and comes out column by column: rows (1,2,3) and (4,5,6) give
  // 1,4,2,5,3,6.
  mps_column_major_sort_list(order, static_cast<unsigned>(m), static_cast<unsigned>(n));
  value_array values(memory, per * count);
  for (std::size_t e = 0; e < count; ++e) {
    const auto* r = static_cast<const element_record*>(order[e]);
    for (unsigned k = 0; k < per; ++k) values[per * e + k] = r->value[k];
  }
  text_guard text(memory, nullptr);
  // If no row carries texts, the constant is made with a null annotation.
  if (any_text) {
    const std::size_t text_count = per * count;
    auto** texts = static_cast<const char**>(ut_mem_alloc_or_raise(memory, sizeof(char*) * (text_count != 0 ? text_count : 1)));
    records_guard texts_hold{memory, texts};
    // Reading through the same sorted list as the values keeps text and value at matching indexes.
    for (std::size_t e = 0; e < count; ++e) {
      const auto* r = static_cast<const element_record*>(order[e]);
      for (unsigned k = 0; k < per; ++k) texts[per * e + k] = r->texts[k];
    }
    text.reset(mps_new_constant_string_annotation_from_strings(memory, per * count, texts));
  }
  // The row-count argument supplies the position, as it is present even when m is 0.
  const unsigned long position = mps_position(argument(arguments, 0));
  const auto total = static_cast<std::uint32_t>(count);
  term_node* t = complex ? mps_make_annotated_complex_vector_constant(c->common, c->annotations, position, total,
                                                                      values.data(), text.release())
                         : mps_make_annotated_double_vector_constant(c->common, c->annotations, position, total,
                                                                     values.data(), text.release());
  return labelled(context, t);
}

}  // namespace

// Keeps the gathered texts in step with the elements. The result stays null until some element has
// texts; from then on, elements without any are padded.
_constant_string_annotation* mps_collect_constant_string_annotation(_ir_context* ir, _annotation_table* table,
                                                                   _constant_string_annotation* so_far,
                                                                   unsigned int index, term_node* element,
                                                                   int complex) {
  _memory_context* memory = ir->memory;
  const _constant_string_annotation* own = mps_get_constant_string_annotation(table, element);
  if (so_far == nullptr && own == nullptr) return nullptr;
  if (so_far != nullptr && own != nullptr) return mps_combine_constant_string_annotation(memory, so_far, own);
  if (so_far != nullptr) {
    if (!complex) return mps_combine_constant_string_annotation(memory, so_far, nullptr);
    // A complex element fills two text slots, so two blanks are appended for it.
    text_guard blanks(memory, empty_texts(memory, 2));
    return mps_combine_constant_string_annotation(memory, so_far, blanks.get());
  }
  // Nothing precedes index 0, so no padding is needed; a copy is returned because the original
  // belongs to the table.
  if (index == 0) return mps_really_copy_constant_string_annotation(memory, own);
  // Earlier elements had no texts, so blanks stand in for them: with index 4, four blanks come
  // first and this element's texts start at slot 4.
  text_guard blanks(memory, empty_texts(memory, index));
  return mps_combine_constant_string_annotation(memory, blanks.get(), own);
}

term_node* mps_do_fold_make_double_vector(void* c, _term_list* a) { return make_vector(c, a, false); }
term_node* mps_do_fold_make_complex_vector(void* c, _term_list* a) { return make_vector(c, a, true); }
term_node* mps_do_fold_make_transposed_double_vector(void* c, _term_list* a) { return make_transposed(c, a, false); }
term_node* mps_do_fold_make_transposed_complex_vector(void* c, _term_list* a) { return make_transposed(c, a, true); }
