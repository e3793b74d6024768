#include "frontend/pfile/pwrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fl/scope_guard.h>
#include <tokenizer/mtok.h>
#include <utility/ut_memory.h>
#include <utility/ut_perf.h>
#include <utility/ut_print.h>

#include "diagnostics/msgid_exception.h"
#include "frontend/pfile/pfile_encoder.h"
#include "frontend/pfile/pfile_file_write.h"
#include "frontend/pfile/pfile_raise.h"
#include "frontend/text/location_text.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

// The source file's bytes followed by one NUL, from utMalloc.
struct SourceText {
  unsigned char* bytes = nullptr;
  std::size_t size = 0;
  ~SourceText() { utFree(bytes); }
};

void read_source(const char* name, SourceText& out) {
  // Opened without blocking, so that a FIFO cannot hang the writer; only a
  // regular file has a size to read (a folder opens, but holds no text).
  const int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) mxErrMsgId(lt::openMfile());
  struct stat st;
  std::FILE* f = nullptr;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (f = fdopen(fd, "rb")) == nullptr) {
    close(fd);
    mxErrMsgId(lt::openMfile());
  }
  fl::util::scope_guard close_file([f] { std::fclose(f); });
  if (std::fseek(f, 0, SEEK_END) != 0) mxErrMsgId(lt::readMfile());
  const long end = std::ftell(f);
  if (end < 0 || std::fseek(f, 0, SEEK_SET) != 0) mxErrMsgId(lt::readMfile());
  // The tokenizer takes the length as a 32-bit number.
  if (static_cast<unsigned long>(end) >= std::numeric_limits<std::int32_t>::max()) pfile::raise_too_large();
  const auto size = static_cast<std::size_t>(end);
  out.bytes = static_cast<unsigned char*>(utMalloc(size + 1));
  if (out.bytes == nullptr) mxErrMsgId(lt::allocateMfile());
  if (std::fread(out.bytes, 1, size, f) != size) mxErrMsgId(lt::readMfile());
  out.bytes[size] = '\0';
  out.size = size;
}

// A compiled-runtime file begins with 'V', two bytes of any value, "QZX".
bool is_compiled_runtime_file(const unsigned char* text, std::size_t size) {
  return size >= 6 && text[0] == 'V' && std::memcmp(text + 3, "QZX", 3) == 0;
}

}  // namespace

void mps_pwrite(char* source_name, char* target_name, bool flag) {
  MtokPfileScanner scanner;
  pwrite_with_scanner(source_name, target_name, flag, scanner);
}

void pwrite_with_scanner(const char* source_name, const char* target_name, bool flag,
                         PfileScanner& scanner) {
  SourceText source;
  read_source(source_name, source);
  pwrite_text(source.bytes, source.size, source_name, target_name, flag, scanner);
}

void pwrite_text(const unsigned char* text, std::size_t size, const char* source_name, const char* target_name,
                 bool flag, PfileScanner& scanner, std::size_t* refused_at) {
  // The tokenizer takes the length as a 32-bit number.
  if (size >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) pfile::raise_too_large();
  if (is_compiled_runtime_file(text, size)) mxErrMsgId(lt::zyrFile());
  PfileEncoder encoder;
  scanner.initialize(text, static_cast<std::uint32_t>(size));
  std::size_t offset = 0;
  try {
    for (std::uint32_t packed; (packed = scanner.next_token()) != 0;) {
      // Never trust a length past the end of the text.
      const std::size_t length = std::min<std::size_t>(packed >> 8, size - offset);
      encoder.add(packed & 127, text + offset, length);
      offset += length;
    }
  } catch (const fl::except::IMsgIDException&) {
    if (refused_at != nullptr) *refused_at = offset;
    throw;
  }
  // The rest of the text would be lost in the comment: the source is
  // refused, as the parser refuses it.
  if (scanner.ends_in_block_comment()) {
    if (refused_at != nullptr) *refused_at = size;
    const bool hot = (utPrintfIsHot() & 0xff) != 0;
    mxErrMsgId(lt::m_unterminated_block_comment(lex_file_line_column_specifier_fcn<char>(
        nullptr, nullptr, hot, source_name, reinterpret_cast<const char*>(text), size, size)));
  }
  const PfileImage image = encoder.finish(flag, static_cast<unsigned>(utPERFtic(false) & 0xFF));
  write_pfile_atomically(target_name, image.data(), image.size());
}
