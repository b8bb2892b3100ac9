#include "linereader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

// Appends what comes next after end; false when nothing more came. What is
// still unread moves to the front first.
bool fill(linereader_t* r) {
  if (r->eof) return false;
  if (r->pos > 0) {
    memmove(r->buf, r->buf + r->pos, r->end - r->pos);
    r->end -= r->pos;
    r->pos = 0;
  }
  size_t room = READBUFSIZE - r->end;
  size_t n = 0;
  if (r->whole) {
    n = fread_unlocked(r->buf + r->end, 1, room, r->fp);
  } else {
    int c;
    while (n < room && (c = getc_unlocked(r->fp)) != EOF) {
      r->buf[r->end + n++] = (char)c;
      if (c == '\n') break;
    }
  }
  if (n == 0) {
    if (ferror(r->fp)) r->err = errno;
    r->eof = true;
    return false;
  }
  r->end += n;
  return true;
}

// The characters of a line reader; a character handed out is still in the
// buffer, so it can always be put back.
struct bufferchars_t {
  linereader_t* r;
  int get() {
    if (r->pos == r->end && !fill(r)) return EOF;
    return (unsigned char)r->buf[r->pos++];
  }
  void unget(int) { r->pos--; }
};

// Collects the continuation lines ("^...") that follow a host line.
extraresult_t collect_extra(bufferchars_t in, char* extra, int* lineno) {
  size_t n = 0;
  extra[0] = '\0';
  int c = in.get();
  if (c == EOF) return extraresult_t::ok;
  in.unget(c);
  if (c != '^') return extraresult_t::ok;
  int prev = '\n';
  while ((c = in.get()) != EOF) {
    if (c == '\r') {
      prev = c;
      continue;
    }
    if (c == '\n') {
      if (prev == '\n') {
        // An empty line ends the text; it is read again as a line of its own.
        in.unget(c);
        break;
      }
      (*lineno)++;
    } else if (prev == '\n') {
      if (c != '^') {
        in.unget(c);
        break;
      }
      prev = c;
      continue;
    }
    if (n == MAXEXTRA) {
      extra[n] = '\0';
      return extraresult_t::too_long;
    }
    // A NUL would end the text there, newline and all, and glue what
    // follows it to the next record.
    if (c == '\0') {
      extra[n] = '\0';
      return extraresult_t::nul;
    }
    extra[n++] = (char)c;
    prev = c;
  }
  extra[n] = '\0';
  return extraresult_t::ok;
}

}  // namespace

void linereader_init(linereader_t* r, FILE* fp) {
  struct stat st;
  int fd = fileno(fp);
  r->fp = fp;
  r->whole = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  r->eof = false;
  r->err = 0;
  r->pos = r->end = 0;
}

readresult_t linereader_line(linereader_t* r, char* line) {
  for (;;) {
    const char* start = r->buf + r->pos;
    size_t avail = r->end - r->pos;
    const char* nl = static_cast<const char*>(memchr(start, '\n', avail));
    if (nl != nullptr) {
      size_t len = size_t(nl - start);
      r->pos += len + 1;
      if (len > LINEBUFSIZE - 2) return readresult_t::too_long;
      if (len > 0 && start[len - 1] == '\r') len--;
      memcpy(line, start, len);
      line[len] = '\0';
      return memchr(line, '\0', len) == nullptr ? readresult_t::line : readresult_t::nul;
    }
    if (avail > LINEBUFSIZE - 2) break;
    if (!fill(r)) {
      // The last line, without a newline (its carriage return stays).
      if (avail == 0) return readresult_t::eof;
      memcpy(line, r->buf + r->pos, avail);
      line[avail] = '\0';
      r->pos = r->end;
      return memchr(line, '\0', avail) == nullptr ? readresult_t::line : readresult_t::nul;
    }
  }
  // Too long: drop the rest of it, up to and with its newline.
  for (;;) {
    r->pos = r->end;
    if (!fill(r)) return readresult_t::too_long;
    const char* start = r->buf + r->pos;
    const char* nl = static_cast<const char*>(memchr(start, '\n', r->end - r->pos));
    if (nl != nullptr) {
      r->pos += size_t(nl - start) + 1;
      return readresult_t::too_long;
    }
  }
}

extraresult_t linereader_extra(linereader_t* r, char* extra, int* lineno) {
  return collect_extra(bufferchars_t{r}, extra, lineno);
}

