#include <ir/ir_annotations.h>

#include <cstring>

#include <ir/ir_state.h>
#include <utility/ut_memory.h>

using namespace mps_detail;

struct _annotation_table {
  _ir_context* ir;
};

namespace {

// One block for the texts that `each` delivers: `each(emit)` calls
// emit(a, na, b, nb) once per text, the text being na characters at a
// followed by nb at b. It is called twice: to measure, then to fill.
template <class Each>
_constant_string_annotation* build(_memory_context* memory, Each each) {
  std::size_t count = 0;
  std::size_t bytes = 0;
  each([&](const char*, std::size_t na, const char*, std::size_t nb) {
    ++count;
    bytes += na + nb + 1;
  });
  const std::size_t header = sizeof(_constant_string_annotation) + count * sizeof(char*);
  auto* a = static_cast<_constant_string_annotation*>(allocate(memory, header + bytes));
  a->count = count;
  a->size = header + bytes;
  char** pointers = mps_annotation_texts(a);
  char* text = reinterpret_cast<char*>(a) + header;
  std::size_t i = 0;
  each([&](const char* pa, std::size_t na, const char* pb, std::size_t nb) {
    pointers[i++] = text;
    if (na != 0) std::memcpy(text, pa, na);
    if (nb != 0) std::memcpy(text + na, pb, nb);
    text[na + nb] = 0;
    text += na + nb + 1;
  });
  return a;
}

std::size_t length_of(const char* text) { return text != nullptr ? std::strlen(text) : 0; }

// Delivers the texts of `a`, or one empty text when there is none.
template <class Emit>
void each_text(const _constant_string_annotation* a, Emit& emit) {
  if (a == nullptr) {
    emit("", 0, "", 0);
    return;
  }
  const char* const* texts = mps_annotation_texts(a);
  for (std::uint64_t i = 0; i < a->count; ++i) emit(texts[i], std::strlen(texts[i]), "", 0);
}

}  // namespace

_annotation_table* mps_new_source_strings_annotation_table(_ir_context* ir) {
  auto* table = static_cast<_annotation_table*>(allocate(ir->memory, sizeof(_annotation_table)));
  table->ir = ir;
  return table;
}

void mps_delete_annotation_table(_ir_context* ir, _annotation_table* table) { ut_mem_free(ir->memory, table); }

_constant_string_annotation* mps_new_constant_annotation_from_string(_memory_context* memory, const char* text) {
  return mps_new_constant_annotation_from_string(memory, text, text != nullptr ? std::strlen(text) : 0);
}

_constant_string_annotation* mps_new_constant_annotation_from_string(_memory_context* memory, const char* text,
                                                                    std::size_t length) {
  return build(memory, [&](auto&& emit) { emit(text, length, "", 0); });
}

_constant_string_annotation* mps_new_constant_string_annotation_from_strings(_memory_context* memory,
                                                                            std::size_t count,
                                                                            const char* const* texts) {
  return build(memory, [&](auto&& emit) {
    for (std::size_t i = 0; i < count; ++i) emit(texts[i], length_of(texts[i]), "", 0);
  });
}

_constant_string_annotation* mps_combine_constant_string_annotation(_memory_context* memory,
                                                                   const _constant_string_annotation* first,
                                                                   const _constant_string_annotation* second) {
  return build(memory, [&](auto&& emit) {
    each_text(first, emit);
    each_text(second, emit);
  });
}

_constant_string_annotation* mps_really_copy_constant_string_annotation(_memory_context* memory,
                                                                       const _constant_string_annotation* a) {
  if (a == nullptr) return nullptr;
  auto* copy = static_cast<_constant_string_annotation*>(allocate(memory, a->size));
  std::memcpy(copy, a, a->size);
  // The pointers point into the copy at the same offsets.
  const char* const* from = mps_annotation_texts(a);
  char** to = mps_annotation_texts(copy);
  for (std::uint64_t i = 0; i < a->count; ++i) {
    to[i] = reinterpret_cast<char*>(copy) + (from[i] - reinterpret_cast<const char*>(a));
  }
  return copy;
}

_constant_string_annotation* mps_negate_double_constant_annotation(_common_context* common,
                                                                  _constant_string_annotation* a) {
  if (a == nullptr) return nullptr;
  _constant_string_annotation* negated = build(common->memory, [&](auto&& emit) {
    const char* const* texts = mps_annotation_texts(a);
    for (std::uint64_t i = 0; i < a->count; ++i) {
      const char* t = texts[i];
      const std::size_t n = std::strlen(t);
      if (n == 0) {
        emit("", 0, "", 0);
      } else if (t[0] == '-') {
        emit(t + 1, n - 1, "", 0);
      } else {
        emit("-", 1, t, n);
      }
    }
  });
  ut_mem_free(common->memory, a);
  return negated;
}

void mps_set_constant_string_annotation(_ir_context* ir, _annotation_table* table, term_node* t,
                                        _constant_string_annotation* text) {
  if (table == nullptr || !mps_is_constant_term(t)) {
    ut_mem_free(ir->memory, text);
    return;
  }
  ut_mem_free(ir->memory, t->text);
  t->text = text;
  if (text != nullptr) mps_detail::state(ir).constant_texts = true;
}

const _constant_string_annotation* mps_get_constant_string_annotation(const _annotation_table*, const term_node* t) {
  return mps_is_constant_term(t) ? t->text : nullptr;
}

void mps_copy_annotations(_ir_context* ir, term_node* to, const term_node* from) {
  if (!mps_is_constant_term(from) || from->text == nullptr || !mps_is_constant_term(to)) return;
  _constant_string_annotation* copy = mps_really_copy_constant_string_annotation(ir->memory, from->text);
  ut_mem_free(ir->memory, to->text);
  to->text = copy;
  if (copy != nullptr) mps_detail::state(ir).constant_texts = true;
}
