// A host process that places one current source and prints what became of it on one line:
// in amplitude-and-phase mode by default, in time-domain mode with the argument "time"
// (then in a fresh current directory, so that no slot file lands anywhere else). Whatever
// drives the window comes from outside: the script named by ZORVANEL_UI_SCRIPT, read by the
// module itself.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "testhost/test_host.hpp"
#include "tests/support/temporary_directory.hpp"

using namespace zorvanel::testhost;

int main(int argc, char** argv) {
  try {
    const bool timeDomain = argc > 1 && std::string_view(argv[1]) == "time";
    LoadedModule zorvanel(moduleDirectory() / moduleFileName("Zorvanel"));
    LoadedModule bexlumar(moduleDirectory() / moduleFileName("Bexlumar"));
    std::optional<zorvanel::testsupport::TemporaryCurrentDirectory> directory;
    if (timeDomain) directory.emplace();
    const ZorvanelExports api(zorvanel);
    HostWindow window;
    HostArrayBuffer<TabLibDll> libraries(2);
    setLibraryEntry(libraries[0], "zorvanel.dll", zorvanel.handle());
    setLibraryEntry(libraries[1], "bexlumar.dll", bexlumar.handle());
    HostArrayBuffer<AComposant> components(1);
    HostArrayBuffer<double> parameters(31);
    parameters[ZV_PARAM_MODE] = timeDomain ? 1.0 : 0.0;
    TZonePar zone{};
    api.PElectro(window.handle(), window.handle(), 9, libraries.variable());

    const int result = api.MakeCompo(window.handle(), 0, components.variable(),
                                     libraries.variable(), parameters.variable(), &zone, 9);
    const AComposant& component = components[0];
    const char* linked = component.RPtr == reinterpret_cast<std::uintptr_t>(&zone) ? "yes" : "no";
    if (timeDomain) {
      std::string segment;
      for (int i = 0; i < 10; ++i) segment += " " + std::to_string(zone.Dpt[i]);
      std::printf(
          "MakeCompo %d, Ipt %d Ifnc %d, segment%s, codes %d %d %d, power %d sense %d cycle %d "
          "scales %d %d %d kind %d, resistance %g, linked %s RLgPtr %d RNbBorn %d, host done\n",
          result, zone.Ipt, zone.Ifnc, segment.c_str(), zone.Dfnc[0], zone.Dfnc[1], zone.Dfnc[2],
          zone.Dfnc[ZV_DFNC_POWER], zone.Dfnc[ZV_DFNC_SENSE], zone.Dfnc[ZV_DFNC_CYCLE],
          zone.Dfnc[ZV_DFNC_AMPLITUDE], zone.Dfnc[ZV_DFNC_TIME_SCALE],
          zone.Dfnc[ZV_DFNC_AMPLITUDE2], zone.Dfnc[ZV_DFNC_KIND], zone.ResInt, linked,
          component.RLgPtr, component.RNbBorn);
      return 0;
    }
    std::string notices;
    for (const Message& m : window.messages())
      notices += " " + std::to_string(m.id) + "/" + std::to_string(m.wParam) + "/" +
                 std::to_string(m.lParam);
    std::printf(
        "MakeCompo %d, amplitude %g phase %g frequency %g resistance %g power %d sense %d, "
        "linked %s RLgPtr %d RInterdit %d, messages%s, host done\n",
        result, zone.Dpt[0], zone.Dpt[1], zone.Dpt[2], zone.ResInt, zone.Dfnc[ZV_DFNC_POWER],
        zone.Dfnc[ZV_DFNC_SENSE], linked, component.RLgPtr, component.RInterdit, notices.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "script host: %s\n", e.what());
    return 1;
  }
}
