// A host process that places one current source in time-domain mode through the loaded
// module and prints what became of its zone and component record on one line. The
// editor is driven by the script named in ZORVANEL_UI_SCRIPT, read by the module itself.
// It runs in a fresh current directory, so that no slot file lands anywhere else.
#include <cstdio>
#include <exception>
#include <string>

#include "temporary_directory.hpp"
#include "testhost/test_host.hpp"

using namespace zorvanel::testhost;

int main() {
  try {
    LoadedModule zorvanel(moduleDirectory() / moduleFileName("Zorvanel"));
    LoadedModule bexlumar(moduleDirectory() / moduleFileName("Bexlumar"));
    const zorvanel::editor::test::TemporaryCurrentDirectory directory;
    const ZorvanelExports api(zorvanel);
    HostWindow window;
    HostArrayBuffer<TabLibDll> libraries(2);
    setLibraryEntry(libraries[0], "zorvanel.dll", zorvanel.handle());
    setLibraryEntry(libraries[1], "bexlumar.dll", bexlumar.handle());
    HostArrayBuffer<AComposant> components(1);
    HostArrayBuffer<double> parameters(31);
    parameters[ZV_PARAM_MODE] = 1.0;
    TZonePar zone{};
    api.PElectro(window.handle(), window.handle(), 12, libraries.variable());

    const int result = api.MakeCompo(window.handle(), 0, components.variable(),
                                     libraries.variable(), parameters.variable(), &zone, 12);
    const AComposant& component = components[0];
    std::string segment;
    for (int i = 0; i < 10; ++i) segment += " " + std::to_string(zone.Dpt[i]);
    std::printf(
        "MakeCompo %d, Ipt %d Ifnc %d, segment%s, codes %d %d %d, power %d sense %d cycle %d "
        "scales %d %d %d kind %d, resistance %g, linked %s RLgPtr %d RNbBorn %d, host done\n",
        result, zone.Ipt, zone.Ifnc, segment.c_str(), zone.Dfnc[0], zone.Dfnc[1], zone.Dfnc[2],
        zone.Dfnc[ZV_DFNC_POWER], zone.Dfnc[ZV_DFNC_SENSE], zone.Dfnc[ZV_DFNC_CYCLE],
        zone.Dfnc[ZV_DFNC_AMPLITUDE], zone.Dfnc[ZV_DFNC_TIME_SCALE], zone.Dfnc[ZV_DFNC_AMPLITUDE2],
        zone.Dfnc[ZV_DFNC_KIND], zone.ResInt,
        component.RPtr == reinterpret_cast<std::uintptr_t>(&zone) ? "yes" : "no", component.RLgPtr,
        component.RNbBorn);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "editor script host: %s\n", e.what());
    return 1;
  }
}
