#include "app/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dm::app {

namespace {

// The holder writes its process id into the lock file, so the next copy can name it.
std::string readHolder(int fd) {
  char buf[32] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  std::string pid;
  for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) pid += buf[i];
  return pid;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
  const std::string path = (folder / "deadmile.lock").string();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
  if (fd_ < 0) {
    // A read-only folder: nothing can be saved there anyway, and the store says so. The lock
    // is what keeps two writers apart, so with no writer possible it is not needed.
    message_ = "cannot make the lock file " + path + " (" + std::strerror(errno) +
               "); another copy of the game on this folder would not be noticed";
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      heldElsewhere_ = true;
      const std::string pid = readHolder(fd_);
      message_ = "another copy of the game" + (pid.empty() ? std::string() : " (process " + pid + ")") +
                 " is using the data folder " + folder.string() +
                 "; this copy runs without saving, so its progress will not be kept. Close the other copy, or "
                 "give this one another --data-dir";
    } else {
      message_ = "cannot lock " + path + " (" + std::strerror(err) +
                 "); another copy of the game on this folder would not be noticed";
    }
    ::close(fd_);
    fd_ = -1;
    return;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t n = ::pwrite(fd_, pid.data(), pid.size(), 0);
  }
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go; the file stays for the next run
}

}  // namespace dm::app
