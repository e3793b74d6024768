// The printed form of terms: one text per term, the same every time.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>

#include <array/mx_array.h>
#include <array/mx_numeric.h>

#include "ir_fixture.h"

namespace {

class Printer : public IrTest {};

TEST_F(Printer, ConstantsPrintByNameOrValue) {
  _common_context* c = &w.common;
  _common_context_M_builtin* b = &w.builtins;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto make = [&](const _type* type, const auto& value) { return mps_new_constant(&w.types, type, &value); };
  // An array constant of `a` with its real parts (and imaginary parts), by value.
  auto array = [&](mxArray_tag* a, std::initializer_list<double> re, std::initializer_list<double> im = {}) {
    mfehost::array::visit_parts(a, [&](const auto* r, const auto* i) {
      using T = std::remove_const_t<std::remove_pointer_t<decltype(r)>>;
      std::size_t k = 0;
      for (double v : re) const_cast<T*>(r)[k++] = static_cast<T>(v);
      k = 0;
      for (double v : im) const_cast<T*>(i)[k++] = static_cast<T>(v);
    });
    return mps_create_mxarray_constant(b, a);
  };
  struct Case {
    std::function<_constant*()> make;
    const char* printed;
  };
  const Case cases[] = {
      {[&] { return mps_copy_constant(&w.types, mps_common_constant(c, mps_common::sequence)); }, ";"},
      {[&] { return mps_copy_constant(&w.types, mps_builtin_constant(b, mps_builtin::for_loop)); }, "M-for"},
      {[&] { return mps_new_int_constant(c, 3); }, "3"},
      {[&] { return mps_new_int_constant(c, -2147483647 - 1); }, "-2147483648"},
      {[&] { return mps_new_double_constant(c, 3); }, "3.0"},
      {[&] { return mps_new_double_constant(c, 2.5); }, "2.5"},
      {[&] { return mps_new_double_constant(c, -0.0); }, "-0.0"},
      {[&] { return mps_new_double_constant(c, 1e100); }, "1e+100"},
      {[&] { return mps_new_double_constant(c, 0.1); }, "0.1"},
      {[&] { return mps_new_double_constant(c, -inf); }, "-Inf"},
      {[&] { return mps_new_double_constant(c, nan); }, "NaN"},
      {[&] { const double p[2] = {1, 2}; return make(mps_common_type(c, mps_common::complex_type), p); }, "1+2i"},
      {[&] { const double p[2] = {0, -0.5}; return make(mps_common_type(c, mps_common::complex_type), p); }, "0-0.5i"},
      {[&] { return mps_new_bool_constant(c, true); }, "true"},
      {[&] { return mps_make_constant_string(&w.types, nullptr, "it's\n", 5); }, "'it''s\\n'"},
      {[&] { return make(mps_common_type(c, mps_common::ustring_type), mps_ustring_value{u"\u00e9t\u00e9", 3}); },
       "u'\xc3\xa9t\xc3\xa9'"},
      {[&] { return make(mps_common_type(c, mps_common::name_string_type), mps_string_value{"empty", 0}); },
       "\"empty\""},
      {[&] { return make(mps_builtin_type(b, mps_builtin::procedure_type), mps_string_value{"plus", 0}); },
       "[M-procedure plus]"},
      {[&] { return mps_create_mxarray_constant(b, mxCreateString("a'b")); }, "[mxArray 'a''b']"},
      {[&] { return mps_create_mxarray_constant(b, mxCreateDoubleScalar(2)); }, "[mxArray 2.0]"},
      {[&] { return mps_create_mxarray_constant(b, mxCreateLogicalScalar(false)); }, "[mxArray false]"},
      {[&] { return array(mxCreateDoubleMatrix(1, 1, mxCOMPLEX), {3}, {-4}); }, "[mxArray 3-4i]"},
      {[&] { return array(mxCreateDoubleMatrix(2, 2, mxREAL), {1, 3, 2, 4}); },
       "[mxArray matrix(2, 2, double) 1.0 3.0 2.0 4.0]"},
      {[&] { return array(mxCreateDoubleMatrix(0, 0, mxREAL), {}); }, "[mxArray matrix(0, 0, double) ]"},
      {[&] { return array(mxCreateDoubleMatrix(1, 2, mxCOMPLEX), {1, 0}, {0, -1}); },
       "[mxArray matrix(1, 2, double) 1+0i 0-1i]"},
      {[&] { return array(mxCreateNumericMatrix(1, 1, mxSINGLE_CLASS, mxREAL), {0.1}); },
       "[mxArray matrix(1, 1, single) 0.1]"},
      {[&] { return array(mxCreateNumericMatrix(1, 2, mxINT8_CLASS, mxREAL), {-128, 127}); },
       "[mxArray matrix(1, 2, int8) -128 127]"},
      {[&] { return array(mxCreateNumericMatrix(1, 1, mxUINT64_CLASS, mxREAL), {}); },
       "[mxArray matrix(1, 1, uint64) 0]"},
      {[&] { return array(mxCreateLogicalMatrix(1, 2), {1, 0}); }, "[mxArray matrix(1, 2, logical) true false]"},
      {[&] {
         const std::size_t dims[] = {2, 1};
         mxArray_tag* a = mxCreateCharArray(2, dims);
         const char16_t text[] = u"ab";
         std::memcpy(mxGetData(a), text, 4);
         return mps_create_mxarray_constant(b, a);
       },
       "[mxArray matrix(2, 1, char) 'ab']"},
      {[&] { return mps_create_mxarray_constant(b, mxCreateString("")); }, "[mxArray '']"},
      {[&] { const double e[] = {1, 2.5}; return mps_make_double_vector_constant(c, 2, e); }, "[double 1.0 2.5]"},
      {[&] { const double e[] = {1, 0, 0, -1}; return mps_make_complex_vector_constant(c, 2, e); },
       "[complex 1+0i 0-1i]"},
      {[&] { return make(mps_common_type(c, mps_common::type_type), mps_builtin_type(b, mps_builtin::array_type)); },
       "[type mxArray]"},
  };
  for (const Case& k : cases) {
    _constant* x = k.make();
    EXPECT_EQ(mps_unparse_constant_text(&w.type_io, x), k.printed);
    w.drop(x);
  }
}

TEST_F(Printer, VariablesSharingANameAreNumberedInOrderOfAppearance) {
  variable_node* x1 = w.variable("x");
  variable_node* x2 = w.variable("x");
  variable_node* y = w.variable("y");
  term_node* t = w.app(mps_common::sequence, {w.app(mps_builtin::assign, {w.v(x2), w.v(y)}),
                                              w.app(mps_builtin::assign, {w.v(x1), w.v(x2)})});
  EXPECT_EQ(w.print(t), "(; (= x#1 y) (= x#2 x#1))");
  // Alone, each prints by its name.
  EXPECT_EQ(w.print(t->operands[1]->operands[1]), "x");
  variable_node* bound = mps_copy_variable(&w.ir, x1);
  term_node* lambda = mps_new_abstraction(&w.ir, 0, 1, &bound, mps_make_dereference(&w.common, 0, x2));
  EXPECT_EQ(w.print(lambda), "(lambda (x#1) (@ x#2))");
  for (term_node* u : {t, lambda}) w.drop(u);
  for (variable_node* v : {x1, x2, y}) w.drop(v);
}

TEST_F(Printer, PositionsAndLineEndOnlyWhenAsked) {
  variable_node* x = w.variable("x");
  term_node* t = w.app(mps_builtin::assign, {w.v(x, 1), w.i(4, 5)}, 1);
  struct Case {
    unsigned options;
    const char* printed;
  };
  const Case cases[] = {{0, "(= x 4)"},
                        {mps_unparse_positions, "(=:1 x:1 4:5):1"},
                        {mps_unparse_newline, "(= x 4)\n"},
                        {mps_unparse_positions | mps_unparse_newline, "(=:1 x:1 4:5):1\n"}};
  for (const Case& k : cases) EXPECT_EQ(w.print(t, k.options), k.printed);
  // Through a writer and a stream, as the debug printers do.
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  mps_unparse_term(&w.ir, &w.type_io, std::fputs, stream, t, mps_unparse_newline);
  mps_unparse_variable(&w.ir, &w.type_io, std::fputs, stream, x);
  std::fclose(stream);
  EXPECT_STREQ(buffer, "(= x 4)\nx");
  std::free(buffer);
  w.drop(t, x);
}

// The debug print writes the plain text and one line end to the standard
// error stream, whatever the term (a null term prints as an empty slot).
TEST_F(Printer, TheDebugPrintWritesOneLineToTheErrorStream) {
  variable_node* x = w.variable("x");
  struct Case {
    term_node* term;
    const char* printed;
  };
  const Case cases[] = {
      {w.app(mps_builtin::assign, {w.v(x, 1), w.i(4, 5)}, 1), "(= x 4)\n"},
      {w.s("it's"), "'it''s'\n"},
      {mps_new_abstraction(&w.ir, 0, 0, nullptr, w.app(mps_common::nop, {})), "(lambda () (nop))\n"},
      {nullptr, "_\n"},
  };
  for (const Case& k : cases) {
    ::testing::internal::CaptureStderr();
    mps_dbg_unparse_term(&w.ir, &w.type_io, k.term);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), k.printed);
    w.drop(k.term);
  }
  w.drop(x);
}

TEST_F(Printer, TheSameTermPrintsTheSameInAnyContext) {
  auto build = [](ir_world& world) {
    variable_node* x = world.variable("x");
    variable_node* bound = mps_copy_variable(&world.ir, x);
    term_node* t = mps_new_abstraction(
        &world.ir, 0, 1, &bound,
        world.app(mps_builtin::for_loop,
                  {world.v(x), world.app(mps_builtin::colon_object, {world.i(1), world.d(0.5), world.i(9)}),
                   mps_new_abstraction(&world.ir, 0, 0, nullptr, world.app(mps_common::nop, {}))}));
    std::string text = world.print(t);
    world.drop(t);
    world.drop(x);
    return text;
  };
  ir_world other(true);
  const std::string first = build(w);
  EXPECT_EQ(first, "(lambda (x) (M-for x (_colonobj 1 0.5 9) (lambda () (nop))))");
  EXPECT_EQ(build(w), first);
  EXPECT_EQ(build(other), first);
}

}  // namespace
