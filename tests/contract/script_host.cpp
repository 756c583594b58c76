// A host process that places one current source in amplitude-and-phase mode and prints
// what became of it on one line. Whatever drives the window comes from outside: the
// script named by ZORVANEL_UI_SCRIPT, read by the module itself.
#include <cstdio>
#include <exception>
#include <string>

#include "testhost/test_host.hpp"

using namespace zorvanel::testhost;

int main() {
  try {
    LoadedModule zorvanel(moduleDirectory() / moduleFileName("Zorvanel"));
    LoadedModule bexlumar(moduleDirectory() / moduleFileName("Bexlumar"));
    const ZorvanelExports api(zorvanel);
    HostWindow window;
    HostArrayBuffer<TabLibDll> libraries(2);
    setLibraryEntry(libraries[0], "zorvanel.dll", zorvanel.handle());
    setLibraryEntry(libraries[1], "bexlumar.dll", bexlumar.handle());
    HostArrayBuffer<AComposant> components(1);
    HostArrayBuffer<double> parameters(31);
    parameters[ZV_PARAM_MODE] = 0.0;
    TZonePar zone{};
    api.PElectro(window.handle(), window.handle(), 9, libraries.variable());

    const int result = api.MakeCompo(window.handle(), 0, components.variable(),
                                     libraries.variable(), parameters.variable(), &zone, 9);
    const AComposant& component = components[0];
    std::string notices;
    for (const Message& m : window.messages())
      notices += " " + std::to_string(m.id) + "/" + std::to_string(m.wParam) + "/" +
                 std::to_string(m.lParam);
    std::printf(
        "MakeCompo %d, amplitude %g phase %g frequency %g resistance %g power %d sense %d, "
        "linked %s RLgPtr %d RInterdit %d, messages%s, host done\n",
        result, zone.Dpt[0], zone.Dpt[1], zone.Dpt[2], zone.ResInt, zone.Dfnc[ZV_DFNC_POWER],
        zone.Dfnc[ZV_DFNC_SENSE],
        component.RPtr == reinterpret_cast<std::uintptr_t>(&zone) ? "yes" : "no", component.RLgPtr,
        component.RInterdit, notices.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "script host: %s\n", e.what());
    return 1;
  }
}
