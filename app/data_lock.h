// The lock on the data folder, held while the game runs: two copies of the game on one folder
// would each save over the other's progress. The first copy holds it; a second one learns who
// holds it and runs without saving.
#pragma once

#include <filesystem>
#include <string>

namespace dm::app {

class DataFolderLock {
 public:
  // Takes the lock on `folder` (a "deadmile.lock" file in it, made when missing). The folder
  // must exist.
  explicit DataFolderLock(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Another process holds the lock: this one must not save.
  bool heldElsewhere() const { return heldElsewhere_; }
  // What to tell the player when the lock is held elsewhere or could not be taken; "" when
  // this process holds it.
  const std::string& message() const { return message_; }

 private:
  int fd_ = -1;
  bool heldElsewhere_ = false;
  std::string message_;
};

}  // namespace dm::app
