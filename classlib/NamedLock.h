// The named mutex of the single-instance rule, adapted: a lock file in the system root,
// "<root>/mutex/<name>", held with flock(2) while the program runs. The kernel drops the lock when
// the holder ends in any way, so a lock file left behind by a killed process never blocks a new
// start; two system roots have two lock folders and never meet.
//
// The name is a bare name ("KESTRUP", "OFFSETRV"): a name with a folder part ("\", "/", a drive
// colon), "." or ".." or an empty name is refused, so nothing outside the lock folder is touched.
//
// Chosen here: the lock is not inherited by child processes (close-on-exec), because a child
// process that inherited it would keep the program's lock after the program ended.
// Two TNamedLock objects of one process are two holders: the second fails while the first holds.
#pragma once

#include <string>

class TNamedLock {
 public:
  TNamedLock() = default;
  ~TNamedLock();
  TNamedLock(const TNamedLock&) = delete;
  TNamedLock& operator=(const TNamedLock&) = delete;

  // True when this object now holds the lock of `name` in the current system root. False when
  // another holder has it, the name is not a bare name or the lock file cannot be made.
  bool Acquire(const std::string& name);
  // Gives the lock up (also done by the destructor). The file stays; it holds nothing.
  void Release();
  bool Held() const { return fd_ >= 0; }

  // True for a bare name (see above).
  static bool IsBareName(const std::string& name);
  // Host path of the lock file of `name` in the current system root.
  static std::string LockPath(const std::string& name);

 private:
  int fd_ = -1;
};
