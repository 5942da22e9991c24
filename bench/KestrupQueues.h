// Printer queues for the updater's benchmarks: `count` queues in the embedded spooler of the root
// in QZ_SYSTEM_ROOT, half of them with the model's driver on parallel ports, half with the
// generic driver on a serial port, named as offices name them.
#pragma once

bool InstallKestrupQueues(int count);
