#include "m2ir/pragmas.h"

#include <cstring>
#include <string>

#include <array/mx_errors.h>
#include <fl/i18n.h>
#include <fl/scope_guard.h>

#include "m2ir/context_memory.h"
#include "m2ir/messages.h"
#include "m2ir/procedure_constants.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

// Pragma kinds, in the order of the lexer's keyword table.
enum pragma_kind : std::uint32_t {
  pragma_external = 0,
  pragma_function = 1,
  pragma_inbounds = 2,
  pragma_ivdep = 3,
  pragma_zud = 4,
  pragma_realonly = 5,
  pragma_event = 6,
  pragma_fixpt = 7,
  pragma_ozk = 8,
  pragma_codegen = 9,
  pragma_ok = 10,
  pragma_other_comment = 11,
  pragma_unknown = 12,
};

constexpr std::uint64_t external_queue_start = 4;

template <class T>
void queue_external(_M_to_IR_T<T>* context, std::uint64_t position, std::uint64_t kind) {
  if (context->external_pragma_count == context->external_pragma_capacity) {
    const std::uint64_t capacity =
        context->external_pragma_capacity != 0 ? 2 * context->external_pragma_capacity : external_queue_start;
    context->external_pragma_positions =
        mir_reallocate_array(context->memory_context, context->external_pragma_positions, capacity);
    context->external_pragma_kinds =
        mir_reallocate_array(context->memory_context, context->external_pragma_kinds, capacity);
    context->external_pragma_capacity = capacity;
  }
  context->external_pragma_positions[context->external_pragma_count] = position;
  context->external_pragma_kinds[context->external_pragma_count] = kind;
  ++context->external_pragma_count;
}

// A function name of a pragma in the translation's character type.
const char* name_in(_M_to_IR_T<char>* context, const char* name, std::u16string&) { return context->intern_name(name); }
const char16_t* name_in(_M_to_IR_T<char16_t>* context, const char* name, std::u16string& storage) {
  storage = fl::i18n::to_ustring(name);
  return context->intern_name(storage.c_str());
}

template <class T>
void enter_function_names(_M_to_IR_T<T>* context, char* text, const std::string& location, unsigned long position) {
  char* save = nullptr;
  char* name = strtok_r(text, " \t\n\r,", &save);
  if (name == nullptr) {
    mxWarningMsgId(lt::mir_warning_pfunction_names(location));
    return;
  }
  std::u16string storage;
  for (; name != nullptr; name = strtok_r(nullptr, " \t\n\r,", &save)) {
    const T* interned = name_in(context, name, storage);
    const bool known = context->is_function != nullptr &&
                       context->is_function(context->is_function_data, context->is_function_data2, interned);
    if (!known) warn_pragma_function_name(context, position, interned);
    mps_new_procedure_constant(context, interned);
  }
}

}  // namespace

template <class T>
void warn_pragma_function_name(_M_to_IR_T<T>* context, unsigned long position, const T* name) {
  if (!context->warnings_enabled) return;
  const std::string location = mir_location_text(context, position);
  if (context->is_method != nullptr && context->is_method(context->is_function_data, name) != 0) {
    mxWarningMsgId(lt::mir_warning_orvant_method_used(location, mir_narrow_argument(name)));
  } else {
    mxWarningMsgId(lt::mir_warning_call_of_non_function(location));
  }
}

template <class T>
void mir_act_on_pragmas(_M_to_IR_T<T>* context, const _compiler_pragma_T* records, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    const _compiler_pragma_T& record = records[i];
    if (record.token.code != M_COMMENT || record.kind > pragma_unknown) continue;
    const unsigned long position = record.token.offset;
    switch (record.kind) {
      case pragma_external:
      case pragma_event:
        queue_external(context, position, record.kind == pragma_external ? 1 : 2);
        continue;
      case pragma_ozk:
      case pragma_codegen:
      case pragma_ok:
      case pragma_other_comment:
        continue;
      default:
        break;
    }
    // The pragma's argument: the token's text after its keyword.
    const std::size_t start = record.keyword_end;
    const std::size_t length = record.token.length > start ? record.token.length - start : 0;
    char* argument = mir_allocate_array<char>(context->memory_context, length + 1);
    fl::util::scope_guard release([&] { ut_mem_free(context->memory_context, argument); });
    std::memcpy(argument, record.token.text + start, length);
    argument[length] = 0;
    const std::string location = mir_location_text(context, position);
    if (record.kind == pragma_function) {
      enter_function_names(context, argument, location, position);
    } else {
      mxWarningMsgId(lt::mir_warning_unrecognized_pragma(location, std::string(argument)));
    }
  }
}

template void mir_act_on_pragmas<char>(_M_to_IR_T<char>*, const _compiler_pragma_T*, std::uint64_t);
template void mir_act_on_pragmas<char16_t>(_M_to_IR_T<char16_t>*, const _compiler_pragma_T*, std::uint64_t);
template void warn_pragma_function_name<char>(_M_to_IR_T<char>*, unsigned long, const char*);
template void warn_pragma_function_name<char16_t>(_M_to_IR_T<char16_t>*, unsigned long, const char16_t*);
