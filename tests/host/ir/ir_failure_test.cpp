// Every allocation of the IR library's operations can fail: the host's
// out-of-memory error is raised and nothing is left behind.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <array/mx_array.h>
#include <fl/except.h>
#include <resource_core/base_msg_id.h>

#include "ir_fixture.h"

namespace {

// Holds a term, constant or variable of a world until it is taken.
struct owned {
  // `owned a{w}` binds only this reference and leaves the three slots null, so a holder can be
  // declared before the call that fills it; if that call throws, the slot is still null.
  ir_world& w;
  term_node* t = nullptr;
  _constant* c = nullptr;
  variable_node* v = nullptr;
  ~owned() {
    // Slots never filled, or handed over and set to null, arrive here as null, so `drop` has to
    // accept null for each of them.
    w.drop(t, c, v);
  }
  template <class X>
  X* take(X*& x) {
    X* taken = x;
    x = nullptr;
    return taken;
  }
};

// Holds a text of a constant, or an annotation table, until it is taken.
struct owned_text {
  ir_world& w;
  _constant_string_annotation* a;
  // `a` is null once the text has been handed over, and the free then gets null.
  ~owned_text() { ut_mem_free(w.memory, a); }
};
struct owned_table {
  ir_world& w;
  _annotation_table* table;
  ~owned_table() { mps_delete_annotation_table(&w.ir, table); }
};

// Compares the message key alone, so the wording of the message doesn't matter.
bool is_nomem(const fl::except::IMsgIDException& e) { return e.GetBaseMsgIDObj().key() == "nomem"; }

// Runs `op` in fresh contexts with their 1st, 2nd, ... allocation failing
// until it runs through; every failing run must raise nomem, leave the
// leak counter at zero and, once the contexts are cleared, no block.
// Returns the number of allocation points met.
int walk(const char* what, const std::function<void(ir_world&)>& op) {
  // The bound turns an operation that never runs through into a test failure instead of an endless
  // loop.
  for (int n = 1; n <= 5000; ++n) {
    // A new world each time, so that tables grown or blocks pooled by the previous run can't
    // change which allocation is the nth.
    ir_world w;
    const long before = ut_mem_allocation_count(w.memory);
    // Armed only after the world is built, so n counts the operation's own allocations and not
    // those of the set-up.
    ut_mem_fail_nth(w.memory, n);
    bool failed = false;
    try {
      // When this throws, the holders inside `op` are unwound before the handler runs, so the
      // counts below see what is left after their drops. An exception of another type isn't caught
      // here and ends the test.
      op(w);
    } catch (const fl::except::IMsgIDException& e) {
      failed = true;
      EXPECT_TRUE(is_nomem(e)) << what << ": allocation " << n;
    }
    // A run with fewer than n allocations leaves the failure pending; it is switched off before
    // the checks and the clearing.
    ut_mem_fail_nth(w.memory, 0);
    // Read before `clear`, because references must be given back by the operation itself and not
    // by tearing down the contexts.
    const mps_live_counts live = mps_ir_live_counts(&w.ir);
    EXPECT_EQ(live.constants, 0) << what << ": allocation " << n;
    EXPECT_EQ(live.variables, 0) << what << ": allocation " << n;
    EXPECT_EQ(live.terms, 0) << what << ": allocation " << n;
    w.clear();
    EXPECT_EQ(ut_mem_live_blocks(w.memory), 0) << what << ": allocation " << n;
    // The first run without an exception ends the walk. With four allocations, runs 1 to 4 fail,
    // run 5 passes and 4 is returned.
    if (!failed) {
      EXPECT_GT(ut_mem_allocation_count(w.memory), before) << what << " allocates nothing";
      return n - 1;
    }
  }
  ADD_FAILURE() << what << " still allocating after 5000 allocations";
  return 0;
}

TEST(IrAllocationFailure, EveryOperationRaisesAndLeaksNothing) {
  struct Case {
    const char* what;
    std::function<void(ir_world&)> op;
  };
  const Case cases[] = {
      {"constants of every kind",
       [](ir_world& w) {
         for (int k = 0; k < 200; ++k) {  // enough to grow the constant table
           owned a{w};
           a.c = mps_new_int_constant(&w.common, k);
           owned s{w};
           s.c = mps_make_constant_string(&w.types, nullptr, "some text", 9);
           const double e[] = {1, 2, 3};
           owned vector{w};
           vector.c = mps_make_double_vector_constant(&w.common, 3, e);
         }
         owned array{w};
         array.c = mps_create_mxarray_constant(&w.builtins, mxCreateString("abc"));
       }},
      {"texts kept while the table grows",
       [](ir_world& w) {
         // Held by pointer because a copied `owned` would drop its constant twice; when the vector
         // grows, only the pointers move.
         std::vector<std::unique_ptr<owned>> kept;
         for (int k = 0; k < 200; ++k) {  // distinct texts, short and past the pooled sizes
           // The appended number keeps the texts distinct: k = 0 gives 71 characters, k = 1 gives
           // "ttttt1" with 6.
           const std::string text = std::string(k % 3 == 0 ? 70 : 5, 't') + std::to_string(k);
           // The holder is in the vector before the constant is made, so a constant is never
           // without an owner.
           kept.push_back(std::unique_ptr<owned>(new owned{w}));
           kept.back()->c = mps_make_constant_string(&w.types, nullptr, text.data(), text.size());
         }
       }},
      {"applications that grow",
       [](ir_world& w) {
         owned app{w};
         app.t = mps_new_protected_application(&w.ir, 0, 0, nullptr);
         for (int k = 0; k < 300; ++k) {
           owned operand{w};
           operand.t = w.i(k);
           mps_append_operand(&w.ir, app.t, operand.t);
           // Cleared only after the append has returned. From then on the application owns the
           // operand; if the append throws, the holder still drops it.
           operand.t = nullptr;
         }
       }},
      {"applications of every size, made whole and with room",
       [](ir_world& w) {
         // Past the sizes kept inside one record, and a clone of each, so
         // that records and operand arrays of every kind need their slabs.
         for (int n = 0; n <= 12; ++n) {
           term_node* operands[12];
           // Null operands keep operand terms out of the count, leaving the allocations of the
           // applications themselves.
           for (int k = 0; k < n; ++k) operands[k] = nullptr;
           owned app{w};
           app.t = mps_new_application(&w.ir, 0, nullptr, n, operands);
           owned roomy{w};
           roomy.t = mps_new_protected_application(&w.ir, 0, n, nullptr);
           owned copy{w};
           copy.t = mps_clone_term(&w.ir, app.t);
         }
       }},
      {"applications headed by a constant, with room",
       [](ir_world& w) {
         // Enough of them, all held, for the records' slabs to grow; of
         // every room kept inside one record and past it.
         owned all{w};
         all.t = mps_new_protected_application(&w.ir, 0, 0, nullptr);
         for (int k = 0; k < 100; ++k) {
           owned app{w};
           // `k % 12` runs through rooms 0 to 11, each met eight or nine times in 100 rounds.
           app.t = mps_new_constant_headed_application(&w.ir, 0, static_cast<unsigned long>(k % 12),
                                                       mps_common_constant(&w.common, mps_common::nop));
           mps_append_operand(&w.ir, all.t, app.t);
           app.t = nullptr;
         }
       }},
      {"a term and its clone",
       [](ir_world& w) {
         owned x{w};
         x.v = w.variable("x");
         owned body{w};
         body.t = mps_make_dereference(&w.common, 3, x.v);
         owned lambda{w};
         variable_node* bound = mps_copy_variable(&w.ir, x.v);
         // `bound` is a plain pointer without a holder, so it is dropped by hand if the
         // abstraction can't be made; on success it belongs to the abstraction. `x.v` is never
         // handed over and stays with `x`.
         try {
           lambda.t = mps_new_abstraction(&w.ir, 0, 1, &bound, body.t);
         } catch (...) {
           w.drop(bound);
           throw;
         }
         body.t = nullptr;
         owned copy{w};
         copy.t = mps_clone_term(&w.ir, lambda.t);
       }},
      {"a block",
       [](ir_world& w) {
         owned x{w};
         x.v = w.variable("x");
         owned body{w};
         body.t = w.app(mps_common::nop, {});
         owned init{w};
         init.t = mps_make_new_UNASSIGNED_mxArray(&w.builtins, 0);
         owned block{w};
         // The counts of one let the addresses of single slots serve as arrays. The block owns
         // variable, body and initial value once this returns, hence the clearing after it.
         block.t = mps_make_block(&w.ir, 0, 0, 1, &x.v, body.t, &init.t);
         x.v = nullptr;
         body.t = init.t = nullptr;
       }},
      {"output binding with targets and markers",
       [](ir_world& w) {
         owned a{w};
         a.v = w.variable("a");
         owned one{w};
         one.t = w.i(1);
         owned app{w};
         app.t = w.app(mps_builtin::horzcat, {one.t});
         one.t = nullptr;
         owned target{w};
         target.t = w.v(a.v);
         owned marker{w};
         marker.t = w.s("(?)");
         const mps_builtin_signature signature{"horzcat", 2};
         owned bound{w};
         // `app` was made with one operand, and it is read from slot 1 of the array, not slot 0.
         // `app` keeps its term, while target and marker pass to the new one.
         bound.t = mps_bind_application_M(&w.builtins, nullptr, mps_head(app.t), 1, app.t->operands + 1, &signature,
                                          1, &target.t, &marker.t);
         target.t = marker.t = nullptr;
       }},
      {"named constants and named applications",
       [](ir_world& w) {
         for (const char* name : {"make-double-vector", "T-double-vector-colon", "for"}) {
           owned operand{w};
           operand.t = w.d(1);
           owned app{w};
           app.t = mps_new_constant_application(&w.common, 0, name, {operand.t});
           operand.t = nullptr;
         }
       }},
      {"lists",
       [](ir_world& w) {
         _term_list terms;
         _variable_list variables;
         mps_initialize_term_list(&w.ir, &terms, 0);
         mps_initialize_variable_list(&w.ir, &variables, 1);
         try {
           for (int k = 0; k < 100; ++k) {
             owned t{w};
             t.t = w.i(k);
             mps_grow_fill_term_list(&w.ir, &terms, t.t);
             t.t = nullptr;
             owned v{w};
             v.v = w.variable("v");
             mps_grow_fill_variable_list(&w.ir, &variables, v.v);
             v.v = nullptr;
           }
         } catch (...) {
           mps_delete_term_list(&w.ir, &terms);
           mps_delete_variable_list(&w.ir, &variables);
           throw;
         }
         mps_delete_term_list(&w.ir, &terms);
         mps_delete_variable_list(&w.ir, &variables);
       }},
      {"function annotations",
       [](ir_world& w) {
         owned f{w};
         f.v = w.variable("f");
         owned x{w};
         x.v = w.variable("x");
         _M_function_annotation* a = mps_new_M_function_annotation(&w.ir, nullptr, 1, &x.v, nullptr, 1, &x.v, 0);
         mps_set_variable_source_annotation(&w.ir, f.v, a);
       }},
      {"texts of constants",
       [](ir_world& w) {
         owned_text real{w, mps_new_constant_annotation_from_string(w.memory, "3")};
         owned_text both{w, mps_combine_constant_string_annotation(w.memory, real.a, nullptr)};
         // If this throws, the assignment doesn't happen and `both` still frees the text it had.
         both.a = mps_negate_double_constant_annotation(&w.common, both.a);
         // Declared before the terms that refer to it, so it is destroyed after them.
         owned_table table{w, mps_new_source_strings_annotation_table(&w.ir)};
         owned c{w};
         c.c = mps_new_double_constant(&w.common, 3);
         owned t{w};
         t.t = mps_make_annotated_constant_reference_term(&w.common, table.table, 0, c.c, both.a);
         c.c = nullptr;
         both.a = nullptr;
         owned copy{w};
         copy.t = mps_clone_term(&w.ir, t.t);
       }},
      {"literal applications",
       [](ir_world& w) {
         owned_table table{w, mps_new_source_strings_annotation_table(&w.ir)};
         owned_text text{w, mps_new_constant_annotation_from_string(w.memory, "2.50")};
         // Not put in a holder: this reference isn't ours to drop.
         _constant* head = mps_builtin_constant(&w.builtins, mps_builtin::real_literal);
         owned c{w};
         c.c = mps_new_double_constant(&w.common, 2.5);
         owned app{w};
         app.t = mps_make_literal_application(&w.builtins, table.table, 0, head, c.c, text.a);
         c.c = nullptr;
         text.a = nullptr;
       }},
      {"literals",
       [](ir_world& w) {
         const char* p = "1.25e2";
         _constant_string_annotation* text = nullptr;
         owned real{w};
         real.c = mps_parse_orvant_real(&w.type_io, &p, w.common.real_type_code, &text);
         // Reached only on success, so a parse that throws must not leave a text behind.
         ut_mem_free(w.memory, text);
         owned string{w};
         string.c = mps_parse_orvant_string_to_array<char16_t>(&w.builtins, u"'a''b'", 6);
       }},
  };
  // Zero means that the operation met no allocation or that `walk` gave up.
  for (const Case& k : cases) EXPECT_GT(walk(k.what, k.op), 0) << k.what;
}

TEST(IrAllocationFailure, SettingUpTheContextsRaisesAndLeaksNothing) {
  for (bool utf16 : {false, true}) {
    int n = 1;
    for (;; ++n) {
      // The constructor keeps a set-up failure in `set_up_error` instead of throwing, so the
      // half-built world still exists and can be cleared and counted.
      ir_world w(utf16, n);
      if (w.set_up_error == nullptr) break;
      try {
        std::rethrow_exception(w.set_up_error);
      } catch (const fl::except::IMsgIDException& e) {
        EXPECT_TRUE(is_nomem(e)) << "allocation " << n;
      }
      w.clear();
      EXPECT_EQ(ut_mem_live_blocks(w.memory), 0) << "allocation " << n;
      ASSERT_LT(n, 5000);
    }
    // Leaving the loop at n = 6 means five set-ups failed first; a smaller n would suggest that
    // the failures aren't taking effect.
    EXPECT_GT(n, 5);
  }
}

}  // namespace
