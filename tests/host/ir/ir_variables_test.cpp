// Variables and the M function annotations they carry.
#include "ir_fixture.h"

namespace {

class Variables : public IrTest {};

TEST_F(Variables, AnAnnotationHoldsItsVariablesAndDiesWithItsFunction) {
  variable_node* f = w.variable("f");
  variable_node* in = w.variable("a");
  variable_node* out = w.variable("y");
  _M_function_annotation* a = mps_new_M_function_annotation(&w.ir, nullptr, 1, &in, nullptr, 1, &out, 1);
  w.drop(in, out);  // the annotation keeps its own copies
  EXPECT_EQ(mps_ir_live_counts(&w.ir).variables, 3);
  EXPECT_EQ(a->function_type, 1u);
  EXPECT_STREQ(a->inputs[0]->name, "a");
  EXPECT_STREQ(a->outputs[0]->name, "y");
  mps_set_input_attribute(a, 1);
  mps_set_output_attribute(a, 2);
  mps_set_function_kind(a, 5);  // two bits kept
  a->flags |= 1;                // the output-count marker, bits 0-1
  EXPECT_EQ(mps_input_attribute(a), 1u);
  EXPECT_EQ(mps_output_attribute(a), 2u);
  EXPECT_EQ(mps_function_kind(a), 1u);
  EXPECT_EQ(a->kind, 2u);
  EXPECT_EQ(a->flags, 0x1u | (1u << 2) | (2u << 4));
  mps_set_variable_source_annotation(&w.ir, f, a);
  EXPECT_EQ(mps_get_variable_source_annotation(&w.ir, f), a);
  // New variable lists replace the old ones.
  variable_node* b = w.variable("b");
  variable_node* c = w.variable("c");
  variable_node* ins[] = {b, c};
  mps_set_M_function_annotation_variables(&w.ir, a, 2, ins, 0, nullptr);
  w.drop(b, c);
  EXPECT_EQ(a->input_count, 2);
  EXPECT_EQ(a->output_count, 0);
  EXPECT_EQ(a->outputs, nullptr);
  EXPECT_EQ(mps_ir_live_counts(&w.ir).variables, 3);
  // The function's last reference destroys the annotation, which releases its variables.
  w.drop(f);
}

TEST_F(Variables, WithoutADestructorTheAnnotationIsTheCallers) {
  mps_set_variable_source_annotation_destructor(&w.ir, nullptr);
  variable_node* f = w.variable("f");
  _M_function_annotation* a = mps_new_M_function_annotation(&w.ir, nullptr, 1, &f, nullptr, 0, nullptr, 0);
  variable_node* g = w.variable("g");
  mps_set_variable_source_annotation(&w.ir, g, a);
  w.drop(g);
  EXPECT_EQ(mps_ir_live_counts(&w.ir).variables, 1) << "f is still held by the annotation";
  mps_delete_M_function_annotation(&w.ir, a);
  w.drop(f);
  mps_set_variable_source_annotation_destructor(&w.ir, mps_delete_M_variable_annotation);
}

TEST_F(Variables, AVariableMayHaveNoType) {
  variable_node* x = mps_new_variable(&w.ir, "x");
  EXPECT_EQ(x->annotation, nullptr);
  EXPECT_EQ(x->references, 1u);
  EXPECT_EQ(mps_copy_variable(&w.ir, x), x);
  EXPECT_EQ(x->references, 2u);
  w.drop(x, x);
}

}  // namespace
