// The matcher's binding slots: chunks of slots, one frame per rule being
// matched or built, taken and given back innermost first.

#include <rewrite/xf_internal.h>

// A header with its slots in the same allocation: `slots[1]` is only the first of `capacity`
// slots.
struct xf_binding_chunk {
  xf_binding_chunk* next;
  std::uint32_t capacity;
  std::uint32_t used;
  xf_binding slots[1];
};

namespace xf_detail {

namespace {

xf_binding_chunk* new_chunk(_xf_dfa_parser_context* parser, std::uint32_t capacity) {
  // One slot is already inside the struct, so `capacity` must be at least 1 or the subtraction
  // wraps.
  const std::size_t size = sizeof(xf_binding_chunk) + sizeof(xf_binding) * (capacity - 1);
  auto* chunk = static_cast<xf_binding_chunk*>(allocate(parser->memory, size));
  chunk->next = nullptr;
  chunk->capacity = capacity;
  chunk->used = 0;
  return chunk;
}

}  // namespace

binding_frame::binding_frame(_xf_dfa_parser_context* parser, std::uint32_t count)
    : parser_(parser), count_(count == 0 ? 1 : count) {
  xf_binding_chunk* top = parser->chunks;
  // A frame is contiguous and never spans chunks: with capacity 8, 6 used and 3 wanted, the last
  // two slots stay idle and another chunk goes on top.
  if (top == nullptr || top->used + count_ > top->capacity) {
    xf_binding_chunk* chunk = parser->spare;
    // Only the first spare is tried; if it is too small it stays in the list.
    if (chunk != nullptr && chunk->capacity >= count_) {
      parser->spare = chunk->next;
    } else {
      chunk = new_chunk(parser, count_ > parser->chunk_size ? count_ : parser->chunk_size);
    }
    chunk->next = top;
    chunk->used = 0;
    parser->chunks = chunk;
    top = chunk;
  }
  slots_ = &top->slots[top->used];
  top->used += count_;
  for (std::uint32_t i = 0; i < count_; ++i) slots_[i] = xf_binding{};
}

binding_frame::~binding_frame() {
  xf_binding_chunk* top = parser_->chunks;
  // Relies on frames ending in reverse order, since the slots are taken off whichever chunk is on
  // top.
  top->used -= count_;
  // The bottom chunk stays in place even when empty, ready for the next frame.
  if (top->used == 0 && top->next != nullptr) {
    parser_->chunks = top->next;
    top->next = parser_->spare;
    parser_->spare = top;
  }
}

// No frame may be alive here, because its destructor would still use the top chunk.
void release_bindings(_xf_dfa_parser_context* parser) {
  for (xf_binding_chunk* list : {parser->chunks, parser->spare}) {
    while (list != nullptr) {
      xf_binding_chunk* next = list->next;
      ut_mem_free(parser->memory, list);
      list = next;
    }
  }
  parser->chunks = nullptr;
  parser->spare = nullptr;
}

}  // namespace xf_detail
