/*
 * Sets up and tears down the chain of contexts that a translation runs on, all stored inside one
 * record. Each context is built from earlier ones, so set-up runs from the type context to the
 * translation context and clearing goes backwards. The pointers into the record double as marks of
 * what is live, which lets one clear function serve both normal deletion and a set-up that failed
 * halfway.
 */
#include "m2ir/front_end_contexts.h"

#include <memory>
#include <new>

#include <fl/scope_guard.h>

#include "m2ir/context_memory.h"

namespace {

// The unnamed last parameter just selects the overload: passing T() picks the 8-bit or the 16-bit
// initializer at compile time.
void initialize_common(_common_context* common, _type_io_context* type_io, _type_context* types, _ir_context* ir,
                       char) {
  mps_initialize_common_context(common, type_io, types, ir);
}
void initialize_common(_common_context* common, _type_io_context* type_io, _type_context* types, _ir_context* ir,
                       char16_t) {
  umps_initialize_common_context(common, type_io, types, ir);
}

// Clears the context a mark points at, unmarking it first.
template <class Context>
void clear_marked(Context*& mark, void (*clear)(Context*)) {
  if (mark == nullptr) return;
  Context* context = mark;
  // The mark goes before the call, so if the clear raises, a later pass skips this context instead
  // of clearing it a second time.
  mark = nullptr;
  clear(context);
}

}  // namespace

template <class T>
void mps_initialize_M_front_end_contexts(_M_front_end_contexts_T<T>* contexts, _memory_context* memory,
                                         _warning_context* warnings) {
  *contexts = _M_front_end_contexts_T<T>();
  // The assignment above overwrites the record without clearing it, so a live record must be
  // cleared before it is set up again. The pointers set below refer to members of this same
  // record, so a copy of it would still point into the original.
  _M_front_end_contexts_T<T>& c = *contexts;
  mps_initialize_type_context(&c.type_context, memory);
  c.type_context_ptr = &c.type_context;
  mps_initialize_type_io_context(&c.type_io_context, &c.type_context);
  c.type_io_context_ptr = &c.type_io_context;
  mps_initialize_ir_context(&c.ir_context, memory, &c.type_context);
  c.ir_context_ptr = &c.ir_context;
  initialize_common(&c.common_context, &c.type_io_context, &c.type_context, &c.ir_context, T());
  c.common_context_ptr = &c.common_context;
  mps_initialize_common_context_M_builtin(&c.builtin_context, &c.common_context);
  c.builtin_context_ptr = &c.builtin_context;
  // The translation context is marked before its set-up: a set-up that
  // fails midway leaves what it made in the record, and its clear is
  // guarded field by field.
  c.M_to_IR_ptr = &c.M_to_IR;
  mps_initialize_M_to_IR(&c.M_to_IR, memory, warnings, &c.type_context, &c.type_io_context, &c.builtin_context,
                         &c.ir_context, false);
  // Borrowed from the translation context; the clear sets this pointer to null and deletes nothing
  // through it.
  c.parser = c.M_to_IR.parser;
}

template <class T>
void mps_clear_M_front_end_contexts(_M_front_end_contexts_T<T>* contexts) {
  _M_front_end_contexts_T<T>& c = *contexts;
  clear_marked(c.M_to_IR_ptr, &mps_clear_M_to_IR<T>);
  clear_marked(c.builtin_context_ptr, &mps_clear_common_context_M_builtin);
  clear_marked(c.common_context_ptr, &mps_clear_common_context);
  clear_marked(c.ir_context_ptr, &mps_clear_ir_context);
  clear_marked(c.type_io_context_ptr, &mps_clear_type_io_context);
  clear_marked(c.type_context_ptr, &mps_clear_type_context);
  c.parser = nullptr;
}

template <class T>
_M_front_end_contexts_T<T>* mps_new_M_front_end_contexts(_memory_context* memory, _warning_context* warnings) {
  void* block = mir_allocate(memory, sizeof(_M_front_end_contexts_T<T>));
  auto* contexts = new (block) _M_front_end_contexts_T<T>();
  // Covers a set-up that raises. If the IR context's initializer fails, for example, just the type
  // and type-I/O pointers are set, so those two are cleared, in reverse, before the block is
  // destroyed and freed.
  fl::util::scope_guard release([&] {
    mps_clear_M_front_end_contexts(contexts);
    std::destroy_at(contexts);
    ut_mem_free(memory, block);
  });
  mps_initialize_M_front_end_contexts(contexts, memory, warnings);
  release.cancel();
  return contexts;
}

template <class T>
void mps_delete_M_front_end_contexts(_M_front_end_contexts_T<T>* contexts) {
  if (contexts == nullptr) return;
  // The record came from the memory context its translation context holds.
  _memory_context* memory = contexts->M_to_IR.memory_context;
  // A guard rather than plain statements, so the block is given back even if the clear raises. The
  // memory context was read beforehand because the record is gone by the time it is needed.
  fl::util::scope_guard release([&] {
    std::destroy_at(contexts);
    ut_mem_free(memory, contexts);
  });
  mps_clear_M_front_end_contexts(contexts);
}

#define MFE_M2IR_FRONT_END(T)                                                                                        \
  template MFE_API _M_front_end_contexts_T<T>* mps_new_M_front_end_contexts<T>(_memory_context*, _warning_context*); \
  template MFE_API void mps_initialize_M_front_end_contexts<T>(_M_front_end_contexts_T<T>*, _memory_context*,        \
                                                               _warning_context*);                                   \
  template MFE_API void mps_clear_M_front_end_contexts<T>(_M_front_end_contexts_T<T>*);                              \
  template MFE_API void mps_delete_M_front_end_contexts<T>(_M_front_end_contexts_T<T>*);
MFE_M2IR_FRONT_END(char)
MFE_M2IR_FRONT_END(char16_t)
#undef MFE_M2IR_FRONT_END
