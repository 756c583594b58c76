// Hostile host records: every export called with indices at and past the counts, null
// host variables, counts of 0, a parameter array too short, library tables without the
// library's entry or without an empty entry, a never validated component and text
// capacities of 0, 1 and short. Every array ends against a guard page, so an access past
// a count faults; a case passes when nothing crashed, every canary before the records is
// intact, the lock is free again and, where the call must stop before it writes, not a
// byte of the host's records changed.
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "check.hpp"
#include "guarded_host.hpp"

namespace zorvanel::validate {
namespace {

// NothingChanged is for input that must stop the call before its first write: runCases then
// compares a snapshot of the host's records with the one taken before. NoCrash is for input the
// export may work around, so it may still write its normal results. The canary, problem and lock
// checks apply to both.
enum class Expect { NoCrash, NothingChanged };

// run does the whole case on a fresh host: it spoils one thing, then makes the call. It is stored
// and run later, so whatever it uses from its builder must be captured by value.
struct HostileCase {
  std::string name;
  Expect expect;
  std::function<void(GuardedHost&)> run;
};

using Cases = std::vector<HostileCase>;

// Runs the cases in order against one loaded module, with a new host for each. A module without
// the export is skipped, not failed, since there is nothing to call.
void runCases(Context& context, const char* exportName, const void* function, const Cases& cases) {
  if (function == nullptr) {
    context.skip(text("the module does not export ", exportName));
    return;
  }
  LoadedZorvanel loaded(context.options());
  for (const HostileCase& hostile : cases) {
    const std::string where = text(exportName, ", ", hostile.name);
    // A case leaves null variables, false counts and edited records behind, so no host is used
    // twice.
    auto host = std::make_unique<GuardedHost>(loaded);
    // The module stays loaded across the cases while the hosts come and go. This call makes sure
    // the handles and library variable it was last given belong to the current host and not to the
    // previous case's host, which is already destroyed.
    loaded.api.PElectro(host->window.handle(), host->window.handle(), GuardedHost::kLanguage,
                        host->libraries.variable());
    // Taken after PElectro, so that nothing PElectro does counts as a change made by the case.
    // Some cases mark again once their own edits are in place.
    host->mark();
    hostile.run(*host);
    context.expect(host->canariesIntact(), text(where, ": wrote outside the host's records"));
    // A case reports through problem what only it can see, such as the canaries of its local
    // buffers. An empty string means it found nothing.
    context.expect(host->problem.empty(), text(where, ": ", host->problem));
    if (hostile.expect == Expect::NothingChanged)
      context.expect(host->snapshot() == host->before, text(where, ": changed the host's records"));
    // Checked after each case and not once at the end, so that a lock left held is reported under
    // the name of the case that left it.
    lockIsFree(loaded.api, context, where);
  }
  context.note(text(cases.size(), " hostile cases"));
}

// Variants of a host array argument: null variable, a count of 0, a negative count.
template <class Element>
void addEmptyArrayCases(Cases& cases, const std::string& what, Expect expect,
                        GuardedHostArray<Element> GuardedHost::*array,
                        std::function<void(GuardedHost&)> call) {
  // The variable is made null before call runs, so call has to reach the array through the host's
  // variable and must not keep an earlier pointer.
  cases.push_back({what + " variable holds null", expect, [=](GuardedHost& host) {
                     (host.*array).makeNull();
                     call(host);
                   }});
  // Negative counts catch a bounds check done unsigned: -5 read as an unsigned 64-bit number is
  // 18446744073709551611, and every index would pass. INT64_MIN also overflows in a check that
  // computes count - 1.
  for (std::int64_t count : {std::int64_t{0}, std::int64_t{-5}, std::int64_t{INT64_MIN}})
    cases.push_back({text(what, " count ", count), expect, [=](GuardedHost& host) {
                       (host.*array).setStoredCount(count);
                       call(host);
                     }});
}

// A parameter array shorter than 23 entries (the mode at 22 and the switch use at 19).
void addShortParameterCases(Cases& cases, Expect expect, std::function<void(GuardedHost&)> call) {
  // Each count puts the end at a different place. With 19 the switch use at index 19 is the first
  // entry missing, with 20 it can be read but the mode cannot, with 22 the mode is the first entry
  // missing, and with 1 only index 0 is left.
  for (std::int64_t count : {1, 19, 20, 22})
    cases.push_back({text("parameter array of ", count), expect, [=](GuardedHost& host) {
                       host.parameters.setStoredCount(count);
                       call(host);
                     }});
}

// Library tables the manager walk or the hand-over must end at their count: without the
// library's own entry, and without any empty entry (every handle set).
void addLibraryTableCases(Cases& cases, Expect expect, std::function<void(GuardedHost&)> call) {
  // Both entries are filled with foreign names, so a search for the library's own name finds no
  // match and has to end at the count.
  cases.push_back({"library table without our entry", expect, [=](GuardedHost& host) {
                     testhost::setLibraryEntry(host.libraries[0], "first.dll", 7, 8);
                     testhost::setLibraryEntry(host.libraries[1], "second.dll", 9, 8);
                     call(host);
                   }});
  // With both handles set there is no empty entry to stop at, so a walk that relies on one would
  // run past the table.
  cases.push_back({"library table without an empty entry", expect, [=](GuardedHost& host) {
                     testhost::setLibraryEntry(host.libraries[0], "zorvanel.dll", 7, 8);
                     testhost::setLibraryEntry(host.libraries[1], "BEXLUMAR.DLL", 9, 8);
                     call(host);
                   }});
  cases.push_back({"manager last, its switch past the parameters", expect, [=](GuardedHost& host) {
                     testhost::setLibraryEntry(host.libraries[0], "zorvanel.dll", 7, 8);
                     testhost::setLibraryEntry(host.libraries[1], "wendralux.dll", 9, 8);
                     host.components[0].TypeEnvCtrl = 50.0;
                     host.parameters.setStoredCount(ZV_PARAM_MANAGER_SWITCH(2));
                     call(host);
                   }});
  // The table itself is also made null, empty and negative in length, with the same call and the
  // same expectation as the cases above.
  addEmptyArrayCases<TabLibDll>(cases, "library table", expect, &GuardedHost::libraries, call);
}

// ---- The simulation --------------------------------------------------------------------

Cases calCompoCases() {
  Cases cases;
  // Each kind gets the full set of cases, so a check that is missing on the path of one kind only
  // still shows up. The kind is part of every case name.
  for (std::uint16_t kind = 1; kind <= 6; ++kind) {
    // The kind is captured by value because the cases run after this loop has ended.
    auto call = [kind](GuardedHost& host) {
      auto c = host.calCompoCall();
      c.kind = kind;
      host.call(c);
    };
    const std::string k = text("kind ", kind, ": ");
    // The second argument of hostileIndices is true where the index is passed as a signed 32-bit
    // number, as here, and false where the export takes 16 unsigned bits.
    for (std::int64_t index : hostileIndices(4, true))
      cases.push_back(
          {k + text("operation index ", index), Expect::NothingChanged, [=](GuardedHost& host) {
             auto c = host.calCompoCall();
             c.kind = kind;
             c.operation = static_cast<std::int32_t>(index);
             host.call(c);
           }});
    // Here the operation index is good and the component index stored in that operation's record
    // is bad. The export has to check both steps of the chain, the argument and then the value it
    // reads from the host's record.
    for (std::int64_t index : hostileIndices(2, true))
      cases.push_back(
          {k + text("OIndCompo ", index), Expect::NothingChanged, [=](GuardedHost& host) {
             host.operations[GuardedHost::kSourceRecord].OIndCompo =
                 static_cast<std::int32_t>(index);
             call(host);
           }});
    // Both indices are in range here, so bounds checks alone do not stop the call. It has to
    // notice that the component has no data behind it.
    cases.push_back(
        {k + "component never validated (RPtr 0)", Expect::NothingChanged, [=](GuardedHost& host) {
           auto c = host.calCompoCall();
           c.kind = kind;
           c.operation = GuardedHost::kUnvalidatedRecord;
           host.call(c);
         }});
    addEmptyArrayCases<AOperation>(cases, k + "operation array", Expect::NothingChanged,
                                   &GuardedHost::operations, call);
    addEmptyArrayCases<AComposant>(cases, k + "component array", Expect::NothingChanged,
                                   &GuardedHost::components, call);
    // A bad value entry is only held to NoCrash: the value cell and the flag word are separate
    // outputs that the call may still fill.
    for (std::int64_t entry : hostileIndices(4, true))
      cases.push_back({k + text("value entry ", entry), Expect::NoCrash, [=](GuardedHost& host) {
                         auto c = host.calCompoCall();
                         c.kind = kind;
                         c.entry = static_cast<std::int32_t>(entry);
                         host.call(c);
                       }});
    for (auto array :
         {&GuardedHost::newValues, &GuardedHost::keptValues, &GuardedHost::previousValues})
      addEmptyArrayCases<double>(cases, k + "value array", Expect::NoCrash, array, call);
    // Both optional outputs are null in the same call, while the value arrays stay usable.
    cases.push_back({k + "value cell and flag word null", Expect::NoCrash, [=](GuardedHost& host) {
                       auto c = host.calCompoCall();
                       c.kind = kind;
                       c.cell = nullptr;
                       c.flags = nullptr;
                       host.call(c);
                     }});
    // Missing parameters need not stop the step, so these cases ask only that no read goes past
    // the count.
    addShortParameterCases(cases, Expect::NoCrash, call);
    addEmptyArrayCases<double>(cases, k + "parameter array", Expect::NoCrash,
                               &GuardedHost::parameters, call);
    addLibraryTableCases(cases, Expect::NoCrash, call);
  }
  return cases;
}

Cases calOperaCases() {
  Cases cases;
  auto call = [](GuardedHost& host) { host.call(host.calOperaCall()); };
  for (std::int64_t index : hostileIndices(4, true))
    cases.push_back(
        {text("operation index ", index), Expect::NothingChanged, [=](GuardedHost& host) {
           auto c = host.calOperaCall();
           c.operation = static_cast<std::int32_t>(index);
           host.call(c);
         }});
  // The same two-step chain as in CalCompo: a good operation whose stored component index is out
  // of range.
  for (std::int64_t index : hostileIndices(2, true))
    cases.push_back({text("OIndCompo ", index), Expect::NothingChanged, [=](GuardedHost& host) {
                       host.operations[GuardedHost::kSourceRecord].OIndCompo =
                           static_cast<std::int32_t>(index);
                       call(host);
                     }});
  cases.push_back(
      {"component never validated (RPtr 0)", Expect::NothingChanged, [](GuardedHost& host) {
         auto c = host.calOperaCall();
         c.operation = GuardedHost::kUnvalidatedRecord;
         host.call(c);
       }});
  // With no result record there is nowhere to put an answer, so the operation and component arrays
  // must stay as they were too.
  cases.push_back({"result record null", Expect::NothingChanged, [](GuardedHost& host) {
                     auto c = host.calOperaCall();
                     c.result = nullptr;
                     host.call(c);
                   }});
  addEmptyArrayCases<AOperation>(cases, "operation array", Expect::NothingChanged,
                                 &GuardedHost::operations, call);
  addEmptyArrayCases<AComposant>(cases, "component array", Expect::NothingChanged,
                                 &GuardedHost::components, call);
  // Both modes are run because the mode parameter can send the call down different paths, each
  // with its own parameter reads.
  for (double mode : {1.0, 0.0}) {
    auto inMode = [=](GuardedHost& host) {
      host.parameters[ZV_PARAM_MODE] = mode;
      call(host);
    };
    addShortParameterCases(cases, Expect::NoCrash, inMode);
    addEmptyArrayCases<double>(cases, text("mode ", mode, ": parameter array"), Expect::NoCrash,
                               &GuardedHost::parameters, inMode);
  }
  return cases;
}

Cases initParCompoCases() {
  Cases cases;
  // The defaults are the valid call: component 0, record 0, counter 0. A case names only the field
  // it spoils, so a failure points to that one index.
  struct Indices {
    std::int64_t component = 0;
    std::uint16_t record = 0;
    std::uint16_t counter = 0;
  };
  // record and counter are handed over by pointer, so they live in guarded records of their own,
  // where a write past either one faults.
  auto call = [](GuardedHost& host, Indices indices) {
    GuardedRecord<std::uint16_t> record, counter;
    *record = indices.record;
    *counter = indices.counter;
    // By now the case has spoiled its array variable or count, so the new baseline holds that edit
    // and only what InitParCompo does can differ from it.
    host.mark();
    host.api.InitParCompo(0, static_cast<std::uint16_t>(indices.component), record.get(),
                          host.components.variable(), host.operations.variable(), 0, counter.get(),
                          0, 0, host.parameters.data());
  };
  for (std::int64_t index : hostileIndices(2, false))
    cases.push_back({text("component index ", index), Expect::NothingChanged,
                     [=](GuardedHost& host) { call(host, {.component = index}); }});
  // Component 1 lies inside the array of two, so only the missing validation can stop this call.
  cases.push_back({"component never validated (RPtr 0)", Expect::NothingChanged,
                   [=](GuardedHost& host) { call(host, {.component = 1}); }});
  // The operation array has 4 records, so 4 is the first index outside. 65535 is the largest
  // 16-bit value: adding 1 in 16 bits gives 0, which would look like a valid record.
  for (int record : {4, 5, 65535})
    cases.push_back({text("record index ", record), Expect::NothingChanged, [=](GuardedHost& host) {
                       call(host, {.record = static_cast<std::uint16_t>(record)});
                     }});
  // The main record fits, the resistance's does not.
  cases.push_back({"record index 3 of 4", Expect::NoCrash,
                   [=](GuardedHost& host) { call(host, {.record = 3}); }});
  // One more than 65535 does not fit in 16 bits and would wrap to 0, so the call has to refuse
  // before it writes a record.
  cases.push_back({"counter 65535", Expect::NothingChanged,
                   [=](GuardedHost& host) { call(host, {.counter = 65535}); }});
  // One step up from 65534 still fits and a second does not, so the call may do part of its work.
  // That is why only NoCrash is asked.
  cases.push_back({"counter 65534", Expect::NoCrash,
                   [=](GuardedHost& host) { call(host, {.counter = 65534}); }});
  auto plain = [=](GuardedHost& host) { call(host, {}); };
  addEmptyArrayCases<AOperation>(cases, "operation array", Expect::NothingChanged,
                                 &GuardedHost::operations, plain);
  addEmptyArrayCases<AComposant>(cases, "component array", Expect::NothingChanged,
                                 &GuardedHost::components, plain);
  return cases;
}

// ---- Texts -----------------------------------------------------------------------------

// Capacities of a text buffer: none, room for the zero only, short, negative.
const std::int32_t kCapacities[] = {0, 1, 2, 5, 9, -1, INT_MIN};

// Zero and negative capacities give an empty buffer, so a single unit written faults. Without the
// test, -1 would convert to the largest size_t and the allocation would fail before the export was
// called.
std::size_t unitsFor(std::int32_t capacity) {
  return capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
}

Cases infoCompoCases() {
  Cases cases;
  // The buffer has exactly capacity units of char16_t, not bytes. An export that took the capacity
  // for a byte count, or put the closing zero after the last unit, would hit the guard page.
  auto call = [](GuardedHost& host, std::int64_t index, std::int32_t capacity) {
    GuardedBuffer<char16_t> dest(unitsFor(capacity), u'#');
    // The mode, the time scale or a spoiled array has been set by now. Marking here keeps those
    // edits out of the comparison.
    host.mark();
    host.api.InfoCompo(0, static_cast<std::uint16_t>(index), 0, host.components.variable(), 0,
                       host.parameters.variable(), dest.data(), capacity, GuardedHost::kLanguage);
    return dest.canaryIntact();
  };
  for (double mode : {1.0, 0.0}) {
    const std::string m = text("mode ", mode, ": ");
    // Component 0 and 40 units make the valid call, so cases built on inMode fail only through
    // what they spoil beforehand.
    auto inMode = [=](GuardedHost& host) {
      host.parameters[ZV_PARAM_MODE] = mode;
      call(host, 0, 40);
    };
    for (std::int64_t index : hostileIndices(2, false))
      cases.push_back({m + text("index ", index), Expect::NothingChanged, [=](GuardedHost& host) {
                         host.parameters[ZV_PARAM_MODE] = mode;
                         call(host, index, 40);
                       }});
    cases.push_back(
        {m + "component never validated (RPtr 0)", Expect::NothingChanged, [=](GuardedHost& host) {
           host.parameters[ZV_PARAM_MODE] = mode;
           call(host, 1, 40);
         }});
    // The component is valid here and text is expected, so the cases test how it is cut to fit.
    for (std::int32_t capacity : kCapacities)
      cases.push_back({m + text("capacity ", capacity), Expect::NoCrash, [=](GuardedHost& host) {
                         host.parameters[ZV_PARAM_MODE] = mode;
                         call(host, 0, capacity);
                       }});
    // The time scale table in checks_output.cpp has 18 entries, 0 to 17, with a fallback outside
    // them. INT_MIN catches a check that tests the upper end only.
    cases.push_back(
        {m + "time scale index out of its table", Expect::NoCrash, [=](GuardedHost& host) {
           host.zone->Dfnc[ZV_DFNC_TIME_SCALE] = INT_MIN;
           inMode(host);
         }});
    addEmptyArrayCases<AComposant>(cases, m + "component array", Expect::NothingChanged,
                                   &GuardedHost::components, inMode);
    // These use call and not inMode, so the case itself never stores a mode at index 22 of an
    // array whose count ends before it.
    addShortParameterCases(cases, Expect::NoCrash, [=](GuardedHost& host) { call(host, 0, 40); });
    addEmptyArrayCases<double>(cases, m + "parameter array", Expect::NoCrash,
                               &GuardedHost::parameters,
                               [=](GuardedHost& host) { call(host, 0, 40); });
  }
  return cases;
}

// Crosses 6 line numbers with 7 capacities, 42 cases in all, so that a line past the end or below
// 0 also meets a buffer with no room.
Cases printCompoCases() {
  Cases cases;
  for (std::int32_t line : {0, 1, 2, -1, INT_MIN, INT_MAX})
    for (std::int32_t capacity : kCapacities)
      cases.push_back(
          {text("line ", line, ", capacity ", capacity), Expect::NoCrash, [=](GuardedHost& host) {
             GuardedBuffer<char16_t> dest(unitsFor(capacity), u'#');
             GuardedRecord<std::uint64_t> aux1;
             GuardedRecord<double> aux2;
             GuardedRecord<std::uint8_t> end;
             host.api.PrintCompo(0, dest.data(), capacity, line, GuardedHost::kLanguage, 0,
                                 aux1.get(), aux2.get(), end.get());
             // These four buffers are local to the case, so it tests their canaries itself and
             // passes the result on through problem. The canaries show writes before a buffer;
             // writes past its end fault at once.
             if (!dest.canaryIntact() || !aux1.canaryIntact() || !aux2.canaryIntact() ||
                 !end.canaryIntact())
               host.problem = "wrote past a buffer";
           }});
  return cases;
}

Cases getCompoCases() {
  Cases cases;
  // 4 languages by 7 capacities give 28 cases. 65535 is the largest value the 16-bit argument can
  // hold.
  for (int language : {0, 8, 12, 65535})
    for (std::int32_t capacity : kCapacities)
      cases.push_back({text("language ", language, ", capacity ", capacity), Expect::NoCrash,
                       [=](GuardedHost& host) {
                         GuardedBuffer<char16_t> dest(unitsFor(capacity), u'#');
                         host.api.GetCompo(dest.data(), capacity,
                                           static_cast<std::uint16_t>(language), 0);
                         if (!dest.canaryIntact()) host.problem = "wrote past the buffer";
                       }});
  return cases;
}

Cases identityCases() {
  Cases cases;
  // Capacity + 1 bytes at most, of which only the low 8 bits of Capacity count.
  for (std::int32_t capacity : {0, 1, 3, 255, 256, 300, -1, INT_MIN, INT_MAX})
    cases.push_back({text("capacity ", capacity), Expect::NoCrash, [=](GuardedHost& host) {
                       // Gives each buffer just the bytes the export may use. 300 keeps 44 in its
                       // low 8 bits and gets 45 bytes, 256 keeps 0 and gets 1, and -1 keeps 255
                       // and gets 256. The cast to unsigned makes the mask plain for negative
                       // capacities.
                       const std::size_t bytes = (static_cast<std::uint32_t>(capacity) & 0xFF) + 1;
                       // Held by pointer, so that the growing vector moves only pointers and each
                       // buffer stays at its address.
                       std::vector<std::unique_ptr<GuardedBuffer<std::uint8_t>>> buffers;
                       for (int i = 0; i < 5; ++i)
                         buffers.push_back(std::make_unique<GuardedBuffer<std::uint8_t>>(bytes));
                       host.api.Identity(buffers[0]->data(), capacity, buffers[1]->data(), capacity,
                                         buffers[2]->data(), capacity, buffers[3]->data(), capacity,
                                         buffers[4]->data(), capacity);
                       for (const auto& buffer : buffers)
                         if (!buffer->canaryIntact()) host.problem = "wrote before a buffer";
                     }});
  return cases;
}

// ---- The frame -------------------------------------------------------------------------

Cases pElectroCases() {
  Cases cases;
  // runCases has already made one normal PElectro call on this host, so this is a repeated call,
  // now with an extreme language and a changed table.
  auto call = [](GuardedHost& host) {
    host.api.PElectro(host.window.handle(), host.window.handle(), 65535, host.libraries.variable());
  };
  addLibraryTableCases(cases, Expect::NoCrash, call);
  cases.push_back({"our entry last, no empty entry", Expect::NoCrash, [=](GuardedHost& host) {
                     testhost::setLibraryEntry(host.libraries[0], "other.dll", 5);
                     testhost::setLibraryEntry(host.libraries[1], "ZorVanel.DLL", 6);
                     call(host);
                   }});
  // Fills each unit of every Name. A compare or copy that waits for a zero would run on into the
  // fields after the name and, in the last entry, towards the guard page.
  cases.push_back({"names without a terminating zero", Expect::NoCrash, [=](GuardedHost& host) {
                     for (std::size_t i = 0; i < host.libraries.size(); ++i)
                       for (char16_t& unit : host.libraries[i].Name) unit = u'Z';
                     call(host);
                   }});
  return cases;
}

Cases visualCases() {
  Cases cases;
  // copy and visual belong to the case and not to the host, so filling them does not break
  // NothingChanged, which covers the host's records only.
  auto call = [](GuardedHost& host) {
    GuardedRecord<AComposant> copy;
    GuardedRecord<TVisualDescriptor> visual;
    host.api.TypeCompoVisual(copy.get(), visual.get(), host.parameters.variable());
    if (!visual.canaryIntact()) host.problem = "wrote before the descriptor";
  };
  for (std::int64_t count : {1, 19, 20})
    cases.push_back(
        {text("parameter array of ", count), Expect::NothingChanged, [=](GuardedHost& host) {
           host.parameters.setStoredCount(count);
           call(host);
         }});
  addEmptyArrayCases<double>(cases, "parameter array", Expect::NothingChanged,
                             &GuardedHost::parameters, call);
  return cases;
}

Cases symbolCases() {
  Cases cases;
  // 255 is neither 0 nor 1, for a flag that is passed as a byte and may be compared with 1.
  for (int withTerminals : {0, 1, 255})
    cases.push_back({text("DonneCompo with terminals ", withTerminals, ", SupImage"),
                     Expect::NoCrash, [=](GuardedHost& host) {
                       GuardedRecord<ZvBitmap> bitmap;
                       GuardedRecord<AComposant> compo;
                       host.api.DonneCompo(bitmap.get(), compo.get(),
                                           static_cast<std::uint8_t>(withTerminals));
                       host.api.SupImage(bitmap.get());
                       // Freeing twice must be harmless: the first call has to clear the handle in
                       // the record, or the second would free the same bitmap again.
                       host.api.SupImage(bitmap.get());  // a second time: the handle is 0
                       // The last test needs the handle to be 0 after SupImage, so a bitmap that
                       // was freed but is still named in the record fails too.
                       if (!bitmap.canaryIntact() || !compo.canaryIntact() || *bitmap.get())
                         host.problem = "wrote outside a record or kept the bitmap";
                     }});
  cases.push_back({"ImagCompo, PointCompo, SupImage", Expect::NoCrash, [](GuardedHost& host) {
                     GuardedRecord<ZvBitmap> bitmap;
                     GuardedRecord<AComposant> compo;
                     // INT_MIN and 65535 are the extremes of their arguments. The bitmap record
                     // must still be one that SupImage can release and clear two calls later.
                     host.api.ImagCompo(INT_MIN, bitmap.get(), 65535);
                     host.api.PointCompo(compo.get());
                     host.api.SupImage(bitmap.get());
                     if (!bitmap.canaryIntact() || !compo.canaryIntact() || *bitmap.get())
                       host.problem = "wrote outside a record or kept the bitmap";
                   }});
  cases.push_back({"constants with any arguments", Expect::NothingChanged, [](GuardedHost& host) {
                     // The arguments are extremes on purpose, since the answers must not depend on
                     // them. The first wrong answer ends the chain, so the exports after it are
                     // not called in that run.
                     const bool right = host.api.GetTypOp() == 388 &&
                                        host.api.AreaCompo(-1, 0, INTPTR_MAX, 1) == 2976 &&
                                        host.api.RInCompo(INTPTR_MIN, 0, -1, 7) == 2;
                     // Its result is not looked at. It stands outside the chain so that it runs in
                     // any case, and the snapshot comparison shows whether it touched the host's
                     // records.
                     host.api.CtlValCompo(-1, INT_MIN, INT_MAX, 65535);
                     if (!right) host.problem = "a constant export answered another value";
                   }});
  return cases;
}

// exportName must be a string literal, because it is joined to the texts beside it, and cases must
// be a function the captureless lambda can name. The cases are built when the check runs, not when
// it is registered. probe stays loaded until runCases returns, so the symbol looked up in it stays
// valid.
#define ZV_HOSTILE(exportName, cases)                                                \
  Check {                                                                            \
    "hostile." exportName, "hostile records for " exportName, [](Context& context) { \
      LoadedZorvanel probe(context.options());                                       \
      runCases(context, exportName, probe.module.symbol(exportName), cases());       \
    }                                                                                \
  }

}  // namespace

// Only registers the checks; no module is loaded until one of them runs.
void addHostileChecks(std::vector<Check>& checks) {
  checks.push_back(ZV_HOSTILE("CalCompo", calCompoCases));
  checks.push_back(ZV_HOSTILE("CalOpera", calOperaCases));
  checks.push_back(ZV_HOSTILE("InitParCompo", initParCompoCases));
  checks.push_back(ZV_HOSTILE("InfoCompo", infoCompoCases));
  checks.push_back(ZV_HOSTILE("PrintCompo", printCompoCases));
  checks.push_back(ZV_HOSTILE("GetCompo", getCompoCases));
  checks.push_back(ZV_HOSTILE("Identity", identityCases));
  checks.push_back(ZV_HOSTILE("PElectro", pElectroCases));
  checks.push_back(ZV_HOSTILE("TypeCompoVisual", visualCases));
  // This one check also covers SupImage, ImagCompo, PointCompo and the constant exports, but only
  // DonneCompo is looked up, so its presence decides whether any of them run.
  checks.push_back(ZV_HOSTILE("DonneCompo", symbolCases));
}

}  // namespace zorvanel::validate
