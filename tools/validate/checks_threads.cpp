// Threads and re-entry: several threads calling CalCompo, CalOpera, InfoCompo and
// PrintCompo at once give exactly the single-threaded results; a host message handler
// that calls the exports back while the library holds its lock (during the host error
// report, and during CalOpera's message pump where the platform has a queue) gets the
// same results, while a call from another thread waits; the lock is free afterwards.
// A deadlock ends the check's process at its time-out.
#include <atomic>
#include <bit>
#include <memory>
#include <mutex>
#include <thread>

#include "check.hpp"
#include "guarded_host.hpp"
#include "random_zone.hpp"

namespace zorvanel::validate {
namespace {

constexpr int kThreads = 4;
constexpr int kCallsPerHost = 24;

// What one host's calls give: the value cell of CalCompo, CalOpera's record, the info text.
struct Results {
  std::vector<std::uint64_t> cells;
  std::vector<Bytes> records;
  std::vector<std::u16string> infos;
  friend bool operator==(const Results&, const Results&) = default;
};

struct Times {
  std::vector<double> values;
};

// One host of its own per thread, with a random zone; the calls replay a fixed list.
class ThreadHost {
 public:
  // Time-domain only when the info text must not send the host error report.
  ThreadHost(LoadedZorvanel& loaded, RandomHost& random, bool allowAmplitudePhase = true)
      : host(loaded) {
    const bool amplitudePhase = allowAmplitudePhase && random.chance(0.25);
    *host.zone = random.zone(amplitudePhase);
    host.parameters[ZV_PARAM_MODE] = amplitudePhase ? 0.0 : 1.0;
    for (int i = 0; i < kCallsPerHost; ++i) times.push_back(random.uniform(-0.1, 3.0));
  }

  Results run() {
    Results results;
    for (double t : times) {
      auto compo = host.calCompoCall();
      compo.time = t;
      *host.cell = GuardedHost::kUntouched;
      host.call(compo);
      results.cells.push_back(std::bit_cast<std::uint64_t>(*host.cell));
      auto opera = host.calOperaCall();
      opera.time = t;
      host.call(opera);
      Bytes record;
      append(record, host.result.get(), sizeof(TResultOpera));
      results.records.push_back(record);
      results.infos.push_back(info());
    }
    return results;
  }

  std::u16string info() {
    char16_t dest[200] = {};
    host.api.InfoCompo(0, 0, 0, host.components.variable(), 0, host.parameters.variable(), dest,
                       200, GuardedHost::kLanguage);
    return testhost::textAt(dest, 200);
  }

  GuardedHost host;
  std::vector<double> times;
};

std::unique_ptr<testhost::LoadedModule> loadBexlumar(const Context& context) {
  if (context.options().bexlumar.empty()) return nullptr;
  return std::make_unique<testhost::LoadedModule>(context.options().bexlumar);
}

// The hand-over with the number-text module in the table, when there is one.
void handOver(LoadedZorvanel& loaded, GuardedHost& host, const testhost::LoadedModule* bexlumar) {
  testhost::setLibraryEntry(host.libraries[0], "zorvanel.dll", loaded.module.handle());
  if (bexlumar != nullptr)
    testhost::setLibraryEntry(host.libraries[1], "bexlumar.dll", bexlumar->handle());
  loaded.api.PElectro(host.window.handle(), host.window.handle(), GuardedHost::kLanguage,
                      host.libraries.variable());
}

std::u16string printLine(const testhost::ZorvanelExports& api, std::uint16_t language) {
  char16_t dest[200] = {};
  std::uint64_t aux1 = 0;
  double aux2 = 0;
  std::uint8_t end = 0;
  api.PrintCompo(0, dest, 200, 0, language, 0, &aux1, &aux2, &end);
  return testhost::textAt(dest, 200);
}

void checkConcurrent(Context& context) {
  LoadedZorvanel loaded(context.options());
  const auto bexlumar = loadBexlumar(context);
  RandomHost random(context.random);
  std::vector<std::unique_ptr<ThreadHost>> hosts;
  for (int i = 0; i < kThreads; ++i) hosts.push_back(std::make_unique<ThreadHost>(loaded, random));
  handOver(loaded, hosts[0]->host, bexlumar.get());

  std::vector<Results> expected;
  for (auto& host : hosts) expected.push_back(host->run());
  // In the hosts' own language: PrintCompo stores its language without the lock, so one
  // in another language would change the language of a locked call's later texts.
  const std::u16string printed = printLine(loaded.api, GuardedHost::kLanguage);

  const long rounds = std::max(1L, context.options().iterations / 50);
  std::atomic<int> mismatches{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < hosts.size(); ++i)
    threads.emplace_back([&, i] {
      for (long round = 0; round < rounds; ++round) {
        const Results got = hosts[i]->run();
        if (got == expected[i]) continue;
        if (++mismatches > 3) continue;
        for (std::size_t k = 0; k < got.cells.size(); ++k) {
          if (got.cells[k] != expected[i].cells[k])
            context.fail(text("thread ", i, ", t ", hosts[i]->times[k], ": CalCompo differs"));
          if (got.records[k] != expected[i].records[k])
            context.fail(text("thread ", i, ", t ", hosts[i]->times[k], ": CalOpera differs"));
          if (got.infos[k] != expected[i].infos[k])
            context.fail(text("thread ", i, ": InfoCompo gave \"", testhost::utf8(got.infos[k]),
                              "\", not \"", testhost::utf8(expected[i].infos[k]), "\""));
        }
      }
    });
  // Meanwhile PrintCompo, which takes the lock only inside, for the component name.
  std::thread printer([&] {
    while (!stop)
      if (printLine(loaded.api, GuardedHost::kLanguage) != printed) ++mismatches;
  });
  for (std::thread& thread : threads) thread.join();
  stop = true;
  printer.join();
  context.expect(mismatches == 0, text(mismatches.load(),
                                       " concurrent runs differed from the single-threaded ones"));
  for (auto& host : hosts) context.expect(host->host.canariesIntact(), "wrote outside the records");
  lockIsFree(loaded.api, context, "the concurrent calls");
}

// The language is the module's, one for every thread, and PrintCompo stores it without
// the lock; so a host whose threads use different languages keeps its calls apart. Then
// each call's texts are wholly in its own language: InfoCompo on threads of one language
// and PrintCompo on threads of another, one call at a time, give the single-threaded texts.
std::u16string infoIn(GuardedHost& host, std::uint16_t language) {
  char16_t dest[200] = {};
  host.api.InfoCompo(0, 0, 0, host.components.variable(), 0, host.parameters.variable(), dest, 200,
                     language);
  return testhost::textAt(dest, 200);
}

void checkSerialisedLanguages(Context& context) {
  constexpr std::uint16_t kOther = 12;  // French beside the hosts' English
  LoadedZorvanel loaded(context.options());
  const auto bexlumar = loadBexlumar(context);
  RandomHost random(context.random);
  ThreadHost infoHost(loaded, random, false);
  handOver(loaded, infoHost.host, bexlumar.get());
  const std::u16string info = infoIn(infoHost.host, GuardedHost::kLanguage);
  const std::u16string printed = printLine(loaded.api, kOther);
  if (!context.expect(infoIn(infoHost.host, kOther) != info &&
                          printLine(loaded.api, GuardedHost::kLanguage) != printed,
                      "the texts read the same in both languages: nothing to tell them apart"))
    return;

  const long calls = std::max(1L, context.options().iterations / 50) * kCallsPerHost;
  std::mutex hostLock;  // the host's own: one of these calls at a time
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      for (long call = 0; call < calls; ++call) {
        const std::lock_guard serialised(hostLock);
        const bool same = i % 2 == 0 ? infoIn(infoHost.host, GuardedHost::kLanguage) == info
                                     : printLine(loaded.api, kOther) == printed;
        if (!same) ++mismatches;
      }
    });
  for (std::thread& thread : threads) thread.join();
  context.expect(mismatches == 0,
                 text(mismatches.load(), " serialised calls gave texts of another language"));
  context.expect(infoHost.host.canariesIntact(), "wrote outside the records");
  lockIsFree(loaded.api, context, "the serialised calls");
}

// A handler that calls the exports back while the library holds the lock on this thread,
// and a call from another thread that must wait for the lock meanwhile.
class Reentry {
 public:
  Reentry(Context& context, LoadedZorvanel& loaded, RandomHost& random)
      : context_(context),
        loaded_(loaded),
        target_(loaded, random, false),
        waiter_(loaded, random, false) {
    expected_ = target_.run();
    waiterExpected_ = waiter_.run();
  }

  // Runs inside the library: calls back, and starts a call on another thread.
  void inHandler() {
    ++handled_;
    if (target_.run() != expected_) context_.fail("a re-entrant call gave another result");
    if (other_.joinable()) return;
    otherDone_ = false;
    other_ = std::thread([this] {
      waiterResult_ = waiter_.run();
      otherDone_ = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    if (otherDone_) context_.fail("a call from another thread ran while the lock was held");
  }

  // After the outer call: the other thread got through with the right results.
  void finish(std::string_view after) {
    if (other_.joinable()) other_.join();
    context_.expect(waiterResult_ == waiterExpected_,
                    text("the waiting thread's results differ after ", after));
    lockIsFree(loaded_.api, context_, after);
  }

  [[nodiscard]] int handled() const { return handled_; }
  ThreadHost& target() { return target_; }

 private:
  Context& context_;
  LoadedZorvanel& loaded_;
  ThreadHost target_;
  ThreadHost waiter_;
  Results expected_, waiterExpected_, waiterResult_;
  std::thread other_;
  std::atomic<bool> otherDone_{false};
  int handled_ = 0;
};

void checkErrorReportReentry(Context& context) {
  LoadedZorvanel loaded(context.options());
  RandomHost random(context.random);
  Reentry reentry(context, loaded, random);
  // No number-text module: InfoCompo in amplitude-and-phase mode sends the host error
  // report, three messages, while it holds the lock.
  GuardedHost reporting(loaded);
  testhost::setLibraryEntry(reporting.libraries[0], "zorvanel.dll", loaded.module.handle());
  loaded.api.PElectro(reporting.window.handle(), reporting.window.handle(), GuardedHost::kLanguage,
                      reporting.libraries.variable());
  reporting.parameters[ZV_PARAM_MODE] = 0.0;
  reporting.window.onMessage = [&](const testhost::Message&) { reentry.inHandler(); };
  char16_t dest[64] = {};
  loaded.api.InfoCompo(0, 0, 0, reporting.components.variable(), 0, reporting.parameters.variable(),
                       dest, 64, GuardedHost::kLanguage);
  context.expect(reentry.handled() == 3,
                 text("the host error report sent ", reentry.handled(), " messages, not 3"));
  reentry.finish("the host error report");
}

void checkPumpReentry(Context& context) {
  LoadedZorvanel loaded(context.options());
  RandomHost random(context.random);
  Reentry reentry(context, loaded, random);
  GuardedHost pumping(loaded);
  pumping.window.onMessage = [&](const testhost::Message& message) {
    if (message.id == ZV_MSG_NOTICE + 100) reentry.inHandler();
  };
  if (!pumping.window.post(ZV_MSG_NOTICE + 100, 0, 0)) {
    context.skip("this platform's hosts have no message queue for CalOpera to pump");
    return;
  }
  pumping.call(pumping.calOperaCall());
  context.expect(reentry.handled() == 1, "CalOpera did not run the host's pending message");
  reentry.finish("CalOpera's message pump");
}

}  // namespace

void addThreadChecks(std::vector<Check>& checks) {
  checks.push_back({"threads.concurrent",
                    "CalCompo, CalOpera, InfoCompo, PrintCompo from several threads at once",
                    checkConcurrent});
  checks.push_back({"threads.languages",
                    "InfoCompo and PrintCompo in two languages, kept apart by the host",
                    checkSerialisedLanguages});
  checks.push_back({"threads.reentry-error-report",
                    "a message handler calls back during the host error report",
                    checkErrorReportReentry});
  checks.push_back({"threads.reentry-pump",
                    "a message handler calls back during CalOpera's message pump",
                    checkPumpReentry});
}

}  // namespace zorvanel::validate
