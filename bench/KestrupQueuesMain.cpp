// Installs printer queues for the updater's benchmarks: kestrup_queues COUNT (into the root in
// QZ_SYSTEM_ROOT).
#include <cstdio>
#include <cstdlib>

#include "bench/KestrupQueues.h"

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 0;
  if (count <= 0 || !InstallKestrupQueues(count)) {
    std::fprintf(stderr, "usage: kestrup_queues COUNT (queues go into $QZ_SYSTEM_ROOT)\n");
    return 1;
  }
  return 0;
}
