// What every contract test starts from: Zorvanel and Bexlumar loaded by path, a host
// window, and a library table naming both, as a host has them after loading.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "testhost/test_host.hpp"

namespace zorvanel::contract {

using namespace zorvanel::testhost;

class LoadedLibrary : public ::testing::Test {
 protected:
  LoadedLibrary()
      : zorvanel_(moduleDirectory() / moduleFileName("Zorvanel")),
        bexlumar_(moduleDirectory() / moduleFileName("Bexlumar")),
        api(zorvanel_),
        libraries(2) {
    setLibraryEntry(libraries[0], "zorvanel.dll", zorvanel_.handle());
    setLibraryEntry(libraries[1], "bexlumar.dll", bexlumar_.handle());
  }

  // The hand-over, with or without the number-text library in the table.
  void handOver(std::uint16_t language, bool withNumberText = true) {
    HostArrayBuffer<TabLibDll> table(1);
    table[0] = libraries[0];
    api.PElectro(window.handle(), window.handle(), language,
                 withNumberText ? libraries.variable() : table.variable());
  }

  [[nodiscard]] std::uintptr_t zorvanelHandle() const { return zorvanel_.handle(); }
  [[nodiscard]] std::uintptr_t bexlumarHandle() const { return bexlumar_.handle(); }
  [[nodiscard]] const LoadedModule& bexlumarModule() const { return bexlumar_; }

 private:
  LoadedModule zorvanel_;
  LoadedModule bexlumar_;

 protected:
  ZorvanelExports api;
  HostWindow window;
  HostArrayBuffer<TabLibDll> libraries;
};

}  // namespace zorvanel::contract
