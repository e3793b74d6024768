// The engine's debug reports.

#include <cinttypes>
#include <cstdio>

#include <rewrite/xf_internal.h>

void mps_xfdbg_transformation_report(_xf_debug* debug, bool reset, std::FILE* out) {
  _xf_engine_folder* e = debug->engine;
  if (e == nullptr || e->applications == nullptr) return;
  const _xf_transformer& t = e->state->transformer;
  // Counts per rule name, in the order of the names table.
  xf_detail::small_vector<std::uint64_t, 64> counts(debug->memory);
  for (std::uint32_t i = 0; i < t.rule_name_count; ++i) counts.push(0);
  // Final IDs count from 1 but the name index from 0. Rules sharing a name are summed: if IDs 1
  // and 3 both map to name 2, with 4 and 5 rewrites, that name shows 9.
  for (std::uint32_t f = 1; f <= t.final_count; ++f) counts[t.rule_name_index[f - 1]] += e->applications[f];
  for (std::uint32_t i = 0; i < t.rule_name_count; ++i) {
    if (counts[i] != 0) std::fprintf(out, "%8" PRIu64 "  %s\n", counts[i], t.rule_names[i]);
  }
  if (reset) {
    // The unused-arc report reads the same counters, so after a reset it covers only later
    // rewrites.
    for (std::uint32_t f = 0; f <= t.final_count; ++f) e->applications[f] = 0;
  }
}

int mps_xfdbg_report_unused_arcs(_xf_debug* debug, const xf_arc* const* arc_lists) {
  _xf_engine_folder* e = debug->engine;
  if (e == nullptr || arc_lists == nullptr || e->applications == nullptr) return 0;
  int unused = 0;
  for (std::uint32_t s = 1; s <= e->header.states; ++s) {
    // Each state's list ends with an arc whose final ID is 0.
    for (const xf_arc* a = arc_lists[s]; a->final_id != 0; ++a) {
      // Counts are kept per final ID, not per arc, so arcs sharing an ID are all taken or all
      // unused.
      if (e->applications[a->final_id] != 0) continue;
      ++unused;
      if (e->verbosity > 0) {
        const _xf_transformer& t = e->state->transformer;
        std::fprintf(stderr, "xf: arc never taken: %s -> %s\n", debug->display_names[s],
                     t.rule_names[t.rule_name_index[a->final_id - 1]]);
      }
    }
  }
  return unused;
}

void dump_pid_descendants(_memory_context*, std::uint32_t t_id, const std::uint32_t* const* descendants,
                          const std::uint32_t splits[3], const char* const* strings, std::FILE* out) {
  // `t_id` is itself included, and IDs without a descendant list are skipped.
  for (std::uint32_t id = splits[0]; id <= t_id; ++id) {
    if (descendants[id] == nullptr) continue;
    std::fprintf(out, "%u %s:", id, strings[id]);
    // Zero ends the list: {3, 5, 0} for ID 40 named "X" prints "40 X: 3 5".
    for (const std::uint32_t* a = descendants[id]; *a != 0; ++a) std::fprintf(out, " %u", *a);
    std::fprintf(out, "\n");
  }
}
