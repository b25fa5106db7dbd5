/*
 * Wraps real files in glibc cookie streams that fail on demand, so that the code under test meets
 * a full disk, a short read or a refused seek. While a FailingStreams object lives, the opener it
 * installs gives a new stream a Cookie with the real file and a byte budget of its own, which the
 * read and write callbacks spend. Seek refusal is looked up in the shared g_limits at each call,
 * so it ends with the object, while a budget stays with its stream.
 */
#include "tests/native/debugdump/failing_stream.h"

#include <sys/types.h>

#include <cstring>

#include "scanner/tanzelot/engine/debugdump/small_file.h"

namespace dumptest {
namespace {

StreamLimits g_limits;

struct Cookie {
  std::FILE* real;
  int64_t left;
};

// A negative budget means no limit and lets the whole size through. With 3 bytes left and a size
// of 6 the answer is 3.
int64_t Allowed(Cookie* c, size_t size) {
  if (c->left < 0) return static_cast<int64_t>(size);
  return c->left < static_cast<int64_t>(size) ? c->left : static_cast<int64_t>(size);
}

ssize_t CookieRead(void* cookie, char* buffer, size_t size) {
  auto* c = static_cast<Cookie*>(cookie);
  const int64_t allowed = Allowed(c, size);
  // A spent budget has to be an error, because returning 0 would mean end of file.
  if (allowed == 0 && size != 0) return -1;
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(allowed), c->real);
  if (c->left >= 0) c->left -= static_cast<int64_t>(got);
  return static_cast<ssize_t>(got);
}

ssize_t CookieWrite(void* cookie, const char* buffer, size_t size) {
  auto* c = static_cast<Cookie*>(cookie);
  // A write that does not fit whole takes nothing and fails (a full disk), so stdio
  // reports it at the call that made it.
  if (Allowed(c, size) < static_cast<int64_t>(size)) {
    c->left = 0;
    return -1;
  }
  const size_t put = std::fwrite(buffer, 1, size, c->real);
  if (c->left >= 0) c->left -= static_cast<int64_t>(put);
  return put == size ? static_cast<ssize_t>(put) : -1;
}

int CookieSeek(void* cookie, off64_t* offset, int whence) {
  auto* c = static_cast<Cookie*>(cookie);
  if (g_limits.seekFails) return -1;
  if (fseeko(c->real, *offset, whence) != 0) return -1;
  *offset = ftello(c->real);
  return 0;
}

int CookieClose(void* cookie) {
  auto* c = static_cast<Cookie*>(cookie);
  const int closed = std::fclose(c->real);
  delete c;
  return closed;
}

std::FILE* OpenLimited(const char* path, const char* mode) {
  if (g_limits.writersOnly && std::strchr(mode, 'w') == nullptr) return std::fopen(path, mode);
  std::FILE* real = std::fopen(path, mode);
  if (real == nullptr) return nullptr;
  auto* cookie = new Cookie{real, g_limits.bytesUntilFailure};
  cookie_io_functions_t functions{CookieRead, CookieWrite, CookieSeek, CookieClose};
  std::FILE* stream = fopencookie(cookie, mode, functions);
  if (stream == nullptr) {
    // Without a stream nothing would call the close callback later, so the real file and the
    // cookie are released here.
    CookieClose(cookie);
    return nullptr;
  }
  // Unbuffered: a short write shows at the call that made it.
  std::setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

}  // namespace

FailingStreams::FailingStreams(StreamLimits limits) {
  g_limits = limits;
  tanzelot::SetFileOpener(&OpenLimited);
}

FailingStreams::~FailingStreams() {
  tanzelot::SetFileOpener(nullptr);
  g_limits = StreamLimits{};
}

}  // namespace dumptest
