#include <ir/ir_arrays.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include <array/mx_array.h>
#include <array/mx_builtins.h>
#include <ir/ir_builders.h>
#include <ir/ir_constants.h>
#include <ir/ir_state.h>
#include <ir/ir_terms.h>
#include <utility/ut_memory.h>

using namespace mps_detail;
namespace mx = matrix::detail::noninlined::mx_array_api;

namespace {

const _type* array_type(const _common_context_M_builtin* builtins) {
  return mps_builtin_type(builtins, mps_builtin::array_type);
}

bool is_array_constant(const _common_context_M_builtin* builtins, const _constant* c) {
  return c != nullptr && c->type == array_type(builtins) && c->value.array != nullptr;
}

bool is_row(const mxArray_tag* a) { return mxGetM(a) == 1; }

// A 1-by-n double row of `count` values (complex: real and imaginary parts
// interleaved, as vector constants hold them).
mxArray_tag* double_row(std::uint32_t count, const double* values, bool complex) {
  mxArray_tag* a = mxCreateDoubleMatrix(1, count, complex ? mxCOMPLEX : mxREAL);
  for (std::uint32_t i = 0; i < count; ++i) {
    mxGetPr(a)[i] = values[complex ? 2 * i : i];
    if (complex) mxGetPi(a)[i] = values[2 * i + 1];
  }
  return a;
}

// The elements of a double row as a vector constant's values.
_constant* vector_of_row(_common_context* common, const mxArray_tag* a, bool complex) {
  const std::size_t n = mxGetN(a);
  if (n > 0xFFFFFFFFu) return nullptr;
  const auto count = static_cast<std::uint32_t>(n);
  if (!complex) return mps_make_double_vector_constant(common, count, mxGetPr(a));
  auto* values = static_cast<double*>(allocate(common->memory, sizeof(double) * 2 * (n == 0 ? 1 : n)));
  for (std::size_t i = 0; i < n; ++i) {
    values[2 * i] = mxGetPr(a)[i];
    values[2 * i + 1] = mxGetPi(a)[i];
  }
  return or_undo([&] {
    _constant* c = mps_make_complex_vector_constant(common, count, values);
    ut_mem_free(common->memory, values);
    return c;
  }, [&] { ut_mem_free(common->memory, values); });
}

// The name of the builtin a function constant calls: the procedure an M
// function stands for, or a builtin's registry name; null for a function
// held in a variable (a function of the code itself).
const char* called_name(const _common_context* common, const _constant* function) {
  switch (function->type->code) {
    case mps_code_m_function:
    case mps_code_m_ans_function:
      if ((function->flags & mps_constant_holds_variable) != 0 || function->value.constant == nullptr) return nullptr;
      return function->value.constant->type->code == mps_code_procedure ? function->value.constant->value.string.chars
                                                                        : nullptr;
    case mps_code_builtin: return mps_constant_to_name(common->type_io, function);
    default: return nullptr;
  }
}

}  // namespace

namespace {

// mps_create_mxarray_constant with the constant's hash when known (else 0).
_constant* create_array_constant(_common_context_M_builtin* builtins, mxArray_tag* array, std::uint32_t hash) {
  _type_context* types = builtins->common->types;
  _constant probe{};
  probe.type = array_type(builtins);
  probe.value.array = array;
  bool added = false;
  _constant* c = intern_constant(types, probe, false, &added, hash);
  if (!added) mxDestroyArray(array);
  count_reference(types, 1);
  return c;
}

}  // namespace

_constant* mps_detail::constant_of_new_array(_common_context_M_builtin* builtins, mxArray_tag* array,
                                             std::uint32_t hash) {
  return or_undo([&] { return create_array_constant(builtins, array, hash); }, [&] { mxDestroyArray(array); });
}

_constant* mps_create_mxarray_constant(_common_context_M_builtin* builtins, mxArray_tag* array) {
  return create_array_constant(builtins, array, 0);
}

int mps_partition_mxarray(const _common_context_M_builtin*, const mxArray_tag* a) {
  if (a == nullptr) return mps_partition_none;
  const bool scalar = mxGetM(a) == 1 && mxGetN(a) == 1;
  switch (mxGetClassID(a)) {
    case mxCHAR_CLASS:  // a row, or the 0-by-0 array of ''
      return is_row(a) || (mxGetM(a) == 0 && mxGetN(a) == 0) ? mps_partition_string : mps_partition_none;
    case mxLOGICAL_CLASS: return scalar ? mps_partition_boolean_scalar : mps_partition_none;
    case mxINT32_CLASS: return scalar && !mxIsComplex(a) ? mps_partition_int_scalar : mps_partition_none;
    case mxDOUBLE_CLASS:
      if (scalar) return mxIsComplex(a) ? mps_partition_complex_scalar : mps_partition_double_scalar;
      if (!is_row(a)) return mps_partition_none;
      return mxIsComplex(a) ? mps_partition_complex_vector : mps_partition_double_vector;
    default: return mps_partition_none;
  }
}

_constant* mps_convert_mxarray_to_partition_type_constant(_common_context_M_builtin* builtins, const _constant* c) {
  if (!is_array_constant(builtins, c)) return nullptr;
  _common_context* common = builtins->common;
  const mxArray_tag* a = c->value.array;
  switch (mps_partition_mxarray(builtins, a)) {
    case mps_partition_string: {
      const mps_ustring_value text{mxGetChars(a), mxGetNumberOfElements(a)};
      return mps_new_constant(common->types, mps_common_type(common, mps_common::ustring_type), &text);
    }
    case mps_partition_boolean_scalar: return mps_new_bool_constant(common, mxGetLogicals(a)[0]);
    case mps_partition_int_scalar: return mps_new_int_constant(common, *static_cast<const std::int32_t*>(mxGetData(a)));
    case mps_partition_double_scalar: return mps_new_double_constant(common, mxGetPr(a)[0]);
    case mps_partition_complex_scalar: {
      const double parts[2] = {mxGetPr(a)[0], mxGetPi(a)[0]};
      return mps_new_constant(common->types, mps_common_type(common, mps_common::complex_type), parts);
    }
    case mps_partition_double_vector: return vector_of_row(common, a, false);
    case mps_partition_complex_vector: return vector_of_row(common, a, true);
    default: return nullptr;
  }
}

_constant* mps_convert_partition_type_to_mxarray_constant(_common_context_M_builtin* builtins, const _constant* c,
                                                          _ir_context*) {
  if (c == nullptr) throw std::invalid_argument("mps_convert_partition_type_to_mxarray_constant: no constant");
  mxArray_tag* array = nullptr;
  const auto& v = c->value;
  switch (c->type->code) {
    case mps_code_string: array = mx::mxCreateStringFromNChars_UTF8(v.string.chars, v.string.length); break;
    case mps_code_ustring: array = mx::mxCreateStringFromNChars_UTF16(v.ustring.chars, v.ustring.length); break;
    case mps_code_int: array = mxCreateDoubleScalar(v.int_value); break;
    case mps_code_double: array = mxCreateDoubleScalar(v.double_value); break;
    case mps_code_boolean: array = mxCreateLogicalScalar(v.bool_value); break;
    case mps_code_complex:
      array = mxCreateDoubleMatrix(1, 1, mxCOMPLEX);
      mxGetPr(array)[0] = v.complex_value.re;
      mxGetPi(array)[0] = v.complex_value.im;
      break;
    case mps_code_double_vector:
    case mps_code_complex_vector:
      array = double_row(c->type->element_count, v.elements, c->type->code == mps_code_complex_vector);
      break;
    case mps_code_mxarray: array = mxDuplicateArray(v.array); break;
    default:
      throw std::invalid_argument(std::string("a constant of ") + c->type->name + " has no array form");
  }
  return constant_of_new_array(builtins, array);
}

_constant* mps_set_mxarray_constant_mn(_common_context_M_builtin* builtins, const _constant* c, std::uint32_t m,
                                       std::uint32_t n) {
  if (!is_array_constant(builtins, c)) throw std::invalid_argument("mps_set_mxarray_constant_mn: no array constant");
  if (std::size_t{m} * n != mxGetNumberOfElements(c->value.array)) {
    throw std::invalid_argument("mps_set_mxarray_constant_mn: the shape holds another number of elements");
  }
  mxArray_tag* shaped = mxDuplicateArray(c->value.array);
  const std::size_t dims[2] = {m, n};
  mxSetDimensions(shaped, dims, 2);
  return constant_of_new_array(builtins, shaped);
}

_constant* mps_call_constant_mxarray_function_constant(term_node** result, _common_context_M_builtin* builtins,
                                                       std::uint64_t, const char* source,
                                                       const unsigned char* source_map, unsigned long position,
                                                       _constant* function, unsigned int count,
                                                       mxArray_tag* const* values) {
  _common_context* common = builtins->common;
  _ir_context* ir = common->ir;
  *result = nullptr;
  const mfehost::array::builtin_result answer =
      mfehost::array::evaluate_builtin(called_name(common, function), count, values);
  if (answer.kind == mfehost::array::builtin_result::value) return constant_of_new_array(builtins, answer.array);
  if (answer.kind == mfehost::array::builtin_result::error) {
    *result = mps_generate_error_term_from_code(builtins, source, source_map, position, answer.error_id,
                                                answer.legacy_code, 0);
    return nullptr;
  }
  // The call as it stands: the host evaluates nothing for it.
  term_node* call = new_constant_shell(ir, position, function, count);
  or_undo(
      [&] {
        for (unsigned int i = 0; i < count; ++i) {  // within the room
          _constant* c = constant_of_new_array(builtins, mxDuplicateArray(values[i]));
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
