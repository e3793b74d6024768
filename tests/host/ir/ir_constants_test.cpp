// Constants: one per value, counted, named; the registry's entries.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include <array/mx_array.h>

#include "ir_fixture.h"

namespace {

namespace mx = matrix::detail::noninlined::mx_array_api;

class Constants : public IrTest {};

TEST_F(Constants, EqualValuesGiveOnePointerAndOthersAnother) {
  _common_context* c = &w.common;
  _type_context* t = &w.types;
  const _type* procedure = mps_builtin_type(&w.builtins, mps_builtin::procedure_type);
  const double nan1 = std::numeric_limits<double>::quiet_NaN();
  const char16_t wide[] = u"var";
  char heap_text[] = "plus";  // a buffer of its own: texts compare by characters
  struct Case {
    const char* what;
    std::function<_constant*()> make, same, other;
  };
  auto proc = [&](const char* text, std::size_t n) {
    const mps_string_value value{text, n};
    return mps_new_constant(t, procedure, &value);
  };
  auto wide_text = [&](std::size_t n) {
    const mps_ustring_value value{wide, n};
    return mps_new_constant(t, mps_common_type(c, mps_common::ustring_type), &value);
  };
  const Case cases[] = {
      {"int", [&] { return mps_new_int_constant(c, 3); }, [&] { return mps_new_int_constant(c, 3); },
       [&] { return mps_new_int_constant(c, 4); }},
      {"double zero and negative zero", [&] { return mps_new_double_constant(c, 0.0); },
       [&] { return mps_new_double_constant(c, 0.0); }, [&] { return mps_new_double_constant(c, -0.0); }},
      {"NaN", [&] { return mps_new_double_constant(c, nan1); }, [&] { return mps_new_double_constant(c, nan1); },
       [&] { return mps_new_double_constant(c, 1.0); }},
      {"int and double", [&] { return mps_new_int_constant(c, 1); }, [&] { return mps_new_int_constant(c, 1); },
       [&] { return mps_new_double_constant(c, 1.0); }},
      {"string", [&] { return mps_make_constant_string(t, nullptr, "ab", 2); },
       [&] { return mps_make_constant_string(t, nullptr, "abc", 2); },
       [&] { return mps_make_constant_string(t, nullptr, "abc", 3); }},
      {"procedure", [&] { return proc("plus", 0); }, [&] { return proc(heap_text, 4); },
       [&] { return proc("minus", 0); }},
      {"ustring", [&] { return wide_text(3); }, [&] { return wide_text(3); }, [&] { return wide_text(2); }},
      {"array", [&] { return mps_create_mxarray_constant(&w.builtins, mxCreateString("x")); },
       [&] { return mps_create_mxarray_constant(&w.builtins, mxCreateString("x")); },
       [&] { return mps_create_mxarray_constant(&w.builtins, mxCreateDoubleScalar(1)); }},
      {"double vector", [&] { const double e[] = {1, 2}; return mps_make_double_vector_constant(c, 2, e); },
       [&] { const double e[] = {1, 2}; return mps_make_double_vector_constant(c, 2, e); },
       [&] { const double e[] = {1, 2, 3}; return mps_make_double_vector_constant(c, 3, e); }},
  };
  for (const Case& k : cases) {
    _constant* a = k.make();
    _constant* b = k.same();
    _constant* x = k.other();
    EXPECT_EQ(a, b) << k.what;
    EXPECT_NE(a, x) << k.what;
    EXPECT_EQ(a->references, 2u) << k.what;
    w.drop(a, b, x);
  }
}

// The typed makers hash and compare without the generic maker's reading of
// the value by type: for each value both roads, in either order, must give
// the one constant.
TEST_F(Constants, TypedAndGenericMakersMeetOnOneConstant) {
  _common_context* c = &w.common;
  _type_context* t = &w.types;
  const _type* procedure = mps_builtin_type(&w.builtins, mps_builtin::procedure_type);
  const _type* name = mps_common_type(c, mps_common::name_string_type);
  auto generic = [t](const _type* type, const auto& value) { return mps_new_constant(t, type, &value); };
  auto text = [](const char* chars) { return mps_string_value{chars, std::strlen(chars)}; };
  struct Case {
    const char* what;
    std::function<_constant*()> typed, generic;
  };
  const Case cases[] = {
      {"int", [&] { return mps_new_int_constant(c, -5); },
       [&] { return generic(mps_common_type(c, mps_common::int32_type), std::int32_t{-5}); }},
      {"double", [&] { return mps_new_double_constant(c, 2.5); }, [&] { return generic(c->double_type, 2.5); }},
      {"negative zero", [&] { return mps_new_double_constant(c, -0.0); },
       [&] { return generic(c->double_type, -0.0); }},
      {"true", [&] { return mps_new_bool_constant(c, true); },
       [&] { return generic(mps_common_type(c, mps_common::boolean_type), true); }},
      {"false", [&] { return mps_new_bool_constant(c, false); },
       [&] { return generic(mps_common_type(c, mps_common::boolean_type), false); }},
      {"empty string", [&] { return mps_make_constant_string(t, nullptr, "", 0); },
       [&] { return generic(mps_type_of_code(t, mps_code_string), text("")); }},
      {"string past a word", [&] { return mps_make_constant_string(t, nullptr, "eleven char", 11); },
       [&] { return generic(mps_type_of_code(t, mps_code_string), text("eleven char")); }},
      {"name", [&] { return mps_make_constant_string(t, name, "alpha", 5); },
       [&] { return generic(name, text("alpha")); }},
      {"procedure", [&] { return mps_make_constant_string(t, procedure, "plus", 4); },
       [&] { return generic(procedure, text("plus")); }},
  };
  for (const Case& k : cases) {
    _constant* first = k.typed();
    _constant* second = k.generic();
    EXPECT_EQ(first, second) << k.what;
    w.drop(first, second);
    second = k.generic();
    first = k.typed();
    EXPECT_EQ(first, second) << k.what;
    w.drop(first, second);
  }
}

TEST_F(Constants, ReferencesAreCountedAndTheLastReleaseFreesTheConstant) {
  const long blocks = ut_mem_live_blocks(w.memory);
  _constant* a = mps_new_int_constant(&w.common, 7);
  EXPECT_EQ(a->references, 1u);
  EXPECT_EQ(mps_copy_constant(&w.types, a), a);
  EXPECT_EQ(mps_ir_live_counts(&w.ir).constants, 2);
  w.drop(a);
  EXPECT_EQ(a->references, 1u);
  w.drop(a);
  EXPECT_EQ(mps_ir_live_counts(&w.ir).constants, 0);
  // A constant made again after its last release is a new one, and the
  // record of the first came back to the pool: no block is left over.
  _constant* again = mps_new_int_constant(&w.common, 7);
  EXPECT_EQ(again->references, 1u);
  w.drop(again);
  EXPECT_EQ(ut_mem_live_blocks(w.memory), blocks);
}

TEST_F(Constants, TheTableStaysExactThroughGrowthAndRemovalsBetweenMakes) {
  // Values made while the table grows and while others leave it, so that
  // new constants land in slots that removals opened: every live value
  // still has exactly one constant, found again by each make.
  constexpr int kValues = 6000;
  std::vector<_constant*> made(kValues, nullptr);
  auto make = [&](int v) { return mps_new_int_constant(&w.common, v * 7919); };
  for (int v = 0; v < kValues; ++v) made[v] = make(v);
  for (int v = 0; v < kValues; v += 2) w.drop(made[v]);
  for (int v = 0; v < kValues; v += 2) made[v] = make(v);         // made anew
  for (int v = 0; v < kValues; v += 3) w.drop(made[v]), made[v] = nullptr;
  for (int v = 0; v < kValues; ++v) {
    _constant* again = make(v);
    if (made[v] != nullptr) {
      ASSERT_EQ(again, made[v]) << v;
      ASSERT_EQ(again->references, 2u) << v;
      w.drop(again);
    } else {
      ASSERT_EQ(again->references, 1u) << v;
      ASSERT_EQ(again->value.int_value, v * 7919) << v;
      made[v] = again;
    }
  }
  for (_constant* c : made) w.drop(c);
}

TEST_F(Constants, AFunctionConstantHoldsWhatItNames) {
  const _type* procedure = mps_builtin_type(&w.builtins, mps_builtin::procedure_type);
  const mps_string_value sin_name{"sin", 0};
  _constant* name = mps_new_constant(&w.types, procedure, &sin_name);
  _constant* f = mps_new_constant(&w.types, mps_builtin_type(&w.builtins, mps_builtin::m_function_type), &name);
  _constant* g = mps_new_constant(&w.types, mps_builtin_type(&w.builtins, mps_builtin::m_ans_function_type), &name);
  EXPECT_NE(f, g);
  w.drop(name);  // f and g keep it
  EXPECT_STREQ(mps_constant_to_name(&w.type_io, f), "sin");
  EXPECT_EQ(mps_ir_live_counts(&w.ir).constants, 2);
  EXPECT_EQ(mps_unparse_constant_text(&w.type_io, f), "[M-function sin]");
  EXPECT_EQ(mps_unparse_constant_text(&w.type_io, g), "[M-ans-function sin]");
  w.drop(f, g);

  variable_node* h = w.variable("h");
  _constant* hv = mps_new_function_constant_of_variable(&w.types, mps_builtin_type(&w.builtins, mps_builtin::m_function_type), h);
  w.drop(h);  // the constant keeps the variable
  EXPECT_EQ(mps_ir_live_counts(&w.ir).variables, 1);
  EXPECT_STREQ(mps_constant_to_name(&w.type_io, hv), "h");
  w.drop(hv);
  EXPECT_EQ(mps_ir_live_counts(&w.ir).variables, 0);
}

TEST_F(Constants, NamedConstantsAreFoundAtEveryLookup) {
  EXPECT_EQ(mps_name_to_constant(&w.type_io, "parallel-function"), nullptr);
  _constant* made = mps_make_constant_string(&w.types, mps_common_type(&w.common, mps_common::name_string_type),
                                             "parallel-function", 17);
  _constant* registered = mps_new_named_constant(&w.type_io, "parallel-function", made);
  w.drop(made);
  EXPECT_EQ(registered, made);
  EXPECT_EQ(mps_name_to_constant(&w.type_io, "parallel-function"), registered);
  // A second registration under the name keeps the first constant.
  _constant* other = mps_new_int_constant(&w.common, 1);
  EXPECT_EQ(mps_new_named_constant(&w.type_io, "parallel-function", other), registered);
  w.drop(other);
  EXPECT_EQ(mps_unparse_constant_text(&w.type_io, registered), "\"parallel-function\"");
  // The registry's constants are named too.
  EXPECT_EQ(mps_name_to_constant(&w.type_io, "@"), mps_common_constant(&w.common, mps_common::at));
  EXPECT_EQ(mps_name_to_constant(&w.type_io, "string-to-mxarray"),
            mps_builtin_constant(&w.builtins, mps_builtin::string_to_mxarray));
  EXPECT_EQ(mps_name_to_constant(&w.type_io, "true"), w.common.true_constant);
}

TEST_F(Constants, TheRegistryNumbersTheTwoContextsApart) {
  struct Case {
    _constant* entry;
    const char* name;
  };
  const Case cases[] = {
      {w.common.entries[39].constant, ";"},
      {w.builtins.entries[39].constant, "M-for"},
      {w.common.entries[64].constant, "@"},
      {w.builtins.entries[31].constant, "="},
      {w.builtins.entries[257].constant, "int-to-mxarray"},
      {w.builtins.entries[316].constant, "string-to-mxarray"},
      {mps_builtin_constant(&w.builtins, mps_builtin::warp_input), "warp-input-a"},
      {mps_builtin_constant(&w.builtins, mps_builtin::unassigned), "UNASSIGNED_mxArray"},
      {mps_builtin_constant(&w.builtins, mps_builtin::copy_input_arg), "copy-input-arg"},
      {mps_common_constant(&w.common, mps_common::new_value), "new"},
  };
  for (const Case& k : cases) {
    ASSERT_NE(k.entry, nullptr) << k.name;
    EXPECT_STREQ(mps_constant_to_name(&w.type_io, k.entry), k.name);
    EXPECT_EQ(mps_name_to_constant(&w.type_io, k.name), k.entry);
    EXPECT_STREQ(mps_builtin_signature_of(&w.builtins, k.entry)->name, k.name);
  }
  EXPECT_STREQ(mps_builtin_name(&w.builtins, mps_builtin::nargout_name), "nargout");
  EXPECT_STREQ(w.builtins.entries[879].name, "varargout");
  EXPECT_STREQ(w.builtins.entries[880].name, "varargin");
  EXPECT_EQ(w.builtins.entries[1].signatures, mps_builtin_signature_of(&w.builtins, w.builtins.entries[31].constant) -
                                                  w.builtins.entries[31].constant->value.builtin);
  // Variables of the three M-value types are read through the dereference.
  for (unsigned n : {4u, 5u, 7u}) EXPECT_EQ(w.builtins.entries[n].type->code, w.common.m_value_type_code);
  EXPECT_EQ(w.builtins.entries[10].type->code, w.builtins.m_function_code);
  EXPECT_EQ(w.builtins.entries[11].type->code, w.builtins.m_ans_function_code);
  EXPECT_EQ(w.builtins.entries[9].type->code, w.builtins.procedure_code);
  EXPECT_EQ(w.common.entries[6].type, mps_type_of_code(&w.types, mps_code_int));
  EXPECT_EQ(w.common.entries[19].type->code, mps_code_name);
  EXPECT_EQ(mps_common_constant(&w.common, mps_common::empty_text)->value.string.length, 0u);
}

TEST_F(Constants, ArraysHaveSimpleFormsAndBack) {
  _constant* text = mps_create_mxarray_constant(&w.builtins, mx::mxCreateStringFromNChars_UTF16(u"ab", 2));
  EXPECT_EQ(mps_partition_mxarray(&w.builtins, text->value.array), mps_partition_string);
  _constant* simple = mps_convert_mxarray_to_partition_type_constant(&w.builtins, text);
  ASSERT_NE(simple, nullptr);
  EXPECT_EQ(simple->type->code, mps_code_ustring);
  EXPECT_EQ(simple->value.ustring.length, 2u);
  EXPECT_EQ(mps_ustring_to_cstring(simple), "ab");
  _constant* back = mps_convert_partition_type_to_mxarray_constant(&w.builtins, simple, &w.ir);
  EXPECT_EQ(back, text);
  auto int32_scalar = [](std::int32_t v) {
    mxArray_tag* a = mxCreateNumericMatrix(1, 1, mxINT32_CLASS, mxREAL);
    *static_cast<std::int32_t*>(mxGetData(a)) = v;
    return a;
  };
  auto row_of = [](std::initializer_list<double> values, bool complex) {
    mxArray_tag* a = mxCreateDoubleMatrix(1, values.size(), complex ? mxCOMPLEX : mxREAL);
    std::size_t k = 0;
    for (double v : values) {
      mxGetPr(a)[k] = v;
      if (complex) mxGetPi(a)[k] = -v;
      ++k;
    }
    return a;
  };
  struct Case {
    mxArray_tag* array;
    int partition;
    const char* simple;
    bool round_trip;  // the simple form gives the array back
  };
  const Case cases[] = {
      {mxCreateDoubleScalar(2.5), mps_partition_double_scalar, "2.5", true},
      {mxCreateLogicalScalar(true), mps_partition_boolean_scalar, "true", true},
      {mxCreateString(""), mps_partition_string, "u''", true},
      {row_of({1, 2}, false), mps_partition_double_vector, "[double 1.0 2.0]", true},
      {row_of({}, false), mps_partition_double_vector, "[double]", true},
      {row_of({1, 2}, true), mps_partition_complex_vector, "[complex 1-1i 2-2i]", true},
      {row_of({3}, true), mps_partition_complex_scalar, "3-3i", true},
      // An int constant is an integer literal, whose array is a double.
      {int32_scalar(7), mps_partition_int_scalar, "7", false},
  };
  for (const Case& k : cases) {
    _constant* a = mps_create_mxarray_constant(&w.builtins, k.array);
    EXPECT_EQ(mps_partition_mxarray(&w.builtins, a->value.array), k.partition) << k.simple;
    _constant* p = mps_convert_mxarray_to_partition_type_constant(&w.builtins, a);
    EXPECT_EQ(mps_unparse_constant_text(&w.type_io, p), k.simple);
    _constant* again = mps_convert_partition_type_to_mxarray_constant(&w.builtins, p, &w.ir);
    EXPECT_EQ(again == a, k.round_trip) << k.simple;
    w.drop(again, p, a);
  }
  // Arrays without a simple form: matrices, columns, other classes.
  for (mxArray_tag* x : {mxCreateDoubleMatrix(2, 2, mxREAL), mxCreateDoubleMatrix(2, 1, mxREAL),
                         mxCreateDoubleMatrix(0, 0, mxREAL), mxCreateNumericMatrix(1, 1, mxINT8_CLASS, mxREAL)}) {
    _constant* a = mps_create_mxarray_constant(&w.builtins, x);
    EXPECT_EQ(mps_partition_mxarray(&w.builtins, a->value.array), mps_partition_none);
    EXPECT_EQ(mps_convert_mxarray_to_partition_type_constant(&w.builtins, a), nullptr);
    w.drop(a);
  }
  // An int is the double array of its value; a non-array has no simple form;
  // a constant that is no simple form has no array.
  _constant* n = mps_new_int_constant(&w.common, 1);
  _constant* one = mps_convert_partition_type_to_mxarray_constant(&w.builtins, n, &w.ir);
  EXPECT_EQ(mps_unparse_constant_text(&w.type_io, one), "[mxArray 1.0]");
  EXPECT_EQ(mps_convert_mxarray_to_partition_type_constant(&w.builtins, n), nullptr);
  EXPECT_EQ(mps_ustring_to_cstring(n), "");
  EXPECT_THROW(mps_convert_partition_type_to_mxarray_constant(&w.builtins, mps_common_constant(&w.common, mps_common::nop), &w.ir),
               std::invalid_argument);
  w.drop(n, one);
  // Reshaping keeps the elements in column-major order.
  _constant* row = mps_set_mxarray_constant_mn(&w.builtins, text, 1, 2);
  EXPECT_EQ(row, text);
  _constant* column = mps_set_mxarray_constant_mn(&w.builtins, text, 2, 1);
  EXPECT_EQ(mps_unparse_constant_text(&w.type_io, column), "[mxArray matrix(2, 1, char) 'ab']");
  EXPECT_THROW(mps_set_mxarray_constant_mn(&w.builtins, text, 2, 2), std::invalid_argument);
  w.drop(column);
  for (_constant* c : {row, back, simple, text}) w.drop(c);
}

}  // namespace
