/*
 * Turns the body of an spmd block into sorted arrays of variables and a map of clones. The
 * constructor scans for limitations first, then collects the assigned and first-read variables in
 * sets, registers them in the clone map and copies them into arrays. Sets have no dependable
 * order, so each array is sorted by name, with the place of first appearance deciding between
 * equal names. The argument expressions are analysed last into the same sets, so the arrays for
 * inputs, outputs and clones must be filled before that.
 */
#include "parallel/spmd/spmd_analyzer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

#include <fl/scope_guard.h>
#include <ir/ir_variables.h>

#include "m2ir/generated_names.h"
#include "m2ir/spmd_limitation_error.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

// The place of each variable in the order in which variable terms first
// name it, walking terms depth first and left to right.
class FirstSeen {
 public:
  explicit FirstSeen(_memory_context* memory) : index_(0, std::hash<const variable_node*>(), std::equal_to<>(),
                                                       allocator(memory)) {}
  void Walk(const term_node* t) {
    if (t == nullptr) return;
    switch (mps_kind(t)) {
      case mps_variable_term:
        // emplace leaves an existing entry alone, so the first place wins: walking a, b, a gives a
        // place 0 and b place 1.
        index_.emplace(t->variable, index_.size());
        break;
      case mps_abstraction_term:
        Walk(t->body);
        break;
      case mps_application_term:
        for (std::uint32_t i = 0; i < t->count; ++i) Walk(t->operands[i]);
        break;
      case mps_constant_term:
        break;
    }
  }
  std::size_t operator[](const variable_node* v) const {
    const auto it = index_.find(v);
    // A variable that was never walked sorts after the seen ones of its name.
    return it != index_.end() ? it->second : std::numeric_limits<std::size_t>::max();
  }

 private:
  using allocator = mir_memory_allocator<std::pair<const variable_node* const, std::size_t>>;
  std::unordered_map<const variable_node*, std::size_t, std::hash<const variable_node*>, std::equal_to<>, allocator>
      index_;
};

// Sorts `array` by name; variables of one name in the order they were first seen.
template <class Array>
void SortByName(Array& array, const FirstSeen& first_seen) {
  const less_variable_name by_name;
  // std::sort is not stable, so equal names need an explicit tie-break: two variables named x seen
  // at places 2 and 5 come out in that order.
  std::sort(array.begin(), array.end(), [&](const variable_node* a, const variable_node* b) {
    if (by_name(a, b)) return true;
    if (by_name(b, a)) return false;
    return first_seen[a] < first_seen[b];
  });
}

}  // namespace

bool less_variable_name::operator()(const variable_node* a, const variable_node* b) const {
  return std::strcmp(a->name, b->name) < 0;
}

SpmdCloneMap::SpmdCloneMap(_ir_context* ir) : ir_(ir), map_(ctx_allocator(ir->memory)) {}

SpmdCloneMap::~SpmdCloneMap() {
  for (auto& [source, clone] : map_) {
    mps_delete_variable(ir_, clone);
    mps_delete_variable(ir_, source);
  }
}

void SpmdCloneMap::Add(variable_node* source) {
  // A variable that is both read first and assigned arrives here twice; the second call must
  // neither make another clone nor take another reference.
  if (map_.count(source) != 0) return;
  variable_node* clone = mps_new_variable_with_annotation(ir_, source->annotation, source->name);
  fl::util::scope_guard release([&] { mps_delete_variable(ir_, clone); });
  map_.emplace(source, clone);
  release.cancel();
  // Taken last, once the entry exists: this is the reference on the source that the destructor
  // gives back.
  mps_copy_variable(ir_, source);
}

variable_node* SpmdCloneMap::CloneOf(const variable_node* v) const {
  const auto it = map_.find(const_cast<variable_node*>(v));
  return it != map_.end() ? it->second : nullptr;
}

template <class T>
SpmdAnalyzer_T<T>::SpmdAnalyzer_T(_M_to_IR_T<T>* context, term_node* block, unsigned long start, unsigned long end,
                                  ProtectTermList& args)
    : IRAnalyzer_T<T>(context),
      intern_name_fn(context->intern_name),
      to_char_name_fn(context->to_narrow),
      start_pos(start),
      return_var(mps_get_return_variable(context)),
      continue_var(mps_get_continue_variable(context)),
      break_var(mps_get_break_variable(context)),
      end_pos(end),
      clone_map(context->ir_context),
      inputs(ctx_allocator(context->memory_context)),
      name_inputs(ctx_allocator(context->memory_context)),
      outputs(ctx_allocator(context->memory_context)),
      cloned(ctx_allocator(context->memory_context)) {
  Scan(block);

  VariableSet top_level = this->NewSet();
  VariableSet assigned = this->NewSet();
  VariableSet referenced_first = this->NewSet();
  VariableSet read_before_assignment = this->NewSet();
  this->FindTopLevelAssignments(block, top_level, assigned, referenced_first, read_before_assignment);

  // The generated functions cannot receive the caller's ans: a block may
  // only read an ans it assigned itself.
  const char* ans = AnsName();
  for (variable_node* v : referenced_first) {
    // Names are compared by address, so this relies on equal narrow names sharing one string. If
    // the error is raised, clones added so far are released with the clone_map member.
    if (v->name == ans) mir_spmd_limitation_error<lt::mir_spmd_ans_not_supported>(ctx, start_pos);
    clone_map.Add(v);
  }
  // An ans the block assigns is the block's own (a local of body): neither
  // an output nor cloned. Every such entry goes, not only one.
  for (auto it = assigned.begin(); it != assigned.end();) {
    if ((*it)->name == ans) {
      // erase invalidates the iterator and returns the next one, so only the other branch
      // advances.
      it = assigned.erase(it);
    } else {
      clone_map.Add(*it);
      ++it;
    }
  }

  FirstSeen first_seen(ctx->memory_context);
  // The block is walked before the arguments, so its variables take the earlier places.
  first_seen.Walk(block);
  for (std::uint32_t i = 0; i < args.list.count; ++i) first_seen.Walk(args.list.terms[i]);

  inputs.assign(referenced_first.begin(), referenced_first.end());
  outputs.assign(assigned.begin(), assigned.end());
  cloned.reserve(clone_map.size());
  // A variable that is both input and output has one entry here: for x = x + 1 the three arrays
  // hold x once each, so num_cloned is not the sum of the other two counts.
  for (const auto& entry : clone_map) cloned.push_back(entry.first);
  SortByName(inputs, first_seen);
  SortByName(outputs, first_seen);
  SortByName(cloned, first_seen);

  // What the argument expressions read names the descriptive function
  // names only: it is neither an input nor cloned.
  for (std::uint32_t i = 0; i < args.list.count; ++i) {
    // The sets still hold the block's variables, so name_inputs extends the inputs: a block
    // reading a and b with an argument n gives 2 inputs and 3 name inputs.
    this->FindTopLevelAssignments(args.list.terms[i], top_level, assigned, referenced_first, read_before_assignment);
  }
  name_inputs.assign(referenced_first.begin(), referenced_first.end());
  SortByName(name_inputs, first_seen);

  num_inputs = inputs.size();
  num_name_inputs = name_inputs.size();
  num_outputs = outputs.size();
  num_cloned = cloned.size();
}

#define MFE_SPMD_ANALYZER(T)                                                                                 \
  template SpmdAnalyzer_T<T>::SpmdAnalyzer_T(_M_to_IR_T<T>*, term_node*, unsigned long, unsigned long,     \
                                             ProtectTermList&);
MFE_SPMD_ANALYZER(char)
MFE_SPMD_ANALYZER(char16_t)
#undef MFE_SPMD_ANALYZER
