#pragma once

// One translation set-up in one record: the host IR contexts a translation
// needs (type, type-I/O, IR, common and builtin contexts, made over the
// caller's memory context) and one translation context over them, with its
// parser. Each pointer is non-null exactly while its context is set up, so
// clearing undoes exactly what set-up made, also after a failed set-up.

#include <ir/ir_contexts.h>

#include "m2ir/context.h"

template <class T>
struct MFE_API _M_front_end_contexts_T {
  PARSER_T<T>* parser = nullptr;  // the translation context's parser, while it is set up
  _type_context type_context{};
  _type_context* type_context_ptr = nullptr;
  _type_io_context type_io_context{};
  _type_io_context* type_io_context_ptr = nullptr;
  _ir_context ir_context{};
  _ir_context* ir_context_ptr = nullptr;
  _common_context common_context{};
  _common_context* common_context_ptr = nullptr;
  _common_context_M_builtin builtin_context{};
  _common_context_M_builtin* builtin_context_ptr = nullptr;
  _M_to_IR_T<T> M_to_IR{};
  _M_to_IR_T<T>* M_to_IR_ptr = nullptr;
};

// A new record from `memory`, set up; given back when set-up raises.
template <class T>
MFE_API _M_front_end_contexts_T<T>* mps_new_M_front_end_contexts(_memory_context* memory, _warning_context* warnings);
// Sets up a constructed record, context after context; a failure passes on
// with the contexts made so far marked, for the clear.
template <class T>
MFE_API void mps_initialize_M_front_end_contexts(_M_front_end_contexts_T<T>* contexts, _memory_context* memory,
                                                 _warning_context* warnings);
// Clears every context that is set up, in the reverse order; harmless twice.
template <class T>
MFE_API void mps_clear_M_front_end_contexts(_M_front_end_contexts_T<T>* contexts);
// Clears the record and gives it back to the memory context it was made from.
template <class T>
MFE_API void mps_delete_M_front_end_contexts(_M_front_end_contexts_T<T>* contexts);
