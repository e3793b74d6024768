// Callbacks on functions, abstractions and variables: function and
// procedure constants, substitution, abstractions over given variables,
// function annotations and generated variables.

#include <cstdio>
#include <cstring>

#include "folding/callbacks/callback_support.h"
#include "folding/folder/protected_term_list.h"

using namespace mps_fold;

namespace {

_type_context* types_of(void* context) { return context_of(context)->common->types; }

// The variables of `count` variable terms, for an abstraction's formals.
class variable_array {
 public:
  variable_array(_ir_context* ir, std::size_t count)
      : ir_(ir), items_(static_cast<variable_node**>(ut_mem_alloc_or_raise(ir->memory, sizeof(variable_node*) * (count ? count : 1)))) {}
  variable_array(const variable_array&) = delete;
  variable_array& operator=(const variable_array&) = delete;
  ~variable_array() {
    for (std::size_t i = 0; i < size_; ++i) mps_delete_variable(ir_, items_[i]);
    ut_mem_free(ir_->memory, items_);
  }
  // Adds a counted copy of `v`.
  void add(variable_node* v) { items_[size_++] = mps_copy_variable(ir_, v); }
  variable_node** data() { return items_; }
  std::size_t size() const { return size_; }
  // The copies now belong to whoever took them.
  void handed_on() { size_ = 0; }

 private:
  _ir_context* ir_;
  variable_node** items_;
  std::size_t size_ = 0;
};

// The variables of the operands of an application (after its head) that
// are variable terms.
class operand_variables {
 public:
  operand_variables(_ir_context* ir, const term_node* app)
      : list_(ir, mps_is_application(app) && app->count > 1 ? app->count - 1 : 0) {
    if (!mps_is_application(app)) return;
    for (std::uint32_t i = 1; i < app->count; ++i) {
      if (mps_is_variable_term(app->operands[i])) list_.add(app->operands[i]->variable);
    }
  }
  variable_node** data() { return list_.data(); }
  int size() const { return static_cast<int>(list_.size()); }

 private:
  variable_array list_;
};

// Deletes the terms of the arguments from `first` on (a callback that takes its arguments).
void delete_arguments(_ir_context* ir, _term_list* arguments, std::uint32_t first) {
  for (std::uint32_t i = first; i < arguments->count; ++i) {
    mps_delete_term_recursively(ir, arguments->terms[i]);
    arguments->terms[i] = nullptr;
  }
}

// Deletes the arguments after the first when it goes (the abstraction
// makers take the first, a body or a shell, and read the formals).
struct later_arguments {
  _ir_context* ir;
  _term_list* arguments;
  ~later_arguments() { delete_arguments(ir, arguments, 1); }
};

}  // namespace

term_node* mps_make_M_procedure(void* context, _term_list* arguments) {
  _ir_context* ir = ir_of(context);
  variable_node* v = argument(arguments, 0)->variable;
  _M_function_annotation* a = mps_new_M_function_annotation(ir, nullptr, 0, nullptr, nullptr, 0, nullptr, 1);
  void* old = mps_get_variable_source_annotation(ir, v);
  mps_set_variable_source_annotation(ir, v, a);
  mps_delete_M_variable_annotation(ir, old);
  const mps_string_value name{v->name, std::strlen(v->name)};
  constant_guard procedure(types_of(context), mps_new_constant(types_of(context),
                                                               mps_type_of_code(types_of(context), mps_code_procedure),
                                                               &name));
  return mps_new_canonicalized_constant_term(context_of(context)->engine, ir, 0, procedure.get());
}

term_node* mps_make_M_function(void* context, _term_list* arguments) {
  _type_context* types = types_of(context);
  constant_guard function(types, mps_new_function_constant_of_variable(
                                     types, mps_type_of_code(types, mps_code_m_function), argument(arguments, 0)->variable));
  return mps_new_canonicalized_constant_term(context_of(context)->engine, ir_of(context), 0, function.get());
}

term_node* mps_M_function2procedure(void* context, _term_list* arguments) {
  term_node* x = argument(arguments, 0);
  arguments->terms[0] = nullptr;
  const _constant* c = x->constant;
  if ((c->flags & mps_constant_holds_variable) == 0 && c->value.constant != nullptr) {
    mps_replace_constant_in_constant_term(ir_of(context), x, c->value.constant);
  }
  return x;
}

term_node* mps_M_ansfunction2procedure(void* context, _term_list* arguments) {
  return mps_M_function2procedure(context, arguments);
}

term_node* mps_subs_term(void* context, _term_list* arguments) {
  _fold_constant_function* c = context_of(context);
  _ir_context* ir = c->common->ir;
  term_guard from(ir, argument(arguments, 0)), to(ir, argument(arguments, 1)), body(ir, argument(arguments, 2));
  term_node* b = body.release();
  try {
    mps_xfe_substitute(c->engine, ir, &b, from.get(), to.get());
  } catch (...) {
    mps_delete_term_recursively(ir, b);
    throw;
  }
  return b;
}

_term_list* mps_subs_list(void* context, _term_list* arguments) {
  _fold_constant_function* c = context_of(context);
  _ir_context* ir = c->common->ir;
  term_guard from(ir, argument(arguments, 0)), to(ir, argument(arguments, 1));
  arguments->terms[0] = arguments->terms[1] = nullptr;
  const std::uint32_t n = arguments->count - 2;
  mps_protect_new_term_list list(ir, n);
  try {
    for (std::uint32_t i = 0; i < n; ++i) {
      term_node** slot = &arguments->terms[i + 2];
      mps_xfe_substitute(c->engine, ir, slot, from.get(), to.get());
      list.pointer->terms[list.pointer->count++] = *slot;
      *slot = nullptr;
    }
  } catch (...) {
    delete_arguments(ir, arguments, 2);
    throw;
  }
  list.owns = false;
  return list.pointer;
}

term_node* mps_make_abstraction(void* context, _term_list* arguments) {
  _ir_context* ir = ir_of(context);
  term_guard body(ir, argument(arguments, 0));
  arguments->terms[0] = nullptr;
  later_arguments rest{ir, arguments};
  variable_array formals(ir, arguments->count - 1);
  for (std::uint32_t i = 1; i < arguments->count; ++i) formals.add(argument(arguments, i)->variable);
  term_node* a = mps_new_abstraction(ir, 0, formals.size(), formals.data(), body.get());
  formals.handed_on();
  body.release();
  return labelled(context, a);
}

term_node* mps_augment_abstraction_formals(void* context, _term_list* arguments) {
  _ir_context* ir = ir_of(context);
  term_guard shell(ir, argument(arguments, 0));
  arguments->terms[0] = nullptr;
  later_arguments rest{ir, arguments};
  term_node* old = shell.get();
  variable_array formals(ir, old->count + arguments->count - 1);
  for (std::uint32_t i = 0; i < old->count; ++i) formals.add(old->variables[i]);
  for (std::uint32_t i = 1; i < arguments->count; ++i) formals.add(argument(arguments, i)->variable);
  term_node* body = old->body;
  term_node* a = mps_new_abstraction(ir, 0, formals.size(), formals.data(), body);
  formals.handed_on();
  old->body = nullptr;
  return labelled(context, a);
}

term_node* mps_annotate_function_name(void* context, _term_list* arguments) {
  _ir_context* ir = ir_of(context);
  term_node* result = argument(arguments, 3);
  arguments->terms[3] = nullptr;
  term_guard result_hold(ir, result);
  term_node* name = argument(arguments, 0);
  if (auto* a = static_cast<_M_function_annotation*>(mps_get_variable_source_annotation(ir, name->variable))) {
    operand_variables inputs(ir, argument(arguments, 2));
    operand_variables outputs(ir, argument(arguments, 1));
    mps_set_M_function_annotation_variables(ir, a, inputs.size(), inputs.data(), outputs.size(), outputs.data());
  }
  delete_arguments(ir, arguments, 0);
  return result_hold.release();
}

term_node* mps_generate_variable(void* context, _term_list* arguments) {
  _fold_constant_function* c = context_of(context);
  _ir_context* ir = c->common->ir;
  // The pieces: variable names, string characters, decimal integers.
  std::size_t length = 0;
  char digits[16];
  for (std::uint32_t i = 1; i < arguments->count; ++i) {
    const term_node* p = argument(arguments, i);
    if (mps_is_variable_term(p)) {
      length += std::strlen(p->variable->name);
    } else if (mps_is_constant_term(p) && p->constant->type->code == mps_code_string) {
      length += p->constant->value.string.length;
    } else {
      length += static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%d", mps_int_from_term(p)));
    }
  }
  auto* text = static_cast<char*>(ut_mem_alloc_or_raise(ir->memory, length + 1));
  struct text_free {
    _memory_context* memory;
    char* text;
    ~text_free() { ut_mem_free(memory, text); }
  } text_hold{ir->memory, text};
  char* at = text;
  for (std::uint32_t i = 1; i < arguments->count; ++i) {
    const term_node* p = argument(arguments, i);
    if (mps_is_variable_term(p)) {
      const std::size_t n = std::strlen(p->variable->name);
      std::memcpy(at, p->variable->name, n);
      at += n;
    } else if (mps_is_constant_term(p) && p->constant->type->code == mps_code_string) {
      std::memcpy(at, p->constant->value.string.chars, p->constant->value.string.length);
      at += p->constant->value.string.length;
    } else {
      const int n = std::snprintf(digits, sizeof digits, "%d", mps_int_from_term(p));
      std::memcpy(at, digits, static_cast<std::size_t>(n));
      at += n;
    }
  }
  *at = 0;
  const char* name = mps_common_intern_name(c->common, text);
  variable_node* v = mps_new_variable_with_annotation(ir, argument(arguments, 0)->variable->annotation, name);
  term_node* t;
  try {
    t = mps_new_variable_term(ir, 0, v);
  } catch (...) {
    mps_delete_variable(ir, v);
    throw;
  }
  mps_delete_variable(ir, v);
  return labelled(context, t);
}

term_node* mps_is_same_variable(void* context, _term_list* arguments) {
  const bool same = argument(arguments, 0)->variable == argument(arguments, 1)->variable;
  return mps_bool_term_from_bool(context, 0, same);
}

term_node* mps_variable_name(void* context, _term_list* arguments) {
  const char* name = argument(arguments, 0)->variable->name;
  return labelled(context, mps_make_constant_string_term(context_of(context)->common, 0, name));
}

term_node* mps_copy_source(void* context, _term_list* arguments) {
  _ir_context* ir = ir_of(context);
  term_node* a = argument(arguments, 0);
  term_node* b = argument(arguments, 1);
  arguments->terms[0] = arguments->terms[1] = nullptr;
  mps_set_position(a, mps_position(b));
  mps_delete_term_recursively(ir, b);
  return a;
}
