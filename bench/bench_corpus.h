#pragma once

// The bench corpus, shared by the benchmarks: the file that the build writes
// with bench/make_corpus.py (MFE_BENCH_CORPUS), or another M file named by
// the environment variable MFE_LEXER_CORPUS. Read once per program.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mfe_bench {

inline const std::string& corpus() {
  static const std::string text = [] {
    const char* env = std::getenv("MFE_LEXER_CORPUS");
    const std::string path = env && *env ? env : MFE_BENCH_CORPUS;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read the bench corpus %s\n", path.c_str());
      std::exit(1);
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  return text;
}

// The corpus cut into files at each top-level `function` or `classdef`
// line, as a code base comes.
inline std::vector<std::string> corpus_files() {
  const std::string& all = corpus();
  std::vector<std::string> files;
  std::size_t begin = 0;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t next = all.find('\n', at);
    const std::size_t line = next == std::string::npos ? all.size() : next + 1;
    if (at > begin && (all.compare(at, 9, "function ") == 0 || all.compare(at, 9, "classdef ") == 0)) {
      files.push_back(all.substr(begin, at - begin));
      begin = at;
    }
    at = line;
  }
  if (begin < all.size()) files.push_back(all.substr(begin));
  return files;
}

}  // namespace mfe_bench
