/*
 * Sets up, resets and tears down the translation context, for 8-bit and for UTF-16 source. Set-up
 * follows a fixed order: the parser comes first because the 8-bit name callbacks hold its name
 * table, the callbacks then intern the fixed names, and the constants for `load` and `save` are
 * built from those names and the host's type and builtin contexts. Teardown accepts a record at
 * any stage of set-up, since the function that allocates a context runs it when set-up raises;
 * null pointers show which parts were never made. The host contexts are borrowed: teardown works
 * through them but does not release them.
 */
#include "m2ir/context.h"

#include <bit>
#include <memory>
#include <new>

#include <fl/i18n.h>
#include <fl/scope_guard.h>
#include <ir/ir_annotations.h>
#include <ir/ir_constants.h>
#include <ir/ir_terms.h>
#include <ir/uchar_symbol_table.h>
#include <utility/ut_namehash.h>

#include "frontend/text/text_utils.h"
#include "m2ir/context_memory.h"
#include "m2ir/dispatch_table.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/symbol_table.h"

namespace {

// The name callbacks of 8-bit translation: names are interned in the
// parser's name table, and narrow and T forms are the names themselves.
void set_name_callbacks(_M_to_IR_T<char>* context) {
  // The callback keeps this raw pointer, so `intern_name` may be called only while the parser
  // lives. A context given another parser needs its callbacks set again.
  _namehash_context* names = context->parser->lexer.namehash_context;
  context->intern_name = [names](const char* name) { return ut_namehash_add(names, name); };
  context->to_narrow = [](const char* name) { return name; };
  context->to_T = [](const char* name) { return name; };
}

// The name callbacks of UTF-16 translation, over the process-wide UTF-16
// symbol table, which gives every interned name one interned narrow form.
// The parser's position map pairs positions, not names, so every name the
// translation meets is found in the table itself.
void set_name_callbacks(_M_to_IR_T<char16_t>* context) {
  context->intern_name = [](const char16_t* name) {
    // The length is counted up to the terminating null, so a name must be null-terminated and ends
    // at its first null unit.
    return m_ir::get_uchar_global_symbol_table()->insert_symbol(name, m_parser::strlen(name));
  };
  context->to_narrow = [](const char16_t* name) {
    return m_ir::get_uchar_global_symbol_table()->insert_narrow(name, m_parser::strlen(name));
  };
  // A narrow name that no UTF-16 name gave is read as UTF-8 and interned, so
  // that the T form is never missing.
  context->to_T = [](const char* name) {
    m_ir::uchar_symbol_table* table = m_ir::get_uchar_global_symbol_table();
    if (const char16_t* found = table->find_utf16(name)) return found;
    return table->insert_symbol(fl::i18n::to_ustring(name));
  };
}

// The constant of "load" or "save": a function constant over the name's
// procedure constant, which is not recorded among the called procedures.
template <class T>
_constant* make_command_constant(_M_to_IR_T<T>* context, const char* narrow) {
  _constant* name = mir_procedure_name_constant(context, narrow);
  // The guard drops this function's hold on `name` whether the constant below is made or raises,
  // and on the normal path only after the new constant has been built from it.
  fl::util::scope_guard release([&] { mps_delete_constant(context->type_context, name); });
  return mps_new_constant(context->type_context,
                          mps_builtin_type(context->builtin_context, mps_builtin::m_ans_function_type), &name);
}

// The interned form of a fixed name. The result can be kept in the context because it is the
// pointer the name table returns, not `text` or the local copy.
template <class T>
const T* intern_literal(_M_to_IR_T<T>* context, const char* text) {
  if constexpr (std::is_same_v<T, char>) {
    return context->intern_name(text);
  } else {
    // Each byte becomes one UTF-16 unit with no decoding, so `text` must be plain ASCII: "ans"
    // gives three units.
    const std::u16string wide(text, text + std::char_traits<char>::length(text));
    return context->intern_name(wide.c_str());
  }
}

}  // namespace

// Two passes: the first releases the imported names and steps back one scope link per name, the
// second releases the names held by the scope records. The first must come first, because it reads
// links from the records and checks indices against their count.
template <class T>
void mir_close_import_scopes(_M_to_IR_T<T>* context) {
  while (context->import_names_count > 0) {
    // Once the current scope reaches -1 the unwinding stops, but the remaining names are still
    // released. With scope 1 current, linked to 0, and three names, the passes leave 0, then -1,
    // then -1.
    if (context->current_import_scope >= 0 &&
        static_cast<std::uint64_t>(context->current_import_scope) < context->import_scopes_count) {
      _import_scope_T<T>& scope = context->import_scopes[context->current_import_scope];
      // The link is read before it is overwritten; otherwise the walk would end at the innermost
      // scope.
      const std::int64_t previous = scope.link;
      scope.link = -1;
      context->current_import_scope = previous;
    }
    --context->import_names_count;
    ut_mem_free(context->memory_context, context->import_names[context->import_names_count]);
    context->import_names[context->import_names_count] = nullptr;
  }
  while (context->import_scopes_count > 0) {
    // This pass goes by the record count and not by the links, so scopes that were closed earlier
    // have their names released too.
    _import_scope_T<T>& scope = context->import_scopes[--context->import_scopes_count];
    ut_mem_free(context->memory_context, scope.name);
    scope.name = nullptr;
  }
  context->current_import_scope = -1;
}

// Assigning a fresh record resets every field without releasing what the old pointers owned, so a
// context that has been used must be cleared before it comes here again.
template <class T>
void mps_initialize_M_to_IR(_M_to_IR_T<T>* context, _memory_context* memory, _warning_context* warnings,
                            _type_context* types, _type_io_context* type_io, _common_context_M_builtin* builtins,
                            _ir_context* ir, bool warnings_enabled) {
  *context = _M_to_IR_T<T>();
  // Stored before anything is allocated: the clear skips the arrays when this is null, and reads
  // the memory context from here.
  context->memory_context = memory;
  context->warning_context = warnings;
  context->parser = PARSER_T<T>::create(memory, warnings);
  set_name_callbacks(context);
  context->parser->lexer.initialize_pragma_context(&context->pragma_context, memory);
  context->pragma_context_ptr = &context->pragma_context;

  context->type_context = types;
  context->type_io_context = type_io;
  context->builtin_context = builtins;
  context->ir_context = ir;
  context->common_context = builtins->common;
  context->name_texts.init(memory, types, builtins->common->string_type);
  context->procedure_names.init(memory, types, mps_builtin_type(builtins, mps_builtin::procedure_type));
  context->small_ints.init(builtins->common);
  context->warnings_enabled = warnings_enabled;

  context->return_name = intern_literal(context, "return%");
  context->ans_name = intern_literal(context, "ans");
  context->import_name = intern_literal(context, "import");
  context->break_name = intern_literal(context, "break%");
  context->continue_name = intern_literal(context, "continue%");

  context->load_name = intern_literal(context, "load");
  // Needs the type and builtin contexts stored above as well as the callbacks, because the
  // constant is made from the narrow form of the interned name.
  context->load_constant = make_command_constant(context, context->to_narrow(context->load_name));
  context->save_name = intern_literal(context, "save");
  context->save_constant = make_command_constant(context, context->to_narrow(context->save_name));

  mir_fill_handler_arrays(context);
  // A word table (ut_ghash.h), as mir_symbol_slot's lookup needs: the
  // default hash and comparison of pointer keys, pointer values, and a
  // power-of-two bucket count that doubles as it grows.
  constexpr std::uint32_t initial_symbol_buckets = 16;
  static_assert(std::has_single_bit(initial_symbol_buckets));
  constexpr float doubling = 1.0f;
  ut_initialize_ghash_table(&context->symbol_table, memory, nullptr, nullptr, nullptr, nullptr, 0.2f, doubling, 0, 0,
                            sizeof(const T*), sizeof(_symbol_entry_T<T>*), alignof(_symbol_entry_T<T>*),
                            initial_symbol_buckets, context, 23);
  // Ready before any translation, so that the services that record called
  // procedures may run outside one; the driver makes it afresh for each.
  mir_initialize_called_procedures(context);
  context->current_import_scope = -1;
  context->host_option_flag = false;
}

template <class T>
_M_to_IR_T<T>* mps_new_M_to_IR(_memory_context* memory, _warning_context* warnings, _type_context* types,
                               _type_io_context* type_io, _common_context_M_builtin* builtins, _ir_context* ir,
                               bool warnings_enabled) {
  void* block = mir_allocate(memory, sizeof(_M_to_IR_T<T>));
  _M_to_IR_T<T>* context = new (block) _M_to_IR_T<T>();
  // Armed once the record is constructed, so the clear always sees either null defaults or
  // finished parts. The order matters: clear, destroy, then free the block.
  fl::util::scope_guard release([&] {
    // What set-up made before it failed is released with the block.
    mps_clear_M_to_IR(context);
    std::destroy_at(context);
    ut_mem_free(memory, block);
  });
  mps_initialize_M_to_IR(context, memory, warnings, types, type_io, builtins, ir, warnings_enabled);
  // From here the caller owns the context; without the cancel the guard would free it on return.
  release.cancel();
  return context;
}

// Each owned pointer is nulled and each count zeroed after its release, which is what lets a
// second clear find nothing to do.
template <class T>
void mps_clear_M_to_IR(_M_to_IR_T<T>* context) {
  _memory_context* memory = context->memory_context;
  if (memory != nullptr) {
    // Must precede the two frees below, since it walks both arrays to release the names in them.
    mir_close_import_scopes(context);
    ut_mem_free(memory, context->import_names);
    context->import_names = nullptr;
    context->import_names_capacity = 0;
    ut_mem_free(memory, context->import_scopes);
    context->import_scopes = nullptr;
    context->import_scopes_capacity = 0;

    // Runs over the capacity and not the count: with 2 records in use out of 8, all 8 slots are
    // visited. Code that grows the array or takes a term must therefore leave no stale pointer in
    // an unused slot.
    for (std::int32_t i = context->temporaries_capacity; i > 0; --i) {
      mps_delete_term_recursively(context->ir_context, context->temporaries[i - 1].term);
    }
    ut_mem_free(memory, context->temporaries);
    context->temporaries = nullptr;
    context->temporaries_count = context->temporaries_capacity = 0;

    ut_mem_free(memory, context->external_pragma_positions);
    ut_mem_free(memory, context->external_pragma_kinds);
    context->external_pragma_positions = context->external_pragma_kinds = nullptr;
    context->external_pragma_capacity = context->external_pragma_count = 0;

    ut_mem_free(memory, context->function_positions);
    context->function_positions = nullptr;
    context->function_position_count = context->function_position_capacity = 0;

    ut_mem_free(memory, context->handle_names);
    context->handle_names = nullptr;
    context->handle_name_capacity = 0;
  }
  if (context->constant_string_annotations != nullptr) {
    mps_delete_annotation_table(context->ir_context, context->constant_string_annotations);
    context->constant_string_annotations = nullptr;
  }
  if (context->pragma_context_ptr != nullptr) {
    context->pragma_context_ptr = nullptr;
    mps_clear_pragma_context(&context->pragma_context);
  }
  if (context->parser != nullptr) {
    delete context->parser;
    context->parser = nullptr;
  }
  // Either constant may still be null here, after a set-up that stopped early or on a second
  // clear, and is passed on as it is. The type context must still be alive.
  mps_delete_constant(context->type_context, context->save_constant);
  mps_delete_constant(context->type_context, context->load_constant);
  context->save_constant = context->load_constant = nullptr;
  // A zeroed table has a null `memory`, which marks a set-up that ended before the table was made.
  if (context->symbol_table.memory != nullptr) ut_clear_ghash_table(&context->symbol_table);
  // Comes after the table is cleared, because the table's values point into these blocks.
  mir_release_entry_blocks(context);
  context->called_procedures.clear();
  context->name_texts.clear();
  context->procedure_names.clear();
  context->small_ints.clear();
  // The 8-bit `intern_name` still holds the name table of the parser deleted above, so it must not
  // be called between that point and here.
  context->intern_name.clear();
  context->to_narrow.clear();
  context->to_T.clear();
}

template <class T>
void mps_delete_M_to_IR(_M_to_IR_T<T>* context) {
  if (context == nullptr) return;
  _memory_context* memory = context->memory_context;
  // `memory` was read beforehand because the record is gone when the block is freed. As a guard,
  // this gives the block back even if the clear raises.
  fl::util::scope_guard release([&] {
    std::destroy_at(context);
    ut_mem_free(memory, context);
  });
  mps_clear_M_to_IR(context);
}

template <class T>
void mps_set_M_to_IR_option(_M_to_IR_T<T>* context, int option, std::int32_t value) {
  // Options outside the three are ignored.
  if (option >= 0 && option < mir_option_count) context->options[option] = value;
}

template <class T>
std::int32_t mps_get_M_to_IR_option(_M_to_IR_T<T>* context, int option) {
  // An option out of range reads as 0, the same as one never set: 2 is the last valid number, and
  // 3 gives 0.
  return option >= 0 && option < mir_option_count ? context->options[option] : 0;
}

template <class T>
void mps_enable_constant_string_annotation(_M_to_IR_T<T>* context) {
  // Enabling twice keeps the existing table and the texts already in it.
  if (context->constant_string_annotations == nullptr) {
    context->constant_string_annotations = mps_new_source_strings_annotation_table(context->ir_context);
  }
}

template <class T>
void mps_disable_constant_string_annotation(_M_to_IR_T<T>* context) {
  // The recorded texts go with the table, so enabling again starts from an empty one.
  if (context->constant_string_annotations != nullptr) {
    mps_delete_annotation_table(context->ir_context, context->constant_string_annotations);
    context->constant_string_annotations = nullptr;
  }
}

template <class T>
bool mps_is_variable_default(void* data, const T* name) {
  // The comparison is by pointer, so a copy of "ans" in another buffer gives false. The null test
  // matters before set-up, when `ans_name` is null itself and would match a null name. `data` must
  // be a context of the same T, as the cast cannot check it.
  return name != nullptr && name == static_cast<_M_to_IR_T<T>*>(data)->ans_name;
}

// The template bodies are visible only in this source file, so other files can link only to what
// is instantiated here; a new template meant for them needs a line in this list.
#define MFE_M2IR_CONTEXT(T)                                                                                            \
  template void mir_close_import_scopes<T>(_M_to_IR_T<T>*);                                                            \
  template MFE_API void mps_initialize_M_to_IR<T>(_M_to_IR_T<T>*, _memory_context*, _warning_context*, _type_context*, \
                                                  _type_io_context*, _common_context_M_builtin*, _ir_context*, bool);  \
  template MFE_API _M_to_IR_T<T>* mps_new_M_to_IR<T>(_memory_context*, _warning_context*, _type_context*,              \
                                                     _type_io_context*, _common_context_M_builtin*, _ir_context*,      \
                                                     bool);                                                            \
  template MFE_API void mps_clear_M_to_IR<T>(_M_to_IR_T<T>*);                                                          \
  template MFE_API void mps_delete_M_to_IR<T>(_M_to_IR_T<T>*);                                                         \
  template MFE_API void mps_set_M_to_IR_option<T>(_M_to_IR_T<T>*, int, std::int32_t);                                  \
  template MFE_API std::int32_t mps_get_M_to_IR_option<T>(_M_to_IR_T<T>*, int);                                        \
  template MFE_API void mps_enable_constant_string_annotation<T>(_M_to_IR_T<T>*);                                      \
  template MFE_API void mps_disable_constant_string_annotation<T>(_M_to_IR_T<T>*);                                     \
  template MFE_API bool mps_is_variable_default<T>(void*, const T*);
MFE_M2IR_CONTEXT(char)
MFE_M2IR_CONTEXT(char16_t)
#undef MFE_M2IR_CONTEXT
