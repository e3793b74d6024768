#pragma once

// The capture pass of anonymous functions. It walks the translated body of
// an anonymous function and turns every read of a variable of the enclosing
// scope into a plain variable term of an input of the generated creating
// function, collecting the outer reads as the arguments its call passes. A
// variable read twice is captured once, in the order of first reading.

#include <cstdint>

#include "m2ir/context.h"

// The outer reads an anonymous function captures and the variables that
// stand for them in its body, in step. Each member is a reference of its own
// until a taker has it: the call of the creating function takes the values,
// the abstraction over the variables the variables. Most functions capture
// few variables: those are kept in storage of the object, more in memory of
// the context.
class mir_captures {
 public:
  mir_captures(_ir_context* ir, _memory_context* memory) : ir_(ir), memory_(memory) {}
  mir_captures(const mir_captures&) = delete;
  mir_captures& operator=(const mir_captures&) = delete;
  ~mir_captures() {
    if (count_ != 0 && (owns_values_ || owns_variables_)) release();
    if (values_ != usual_values_) [[unlikely]] free_storage();
  }

  std::uint32_t count() const { return count_; }
  // The outer reads, in order of capture.
  term_node** values() { return values_; }
  // The variables standing for them.
  variable_node** variables() const { return variables_; }

  // Makes room for one more pair; raises nomem and changes nothing.
  void reserve_one() {
    if (count_ == capacity_) [[unlikely]] grow();
  }
  // Adds the pair (taken) in the room reserve_one() made.
  void push(term_node* value, variable_node* variable) {
    values_[count_] = value;
    variables_[count_] = variable;
    ++count_;
  }
  // The values, resp. the variables, now belong to a taker.
  void values_taken() { owns_values_ = false; }
  void variables_taken() { owns_variables_ = false; }

 private:
  // The pairs kept in storage of the object.
  static constexpr std::uint32_t kUsualCount = 4;

  void grow();
  // Deletes the members still owned.
  void release() noexcept;
  void free_storage() noexcept;

  _ir_context* ir_;
  _memory_context* memory_;
  term_node** values_ = usual_values_;
  variable_node** variables_ = usual_variables_;
  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = kUsualCount;
  bool owns_values_ = true;
  bool owns_variables_ = true;
  term_node* usual_values_[kUsualCount];
  variable_node* usual_variables_[kUsualCount];
};

// Captures the outer reads below `term` into `captures`. With `rewrite`, a
// name still undecided between variable and function whose function reading
// is possible is taken as a function. Returns -1 when capture is impossible
// (a script outside parfor bodies, an undecided name without rewrite), 0
// when nothing above `term` changed, and k > 0 when the k nearest ancestors
// of `term` were replaced.
template <class T>
int replace_captured_variables(_M_to_IR_T<T>* context, term_node* term, mir_captures* captures, bool rewrite);

// Reduces every variable-or-call term below `*place` (following
// abstractions) to its value read: the call alternative is dropped.
template <class T>
void strip_variable_or_call(_M_to_IR_T<T>* context, term_node** place);
