/*
 * Runs one background thread per watch that tells the programs, by a settings-change broadcast for
 * the "windows" section, when the scheduler's printers change. Each wake of Wait does one of two
 * things: it reads pending events from an IPP pull subscription, made with a 300-second lease and
 * renewed about every 100 seconds, or, while the scheduler grants none, it compares a text
 * fingerprint of the queues read through ReadCupsQueues. A process-wide set of live watches,
 * guarded by its own mutex, lets an exit handler stop each thread, and the destructor takes its
 * watch out of that set before stopping it.
 */
#include "platform/spooler/CupsPrinterWatch.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/AbortCheck.h"
#include "platform/spooler/CupsConnection.h"
#include "platform/spooler/CupsQueues.h"
#include "platform/spooler/SettingsChange.h"

namespace platform {

namespace {

// Three renewal intervals long, so one late renewal still finds the subscription alive, while a
// subscription that nobody renews lapses after 300 seconds.
constexpr int kLeaseSeconds = 300;
constexpr auto kRenewInterval = std::chrono::seconds(100);
// Only printer events are asked for, so job traffic on the scheduler causes no broadcast.
constexpr const char* kEvents[] = {"printer-added", "printer-deleted", "printer-modified",
                                   "printer-config-changed"};

struct Watches {
  std::mutex mutex;
  std::set<CupsPrinterWatch*> live;
};

// Never destroyed: a spooler kept in a static (the production slot) ends its watch after the
// statics of this file are gone.
Watches& LiveWatches() {
  static Watches* watches = new Watches;
  return *watches;
}

// The subscription to the scheduler's printer events; 0 when it takes none.
int Subscribe() {
  // The id read from notify-subscription-id is what every later request names; no response at all
  // also gives 0, which Run treats as having no subscription.
  ipp_t* request = NewRequest(IPP_OP_CREATE_PRINTER_SUBSCRIPTIONS);
  cups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     "ipp://localhost/");
  cups::ippAddString(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_KEYWORD, "notify-pull-method", nullptr,
                     "ippget");
  cups::ippAddStrings(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_KEYWORD, "notify-events",
                      static_cast<int>(std::size(kEvents)), nullptr, kEvents);
  cups::ippAddInteger(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_INTEGER, "notify-lease-duration",
                      kLeaseSeconds);
  CupsConnection connection;
  IppMessage response = connection.Do(request, "/");
  ipp_attribute_t* id =
      response != nullptr
          ? cups::ippFindAttribute(response.get(), "notify-subscription-id", IPP_TAG_INTEGER)
          : nullptr;
  return id != nullptr ? cups::ippGetInteger(id, 0) : 0;
}

// Renewal and cancellation both name the subscription by its id as an operation attribute on the
// whole scheduler.
ipp_t* SubscriptionRequest(ipp_op_t operation, int subscription) {
  ipp_t* request = NewRequest(operation);
  cups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     "ipp://localhost/");
  cups::ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-id",
                      subscription);
  return request;
}

bool Renew(int subscription) {
  ipp_t* request = SubscriptionRequest(IPP_OP_RENEW_SUBSCRIPTION, subscription);
  // Asks for a full new lease counted from now.
  cups::ippAddInteger(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_INTEGER, "notify-lease-duration",
                      kLeaseSeconds);
  CupsConnection connection;
  // Any response counts as renewed; a null one makes Run drop the id and subscribe anew on the
  // next wake.
  return connection.Do(request, "/") != nullptr;
}

void Unsubscribe(int subscription) {
  CupsConnection connection;
  connection.Do(SubscriptionRequest(IPP_OP_CANCEL_SUBSCRIPTION, subscription), "/");
}

// Reads the events from `*sequence` on; false when the subscription is gone. `*events` tells
// whether there were any.
bool ReadEvents(int subscription, int* sequence, bool* events) {
  ipp_t* request = NewRequest(IPP_OP_GET_NOTIFICATIONS);
  cups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     "ipp://localhost/");
  cups::ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-ids",
                      subscription);
  cups::ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-sequence-numbers",
                      *sequence);
  CupsConnection connection;
  IppMessage response = connection.Do(request, "/");
  *events = false;
  if (response == nullptr) return false;
  for (ipp_attribute_t* attribute = cups::ippFirstAttribute(response.get()); attribute != nullptr;
       attribute = cups::ippNextAttribute(response.get())) {
    if (cups::ippGetGroupTag(attribute) != IPP_TAG_EVENT_NOTIFICATION) continue;
    const char* name = cups::ippGetName(attribute);
    // Only each event's sequence number is used, not its kind: any printer event leads to the same
    // single broadcast.
    if (name == nullptr || std::string(name) != "notify-sequence-number") continue;
    *events = true;
    *sequence = std::max(*sequence, cups::ippGetInteger(attribute, 0) + 1);
  }
  return true;
}

// What a change of the printer list would change, for the watch without a subscription.
std::string Fingerprint() {
  // An unreadable list and a scheduler without queues both give an empty string, which Run treats
  // as no reading.
  std::vector<CupsQueue> queues;
  if (!ReadCupsQueues(&queues)) return std::string();
  std::string print;
  for (const CupsQueue& queue : queues) {
    // One newline-ended line per fact, so a change in any of these facts, or in the order of the
    // queues, gives a different string.
    print += queue.queue + '\n' + queue.deviceUri + '\n' + queue.info.comment + '\n' +
             queue.info.location + '\n' + (queue.isDefault ? "*" : "") + '\n';
  }
  return print;
}

}  // namespace

CupsPrinterWatch::CupsPrinterWatch() {
  Watches& watches = LiveWatches();
  static std::once_flag atExit;
  // Registered once per process, with the first watch, so the exit handler joins every live
  // thread.
  std::call_once(atExit, [] { std::atexit(StopAll); });
  {
    std::lock_guard<std::mutex> lock(watches.mutex);
    // Inserted before the thread starts, so an exit during its first request still finds and stops
    // it.
    watches.live.insert(this);
  }
  thread_ = std::thread([this] { Run(); });
}

CupsPrinterWatch::~CupsPrinterWatch() {
  Watches& watches = LiveWatches();
  {
    std::lock_guard<std::mutex> lock(watches.mutex);
    // Taken out of the set first, so the exit handler no longer reaches a watch that is being
    // destroyed.
    watches.live.erase(this);
  }
  Stop();
}

void CupsPrinterWatch::StopAll() {
  Watches& watches = LiveWatches();
  std::lock_guard<std::mutex> lock(watches.mutex);
  // The set's mutex is held throughout, so a destructor running at the same time waits until this
  // stop is done.
  for (CupsPrinterWatch* watch : watches.live) watch->Stop();
}

void CupsPrinterWatch::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // stopped_ makes Stop run once: a watch stopped at exit and destroyed later joins its thread
    // only once.
    if (stopped_) return;
    stopping_ = true;
    stopped_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool CupsPrinterWatch::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate returns true only once stopping_ is set, so a full interval without a stop gives
  // true and Run polls again.
  return !wake_.wait_for(lock, kPollInterval, [this] { return stopping_.load(); });
}

void CupsPrinterWatch::Run() {
  // A watch that stops gives up what it waits for on the scheduler, so that a scheduler that
  // stalls never holds up the end of the process.
  const ScopedAbortCheck stopCheck([this] { return stopping_.load(); });
  int subscription = Subscribe();
  int sequence = 1;
  auto renewed = std::chrono::steady_clock::now();
  // A baseline is taken only when the first subscribe fails, so the first fallback comparison does
  // not report a change that did not happen.
  std::string seen = subscription == 0 ? Fingerprint() : std::string();
  while (Wait()) {
    bool changed = false;
    if (subscription == 0) {
      subscription = Subscribe();
      sequence = 1;
      renewed = std::chrono::steady_clock::now();
      // A scheduler that comes back may have changed while nobody listened.
      changed = subscription != 0;
    }
    if (subscription != 0) {
      bool events = false;
      if (!ReadEvents(subscription, &sequence, &events)) subscription = 0;  // made anew next time
      changed = changed || events;
      // Checked after each read, so renewal happens on the first wake more than 100 seconds after
      // the last subscribe or renewal.
      if (subscription != 0 && std::chrono::steady_clock::now() - renewed > kRenewInterval) {
        renewed = std::chrono::steady_clock::now();
        if (!Renew(subscription)) subscription = 0;
      }
    } else {
      const std::string now = Fingerprint();
      // An empty fingerprint counts as no change and leaves the baseline as it was.
      changed = !now.empty() && now != seen;
      if (!now.empty()) seen = now;
    }
    // One broadcast per wake, however many events arrived.
    if (changed) BroadcastSettingChange("windows");
  }
  if (subscription != 0) Unsubscribe(subscription);
}

}  // namespace platform
