#pragma once

// The bench corpus, shared by the benchmarks: the file that the build writes
// with bench/make_corpus.py (MFE_BENCH_CORPUS), or another M file named by
// the environment variable MFE_LEXER_CORPUS. Read once per program.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace mfe_bench
