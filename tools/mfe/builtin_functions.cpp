/*
 * Answers whether a name is in a table that the preprocessor builds from the .def list. The table
 * is sorted and checked for duplicates during compilation, so a look-up needs no setup at run
 * time.
 */
#include "tools/mfe/builtin_functions.h"

#include <algorithm>
#include <array>

namespace mfe_tool {

namespace {

constexpr std::string_view kRows[] = {
#define MFE_BUILTIN_FUNCTION(name) #name,
#include "tools/mfe/builtin_functions.def"
#undef MFE_BUILTIN_FUNCTION
};
constexpr std::size_t kCount = std::size(kRows);

// The table sorted while compiling, so a look-up is a binary search.
constexpr std::array<std::string_view, kCount> sorted_rows() {
  std::array<std::string_view, kCount> rows{};
  std::copy(std::begin(kRows), std::end(kRows), rows.begin());
  std::sort(rows.begin(), rows.end());
  return rows;
}
constexpr std::array<std::string_view, kCount> kSorted = sorted_rows();

// Sorting makes equal names neighbours, so comparing adjacent pairs finds every duplicate.
static_assert(std::adjacent_find(kSorted.begin(), kSorted.end()) == kSorted.end(),
              "a name is given twice in builtin_functions.def");

}  // namespace

bool is_builtin_function(std::string_view name) {
  return std::binary_search(kSorted.begin(), kSorted.end(), name);
}

}  // namespace mfe_tool
