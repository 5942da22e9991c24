// The queues of a CUPS scheduler as the programs see them: names, level-2 facts, ports and the
// facts that this system's installer recorded for the queues it made.
//
// A CUPS queue name allows no blank, "/", "\", "?", "'", '"' or "#", while the programs name
// printers in code page 932 with blanks ("ORVELLA Color Lumetra QZ"). A printer added through the
// spooler gets the queue name of its UTF-8 name with each such character as "_", and the spooler
// records the name it was given, with its driver, device mode and other facts CUPS does not keep,
// in spool/cups-queues.ini. The queue itself carries the name and the driver it was given, as two
// printer attributes of the scheduler (kCupsNameAttribute, kCupsDriverAttribute: options that the
// scheduler keeps with the queue, as "lpadmin -o" sets them), so every system root and user on
// the same scheduler sees the same printer with the same driver; the file is a cache of the
// rest. Chosen here: a queue shows the recorded facts only while the scheduler still has the very
// queue that was recorded (the same printer-uuid). A queue without recorded facts shows the name
// it carries when that name stands for it (CupsQueueName of it is the queue's name), else its
// CUPS name; and the driver it carries, else its printer-make-and-model.
//
// A CUPS name is shown converted to code page 932 reversibly (platform::HostToCp932): a character
// that code page 932 cannot carry is spelled "%XX" per byte ("büro-1" shows as "b%C3%BCro-1"), so
// two queues never show one name, and a shown name turns back into its queue's name
// (CupsQueueName). A name that does not convert exactly (a "?" in it, or a byte that is not code
// page 932) never stands for another queue's CUPS name.
//
// Ports: the device URI "parallel:/dev/lpN" reads as "LPT<N+1>:", so that a parallel printer is
// one to the printer list; any other device URI reads as itself. Going the other way, a port is
// the target system.ini [Ports] maps it to: a URI as it stands, a device below /dev as
// "parallel:<device>", another file as "file://<path>" (which a scheduler takes only with
// FileDevice Yes); an unmapped "LPT<n>:" is "parallel:/dev/lp<n-1>", "COM<n>:" is
// "serial:/dev/ttyS<n-1>".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/spooler/Spooler.h"

namespace platform {

// The printer attributes a queue carries for the programs: the printer name and the driver name
// it was given, UTF-8.
inline constexpr const char* kCupsNameAttribute = "qz-printer-name-default";
inline constexpr const char* kCupsDriverAttribute = "qz-driver-name-default";

struct CupsQueue {
  std::string queue;  // the CUPS queue name, UTF-8
  std::string uuid;
  std::string deviceUri;
  bool isDefault = false;
  PrinterInfo2 info;  // as the programs read it; printerName is the name they use
  QueueState state;   // the server is left to the caller
};

// Every queue of the scheduler in one request, with the recorded facts merged in; false with the
// last error set when the scheduler does not answer.
bool ReadCupsQueues(std::vector<CupsQueue>* queues);

// The CUPS queue name for a printer name of the programs: its host text (the "%XX" spellings
// turned back) with each character that CUPS refuses as "_".
std::string CupsQueueName(const std::string& printerName);
// Whether the scheduler takes `queue` (host bytes) as a queue name as it stands: 1 to 127 bytes,
// none a blank, a control character or one of / \ ? ' " #.
bool IsCupsQueueName(const std::string& queue);
// Whether `printerName` may stand for the queue CupsQueueName makes of it: false when its
// conversion is not exact (a "?", which also stands for what did not convert).
bool NamesCupsQueue(const std::string& printerName);

// "LPT<N+1>:" for "parallel:/dev/lpN", else the URI itself.
std::string PortFromDeviceUri(const std::string& deviceUri);
// The device URI for a port name or URI; false with 1796 when the port names none.
bool DeviceUriForPort(const std::string& port, std::string* deviceUri);
// A text that is a URI ("scheme:..." with a scheme of two letters or more), not a port name.
bool IsDeviceUri(const std::string& text);

// The recorded facts of the queue (section kept), or removes them (`info` nullptr).
bool RecordCupsQueue(const std::string& queue, const std::string& uuid, const PrinterInfo2* info);

// The queue's printer-uuid, read from the scheduler; empty when it cannot be read.
std::string ReadQueueUuid(const std::string& queue);

}  // namespace platform
