#include <windows.h>

#include "platform/platform.hpp"

// The library lock lives exactly as long as the library is attached to the process.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) zorvanel::platform::onModuleLoad();
  if (reason == DLL_PROCESS_DETACH) zorvanel::platform::onModuleUnload();
  return TRUE;
}
