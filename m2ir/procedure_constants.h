#pragma once

// Procedure and function constants: how a call of a function by name is
// named in the IR, and how the names the code calls are recorded.
//
// A procedure constant is a constant of the builtin procedure-name type
// whose value is the function's narrow name. Every one the translation makes
// enters the context's table of called procedures (which holds its own
// reference), so the driver can hand back the sorted list of called names.
// Constants are unique per value, so a procedure constant stays valid for as
// long as that table holds it, after its maker dropped its own reference.

#include <type_traits>

#include <ir/ir_types.h>

#include "m2ir/context.h"
#include "m2ir/symbol_table.h"

// Makes `called_procedures` an empty table of procedure constants
// (m2ir/called_procedures.h), releasing what it held.
template <class T>
void mir_initialize_called_procedures(_M_to_IR_T<T>* context);

// A procedure-name constant of the narrow `name`, not recorded; the caller
// owns its reference.
template <class T>
_constant* mir_procedure_name_constant(_M_to_IR_T<T>* context, const char* name);
// The procedure constant of the narrow `name`, recorded among the called
// procedures; borrowed (the table holds it).
template <class T>
_constant* mir_new_procedure_constant_narrow(_M_to_IR_T<T>* context, const char* name);

// The procedure constant of `name`, recorded; borrowed.
template <class T>
MFE_API _constant* mps_new_procedure_constant(_M_to_IR_T<T>* context, const T* name);
// The same for `name`, a generated name of an anonymous function, which is
// looked up among those alone (mir_name_texts::text_of_anonymous).
template <class T>
_constant* mir_anonymous_procedure_constant(_M_to_IR_T<T>* context, const T* name);

// A new function constant over `procedure` (the caller owns it): of the
// statement-level function type when `term` applies the builtin that assigns
// to `ans` (with or without display), else of the function type.
template <class T>
MFE_API _constant* mps_function_constant(_M_to_IR_T<T>* context, term_node* term, _constant* procedure);

// A new function entry of `name` (which has no entry yet), in the symbol
// table and in `function_list`; `*procedure` receives its procedure
// constant (borrowed). The caller sets the function flag.
template <class T>
MFE_API _symbol_entry_T<T>* mps_new_function_entry(_constant** procedure, _M_to_IR_T<T>* context, const T* name);

// The procedure constant of `name` as the symbol table sees it (borrowed):
// the constant of its entry, made and stored when missing. With `entry` a
// new function entry is made and returned there. A name that is a plain
// variable of a function file raises mir_error_function_handle_with_variable_name
// at `position`. `unused` does not change the result.
template <class T>
MFE_API _constant* mps_new_M_procedure_constant(std::type_identity_t<_symbol_entry_T<T>**> entry,
                                                _M_to_IR_T<T>* context, const T* name, unsigned long position,
                                                bool unused);
// The same without `entry`, for a caller that holds the name's innermost
// entry (`current`, null when the name has none): no second lookup.
template <class T>
_constant* mir_procedure_constant_of(_M_to_IR_T<T>* context, _symbol_entry_T<T>* current, const T* name,
                                     unsigned long position);
// mps_new_M_procedure_constant without `entry` for `name`, a generated name
// of an anonymous function (see mir_anonymous_procedure_constant).
template <class T>
_constant* mir_anonymous_procedure_constant_of(_M_to_IR_T<T>* context, const T* name, unsigned long position);

// The interned name of a function defined here: `name` itself outside any
// function definition, else the enclosing function's name, "/" and `name`.
template <class T>
MFE_API const T* mps_make_fname(_M_to_IR_T<T>* context, const T* name);

// The abstraction of a function over its inputs: gives the function variable
// a new M function annotation for these inputs and outputs (keeping the
// function kind and the output-count marker of the annotation it had, which
// is deleted) with the low two bits of each attribute. Takes the input
// references and the body, as mps_new_abstraction does.
MFE_API term_node* mps_new_top_level_abstraction(_ir_context* ir, variable_node* function, M_FUNCTION_TYPE kind,
                                                 int input_count, variable_node** inputs, unsigned input_attribute,
                                                 int output_count, variable_node** outputs, unsigned output_attribute,
                                                 term_node* body, unsigned long position);

// The head term of a call of procedure `procedure` at `position`, recorded
// among the called procedures: a function constant whose value is used
// (expression_level >= 0), the procedure constant itself while outputs are
// pending, or a statement-level function constant.
template <class T>
term_node* new_procedure_constant_term(_M_to_IR_T<T>* context, _constant* procedure, unsigned long position);

// The constant of that head term (borrowed), for a call head made in one
// piece with its application (new_call_application). The narrow form finds
// the procedure constant of `name` and records it with one lookup of each
// table.
template <class T>
_constant* mir_call_head_constant(_M_to_IR_T<T>* context, _constant* procedure);
template <class T>
_constant* mir_call_head_constant_narrow(_M_to_IR_T<T>* context, const char* name);
// The same for a `literal` name of static storage (an operator's or a
// helper's procedure), whose procedure constant is found without a probe
// (mir_name_texts::text_of_literal).
template <class T>
_constant* mir_call_head_constant_literal(_M_to_IR_T<T>* context, const char* literal);

// The called procedure of the narrow `literal` (a name of static storage),
// recorded among the called procedures.
template <class T>
mir_called_procedure& mir_record_called_literal(_M_to_IR_T<T>* context, const char* literal);
// Its M function constant, the statement-level (ans) one with `ans`;
// borrowed. The called procedures keep it beside the procedure, so that
// every later use in every translation finds the one made for the first.
template <class T>
_constant* mir_literal_function_constant(_M_to_IR_T<T>* context, const char* literal, bool ans);
