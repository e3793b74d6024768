// The makers of registry-headed terms, compared by their printed form, and
// the output binding of builtin applications.
#include <functional>
#include <utility>

#include <array/mx_array.h>

#include "ir_fixture.h"

namespace {

class Builders : public IrTest {};

TEST_F(Builders, EachMakerBuildsItsShape) {
  variable_node* x = w.variable("x");
  variable_node* y = w.variable("y");
  _common_context* c = &w.common;
  _common_context_M_builtin* b = &w.builtins;
  struct Case {
    std::function<term_node*()> make;
    const char* printed;
  };
  const Case cases[] = {
      {[&] { return mps_make_dereference(c, 4, x); }, "(@:4 x:4):4"},
      {[&] { return mps_make_dereference_term(c, w.v(x, 2)); }, "(@:2 x:2):2"},
      {[&] { return mps_make_dereference0_term(c, w.v(x, 2)); }, "(@0:2 x:2):2"},
      {[&] { return mps_make_semicolon(c, {w.i(1, 3), w.i(2, 5)}); }, "(;:3 1:3 2:5):3"},
      {[&] { return mps_make_semicolon(c, {}); }, "(;:0):0"},
      {[&] { return mps_make_semicolon_source(c, 8, 0, nullptr); }, "(;:8):8"},
      {[&] { return mps_make_new(c, w.v(x, 1)); }, "(new:1 x:1):1"},
      {[&] { return mps_make_new_UNASSIGNED_mxArray(b, 6); }, "(new:6 UNASSIGNED_mxArray:6):6"},
      {[&] { return mps_make_int_to_mxarray(b, w.i(1, 2)); }, "(int-to-mxarray:2 1:2):2"},
      {[&] {
         return mps_make_literal_application(b, nullptr, 4, mps_builtin_constant(b, mps_builtin::real_literal),
                                             mps_new_double_constant(c, 2.5), nullptr);
       },
       "(double-to-mxarray:4 2.5:4):4"},
      {[&] {
         variable_node* vars[] = {mps_copy_variable(&w.ir, x), mps_copy_variable(&w.ir, y)};
         term_node* inits[] = {mps_make_new_UNASSIGNED_mxArray(b, 1), mps_make_new(c, w.v(y, 1))};
         return mps_make_block(&w.ir, 1, 2, 2, vars, w.app(mps_common::nop, {}, 3), inits);
       },
       "((lambda (x y) (nop:3):3):2 (new:1 UNASSIGNED_mxArray:1):1 (new:1 y:1):1):1"},
      {[&] { return mps_new_constant_application_M_builtin(b, 7, "copy-input-arg", {w.v(y, 7), w.i(0, 7)}); },
       "(copy-input-arg:7 y:7 0:7):7"},
      {[&] { return mps_new_constant_application_M_builtin(b, 2, mps_builtin_name(b, mps_builtin::nargout_name), {}); },
       "(nargout:2):2"},
      {[&] { return mps_new_constant_application(c, 1, "make-double-vector", {w.d(1, 1)}); },
       "(\"make-double-vector\":1 1.0:1):1"},
      {[&] { return mps_new_constant_application(c, 1, "string-to-mxarray", {w.s("", 1)}); },
       "(string-to-mxarray:1 '':1):1"},
      {[&] {
         term_node* t = mps_new_constant_headed_application(&w.ir, 5, 2, mps_common_constant(c, mps_common::nop));
         mps_append_operand(&w.ir, t, w.i(1, 6));
         return t;
       },
       "(nop:5 1:6):5"},
      {[&] {
         // Past the room kept inside one record, and then past the room.
         term_node* t = mps_new_constant_headed_application(&w.ir, 2, 9, mps_common_constant(c, mps_common::nop));
         for (int k = 0; k < 10; ++k) mps_append_operand(&w.ir, t, w.i(k, 3));
         return t;
       },
       "(nop:2 0:3 1:3 2:3 3:3 4:3 5:3 6:3 7:3 8:3 9:3):2"},
      {[&] { return mps_make_bool_constant_term(c, 3, false); }, "false:3"},
      {[&] { return mps_make_complex_constant_term(c, 3, 1, -2); }, "1-2i:3"},
  };
  for (const Case& k : cases) {
    term_node* t = k.make();
    EXPECT_EQ(w.print(t, mps_unparse_positions), k.printed);
    w.drop(t);
  }
  EXPECT_THROW(mps_new_constant_application_M_builtin(b, 0, "no-such-builtin", {}), std::invalid_argument);
  // The builtins the translation applies by entry are those of their names.
  const std::pair<const char*, mps_builtin> named[] = {
      {mps_builtin_name(b, mps_builtin::nargout_name), mps_builtin::nargout},
      {"copy-input-arg", mps_builtin::copy_input_arg},
      {"copy-mxarray-argument", mps_builtin::copy_mxarray_argument},
  };
  for (const auto& [name, entry] : named) {
    EXPECT_EQ(mps_name_to_constant(&w.type_io, name), mps_builtin_constant(b, entry)) << name;
  }
  EXPECT_EQ(mps_make_dereference(c, 0, nullptr), nullptr);
  w.drop(x, y);
}

// The makers that take an application record and a head record at hand
// make both records in their pools' first slabs, in either order.
TEST_F(Builders, AHeadedApplicationIsMadeWhicheverRecordIsAtHand) {
  _constant* nop = mps_common_constant(&w.common, mps_common::nop);
  // An application record at hand and no term record yet.
  term_node* room = mps_new_protected_application(&w.ir, 0, 1, nullptr);
  term_node* first = mps_new_constant_headed_application(&w.ir, 1, 1, nop);
  EXPECT_EQ(w.print(first, mps_unparse_positions), "(nop:1):1");
  EXPECT_EQ(mps_ir_live_counts(&w.ir).terms, 3);
  // A term record at hand and no application record of a larger class.
  term_node* operands[] = {w.i(1, 2), w.i(2, 2), w.i(3, 2)};
  term_node* second = mps_new_constant_application_constant(&w.common, 2, nop, 3, operands);
  EXPECT_EQ(w.print(second, mps_unparse_positions), "(nop:2 1:2 2:2 3:2):2");
  w.drop(room);
  w.drop(first);
  w.drop(second);
}

TEST_F(Builders, ReadsAndWarpInputsAreRecognised) {
  variable_node* x = w.variable("x");
  _common_context_M_builtin* b = &w.builtins;
  term_node* read = mps_make_dereference(&w.common, 0, x);
  term_node* read0 = mps_make_dereference0_term(&w.common, w.v(x));
  term_node* not_a_read = w.app(mps_common::at, {w.i(1)});
  term_node* two_operands = w.app(mps_common::at, {w.v(x), w.v(x)});
  term_node* wrapped = w.app(mps_builtin::warp_input, {mps_make_dereference(&w.common, 0, x)});
  struct Case {
    term_node* t;
    int at;
    int warp;
  };
  const Case cases[] = {{read, 1, 0}, {read0, 1, 0}, {not_a_read, 0, 0}, {two_operands, 0, 0}, {wrapped, 0, 1}};
  for (const Case& k : cases) {
    EXPECT_EQ(mps_is_application_of_at(b, k.t) != 0, k.at != 0) << w.print(k.t);
    EXPECT_EQ(mps_is_application_of_warp_input(b, k.t) != 0, k.warp != 0) << w.print(k.t);
  }
  EXPECT_EQ(mps_strip_warp_input(b, wrapped), wrapped->operands[1]);
  EXPECT_EQ(mps_strip_warp_input(b, read), read);
  EXPECT_EQ(mps_strip_warp_input(b, nullptr), nullptr);
  EXPECT_NE(mps_is_application_of_at(b, mps_strip_warp_input(b, wrapped)), 0);
  for (term_node* t : {read, read0, not_a_read, two_operands, wrapped}) w.drop(t);
  w.drop(x);
}

// A builtin application as the translation makes it: head and arguments
// in place, ready to be bound.
struct bind_case {
  const char* what;
  int outputs;
  bool targets;
  bool markers;
  int most;
  const char* printed;  // null: refused
};

TEST_F(Builders, BindingGivesTheBuiltinItsOutputsOrRefuses) {
  const bind_case cases[] = {
      {"a value", 1, false, false, 1, "(horzcat 1 2)"},
      {"a statement", 0, false, false, 1, "(horzcat 1 2)"},
      {"more outputs than it gives", 2, true, false, 1, nullptr},
      {"an output count", 3, false, false, 3, "(horzcat (result-count 3) 1 2)"},
      {"targets", 2, true, false, 3, "(horzcat (result-list a b) 1 2)"},
      {"targets and markers", 2, true, true, 3,
       "(horzcat (result-list-indexed (result-list a b) (result-list '(?)' '')) 1 2)"},
  };
  for (const bind_case& k : cases) {
    variable_node* a = w.variable("a");
    variable_node* b = w.variable("b");
    term_node* app = w.app(mps_builtin::horzcat, {w.i(1), w.i(2)});
    term_node* targets[] = {w.v(a), w.v(b)};
    term_node* markers[] = {w.s("(?)"), mps_new_constant_term(&w.ir, 0, mps_common_constant(&w.common, mps_common::empty_text))};
    mps_builtin_signature signature{"horzcat", k.most};
    std::uint64_t most = 99;
    term_node* bound = mps_bind_application_M(&w.builtins, &most, mps_head(app), 2, app->operands + 1, &signature,
                                              k.outputs, k.targets ? targets : nullptr,
                                              k.markers ? markers : nullptr);
    EXPECT_EQ(most, static_cast<std::uint64_t>(k.most)) << k.what;
    if (k.printed == nullptr) {
      EXPECT_EQ(bound, nullptr) << k.what;
      EXPECT_EQ(w.print(app), "(horzcat 1 2)") << "refused: nothing taken";
    } else {
      ASSERT_NE(bound, nullptr) << k.what;
      EXPECT_EQ(w.print(bound), k.printed) << k.what;
      EXPECT_EQ(w.print(app), "(_ _ _)") << "the old application keeps empty slots";
      EXPECT_EQ(mps_operand(bound, 0)->parent, bound);
      w.drop(bound);
    }
    w.drop(app);  // safe to delete either way
    if (!k.targets || k.printed == nullptr) {
      for (term_node* t : targets) w.drop(t);
    }
    if (!k.markers || k.printed == nullptr) {
      for (term_node* t : markers) w.drop(t);
    }
    w.drop(a, b);
  }
}

TEST_F(Builders, RegistrySignaturesGiveOneOutput) {
  const mps_builtin_signature* end = mps_builtin_signature_of(&w.builtins, mps_builtin_constant(&w.builtins, mps_builtin::end_value));
  ASSERT_NE(end, nullptr);
  EXPECT_STREQ(end->name, "end");
  EXPECT_EQ(end->max_outputs, 1);
  EXPECT_EQ(mps_builtin_signature_of(&w.builtins, w.common.true_constant), nullptr);
}

TEST_F(Builders, TextsTravelWithTheirTerms) {
  _annotation_table* table = mps_new_source_strings_annotation_table(&w.ir);
  _constant* c = mps_new_double_constant(&w.common, 1.5);
  term_node* t = mps_make_annotated_constant_reference_term(&w.common, table, 2, c,
                                                            mps_new_constant_annotation_from_string(w.memory, "1.50"));
  term_node* copy = mps_clone_term(&w.ir, t);
  const _constant_string_annotation* text = mps_get_constant_string_annotation(table, copy);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(mps_annotation_texts(text)[0], "1.50");
  EXPECT_NE(text, mps_get_constant_string_annotation(table, t)) << "a copy of its own";
  term_node* other = w.d(1.5);
  mps_copy_annotations(&w.ir, other, t);
  EXPECT_STREQ(mps_annotation_texts(mps_get_constant_string_annotation(table, other))[0], "1.50");
  // Without a table the text is dropped.
  term_node* plain = mps_make_annotated_constant_reference_term(
      &w.common, nullptr, 0, mps_new_int_constant(&w.common, 1), mps_new_constant_annotation_from_string(w.memory, "1"));
  EXPECT_EQ(mps_get_constant_string_annotation(nullptr, plain), nullptr);
  // A literal's text goes to its constant term, not to the application.
  term_node* literal = mps_make_literal_application(&w.builtins, table, 3,
                                                    mps_builtin_constant(&w.builtins, mps_builtin::int_to_mxarray),
                                                    mps_new_int_constant(&w.common, 7),
                                                    mps_new_constant_annotation_from_string(w.memory, "7.0"));
  EXPECT_EQ(w.print(literal), "(int-to-mxarray 7)");
  EXPECT_EQ(mps_get_constant_string_annotation(table, literal), nullptr);
  ASSERT_NE(mps_get_constant_string_annotation(table, literal->operands[1]), nullptr);
  EXPECT_STREQ(mps_annotation_texts(mps_get_constant_string_annotation(table, literal->operands[1]))[0], "7.0");
  // Without a table the text is dropped.
  term_node* bare = mps_make_literal_application(&w.builtins, nullptr, 0,
                                                 mps_builtin_constant(&w.builtins, mps_builtin::int_to_mxarray),
                                                 mps_new_int_constant(&w.common, 7),
                                                 mps_new_constant_annotation_from_string(w.memory, "7"));
  EXPECT_EQ(mps_get_constant_string_annotation(nullptr, bare->operands[1]), nullptr);
  const double parts[] = {1, 2};
  const char* written[] = {"1", "2.0"};
  term_node* vector = mps_make_annotated_double_vector_constant(
      &w.common, table, 0, 2, parts, mps_new_constant_string_annotation_from_strings(w.memory, 2, written));
  EXPECT_EQ(w.print(vector), "[double 1.0 2.0]");
  EXPECT_EQ(mps_get_constant_string_annotation(table, vector)->count, 2u);
  for (term_node* x : {t, copy, other, plain, literal, bare, vector}) w.drop(x);
  mps_delete_annotation_table(&w.ir, table);
}

TEST_F(Builders, AnnotationsCombineCopyAndNegate) {
  _memory_context* m = w.memory;
  _constant_string_annotation* real = mps_new_constant_annotation_from_string(m, "3");
  _constant_string_annotation* imaginary = mps_new_constant_annotation_from_string(m, "4", 1);
  auto texts = [](const _constant_string_annotation* a) {
    std::string s;
    for (std::uint64_t i = 0; i < a->count; ++i) s += std::string(i ? "|" : "") + mps_annotation_texts(a)[i];
    return s;
  };
  struct Case {
    _constant_string_annotation* a;
    const char* texts;
  };
  const Case cases[] = {
      {mps_combine_constant_string_annotation(m, real, imaginary), "3|4"},
      {mps_combine_constant_string_annotation(m, nullptr, imaginary), "|4"},
      {mps_combine_constant_string_annotation(m, real, nullptr), "3|"},
      {mps_really_copy_constant_string_annotation(m, real), "3"},
      {mps_negate_double_constant_annotation(&w.common, mps_combine_constant_string_annotation(m, real, imaginary)),
       "-3|-4"},
      {mps_negate_double_constant_annotation(&w.common, mps_new_constant_annotation_from_string(m, "-2.5")), "2.5"},
      {mps_negate_double_constant_annotation(&w.common, mps_new_constant_annotation_from_string(m, "")), ""},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(texts(k.a), k.texts);
    ut_mem_free(m, k.a);
  }
  EXPECT_EQ(mps_really_copy_constant_string_annotation(m, nullptr), nullptr);
  ut_mem_free(m, real);
  ut_mem_free(m, imaginary);
}

TEST_F(Builders, ConstantFunctionCallsGiveAConstantAnErrorTermOrTheCall) {
  auto function = [&](const char* text) {
    const mps_string_value name{text, 0};
    _constant* p = mps_new_constant(&w.types, mps_builtin_type(&w.builtins, mps_builtin::procedure_type), &name);
    _constant* f = mps_new_constant(&w.types, mps_builtin_type(&w.builtins, mps_builtin::m_function_type), &p);
    w.drop(p);
    return f;
  };
  _constant* one = mps_create_mxarray_constant(&w.builtins, mxCreateDoubleScalar(1));
  _constant* row = mps_create_mxarray_constant(&w.builtins, mxCreateDoubleMatrix(1, 2, mxREAL));
  mxArray_tag* ones[] = {one->value.array, one->value.array};
  mxArray_tag* rows[] = {one->value.array, row->value.array};
  _constant* colon = function("colon");
  _constant* vertcat = function("vertcat");
  _constant* unknown = function("my_function");
  // The host evaluates the call: the constant of its value, nothing in the slot.
  term_node* slot = nullptr;
  _constant* range = mps_call_constant_mxarray_function_constant(&slot, &w.builtins, 0, nullptr, nullptr, 3, colon,
                                                                 2, ones);
  EXPECT_EQ(mps_unparse_constant_text(&w.type_io, range), "[mxArray 1.0]");
  EXPECT_EQ(slot, nullptr);
  // The call raises: its error term.
  EXPECT_EQ(mps_call_constant_mxarray_function_constant(&slot, &w.builtins, 0, nullptr, nullptr, 3, vertcat, 2, rows),
            nullptr);
  EXPECT_EQ(w.print(slot), "(error 'ORVANT:catenationDimensionMismatch' 3211364)");
  w.drop(slot);
  // The host evaluates nothing for it: the call itself; likewise for a
  // function that is no M function over a procedure.
  EXPECT_EQ(mps_call_constant_mxarray_function_constant(&slot, &w.builtins, 0, nullptr, nullptr, 3, unknown, 2, ones),
            nullptr);
  EXPECT_EQ(w.print(slot), "([M-function my_function] [mxArray 1.0] [mxArray 1.0])");
  w.drop(slot);
  const mps_string_value name{"colon", 0};
  _constant* catalyst = mps_new_constant(&w.types, mps_common_type(&w.common, mps_common::name_string_type), &name);
  EXPECT_EQ(mps_call_constant_mxarray_function_constant(&slot, &w.builtins, 0, nullptr, nullptr, 3, catalyst, 2, ones),
            nullptr);
  EXPECT_EQ(w.print(slot), "(\"colon\" [mxArray 1.0] [mxArray 1.0])");
  term_node* error = mps_generate_error_term_from_code(&w.builtins, nullptr, nullptr, 4,
                                                       "ORVANT:catenationDimensionMismatch", 0x310064, 0);
  EXPECT_EQ(w.print(error), "(error 'ORVANT:catenationDimensionMismatch' 3211364)");
  for (term_node* t : {slot, error}) w.drop(t);
  w.drop(catalyst, colon, vertcat);
  w.drop(unknown, range, one);
  w.drop(row);
}

}  // namespace
