#include "classdef/method_signature.h"

#include "classdef/kobs_call.h"
#include "diagnostics/message_ids.h"
#include "frontend/parser/parser.h"
#include "frontend/tree/expr_text.h"

namespace classdef {

namespace {

// The elements of an argument list: a list node's children, or a lone
// element as a list of one.
template <class T>
struct Elements {
  _M_parse_tree_T<T>* first = nullptr;
  std::int32_t count = 0;
};

template <class T>
Elements<T> elements_of(_M_parse_tree_T<T>* list) {
  if (list == nullptr) return {};
  if (list->is_leaf()) return {list, 1};
  if (!list->has_children()) return {};
  return {list->node.children, list->node.count};
}

// The child at `index`, or null.
template <class T>
_M_parse_tree_T<T>* child(_M_parse_tree_T<T>* node, std::int32_t index) {
  return node->has_children() && node->node.count > index ? &node->node.children[index] : nullptr;
}

}  // namespace

template <class T>
bool MethodSignature<T>::take(MPARSER_T<T>& parser, Node* outputs, Node* inputs, Node* name) {
  nout = 0;
  nin = 0;
  Elements<T> in;
  if (!inputs->is_list_of(NoFcnInputs)) in = elements_of(child(inputs, 1));
  nin = in.count;
  bool taken = take_list(in.first, in.count, true);
  if (taken) {
    Elements<T> out;
    if (outputs->is_list_of(FcnManyOutputs)) {
      out = elements_of(child(outputs, 1));
    } else if (!outputs->is_list_of(FcnNoOutputs)) {
      out = {child(outputs, 0), child(outputs, 0) ? 1 : 0};
    }
    nout = out.count;
    taken = take_list(out.first, out.count, false);
  }
  if (!taken) {
    parser.template record_error<ORVANT::legacy_two_part::m_class_method_too_complicated>(nullptr);
    parser.set_error_position(parser.get_error_position(name));
  }
  return taken;
}

template <class T>
bool MethodSignature<T>::take_list(Node* elements, std::int32_t count, bool inputs) {
  if (count > kMaxMethodArguments) return false;
  Stringer_T<T>& text = inputs ? input_text : output_text;
  const T** names = inputs ? input_names : output_names;
  const T** types = inputs ? input_types : output_types;
  // Offsets into `text`, turned into pointers once every type text is in:
  // the builder may move its storage while it grows.
  std::uint32_t offsets[kMaxMethodArguments];
  text.clear();
  text.cap();
  for (std::int32_t i = 0; i < count; ++i) {
    Node* element = &elements[i];
    offsets[i] = 0;
    if (element->is_list_of(Filter) && element->has_children()) {
      offsets[i] = text.size();
      // The type names as id_string renders them: one or two names as
      // written, only the first of three or more (see get_prop_id).
      if (element->node.count >= 2) expr_text::id_string(&text, &element->node.children[1]);
      text.cap();
      const Node plain = element->node.children[0];
      *element = plain;
    }
    const Node* leaf = element->is_leaf() ? element : pt_first_leaf(element);
    const T* name = leaf != nullptr ? leaf->leaf.text : nullptr;
    if (inputs && name != nullptr && name[0] == T('%')) name = string_literals::TILDE<T>::value;
    names[i] = name;
  }
  for (std::int32_t i = 0; i < count; ++i) types[i] = offsets[i] != 0 ? text.text() + offsets[i] : nullptr;
  return true;
}

template <class T>
kobs::COSNameID MethodSignature<T>::declare(MPARSER_T<T>& parser, Node* name, bool external) {
  const Narrow<T> method(parser, parser.class_state.method_name);
  const Narrow<T> qualified(parser, name->is_leaf() ? name->leaf.text : nullptr);
  NarrowArray<T> out_types(parser, output_types, nout);
  NarrowArray<T> in_types(parser, input_types, nin);
  NarrowArray<T> out_names(parser, output_names, nout);
  NarrowArray<T> in_names(parser, input_names, nin);
  return kobs_call(parser, name, [&](kobs::ParserInterface& cos) {
    return cos.addMethod(parser.class_id(), method.get(), qualified.get(), external, nout, out_types.get(), nin,
                         in_types.get(), out_names.get(), in_names.get(), false);
  });
}

template class MethodSignature<char>;
template class MethodSignature<char16_t>;

}  // namespace classdef
