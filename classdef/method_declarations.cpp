// Method declarations: every method of a methods block is declared to the
// class object system with its qualified name and its arguments, followed
// by the block's attributes. Definitions move into the class's result, the
// constructor is noted for constructor processing, and signatures without
// a body go to external_method.

#include "classdef/class_tree.h"
#include "classdef/kobs_call.h"
#include "classdef/method_signature.h"
#include "frontend/parser/parser.h"
#include "frontend/text/stringer.h"
#include "frontend/tree/dotted_name.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

// Children of a function definition: keyword, outputs, name, inputs,
// separator, body, `end`.
enum DefinitionPart { kKeyword = 0, kOutputs = 1, kName = 2, kInputs = 3, kBody = 5, kDefinitionParts = 7 };

template <class T>
void append_leaf(Stringer_T<T>* out, const _M_parse_tree_T<T>& leaf) {
  if (!leaf.is_leaf() || leaf.leaf.text == nullptr) return;
  // Identifier texts are interned and NUL-terminated.
  if (leaf.leaf.code == M_ID) {
    out->add(leaf.leaf.text);
  } else {
    out->add(leaf.leaf.text, static_cast<unsigned>(leaf.leaf.length));
  }
}

}  // namespace

// The entries of a block are taken from the last written to the first; each
// method definition wraps the result built so far, so that the flattened
// result holds the blocks in source order and, within a block, the methods
// last to first, each followed by an end-of-line leaf.
template <class T>
void MPARSER_T<T>::class_methods(Tree* attributes, Tree* list, Tree* result) {
  ClassDefState_T<T>& state = class_state;
  classdef::MethodSignature<T> signature;
  kobs::COSNameID method;
  for (Tree* level = list; level->is_list_of(MethList) && level->has_children() && level->node.count >= 2;
       level = &level->node.children[0]) {
    if (this->in_error_mode()) return;
    Tree* entry = &level->node.children[level->node.count - 1];
    if (entry->is_list_of(ClosedFcnDef)) {
      external_method(attributes, entry);
      continue;
    }
    if (!entry->has_children() || !entry->node.children[0].is_list_of(ClosedFcnDef) ||
        entry->node.children[0].node.count < kDefinitionParts) {
      continue;
    }
    Tree* definition = &entry->node.children[0];
    Tree* part = definition->node.children;
    *result = this->yr3(Stmts, *result, *entry, this->made_up_leaf(M_EOL));
    entry->node.count = 0;
    entry->node.children = nullptr;

    state.method_name = munge_method_name(&part[kName]);
    const bool taken = signature.take(*this, &part[kOutputs], &part[kInputs], &part[kName]);
    state.method_nin = signature.nin;
    state.method_nout = signature.nout;
    if (!taken || this->in_error_mode()) return;

    if (state.method_name == class_name) {
      const std::uint64_t at = get_error_position(&part[kName]);
      if (state.ctor_node != nullptr) {
        this->template record_error<lt::m_multi_constructor>(state.method_name);
        this->error_pos = at;
      }
      state.ctor_node = definition;
      state.ctor_position = part[kKeyword].is_leaf() ? part[kKeyword].leaf.position : 0;
      if (signature.nout == 0) {
        this->template record_error<lt::m_constructor_must_have_output>(class_name);
        this->error_pos = at;
      } else {
        state.ctor_output = signature.output_names[0];
      }
    }
    handle_at_constructions(&part[kBody]);
    method = signature.declare(*this, &part[kName], false);
    if (this->in_error_mode()) return;
    method_av_pairs(method, attributes);
  }
}

// A method name as the class object system knows it: Foo.name for name,
// and Foo.get.Prop for an accessor get.Prop (a Dot node). The name node
// becomes one identifier leaf holding that qualified name (at the name's
// place); the result is the method's own name, get.Prop for an accessor.
// The name is built in a growing text, so a name of any length fits.
template <class T>
const T* MPARSER_T<T>::munge_method_name(Tree* name) {
  Tree* prefix = nullptr;
  Tree* own = name;
  if (name->is_list_of(Dot) && name->has_children()) {
    own = &name->node.children[name->node.count - 1];
    if (name->node.count >= 2) prefix = &name->node.children[0];
  }
  Tree prefix_leaf;
  if (prefix != nullptr) prefix_leaf = prefix->is_list_of(Dot) ? m_actions::dot_id(*this, *prefix) : *prefix;
  Tree leaf = own->is_list_of(Dot) ? m_actions::dot_id(*this, *own) : *own;
  if (!leaf.is_leaf()) leaf = this->made_up_leaf(M_ID);

  Stringer_T<T> text;
  text.add(class_name);
  text.add(string_literals::DOT<T>::value);
  const std::uint32_t method_start = text.size();
  if (prefix != nullptr) {
    append_leaf(&text, prefix_leaf);
    text.add(string_literals::DOT<T>::value);
  }
  append_leaf(&text, leaf);
  const T* own_text = leaf.leaf.text;
  const T* qualified = this->namehash_add(text.text());
  *name = leaf;
  name->leaf.text = qualified;
  name->leaf.length = text.size();
  return prefix != nullptr ? qualified + method_start : own_text;
}

#define MFE_METHOD_DECLARATIONS_FOR(T)                                  \
  template void MPARSER_T<T>::class_methods(Tree*, Tree*, Tree*);       \
  template const T* MPARSER_T<T>::munge_method_name(Tree*);
MFE_METHOD_DECLARATIONS_FOR(char)
MFE_METHOD_DECLARATIONS_FOR(char16_t)
#undef MFE_METHOD_DECLARATIONS_FOR
