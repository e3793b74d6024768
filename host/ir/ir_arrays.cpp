#include <ir/ir_arrays.h>

#include <stdexcept>
#include <string>

#include <array/mx_array.h>
#include <ir/ir_builders.h>
#include <ir/ir_constants.h>
#include <ir/ir_state.h>
#include <ir/ir_terms.h>

using namespace mps_detail;
namespace mx = matrix::detail::noninlined::mx_array_api;

namespace {

const _type* array_type(const _common_context_M_builtin* builtins) {
  return mps_builtin_type(builtins, mps_builtin::array_type);
}

bool is_array_constant(const _common_context_M_builtin* builtins, const _constant* c) {
  return c != nullptr && c->type == array_type(builtins) && c->value.array != nullptr;
}

// A new host array equal to `a`.
mxArray_tag* copy_array(const mxArray_tag* a) {
  switch (a->kind) {
    case mxArray_tag::Kind::chars: return mx::mxCreateStringFromNChars_UTF16(a->chars.data(), a->chars.size());
    case mxArray_tag::Kind::logical: return mxCreateLogicalScalar(a->value != 0);
    case mxArray_tag::Kind::real: return mxCreateDoubleScalar(a->value);
  }
  return nullptr;
}

}  // namespace

_constant* mps_detail::constant_of_new_array(_common_context_M_builtin* builtins, mxArray_tag* array) {
  return or_undo([&] { return mps_create_mxarray_constant(builtins, array); }, [&] { mxDestroyArray(array); });
}

_constant* mps_create_mxarray_constant(_common_context_M_builtin* builtins, mxArray_tag* array) {
  _type_context* types = builtins->common->types;
  _constant probe{};
  probe.type = array_type(builtins);
  probe.value.array = array;
  bool added = false;
  _constant* c = intern_constant(types, probe, false, &added);
  if (!added) mxDestroyArray(array);
  count_reference(types, 1);
  return c;
}

int mps_partition_mxarray(const _common_context_M_builtin*, const mxArray_tag* array) {
  if (array == nullptr) return mps_partition_none;
  switch (array->kind) {
    case mxArray_tag::Kind::chars: return mps_partition_string;
    case mxArray_tag::Kind::logical: return mps_partition_boolean_scalar;
    case mxArray_tag::Kind::real: return mps_partition_double_scalar;
  }
  return mps_partition_none;
}

_constant* mps_convert_mxarray_to_partition_type_constant(_common_context_M_builtin* builtins, const _constant* c) {
  if (!is_array_constant(builtins, c)) return nullptr;
  _common_context* common = builtins->common;
  const mxArray_tag* a = c->value.array;
  switch (mps_partition_mxarray(builtins, a)) {
    case mps_partition_string: {
      const mps_ustring_value text{a->chars.data(), a->chars.size()};
      return mps_new_constant(common->types, mps_common_type(common, mps_common::ustring_type), &text);
    }
    case mps_partition_boolean_scalar: return mps_new_bool_constant(common, a->value != 0);
    case mps_partition_double_scalar: return mps_new_double_constant(common, a->value);
    default: return nullptr;
  }
}

_constant* mps_convert_partition_type_to_mxarray_constant(_common_context_M_builtin* builtins, const _constant* c,
                                                          _ir_context*) {
  if (c == nullptr) throw std::invalid_argument("mps_convert_partition_type_to_mxarray_constant: no constant");
  mxArray_tag* array = nullptr;
  switch (c->type->code) {
    case mps_code_string: array = mx::mxCreateStringFromNChars_UTF8(c->value.string.chars, c->value.string.length); break;
    case mps_code_ustring:
      array = mx::mxCreateStringFromNChars_UTF16(c->value.ustring.chars, c->value.ustring.length);
      break;
    case mps_code_double: array = mxCreateDoubleScalar(c->value.double_value); break;
    case mps_code_boolean: array = mxCreateLogicalScalar(c->value.bool_value); break;
    case mps_code_mxarray: array = copy_array(c->value.array); break;
    default:
      throw std::invalid_argument(std::string("the host array library holds no array of ") + c->type->name);
  }
  return constant_of_new_array(builtins, array);
}

_constant* mps_set_mxarray_constant_mn(_common_context_M_builtin* builtins, const _constant* c, std::uint32_t m,
                                       std::uint32_t n) {
  if (!is_array_constant(builtins, c)) throw std::invalid_argument("mps_set_mxarray_constant_mn: no array constant");
  const std::size_t elements = mxGetNumberOfElements(c->value.array);
  // Rows and scalars are all the host holds: only their own shape fits.
  const bool fits = std::size_t{m} * n == elements && (m == 1 || elements == 1);
  if (!fits) throw std::invalid_argument("mps_set_mxarray_constant_mn: the host array library holds rows only");
  return mps_copy_constant(builtins->common->types, const_cast<_constant*>(c));
}

_constant* mps_call_constant_mxarray_function_constant(term_node** result, _common_context_M_builtin* builtins,
                                                       std::uint64_t, const char*, const unsigned char*,
                                                       unsigned long position, _constant* function,
                                                       unsigned int count, mxArray_tag* const* values) {
  _common_context* common = builtins->common;
  _ir_context* ir = common->ir;
  *result = nullptr;
  // The call as it stands: the host here evaluates no function.
  term_node* call = new_constant_shell(ir, position, function, count);
  or_undo(
      [&] {
        for (unsigned int i = 0; i < count; ++i) {  // within the room
          _constant* c = constant_of_new_array(builtins, copy_array(values[i]));
          mps_append_operand(ir, call, term_of_new_constant(common, position, c));
        }
      },
      [&] { mps_delete_term_recursively(ir, call); });
  *result = call;
  return nullptr;
}

term_node* mps_generate_error_term_from_code(_common_context_M_builtin* builtins, const char*, const unsigned char*,
                                             unsigned long position, const char* message_id,
                                             std::uint32_t legacy_code, int) {
  _common_context* common = builtins->common;
  term_node* id = mps_make_constant_string_term(common, position, message_id);
  term_node* code = or_undo([&] { return mps_make_int_term(common, position, static_cast<std::int32_t>(legacy_code)); },
                            [&] { mps_delete_term(common->ir, id); });
  return or_undo(
      [&] {
        return mps_new_constant_application_constant(common, position, mps_common_constant(common, mps_common::error),
                                                     {id, code});
      },
      [&] {
        mps_delete_term(common->ir, id);
        mps_delete_term(common->ir, code);
      });
}
