#pragma once

// Runs the mfe program that this build made, as a user runs it from a
// shell, and captures what it prints and its exit status. The arguments are
// one shell word list (the tests pass paths under the test's temp folder).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace mfetest {

struct MfeRun {
  int status;       // exit status, or -1 when mfe did not exit normally
  std::string out;  // what the chosen streams printed
  std::string err;  // standard error, when captured apart
};

// Which of mfe's streams `out` holds: both interleaved as printed, only the
// standard output, or only the standard error. `apart` puts the standard
// output in `out` and the standard error in `err`.
enum class Streams { both, out, err, apart };

// A temp folder of this test process alone, ending in '/': ctest runs the
// tests of a program side by side, and other builds may run theirs at the
// same time, so files of fixed names must not meet in a shared folder.
inline const std::string& temp_dir() {
  static const std::string dir = [] {
    std::string path = ::testing::TempDir() + "mfe-test-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(path);
    return path;
  }();
  return dir;
}

inline std::string read_all(std::FILE* f) {
  std::string text;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) text.append(buf.data(), n);
  return text;
}

inline MfeRun run_mfe(const std::string& args, Streams streams = Streams::both) {
  // One stderr file per process: ctest runs the tests of a program side by side.
  const std::string err_file = temp_dir() + "mfe_stderr";
  std::string redirect;
  switch (streams) {
    case Streams::both: redirect = " 2>&1"; break;
    case Streams::out: redirect = " 2>/dev/null"; break;
    case Streams::err: redirect = " 2>&1 >/dev/null"; break;
    case Streams::apart: redirect = " 2>" + err_file; break;
  }
  const std::string command = std::string(MFE_BINARY_DIR) + "/tools/mfe/mfe " + args + redirect;
  MfeRun run{-1, "", ""};
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  run.out = read_all(pipe);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (streams == Streams::apart) {
    if (std::FILE* e = std::fopen(err_file.c_str(), "r")) {
      run.err = read_all(e);
      std::fclose(e);
    }
    std::remove(err_file.c_str());
  }
  return run;
}

// Writes `text` to a file of that name in the test's temp folder.
inline std::string write_temp_file(const std::string& name, const std::string& text) {
  const std::string path = temp_dir() + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace mfetest
