/*
 * Maps each topic to a class template specialized for char and char16_t, so code templated on the
 * character type picks the matching text at compile time, as the parfor scanner does when it
 * raises a rule error.
 */
#pragma once

// The documentation topics of the parfor rules: anchors of the parallel
// user guide, each named as its text. parfor_topics::NAME<T>::value is the
// NUL-terminated text in either width.

namespace parfor_topics {

// The primary template is declared but not defined, so a width other than these two fails to
// compile. In the char16_t case an empty u-prefixed literal stands before the stringized name, and
// joining adjacent literals makes the whole text char16_t.
#define MFE_PARFOR_TOPIC(NAME)                 \
  template <class T>                           \
  struct NAME;                                 \
  template <>                                  \
  struct NAME<char> {                          \
    static constexpr char value[] = #NAME;     \
  };                                           \
  template <>                                  \
  struct NAME<char16_t> {                      \
    static constexpr char16_t value[] = u"" #NAME; \
  };
MFE_PARFOR_TOPIC(MIR_ERROR_PARFOR_LOOP_VARIABLE_ASSIGNMENT)
MFE_PARFOR_TOPIC(MIR_ERROR_PARFOR_LOOP_VARIABLE_SUBSCRIPTED_REF)
MFE_PARFOR_TOPIC(MIR_ERROR_PARFOR_BAD_TEMPORARY_VARIABLE)
MFE_PARFOR_TOPIC(MIR_ERROR_UNINITIALIZED_TEMPORARY_VARIABLE)
MFE_PARFOR_TOPIC(MIR_ERROR_UNINITIALIZED_TEMPORARY_VARIABLE_WITH_REDUCTIONS)
MFE_PARFOR_TOPIC(PARFOR_TEMPORARY_VARIABLES)
MFE_PARFOR_TOPIC(MIR_ERROR_PARFOR_REDUCTION_SAME_FUNCTION)
MFE_PARFOR_TOPIC(MIR_ERROR_PARFOR_REDUCTION_COMMUTATIVE_INCONSISTENT)
MFE_PARFOR_TOPIC(MIR_ERROR_PARFOR_ILLEGAL_REDUCTION)
MFE_PARFOR_TOPIC(MIR_ERROR_PARFOR_PERSISTENT)
MFE_PARFOR_TOPIC(MIR_ERROR_PARFOR_GLOBAL)
MFE_PARFOR_TOPIC(MIR_ERROR_PARFOR_NESTED_LOOP)
MFE_PARFOR_TOPIC(MIR_ERROR_PARFOR_AMBIGUOUS_NAME)
MFE_PARFOR_TOPIC(MIR_ERROR_PARFOR_BREAK)
MFE_PARFOR_TOPIC(MIR_ERROR_PARFOR_RETURN)
MFE_PARFOR_TOPIC(MIR_ERROR_PARFOR_NESTED_FUNCTION)
#undef MFE_PARFOR_TOPIC

}  // namespace parfor_topics
