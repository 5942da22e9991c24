/*
 * Carries a settings-change signal between processes through one small file under spool/ of the
 * root. BroadcastSettingChange takes an exclusive flock, reads the current serial, and rewrites
 * the file in place with the next serial and the area. Readers take a shared lock, so they see
 * either the whole old content or the whole new content. A SettingsChangeSubscriber keeps the
 * content present at its creation as a baseline. Its thread then waits on inotify and a wake pipe
 * with a 250 ms timeout, reads the file again, and calls onChange whenever the serial differs from
 * the last one seen; the destructor wakes the thread and joins it.
 */
#include "platform/spooler/SettingsChange.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/ErrorCodes.h"
#include "platform/HostFile.h"
#include "platform/LastError.h"
#include "platform/SystemRoot.h"

namespace platform {

namespace {

// Without an event the file is still looked at this often: a watch is lost when someone
// replaces the file, and a broadcast must be seen within a second.
constexpr int kPollMilliseconds = 250;
// The largest broadcast is 292 bytes (10 for the section line, 19 for the serial line, 263 with a
// 256-byte area), so it fits in this read limit.
constexpr size_t kMaxContent = 512;

struct ChangeState {
  unsigned long serial = 0;
  std::string area;
};

// Looks for the first "Serial=" and "Area=" anywhere in the text. A missing serial reads as 0 and
// a missing area as empty, and the area runs to the next CR or LF or to the end:
// "Serial=0000000007\r\nArea=windows\r\n" gives 7 and "windows".
ChangeState ParseState(const std::string& content) {
  ChangeState state;
  const size_t serial = content.find("Serial=");
  if (serial != std::string::npos) state.serial = std::strtoul(&content[serial + 7], nullptr, 10);
  const size_t area = content.find("Area=");
  if (area != std::string::npos) {
    const size_t end = content.find_first_of("\r\n", area);
    state.area = content.substr(area + 5, end == std::string::npos ? end : end - area - 5);
  }
  return state;
}

std::string ReadLocked(int fd) {
  std::string content(kMaxContent, '\0');
  // A failed seek, a failed read or an empty file gives an empty string.
  const ssize_t n = SeekTo(fd, 0) ? ReadFull(fd, content.data(), content.size()) : -1;
  content.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return content;
}

// The content under a shared lock, so a broadcast in progress is never seen half written.
std::string ReadChangeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  ::flock(fd, LOCK_SH);
  std::string content = ReadLocked(fd);
  ::close(fd);  // releases the lock
  return content;
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != text.npos; }

}  // namespace

std::string SettingsChangeFilePath() {
  const std::string path = RootPath("spool/settings-change.ini");
  // The file is created without O_TRUNC, so an existing file keeps its serial; an open failure is
  // ignored and the path is returned anyway.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
  return path;
}

bool BroadcastSettingChange(const std::string& area) {
  // A line break would split Area into a second line, and the 256-byte cap keeps the whole file
  // within kMaxContent.
  if (HasLineBreak(area) || area.size() > 256) return Fail(kErrorInvalidParameter);
  const std::string path = SettingsChangeFilePath();
  // Changed in place, never replaced: a watcher keeps watching the same file.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return Fail(ErrorFromErrno(errno));
  ::flock(fd, LOCK_EX);
  const ChangeState previous = ParseState(ReadLocked(fd));
  char serial[32];
  // The serial is ten zero-padded digits and wraps from 9999999999 to 0000000000; a previous
  // serial of 41 gives "0000000042".
  std::snprintf(serial, sizeof serial, "%010lu", (previous.serial + 1) % 10000000000ul);
  const std::string content =
      "[Change]\r\nSerial=" + std::string(serial) + "\r\nArea=" + area + "\r\n";
  // ftruncate after the write keeps a shorter new content from leaving a tail of the old one.
  const bool ok = SeekTo(fd, 0) && WriteAll(fd, content.data(), content.size()) &&
                  ::ftruncate(fd, static_cast<off_t>(content.size())) == 0;
  // errno is saved here because close may change it.
  const int error = errno;
  ::close(fd);
  return ok || Fail(ErrorFromErrno(error));
}

SettingsChangeSubscriber::SettingsChangeSubscriber(
    std::function<void(const std::string& area)> onChange)
    : onChange_(std::move(onChange)), path_(SettingsChangeFilePath()) {
  // The content at creation is the baseline, so only later broadcasts are reported.
  seen_ = ReadChangeFile(path_);
  // Without a pipe both ends are -1; poll ignores a negative descriptor, so stopping then relies
  // on stopping_ and the timeout.
  if (::pipe2(wakePipe_, O_CLOEXEC) != 0) wakePipe_[0] = wakePipe_[1] = -1;
  thread_ = std::thread([this] { Watch(); });
}

SettingsChangeSubscriber::~SettingsChangeSubscriber() {
  // The byte wakes poll at once; stopping_ still ends the loop within one timeout when the pipe is
  // missing.
  if (wakePipe_[1] >= 0) {
    const char stop = 0;
    [[maybe_unused]] const ssize_t n = ::write(wakePipe_[1], &stop, 1);
  }
  stopping_.store(true);
  if (thread_.joinable()) thread_.join();
  for (const int fd : wakePipe_) {
    if (fd >= 0) ::close(fd);
  }
}

void SettingsChangeSubscriber::Watch() {
  const int notify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  // Without inotify, notify stays -1 and the loop falls back to reading the file every 250 ms.
  if (notify >= 0) ::inotify_add_watch(notify, path_.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
  while (!stopping_.load()) {
    struct pollfd fds[2] = {{wakePipe_[0], POLLIN, 0}, {notify, POLLIN, 0}};
    ::poll(fds, 2, kPollMilliseconds);
    if ((fds[0].revents & POLLIN) != 0 || stopping_.load()) break;
    char events[4096];
    // Events are read only to empty the nonblocking descriptor; what changed is learned by reading
    // the file again.
    while (notify >= 0 && ::read(notify, events, sizeof events) > 0) {
    }
    const std::string content = ReadChangeFile(path_);
    const ChangeState now = ParseState(content);
    // Only the serial is compared, so a rewrite that keeps the same serial is not reported.
    if (content.empty() || now.serial == ParseState(seen_).serial) continue;
    seen_ = content;
    onChange_(now.area);
  }
  if (notify >= 0) ::close(notify);
}

}  // namespace platform
