// The editing exports, MakeCompo and ChangeCompo: hostile records with their windows
// closing at once; a scripted modal window on one thread while other threads simulate
// and a message handler calls back into the library; and round trips, a zone opened
// and validated unchanged that comes back byte for byte but for what validation rewrites.
// The windows are driven by UI scripts (docs/UI-SCRIPT.md) that the check writes and
// names in ZORVANEL_UI_SCRIPT before the module is loaded.
#include <atomic>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "check.hpp"
#include "guarded_host.hpp"
#include "random_zone.hpp"
#include "tests/support/temporary_directory.hpp"

namespace zorvanel::validate {

namespace {

// Writes the script and names it for the module; each check runs in a process of its
// own, and the module reads the variable when its first window opens.
void useUiScript(Context& context, const std::string& name, const std::string& script) {
  const auto file = std::filesystem::temp_directory_path() /
                    text("zorvanel-validate-", name, "-", context.seed(), ".ui");
  std::ofstream(file, std::ios::binary) << script;
#if defined(_WIN32)
  _wputenv_s(L"ZORVANEL_UI_SCRIPT", file.wstring().c_str());
#else
  setenv("ZORVANEL_UI_SCRIPT", file.c_str(), 1);
#endif
}

bool missing(Context& context, const LoadedZorvanel& loaded, const char* name) {
  if (loaded.module.symbol(name) != nullptr) return false;
  context.skip(text("the module does not export ", name));
  return true;
}

// The library table of an editing host: our entry at 1, where the help request looks.
void handOverForEditing(LoadedZorvanel& loaded, GuardedHost& host,
                        const testhost::LoadedModule& bexlumar) {
  testhost::setLibraryEntry(host.libraries[0], "bexlumar.dll", bexlumar.handle());
  testhost::setLibraryEntry(host.libraries[1], "zorvanel.dll", loaded.module.handle());
  loaded.api.PElectro(host.window.handle(), host.window.handle(), GuardedHost::kLanguage,
                      host.libraries.variable());
}

std::unique_ptr<testhost::LoadedModule> needBexlumar(Context& context) {
  if (context.options().bexlumar.empty()) {
    context.skip("no number-text module (--bexlumar) to validate windows with");
    return nullptr;
  }
  return std::make_unique<testhost::LoadedModule>(context.options().bexlumar);
}

// ---- Hostile records -------------------------------------------------------------------

struct EditingCall {
  bool change;  // ChangeCompo, else MakeCompo
  double mode;
  std::int64_t index = 0;
};

void callEditing(GuardedHost& host, const EditingCall& call) {
  host.parameters[ZV_PARAM_MODE] = call.mode;
  GuardedRecord<TZonePar> zone;
  host.mark();
  const auto index = static_cast<std::uint16_t>(call.index);
  if (call.change)
    host.api.ChangeCompo(host.window.handle(), index, 0, host.components.variable(),
                         host.libraries.variable(), host.parameters.variable(),
                         GuardedHost::kLanguage);
  else
    host.api.MakeCompo(host.window.handle(), index, host.components.variable(),
                       host.libraries.variable(), host.parameters.variable(), zone.get(),
                       GuardedHost::kLanguage);
  if (!zone.canaryIntact()) host.problem = "wrote before the zone";
}

void checkHostileEditing(Context& context, bool change) {
  const char* name = change ? "ChangeCompo" : "MakeCompo";
  useUiScript(context, name, "");  // every window closes at once
  LoadedZorvanel loaded(context.options());
  if (missing(context, loaded, name)) return;
  int cases = 0;
  for (double mode : {1.0, 0.0}) {
    const auto run = [&](const std::string& what, auto&& setUp, std::int64_t index) {
      ++cases;
      GuardedHost host(loaded);
      loaded.api.PElectro(host.window.handle(), host.window.handle(), GuardedHost::kLanguage,
                          host.libraries.variable());
      setUp(host);
      callEditing(host, {change, mode, index});
      const std::string where = text(name, ", mode ", mode, ", ", what);
      context.expect(host.canariesIntact(), text(where, ": wrote outside the host's records"));
      context.expect(host.problem.empty(), text(where, ": ", host.problem));
      lockIsFree(loaded.api, context, where);
    };
    const auto nothing = [](GuardedHost&) {};
    for (std::int64_t index : hostileIndices(2, false)) run(text("index ", index), nothing, index);
    if (change) run("component never validated (RPtr 0)", nothing, 1);
    run(
        "component variable holds null", [](GuardedHost& h) { h.components.makeNull(); }, 0);
    run(
        "component count 0", [](GuardedHost& h) { h.components.setStoredCount(0); }, 0);
    for (std::int64_t count : {0, 1, 22})
      run(
          text("parameter array of ", count),
          [count](GuardedHost& h) { h.parameters.setStoredCount(count); }, 0);
    run(
        "parameter variable holds null", [](GuardedHost& h) { h.parameters.makeNull(); }, 0);
    run(
        "library table holds null", [](GuardedHost& h) { h.libraries.makeNull(); }, 0);
    run(
        "library table count 0", [](GuardedHost& h) { h.libraries.setStoredCount(0); }, 0);
    run(
        "library table without an empty entry",
        [](GuardedHost& h) {
          testhost::setLibraryEntry(h.libraries[0], "zorvanel.dll", 3);
          testhost::setLibraryEntry(h.libraries[1], "zorvanel.dll", 4);
          h.libraries[0].Activate = h.libraries[1].Activate = 255;
        },
        0);
  }
  context.note(text(cases, " hostile cases"));
}

// ---- A modal window among threads ------------------------------------------------------

std::vector<std::uint64_t> operaBits(const TResultOpera& result) {
  return {std::bit_cast<std::uint64_t>(result.Current),
          std::bit_cast<std::uint64_t>(result.Quadrature),
          std::bit_cast<std::uint64_t>(result.Frequency),
          std::bit_cast<std::uint64_t>(result.Resistance2)};
}

void checkModalAmongThreads(Context& context) {
  // One session: help (the handler calls back in), a new amplitude, validation.
  useUiScript(context, "modal",
              "window TFenTpsElec\nhelp\ntype Er 2,5\ncheck CheckGen2 on\nclick Valider2\n");
  LoadedZorvanel loaded(context.options());
  if (missing(context, loaded, "ChangeCompo")) return;
  const auto bexlumar = needBexlumar(context);
  if (!bexlumar) return;
  RandomHost random(context.random);

  GuardedHost edited(loaded);
  edited.parameters[ZV_PARAM_MODE] = 0.0;
  edited.zone->Dpt[0] = 1.0;
  edited.zone->Dpt[1] = 0.5;
  edited.zone->Dpt[2] = 50.0;
  edited.zone->ResInt = 100.0;
  handOverForEditing(loaded, edited, *bexlumar);
  const auto opera = [&](TResultOpera& result) {
    loaded.api.CalOpera(edited.components.variable(), edited.operations.variable(), 0, 0, 0, 0,
                        GuardedHost::kSourceRecord, 0, &result, 0, 1, 0.01, 0, 1e-6, 0,
                        edited.parameters.variable());
    return operaBits(result);
  };
  TResultOpera result{};
  const auto before = opera(result);

  // Hosts of their own, whose results must not change at all.
  std::vector<std::unique_ptr<GuardedHost>> others;
  std::vector<std::vector<std::uint64_t>> expected;
  for (int i = 0; i < 3; ++i) {
    others.push_back(std::make_unique<GuardedHost>(loaded));
    *others.back()->zone = random.zone(false);
    auto call = others.back()->calCompoCall();
    others.back()->call(call);
    expected.push_back({std::bit_cast<std::uint64_t>(*others.back()->cell)});
  }

  std::atomic<bool> stop{false};
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < others.size(); ++i)
    threads.emplace_back([&, i] {
      GuardedHost& host = *others[i];
      while (!stop) {
        auto call = host.calCompoCall();
        host.call(call);
        if (std::bit_cast<std::uint64_t>(*host.cell) != expected[i][0]) ++mismatches;
      }
    });
  std::atomic<int> operaCalls{0};
  std::vector<std::vector<std::uint64_t>> operaResults;
  std::thread reader([&] {
    TResultOpera own{};
    while (!stop) {
      operaResults.push_back(opera(own));
      ++operaCalls;
    }
  });

  // Messages the window sends (the notices, the help request) reach a handler that
  // calls the library back on this thread.
  int reentries = 0;
  edited.window.onMessage = [&](const testhost::Message&) {
    ++reentries;
    TResultOpera inside{};
    opera(inside);
    char16_t info[100] = {};
    loaded.api.InfoCompo(0, 0, 0, edited.components.variable(), 0, edited.parameters.variable(),
                         info, 100, GuardedHost::kLanguage);
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  loaded.api.ChangeCompo(edited.window.handle(), 0, 0, edited.components.variable(),
                         edited.libraries.variable(), edited.parameters.variable(),
                         GuardedHost::kLanguage);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stop = true;
  for (std::thread& thread : threads) thread.join();
  reader.join();
  edited.window.onMessage = nullptr;
  const auto after = opera(result);

  context.expect(before != after, "the scripted dialog did not change the zone");
  context.expect(edited.zone->Dpt[0] == 2.5 && edited.zone->Dfnc[ZV_DFNC_SENSE] == -1,
                 "the scripted dialog did not validate what it typed");
  context.expect(reentries >= 3, text("the handler ran ", reentries,
                                      " times, not for the two notices and the help request"));
  context.expect(mismatches == 0, text(mismatches.load(), " simulation results changed meanwhile"));
  int torn = 0;
  for (const auto& bits : operaResults) torn += bits != before && bits != after;
  context.expect(torn == 0, text(torn, " of ", operaResults.size(),
                                 " results read a zone neither before nor after validation"));
  context.expect(edited.canariesIntact(), "wrote outside the host's records");
  lockIsFree(loaded.api, context, "the modal window");
}

// ---- Round trips -----------------------------------------------------------------------

// What the dialog's validation rewrites of a zone it was opened on: the power switch, the
// sense as the check box showed it, and a resistance it showed as "0" or that is below 1.
TZonePar dialogRewritten(const TZonePar& opened) {
  TZonePar zone = opened;
  zone.Dfnc[ZV_DFNC_POWER] = 1;
  zone.Dfnc[ZV_DFNC_SENSE] = opened.Dfnc[ZV_DFNC_SENSE] == 1 ? 1 : -1;
  if (!(opened.ResInt >= 1.0 && opened.ResInt < 1e10)) zone.ResInt = 1e15;
  return zone;
}

// What the editor's validation rewrites of a zone it was opened on and validated at once:
// the control slots as its controls showed them (a scale index outside its table opened
// as 0), the resistance as "Ri" showed it, and a point curve's end columns without a point.
TZonePar editorRewritten(const TZonePar& opened) {
  TZonePar zone = opened;
  zone.Dfnc[ZV_DFNC_POWER] = opened.Dfnc[ZV_DFNC_POWER] != 0 ? 1 : 0;
  zone.Dfnc[ZV_DFNC_SENSE] = opened.Dfnc[ZV_DFNC_SENSE] == 1 ? 1 : -1;
  zone.Dfnc[ZV_DFNC_CYCLE] = opened.Dfnc[ZV_DFNC_CYCLE] != 0 ? 1 : 0;
  const std::int32_t amplitude = opened.Dfnc[ZV_DFNC_AMPLITUDE];
  const std::int32_t time = opened.Dfnc[ZV_DFNC_TIME_SCALE];
  zone.Dfnc[ZV_DFNC_AMPLITUDE] = amplitude >= 0 && amplitude <= 14 ? amplitude : 0;
  zone.Dfnc[ZV_DFNC_TIME_SCALE] = time >= 0 && time <= 17 ? time : 0;
  if (!(opened.ResInt >= 1.0 && opened.ResInt < 1e10)) zone.ResInt = 1e15;
  if (opened.Dfnc[ZV_DFNC_KIND] != 0) {
    if (zone.Dpt[0] == 10000.0) zone.Dpt[0] = 0.0;
    if (zone.Dpt[299] == 10000.0) zone.Dpt[299] = 0.0;
  }
  return zone;
}

// The first byte where two zones differ, for a failure's text.
std::size_t firstDifference(const TZonePar& a, const TZonePar& b) {
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  std::size_t offset = 0;
  while (offset < sizeof a && x[offset] == y[offset]) ++offset;
  return offset;
}

// One window's round trip: zones opened in it (ChangeCompo) and validated at once by the
// script, each compared with what validation may rewrite of it.
struct RoundTrip {
  const char* scriptName;
  const char* session;  // the script lines of one window
  double mode;          // the host's parameter 22: which window opens
  TZonePar (*zone)(RandomHost&);
  TZonePar (*rewritten)(const TZonePar&);
};

void runRoundTrip(Context& context, const RoundTrip& trip) {
  const long rounds = std::max(1L, context.options().iterations / 40);
  std::string script;
  for (long i = 0; i < rounds; ++i) script += trip.session;
  useUiScript(context, trip.scriptName, script);
  LoadedZorvanel loaded(context.options());
  if (missing(context, loaded, "ChangeCompo")) return;
  const auto bexlumar = needBexlumar(context);
  if (!bexlumar) return;
  RandomHost random(context.random);
  GuardedHost host(loaded);
  handOverForEditing(loaded, host, *bexlumar);
  host.parameters[ZV_PARAM_MODE] = trip.mode;
  int closings = 0;
  host.window.onMessage = [&](const testhost::Message& message) {
    closings += message.id == ZV_MSG_NOTICE && message.lParam == ZV_NOTICE_AFTER_CLOSE;
  };
  for (long round = 0; round < rounds; ++round) {
    TZonePar opened = trip.zone(random);
    for (int i = 90; i < 132; ++i) opened.Dfnc[i] = static_cast<std::int32_t>(random.below(1000));
    opened.Dfnc[ZV_DFNC_SENSE] = random.pick({1, -1, 0, 7});
    opened.ResInt = random.pick({random.uniform(1.0, 1e9), 1.0, 0.5, 1e10, 1e15, 3e12});
    std::memcpy(opened.Padding, "\x11\x22\x33\x44", 4);
    *host.zone = opened;
    host.components[0].RLgPtr = 0;  // validation sets it to the zone's size
    const AComposant componentBefore = host.components[0];
    const int closingsBefore = closings;
    loaded.api.ChangeCompo(host.window.handle(), 0, 0, host.components.variable(),
                           host.libraries.variable(), host.parameters.variable(),
                           GuardedHost::kLanguage);
    if (!context.expect(closings > closingsBefore && host.components[0].RLgPtr == sizeof(TZonePar),
                        text("round ", round, ": the window closed without validating")))
      return;
    const TZonePar expected = trip.rewritten(opened);
    if (std::memcmp(host.zone.get(), &expected, sizeof expected) != 0)
      context.fail(text("round ", round, ": the validated zone differs first at byte ",
                        firstDifference(*host.zone, expected), " (kind ", opened.Dfnc[ZV_DFNC_KIND],
                        ", Ipt ", opened.Ipt, ", resistance ", opened.ResInt, " -> ",
                        host.zone->ResInt, ")"));
    AComposant expectedComponent = componentBefore;
    expectedComponent.RInterdit = 384;
    expectedComponent.RNbBorn = 2;
    expectedComponent.RLgPtr = sizeof(TZonePar);
    context.expect(std::memcmp(&host.components[0], &expectedComponent, sizeof(AComposant)) == 0,
                   text("round ", round, ": the component record changed beyond validation"));
  }
  context.expect(host.canariesIntact(), "wrote outside the host's records");
  context.note(text(rounds, " zones validated unchanged"));
}

// Amplitude-and-phase zones and others, with finite numbers: the dialog's fields show them
// as texts that read back exactly.
TZonePar dialogZone(RandomHost& random) {
  TZonePar zone = random.zone(random.chance(0.7));
  for (double& value : zone.Dpt)
    if (!std::isfinite(value) || value == 0.0) value = random.uniform(-1e6, 1e6);
  return zone;
}

// Zones the editor opens as they stand: at least one segment, or a point curve.
TZonePar editorZone(RandomHost& random) {
  TZonePar zone = random.zone(false);
  if (zone.Dfnc[ZV_DFNC_KIND] == 0 && zone.Ipt == 0) {
    zone.Ipt = 10;
    zone.Ifnc = 3;
    zone.Dpt[9] = 10.0;
  }
  zone.Dfnc[ZV_DFNC_CYCLE] = random.pick({0, 1, 5});
  zone.Dfnc[ZV_DFNC_POWER] = random.pick({0, 1, -3});
  zone.Dfnc[ZV_DFNC_AMPLITUDE2] = static_cast<std::int32_t>(random.below(15));
  return zone;
}

void checkDialogRoundTrip(Context& context) {
  runRoundTrip(context, {"roundtrip-dialog", "window TFenTpsElec\nclick Valider2\n", 0.0,
                         dialogZone, dialogRewritten});
}

void checkEditorRoundTrip(Context& context) {
  runRoundTrip(context, {"roundtrip-editor", "window TFenCouElec\nclick Valider\n", 1.0, editorZone,
                         editorRewritten});
}

// A waveform saved into a slot from one editor window (closed unvalidated) and loaded
// into an empty waveform in the next, then validated: the same segments come back. Each
// round uses the next of the four slots and empties it afterwards.
void checkSlotRoundTrip(Context& context) {
  const long rounds = std::max(1L, context.options().iterations / 40);
  std::string script;
  for (long round = 0; round < rounds; ++round) {
    const std::string slot = text("Utilis", round % 4 + 1);
    script += text("window TFenCouElec\nclick ", slot, "\nclose\n");
    script += text("window TFenCouElec\nclick ", slot, "\nclick Valider\n");
  }
  useUiScript(context, "roundtrip-slot", script);
  LoadedZorvanel loaded(context.options());
  if (missing(context, loaded, "ChangeCompo")) return;
  const auto bexlumar = needBexlumar(context);
  if (!bexlumar) return;
  // Slot files go to the current directory: a fresh one, now that the modules (perhaps
  // named by relative paths) are loaded.
  const testsupport::TemporaryCurrentDirectory directory;
  RandomHost random(context.random);
  GuardedHost host(loaded);
  handOverForEditing(loaded, host, *bexlumar);
  host.parameters[ZV_PARAM_MODE] = 1.0;
  const auto edit = [&] {
    loaded.api.ChangeCompo(host.window.handle(), 0, 0, host.components.variable(),
                           host.libraries.variable(), host.parameters.variable(),
                           GuardedHost::kLanguage);
  };
  for (long round = 0; round < rounds; ++round) {
    TZonePar saved = random.zone(false);
    if (saved.Dfnc[ZV_DFNC_KIND] != 0 || saved.Ipt == 0) {  // only segments go into a slot
      saved = TZonePar{};
      saved.Ipt = 10;
      saved.Ifnc = 3;
      saved.Dpt[0] = random.uniform(-5.0, 5.0);
      saved.Dpt[9] = 10.0;
    }
    *host.zone = saved;
    edit();
    const auto file = std::filesystem::path(text("Utilis", round % 4 + 1, "T.fuy"));
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    const std::string where = text("round ", round, " (", saved.Ipt / 10, " segments)");
    context.expect(std::memcmp(host.zone.get(), &saved, sizeof saved) == 0,
                   text(where, ": the window closed unvalidated changed the zone"));
    if (!context.expect(!error && size == 2964,
                        text(where, ": no slot file of 2964 bytes was saved as ", file.string())))
      return;

    TZonePar empty = random.zone(false);
    empty.Dfnc[ZV_DFNC_KIND] = 0;
    empty.Ipt = 0;
    empty.Ifnc = 0;
    *host.zone = empty;
    edit();
    std::filesystem::remove(file, error);
    const TZonePar& loadedZone = *host.zone;
    const bool same = loadedZone.Ipt == saved.Ipt && loadedZone.Ifnc == saved.Ifnc &&
                      std::memcmp(loadedZone.Dpt, saved.Dpt,
                                  sizeof(double) * static_cast<std::size_t>(saved.Ipt)) == 0 &&
                      std::memcmp(loadedZone.Dfnc, saved.Dfnc,
                                  sizeof(std::int32_t) * static_cast<std::size_t>(saved.Ifnc)) == 0;
    if (!context.expect(same,
                        text(where, ": loaded and validated, the slot gave Ipt ", loadedZone.Ipt,
                             ", Ifnc ", loadedZone.Ifnc, ", differing first at byte ",
                             firstDifference(loadedZone, saved))))
      return;
  }
  context.expect(host.canariesIntact(), "wrote outside the host's records");
  context.note(text(rounds, " waveforms saved and loaded"));
}

}  // namespace

void addEditingChecks(std::vector<Check>& checks) {
  checks.push_back({"hostile.MakeCompo", "hostile records for MakeCompo, windows closing at once",
                    [](Context& context) { checkHostileEditing(context, false); }});
  checks.push_back({"hostile.ChangeCompo",
                    "hostile records for ChangeCompo, windows closing at once",
                    [](Context& context) { checkHostileEditing(context, true); }});
  checks.push_back({"threads.modal",
                    "a scripted modal dialog while threads simulate and a handler calls back",
                    checkModalAmongThreads});
  checks.push_back({"roundtrip.dialog",
                    "zones opened in the dialog and validated come back but for what it rewrites",
                    checkDialogRoundTrip});
  checks.push_back({"roundtrip.editor",
                    "zones opened in the editor and validated come back but for what it rewrites",
                    checkEditorRoundTrip});
  checks.push_back({"roundtrip.slot",
                    "a waveform saved into a slot and loaded gives the same segments",
                    checkSlotRoundTrip});
}

}  // namespace zorvanel::validate
