// The formal inputs and outputs of function definitions: their names read
// from the header, their variables, and the check of an output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fl/except.h>
#include <ir/ir_term.h>

#include "frontend/text/text_utils.h"
#include "m2ir/formal_lists.h"
#include "m2ir/formal_names.h"
#include "tests/m2ir/translation_world.h"

namespace {

using m2irtest::translation_world;

template <class T>
class FormalsTest : public ::testing::Test {
 protected:
  translation_world<T> w;
  // Holds the buffer given to the parser, so the characters outlive definition(). The next call
  // replaces them.
  std::basic_string<T> text;

  // The first function definition of `source`.
  _M_parse_tree_T<T>* definition(const std::string& source) {
    text = mfetest::widen<T>(source);
    PARSER_T<T>* parser = w.context->parser;
    parser->set_buffer(reinterpret_cast<const typename PARSER_T<T>::uchar_t*>(text.c_str()), text.size(), nullptr, 0);
    _M_parse_tree_T<T>* node = parser->parse(0);
    // Goes down through first children, so the definition has to come first in the source. Headers
    // are tried with and without a closing `end`, and either kind of definition stops the walk.
    while (node != nullptr && node->is_interior() && node->node.kind != OpenFcnDef && node->node.kind != ClosedFcnDef) {
      node = node->has_children() ? &node->node.children[0] : nullptr;
    }
    return node;
  }

  // A null array gives an empty list whatever the count, so a header without names can be compared
  // like the others.
  std::vector<std::string> names(const T** array, int count) {
    std::vector<std::string> out;
    for (int i = 0; array != nullptr && i < count; ++i) out.push_back(m_parser::to_cstring<T>(array[i]).get());
    return out;
  }
};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(FormalsTest, Widths);

TYPED_TEST(FormalsTest, TheNamesOfAHeader) {
  struct Case {
    const char* source;
    // An ignored input `~` still takes a place and gets a made-up name: the second of `x, ~,
    // varargin` is "%U0".
    std::vector<std::string> inputs;
    // 1 only when `varargin` is the last input, and likewise for `varargout` among the outputs. In
    // `varargin, x` it is an ordinary name and the flag is 0, while a lone `varargout` is also the
    // last one and gives 1.
    int input_flag;
    std::vector<std::string> outputs;
    int output_flag;
  };
  const Case cases[] = {
      {"function f\n", {}, 0, {}, 0},
      {"function f()\nend\n", {}, 0, {}, 0},
      {"function y = f(a)\n", {"a"}, 0, {"y"}, 0},
      {"function [a, varargout] = f(x, ~, varargin)\nend\n", {"x", "%U0", "varargin"}, 1, {"a", "varargout"}, 1},
      {"function [varargout, a] = f(varargin, x)\n", {"varargin", "x"}, 0, {"varargout", "a"}, 0},
      {"function varargout = f\n", {}, 0, {"varargout"}, 1},
      {"function [] = f(a)\n", {"a"}, 0, {}, 0},
  };
  for (const Case& c : cases) {
    _M_parse_tree_T<TypeParam>* d = this->definition(c.source);
    ASSERT_NE(d, nullptr) << c.source;
    // Starting from -1 shows that the call writes each value; a 0 left from initialisation would
    // pass for a header without names.
    int in_count = -1, in_flag = -1, out_count = -1, out_flag = -1;
    const TypeParam** in = nullptr;
    const TypeParam** out = nullptr;
    mps_compute_M_formal_names(this->w.context, this->w.builtins(), &in_count, &in, &in_flag, &out_count, &out,
                               &out_flag, d);
    EXPECT_EQ(this->names(in, in_count), c.inputs) << c.source;
    EXPECT_EQ(in_flag, c.input_flag) << c.source;
    EXPECT_EQ(this->names(out, out_count), c.outputs) << c.source;
    EXPECT_EQ(out_flag, c.output_flag) << c.source;
    // No names means no array at all, not an array of length 0.
    EXPECT_EQ(in == nullptr, c.inputs.empty()) << c.source;
    EXPECT_EQ(out == nullptr, c.outputs.empty()) << c.source;
    // The caller frees the two arrays, from the memory of the common context. The names in them
    // are not freed here.
    ut_mem_free(this->w.common()->memory, in);
    ut_mem_free(this->w.common()->memory, out);
    // Without places for names: the counts and flags alone.
    in_count = out_count = -1;
    mps_compute_M_formal_names(this->w.context, this->w.builtins(), &in_count, nullptr, nullptr, &out_count, nullptr,
                               nullptr, d);
    EXPECT_EQ(in_count, static_cast<int>(c.inputs.size())) << c.source;
    EXPECT_EQ(out_count, static_cast<int>(c.outputs.size())) << c.source;
    // The leaves give the same names without an array.
    const mir_formal_leaves<TypeParam> leaves = mir_formal_leaves_of(d);
    std::vector<const TypeParam*> leaf_inputs, leaf_outputs;
    for (int i = 0; i < leaves.input_count; ++i) leaf_inputs.push_back(leaves.inputs[i].leaf.text);
    for (int i = 0; i < leaves.output_count; ++i) leaf_outputs.push_back(leaves.outputs[i].leaf.text);
    EXPECT_EQ(this->names(leaf_inputs.data(), leaves.input_count), c.inputs) << c.source;
    EXPECT_EQ(this->names(leaf_outputs.data(), leaves.output_count), c.outputs) << c.source;
  }
}

TYPED_TEST(FormalsTest, AnOutputNamedAsTheOutputCountIsReported) {
  for (const char* source : {"function nargout = f\n", "function [a, nargout, b] = f\n"}) {
    _M_parse_tree_T<TypeParam>* d = this->definition(source);
    _M_function_application_info info{};
    // A flag is set beforehand, so the 0 expected afterwards shows that the call writes the flags
    // even when it reports the name.
    info.flags = 0x20;
    // Child 1 of the definition is what the outputs are counted from. The second source has the
    // reserved name between two others, so looking at the first or last output alone would not
    // find it.
    EXPECT_EQ(mps_count_formal_outputs(this->w.context, this->w.builtins(), &info, &d->node.children[1], nullptr), 1)
        << source;
    EXPECT_EQ(info.flags, 0) << source;
  }
  _M_parse_tree_T<TypeParam>* d = this->definition("function y = f\n");
  _M_function_application_info info{};
  EXPECT_EQ(mps_count_formal_outputs(this->w.context, this->w.builtins(), &info, &d->node.children[1], nullptr), 0);
  EXPECT_EQ(info.output_count, 1u);
}

TYPED_TEST(FormalsTest, InputsAndOutputsBecomeVariables) {
  using T = TypeParam;
  struct Case {
    std::vector<const char*> inputs;
    std::vector<const char*> outputs;
    // An input that is also an output gets a variable of its own with "%in" added: inputs `a, b`
    // with output `b` give "[a b%in]" and "[b]".
    std::string input_list;
    std::string output_list;
    const char* error;  // the message ID key, or null
    // Null by default, so the cases without an error can leave it out.
    const char* named = nullptr;
  };
  const Case cases[] = {
      {{"a", "b"}, {"b"}, "[a b%in]", "[b]", nullptr},
      {{}, {}, "[]", "[]", nullptr},
      // A name that comes again later is refused at its first place: the
      // names before it are in the list.
      {{"a"}, {"w", "x", "y", "x"}, "[]", "[w]", "mir_error_repeated_output", "x"},
      {{"a", "a"}, {"c", "c"}, "[]", "[]", "mir_error_repeated_output", "c"},
      {{"o", "p", "q", "p"}, {"z"}, "[o]", "[z]", "mir_error_repeated_input", "p"},
  };
  for (const Case& c : cases) {
    std::vector<const T*> in, out;
    for (const char* n : c.inputs) in.push_back(this->w.name(n));
    for (const char* n : c.outputs) out.push_back(this->w.name(n));
    _variable_list inputs{}, outputs{};
    // The lists are given room for all names before the call fills them, also when there are none.
    mps_initialize_variable_list(this->w.ir(), &inputs, in.size());
    mps_initialize_variable_list(this->w.ir(), &outputs, out.size());
    try {
      // Outputs are handled before inputs. With `a, a` and `c, c` both lists repeat a name, yet
      // the error is about `c` and the input list is still empty; with `o, p, q, p` the output
      // list is already complete when `p` is refused.
      mps_fill_input_output_lists<T>(this->w.context, 0, static_cast<int>(in.size()), in.data(), &inputs,
                                     static_cast<int>(out.size()), out.data(), &outputs);
      // Reached only without an exception, so it fails a case that expected an error.
      EXPECT_EQ(c.error, nullptr);
    } catch (const fl::except::IMsgIDException& e) {
      // Asserted because the next lines use the expected key and name, which are null in the cases
      // without an error.
      ASSERT_NE(c.error, nullptr) << e.what();
      EXPECT_EQ(e.GetID(), m2irtest::id_of(c.error));
      EXPECT_EQ(boost::get<std::string>(e.GetBaseMsgIDObj().arguments().at(1)), c.named);
    }
    // Checked after an error as well: the lists stay readable and hold the names accepted up to
    // then.
    EXPECT_EQ(mps_unparse_variable_list_text(&inputs), c.input_list);
    EXPECT_EQ(mps_unparse_variable_list_text(&outputs), c.output_list);
    const _type* place = mps_builtin_type(this->w.builtins(), mps_builtin::variable_type);
    const _type* inout = mps_builtin_type(this->w.builtins(), mps_builtin::input_output_type);
    for (std::uint32_t i = 0; i < inputs.count; ++i) {
      // The suffix tells the two kinds apart. A renamed input carries the input-output type, any
      // other input the plain variable type.
      const bool renamed = std::string(inputs.variables[i]->name).ends_with("%in");
      EXPECT_EQ(inputs.variables[i]->annotation, renamed ? inout : place);
      EXPECT_EQ(inputs.variables[i]->references, 1u) << "only the list holds it";
    }
    // The caller owns both lists, also after an error, and releases them in either case.
    mps_delete_variable_list(this->w.ir(), &inputs);
    mps_delete_variable_list(this->w.ir(), &outputs);
  }
}

TYPED_TEST(FormalsTest, TheCheckOfAnOutputNamesItAndItsFunction) {
  variable_node* f = mps_new_variable(this->w.ir(), "f");
  variable_node* y = mps_new_variable(this->w.ir(), "y");
  _function_frame_T frame{f, nullptr};
  // The function's name in the printed check comes from this frame. The frame is a local, so the
  // context must let go of it before the test returns.
  this->w.context->function_frame = &frame;
  // 4 is the position of the term, and 2 is the output's number, which is printed after the
  // variable.
  term_node* check = mps_make_validate_output(this->w.context, 4, y, 2);
  this->w.context->function_frame = nullptr;
  EXPECT_EQ(this->w.print(check), "(validate-output (@ y) 2 (mxarray-to-int (nargout)) 'y' 'f')");
  EXPECT_EQ(mps_position(check), 4u);
  this->w.drop(check);
  // The test still has its own references to the two variables after the check is dropped.
  this->w.drop(f);
  this->w.drop(y);
}

}  // namespace
