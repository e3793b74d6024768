#include "frontend/pfile/pfile_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include <fl/scope_guard.h>

#include "diagnostics/msgid_exception.h"

namespace {

[[noreturn]] void fail() { mxErrMsgId(ORVANT::legacy_two_part::unableToOpenPfile()); }

// Creates a temporary file in the folder of `target`, never reusing an
// existing name. The name is short, so that it fits wherever the target's
// own name fits.
int create_temporary(const std::string& target, std::string& name) {
  static std::atomic<unsigned> counter{0};
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + ".pfile" + std::to_string(getpid()) + "_" + std::to_string(counter.fetch_add(1)) + ".tmp";
    // The mode before the umask is that of a file created by fopen.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool write_all(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void write_pfile_atomically(const char* target, const unsigned char* data, std::size_t size) {
  std::string temp;
  int fd = create_temporary(target, temp);
  if (fd < 0) fail();
  fl::util::scope_guard remove_temp([&] {
    if (fd >= 0) close(fd);
    unlink(temp.c_str());
  });
  // A target that is replaced keeps its permissions, as when it is overwritten.
  struct stat st;
  if (stat(target, &st) == 0 && S_ISREG(st.st_mode)) fchmod(fd, st.st_mode & 07777);
  if (!write_all(fd, data, size)) fail();
  const int rc = close(fd);
  fd = -1;
  if (rc != 0) fail();
  if (std::rename(temp.c_str(), target) != 0) fail();
  remove_temp.dismiss();
}
