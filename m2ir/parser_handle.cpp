#include "m2ir/parser_handle.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <new>

#include <fl/scope_guard.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/context_memory.h"

namespace {

// Runs `body` under the handle's utility context: an error it raises is
// caught and reported as the nonzero result of `catch_errors`.
int catch_errors() { return 1; }

template <class Body>
int try_catch(hParser_tag* handle, Body body) {
  try {
    body(handle);
    return 0;
  } catch (...) {
    return catch_errors();
  }
}

void try_initialize(hParser_tag* handle) {
  handle->warning_context = _warning_context{};
  handle->active_warning_context = &handle->warning_context;
  mps_initialize_M_front_end_contexts<char>(&handle->front_end_contexts, handle->memory_context,
                                            &handle->warning_context);
}

void try_terminate(hParser_tag* handle) {
  mps_clear_M_front_end_contexts<char>(&handle->front_end_contexts);
  if (handle->active_warning_context != nullptr) {
    handle->active_warning_context = nullptr;
    handle->warning_context = _warning_context{};
  }
}

PARSER_T<char>* parser_of(hParser_tag* handle) { return handle->front_end_contexts.parser; }

void give_text(hParser_tag* handle, const char* text) {
  parser_of(handle)->set_buffer(reinterpret_cast<const unsigned char*>(text), std::strlen(text), nullptr, 1);
}

// Writes the pending syntax error into the info record's buffer and ends
// it with a NUL. The handle's buffer keeps one byte past its room, so the
// NUL always fits after what was written: a message is cut to the buffer's
// size less one.
char* write_error_message(hParser_tag* handle) {
  _string_buffer buffer = *handle->message_buffer_in_use;
  parser_of(handle)->issue_error(&buffer, nullptr);
  if (handle->info->message_buffer_size > 0) *buffer.pos = 0;
  return handle->info->message_buffer;
}

// The C locale, so that numbers read the same whatever locale the host set.
locale_t c_numeric_locale() {
  static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

extern "C" {

hParser_tag* mpsInitOrvantParser(const ParserInfo_tag* info, _memory_context* memory,
                                 utWarningManagerContext* warnings) {
  void* block = info->allocate(sizeof(hParser_tag), memory, warnings);
  if (block == nullptr) {
    info->release(nullptr);
    return nullptr;
  }
  auto* handle = new (block) hParser_tag();
  handle->message_buffer.pos = info->message_buffer;
  handle->message_buffer.room =
      info->message_buffer_size > 0 ? static_cast<std::size_t>(info->message_buffer_size) - 1 : 0;
  handle->message_buffer_in_use = &handle->message_buffer;
  handle->utility_context = memory;
  handle->utility_word = 0;
  handle->memory_context = memory;
  handle->warning_manager = warnings;
  handle->info = info;
  if (try_catch(handle, try_initialize) == 0) return handle;
  if (handle->utility_context != nullptr) try_catch(handle, try_terminate);
  std::destroy_at(handle);
  info->release(block);
  return nullptr;
}

int mpsTermOrvantParser(hParser_tag* handle) {
  if (handle == nullptr) return 0;
  const int result = handle->utility_context != nullptr ? try_catch(handle, try_terminate) : 0;
  _memory_context* memory = handle->memory_context;
  std::destroy_at(handle);
  memory->free(memory, handle);
  return result;
}

_memory_context* mpsGetMemContextFromHParser(const hParser_tag* handle) { return handle->memory_context; }

_M_parse_tree_T<char>* mpsTremlockGenerateParseTree(hParser_tag* handle, const char*, const char* text) {
  give_text(handle, text);
  _M_parse_tree_T<char>* tree = parser_of(handle)->parse(2);
  if (tree == nullptr) return nullptr;
  return parser_of(handle)->copy_parse_tree(tree);
}

void mpsTremlockDeleteParseTree(hParser_tag* handle, _M_parse_tree_T<char>* tree) {
  parser_of(handle)->delete_parse_tree(tree);
}

char* mpsTremlockFindTopLevelExprInString(hParser_tag* handle, const char* name, const char* text,
                                          mcNonTermStrs_tag* out) {
  out->num_exprs = 0;
  out->expr_starts = nullptr;
  out->expr_lengths = nullptr;
  _memory_context* memory = handle->memory_context;
  fl::util::scope_guard release([&] {
    ut_mem_free(memory, out->expr_starts);
    ut_mem_free(memory, out->expr_lengths);
    out->expr_starts = out->expr_lengths = nullptr;
    out->num_exprs = 0;
  });
  give_text(handle, text);
  _M_parse_tree_T<char>* root = parser_of(handle)->parse(3);
  if (root == nullptr) {
    release.cancel();
    return write_error_message(handle);
  }
  if (!root->is_interior() || root->node.kind != Tremlock) {
    mxErrMsgId(ORVANT::legacy_two_part::tremlock_error_illegal_expression(std::string(name != nullptr ? name : "")));
  }
  const _M_parse_tree_T<char>* rows = root->has_children() ? &root->node.children[0] : nullptr;
  std::uint32_t total = 0;
  if (rows != nullptr && rows->has_children()) {
    for (std::int32_t r = 0; r < rows->node.count; ++r) {
      const _M_parse_tree_T<char>& row = rows->node.children[r];
      if (row.is_interior() && row.node.count > 0) total += static_cast<std::uint32_t>(row.node.count);
    }
  }
  if (total == 0) {
    release.cancel();
    return nullptr;
  }
  out->expr_starts = mir_allocate_array<std::uint32_t>(memory, total);
  out->expr_lengths = mir_allocate_array<std::uint32_t>(memory, total);
  out->num_exprs = total;
  std::uint32_t k = 0;
  for (std::int32_t r = 0; r < rows->node.count; ++r) {
    _M_parse_tree_T<char>& row = rows->node.children[r];
    if (!row.is_interior() || row.node.count <= 0) continue;
    for (std::int32_t e = 0; e < row.node.count; ++e, ++k) {
      std::size_t start = 0;
      std::size_t end = 0;
      PARSER_T<char>::tree_span(&start, &end, &row.node.children[e]);
      out->expr_starts[k] = static_cast<std::uint32_t>(start);
      out->expr_lengths[k] = static_cast<std::uint32_t>(end - start);
    }
  }
  release.cancel();
  return nullptr;
}

bool mpsTremlockParseDouble(const char* text, double* value) {
  char* end = nullptr;
  *value = strtod_l(text, &end, c_numeric_locale());
  return *value != 0.0 || end != text;  // NaN != 0 holds too
}

void mps_initialize_tremlock_messages(_memory_context*) {}

}  // extern "C"
