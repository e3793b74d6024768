// Generated names, the special variables, procedure and function constants,
// function entries and the names of nested functions.
#include <gtest/gtest.h>

#include <string>

#include <fl/except.h>
#include <ir/ir_term.h>

#include "frontend/text/text_utils.h"
#include "m2ir/calls.h"
#include "m2ir/context_memory.h"
#include "m2ir/generated_names.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/sprintf_map.h"
#include "m2ir/symbol_table.h"
#include "tests/m2ir/translation_world.h"

namespace {

using m2irtest::translation_world;

// A null name comes out as the text (null), so a failed lookup shows up as a mismatch in the check
// and is not read through. The string copies the converted text before the temporary that holds it
// goes away.
template <class T>
std::string narrow(const T* s) {
  return s != nullptr ? m_parser::to_cstring<T>(s).get() : "(null)";
}

// Each test runs once for char and once for char16_t names. The fixture owns the two lists the
// context points to, a function list with room for 4 entries and an empty list of locals, so a
// test can look straight at what a call added. Tests reach the members through this-> because the
// base class depends on the type parameter.
template <class T>
class NamesTest : public ::testing::Test {
 protected:
  translation_world<T> w;
  _called_M_function_entries_T<T> functions{4, 0, nullptr};
  _variable_list locals{};

  void SetUp() override {
    // The array has to have as many slots as the capacity field says, here 4, before the context
    // gets to see the list.
    functions.entries = mir_allocate_array<_symbol_entry_T<T>*>(w.memory, functions.capacity);
    w.context->function_list = &functions;
    mps_initialize_variable_list(w.ir(), &locals, 1);
    w.context->local_variables = &locals;
    mir_initialize_called_procedures(w.context);
  }
  void TearDown() override {
    release_scope_variables(w.context, &locals);
    release_function_entries(w.context, &functions);
    // The list is declared after w and so is gone before the world is torn down; the context must
    // not keep its address.
    w.context->function_list = nullptr;
    w.context->called_procedures.clear();
  }
  std::string text_of(const _constant* c) { return mps_unparse_constant_text(w.context->type_io_context, c); }
  // Counts the recorded names, not the requests: asking twice for the same procedure leaves it
  // unchanged.
  std::uint32_t called() { return w.context->called_procedures.count(); }
};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(NamesTest, Widths);

TYPED_TEST(NamesTest, GeneratedNamesAreInternedInEitherWidth) {
  using T = TypeParam;
  _M_to_IR_T<T>* c = this->w.context;
  // In the format, the doubled percent sign gives one literal sign and %u the number, so 3 yields
  // h%3. M source cannot spell such a name, since a percent sign starts a comment there.
  const T* h3 = mps_genname(c, "h%%%u", 3);
  EXPECT_EQ(narrow(h3), "h%3");
  // On pointers EXPECT_EQ compares addresses, so this check and the next prove that the name is
  // interned, and not merely that the texts agree.
  EXPECT_EQ(mps_genname(c, "h%%%u", 3), h3);
  EXPECT_EQ(h3, this->w.name("h%3"));
  EXPECT_EQ(narrow(mps_genname(c, "%%T%d_%d%%", 2, 14)), "%T2_14%");
  // A name past the room kept on the stack comes out whole.
  const std::string long_format(60, 'n');
  // The name has 60 letters plus the two characters of %7, 62 in all, in either width.
  EXPECT_EQ(narrow(mps_genname(c, (long_format + "%%%u").c_str(), 7)), long_format + "%7");
  // The numbered format of each width, applied to a name.
  T buffer[40];
  const std::basic_string<T> f = mfetest::widen<T>("f");
  m_parser::sprintf_for<T>()(buffer, 40, mir_name_formats<T>::numbered, f.c_str(), 12u);
  EXPECT_EQ(narrow<T>(buffer), "f%12");
  m_parser::sprintf_for<T>()(buffer, 40, mir_name_formats<T>::input_output, f.c_str());
  EXPECT_EQ(narrow<T>(buffer), "f%in");
  // Four places hold three characters and the terminator, so f%123456 is cut to f%1. The check on
  // the result accepts both the length written, 3, and the length the whole text would need, 8.
  EXPECT_GE(m_parser::sprintf_for<T>()(buffer, 4, mir_name_formats<T>::numbered, f.c_str(), 123456u), 3);
  EXPECT_EQ(narrow<T>(buffer), "f%1") << "a cut text still ends";
}

TYPED_TEST(NamesTest, AFunctionVariableKeepsTheLowBitsOfItsKind) {
  // Kind 5 is binary 101, and its low two bits leave 1; the kinds 0, 1 and 2 come back unchanged.
  for (unsigned long kind : {0ul, 1ul, 2ul, 5ul}) {
    variable_node* f = mps_new_function_variable(this->w.context, this->w.name("f"), kind);
    // The variable's own name is a char string even when the context works with char16_t names.
    EXPECT_STREQ(f->name, "f");
    EXPECT_EQ(f->annotation, mps_common_type(this->w.common(), mps_common::function_variable_type));
    auto* annotation = static_cast<_M_function_annotation*>(mps_get_variable_source_annotation(this->w.ir(), f));
    ASSERT_NE(annotation, nullptr);
    EXPECT_EQ(mps_function_kind(annotation), kind & 3u) << kind;
    EXPECT_EQ(annotation->input_count + annotation->output_count, 0);
    this->w.drop(f);
  }
}

TYPED_TEST(NamesTest, TheSpecialVariablesAreThoseOfTheirEntries) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  // Without an entry in the symbol table each lookup gives null, so callers have to be ready for
  // that.
  EXPECT_EQ(mps_get_return_variable(c), nullptr);
  EXPECT_EQ(mps_get_break_variable(c), nullptr);
  EXPECT_EQ(mps_get_continue_variable(c), nullptr);
  auto* r = mps_push_new_local(c, c->return_name, mir_symbol_variable, 0, &this->locals, nullptr);
  // The entry is pushed with no flags and is still found. No entry is made for the continue
  // variable, whose lookup therefore goes on giving null below.
  auto* b = mps_push_new_local(c, this->w.name("break%"), 0, 0, &this->locals, nullptr);
  EXPECT_EQ(mps_get_return_variable(c), r->variable);
  EXPECT_EQ(mps_get_break_variable(c), b->variable);
  EXPECT_EQ(mps_get_continue_variable(c), nullptr);
}

TYPED_TEST(NamesTest, ALocalVariableTermMakesItsEntryOnce) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  mps_initialize_static_levels(c, 4);
  c->inner_level_offset = 2;
  const std::basic_string<TypeParam> name = mfetest::widen<TypeParam>("k");
  // The name is handed over as plain text, not as the interned pointer that the lookup further
  // down uses. Both calls must still end at the same entry, which is why the locals count stays at
  // 1.
  term_node* first = mps_new_local_variable_term(c, 10, name.c_str());
  term_node* second = mps_new_local_variable_term(c, 20, name.c_str());
  EXPECT_EQ(first->variable, second->variable);
  // The two terms share the variable but not the position: the second prints with its own 20, not
  // with the 10 of the first.
  EXPECT_EQ(this->w.print(second, mps_unparse_positions), "k:20");
  _symbol_entry_T<TypeParam>* e = mir_symbol_entry(c, this->w.name("k"));
  EXPECT_EQ(e->static_level, 4u) << "the loose level";
  EXPECT_EQ(e->flags, static_cast<std::uint32_t>(mir_symbol_variable));
  EXPECT_EQ(this->locals.count, 1u);
  this->w.drop(first);
  this->w.drop(second);
}

TYPED_TEST(NamesTest, AProcedureConstantIsOnePerNameAndRecordedOnce) {
  _constant* f = mps_new_procedure_constant(this->w.context, this->w.name("f"));
  EXPECT_EQ(mps_new_procedure_constant(this->w.context, this->w.name("f")), f);
  EXPECT_EQ(this->text_of(f), "[M-procedure f]");
  EXPECT_EQ(this->called(), 1u);
  mps_new_procedure_constant(this->w.context, this->w.name("g"));
  EXPECT_EQ(this->called(), 2u);
}

TYPED_TEST(NamesTest, AFunctionConstantIsOfTheStatementTypeOnlyForAnsAssignments) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  _constant* f = mps_new_procedure_constant(c, this->w.name("f"));
  variable_node* ans = mps_new_variable(this->w.ir(), "ans");
  auto assign = [&](mps_builtin head) {
    return mps_new_constant_application_M_builtin_constant(
        this->w.builtins(), 0, mps_builtin_constant(this->w.builtins(), head),
        {mps_new_variable_term(this->w.ir(), 0, ans), mps_make_int_term(this->w.common(), 0, 1)});
  };
  // The first three terms all assign 1 to the same variable, ans, so only the head of the
  // assignment can make the difference. The last two cases are a term that is no assignment and no
  // term at all; both give the plain function type.
  term_node* terms[] = {assign(mps_builtin::assign_ans), assign(mps_builtin::assign_print_ans),
                        assign(mps_builtin::assign), mps_make_int_term(this->w.common(), 0, 1), nullptr};
  const char* expected[] = {"[M-ans-function f]", "[M-ans-function f]", "[M-function f]", "[M-function f]",
                            "[M-function f]"};
  for (int i = 0; i < 5; ++i) {
    _constant* k = mps_function_constant(c, terms[i], f);
    EXPECT_EQ(this->text_of(k), expected[i]) << i;
    // The function constant is dropped on each pass while f serves all five, so dropping it must
    // leave the procedure constant alive.
    this->w.drop(k);
    // The last term is null, so drop has to accept null.
    this->w.drop(terms[i]);
  }
  this->w.drop(ans);
}

TYPED_TEST(NamesTest, FunctionEntriesGrowTheirListInOrder) {
  std::vector<_symbol_entry_T<TypeParam>*> made;
  // Five names against a capacity of 4 force the list to grow once, from 4 to 16.
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    _constant* procedure = nullptr;
    made.push_back(mps_new_function_entry(&procedure, this->w.context, this->w.name(name)));
    // The constant comes back through the out parameter and is also kept on the entry; both must
    // be the same object.
    EXPECT_EQ(made.back()->constant, procedure);
    EXPECT_EQ(made.back()->flags, 0u);
  }
  EXPECT_EQ(this->functions.capacity, 16u);
  ASSERT_EQ(this->functions.count, 5u);
  // The entries were noted as they were made, before the list grew. Growth may move the array of
  // pointers but not the entries themselves, as the table and other code hold their addresses.
  for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(this->functions.entries[i], made[i]);
  EXPECT_EQ(mir_symbol_entry(this->w.context, this->w.name("c")), made[2]);
}

TYPED_TEST(NamesTest, TheProcedureConstantOfANameAsTheTableSeesIt) {
  using T = TypeParam;
  _M_to_IR_T<T>* c = this->w.context;
  const std::basic_string<T> file = mfetest::widen<T>("f.m");
  const std::basic_string<T> text = mfetest::widen<T>("x = 1;\ny = @x;\n");
  c->source_text = text.c_str();
  // A name without entry gets a function entry; asked again, the same constant.
  _constant* g = mps_new_M_procedure_constant<T>(nullptr, c, this->w.name("g"), 0, false);
  EXPECT_EQ(mps_new_M_procedure_constant<T>(nullptr, c, this->w.name("g"), 0, false), g);
  EXPECT_EQ(this->functions.count, 1u);
  // A prefix names no called function.
  auto* pkg = mps_push_new_local(c, this->w.name("pkg"), mir_symbol_prefix, 0, &this->locals, nullptr);
  const std::uint32_t before = this->called();
  EXPECT_EQ(this->text_of(mps_new_M_procedure_constant<T>(nullptr, c, this->w.name("pkg"), 0, false)),
            "[M-procedure pkg]");
  // The constant of a prefix is made and kept on its entry, yet the count of called names does not
  // move.
  EXPECT_EQ(this->called(), before);
  EXPECT_NE(pkg->constant, nullptr);
  // A plain variable: fine in a script or at the prompt, an error in a function file.
  auto* x = mps_push_new_local(c, this->w.name("x"), mir_symbol_variable, 0, &this->locals, nullptr);
  c->is_script_file = true;
  c->file_name = file.c_str();
  EXPECT_EQ(this->text_of(mps_new_M_procedure_constant<T>(nullptr, c, this->w.name("x"), 11, false)),
            "[M-procedure x]");
  // The constant stays on the entry of x, so it is deleted and the field cleared before each new
  // setting; otherwise the next call would start from an entry that already has one.
  mps_delete_constant(this->w.types(), x->constant);
  x->constant = nullptr;
  c->is_script_file = false;
  // No file name and no script flag stands for the prompt.
  c->file_name = nullptr;
  EXPECT_NE(mps_new_M_procedure_constant<T>(nullptr, c, this->w.name("x"), 11, false), nullptr);
  mps_delete_constant(this->w.types(), x->constant);
  x->constant = nullptr;
  // A file name without the script flag makes it a function file, the one setting of the three
  // where a handle to a variable is refused.
  c->file_name = file.c_str();
  try {
    mps_new_M_procedure_constant<T>(nullptr, c, this->w.name("x"), 11, false);
    ADD_FAILURE() << "no error";
  } catch (const fl::except::IMsgIDException& e) {
    EXPECT_EQ(e.GetID(), m2irtest::id_of("mir_error_function_handle_with_variable_name"));
    EXPECT_NE(std::string(e.what()).find("File: f.m Line: 2 Column: 5"), std::string::npos) << e.what();
  }
  // The refused call must leave the entry as it found it, with no constant half made.
  EXPECT_EQ(x->constant, nullptr);
  // Both texts are locals of this test while the context lives on in the fixture, so its pointers
  // to them are cleared.
  c->file_name = nullptr;
  c->source_text = nullptr;
}

TYPED_TEST(NamesTest, NestedFunctionNamesCarryTheirEnclosingNames) {
  using T = TypeParam;
  _M_to_IR_T<T>* c = this->w.context;
  const T* g = this->w.name("g");
  // Outside any function the name comes back as the very same pointer.
  EXPECT_EQ(mps_make_fname(c, g), g);
  variable_node* f = mps_new_variable(this->w.ir(), "f");
  variable_node* fg = mps_new_variable(this->w.ir(), "f/g");
  _function_frame_T outer{f, nullptr};
  _function_frame_T inner{fg, &outer};
  c->function_frame = &outer;
  EXPECT_EQ(mps_make_fname(c, g), this->w.name("f/g"));
  c->function_frame = &inner;
  // Only the innermost frame counts, since its variable already carries the whole path f/g. Adding
  // the outer frame's name as well would give f/f/g/h.
  EXPECT_EQ(mps_make_fname(c, this->w.name("h")), this->w.name("f/g/h"));
  // The frames live on the stack of this test, so the context must let go of them before it
  // returns.
  c->function_frame = nullptr;
  this->w.drop(f);
  this->w.drop(fg);
}

TYPED_TEST(NamesTest, TheHeadOfACallFollowsThePendingOutputs) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  _M_parse_tree_T<TypeParam> two_outputs{};
  two_outputs.set_tag(kPtInterior);
  two_outputs.node.count = 2;
  _M_parse_tree_T<TypeParam> no_outputs{};
  no_outputs.set_tag(kPtInterior);
  struct Case {
    int level;
    _M_parse_tree_T<TypeParam>* pending;
    const char* head;
  };
  // At level 0 or deeper the call is a value and gets the plain function head. At level -1 the
  // pending outputs decide: two give the procedure head, while an empty list or no list gives the
  // ans head.
  for (const Case k : {Case{0, nullptr, "[M-function f]:7"}, Case{2, nullptr, "[M-function f]:7"},
                       Case{-1, &two_outputs, "[M-procedure f]:7"}, Case{-1, &no_outputs, "[M-ans-function f]:7"},
                       Case{-1, nullptr, "[M-ans-function f]:7"}}) {
    c->expression_level = k.level;
    c->lhs_node = k.pending;
    term_node* head = mps_new_M_procedure_term(c, this->w.name("f"), 7, false);
    EXPECT_EQ(this->w.print(head, mps_unparse_positions), k.head) << k.level;
    this->w.drop(head);
  }
  c->lhs_node = nullptr;
  c->expression_level = 0;
  // Five heads were made for f, but the name is recorded once.
  EXPECT_EQ(this->called(), 1u);
}

// A call application made in one piece from the head constant is the one
// made from a head term: the same head at the same place, the output slot
// when the head takes outputs, and the name recorded once.
TYPED_TEST(NamesTest, ACallMadeFromTheHeadConstantIsTheOneMadeFromAHeadTerm) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  _M_parse_tree_T<TypeParam> two_outputs{};
  two_outputs.set_tag(kPtInterior);
  two_outputs.node.count = 2;
  struct Case {
    int level;
    _M_parse_tree_T<TypeParam>* pending;
    int room;
    std::uint32_t count;  // operands after the head
  };
  // The room is only space set aside for operands: the first case asks for 2 and still has a count
  // of 1, the head alone. The second case has a count of 2, because the procedure head brings the
  // output slot with it.
  for (const Case k : {Case{0, nullptr, 2, 0}, Case{-1, &two_outputs, 1, 1}, Case{-1, nullptr, 0, 0}}) {
    c->expression_level = k.level;
    c->lhs_node = k.pending;
    term_node* by_term = new_call_application(
        c, new_procedure_constant_term(c, mir_new_procedure_constant_narrow(c, "f"), 7), k.room);
    term_node* by_constant = new_call_application(c, mir_call_head_constant_narrow(c, "f"), 7, k.room);
    EXPECT_EQ(this->w.print(mps_head(by_constant), mps_unparse_positions),
              this->w.print(mps_head(by_term), mps_unparse_positions))
        << k.level;
    // With a constant there is no head term to carry the position, so 7 is passed on its own and
    // must reach the application too.
    EXPECT_EQ(mps_position(by_constant), 7u);
    EXPECT_EQ(by_constant->count, by_term->count) << k.level;
    EXPECT_EQ(by_constant->count, k.count + 1) << k.level;
    this->w.drop(by_term);
    this->w.drop(by_constant);
  }
  c->lhs_node = nullptr;
  c->expression_level = 0;
  EXPECT_EQ(this->called(), 1u);
}

TEST(TopLevelAbstraction, KeepsWhatTheFunctionVariableLearntAndBindsTheInputs) {
  translation_world<char> w;
  variable_node* f = mps_new_function_variable(w.context, "f", 1);
  auto* old = static_cast<_M_function_annotation*>(mps_get_variable_source_annotation(w.ir(), f));
  // Set by hand on the first annotation, so that the check of the low flag bits below shows
  // whether it is carried over to the new one.
  old->flags |= 1u;  // the output-count marker
  variable_node* x = mps_new_variable(w.ir(), "x");
  variable_node* y = mps_new_variable(w.ir(), "y");
  term_node* body = mps_make_dereference(w.common(), 0, y);
  // The lambda gets a copy of the input, and the test keeps x itself to drop at the end.
  variable_node* inputs[] = {mps_copy_variable(w.ir(), x)};
  variable_node* outputs[] = {y};
  term_node* function = mps_new_top_level_abstraction(w.ir(), f, 20, 1, inputs, 1, 1, outputs, 6, body, 3);
  // Only the input is bound by the lambda; the output y shows in the body and is listed in the
  // annotation.
  EXPECT_EQ(w.print(function), "(lambda (x) (@ y))");
  auto* annotation = static_cast<_M_function_annotation*>(mps_get_variable_source_annotation(w.ir(), f));
  EXPECT_NE(annotation, old);
  EXPECT_EQ(annotation->function_type, 20u);
  // The kind was given when the variable was made, not to this call, so it too must come over from
  // the old annotation.
  EXPECT_EQ(mps_function_kind(annotation), 1u);
  EXPECT_EQ(annotation->flags & 3u, 1u);
  EXPECT_EQ(mps_input_attribute(annotation), 1u);
  EXPECT_EQ(mps_output_attribute(annotation), 2u);
  EXPECT_EQ(annotation->input_count, 1);
  EXPECT_EQ(annotation->outputs[0], y);
  w.drop(function);
  w.drop(f);
  w.drop(x);
  w.drop(y);
}

}  // namespace
