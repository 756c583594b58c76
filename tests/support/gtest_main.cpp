#include <gtest/gtest.h>

#include "platform/platform.hpp"

// Test programs link the library's code directly, so they stand in for the loader.
int main(int argc, char** argv) {
  zorvanel::platform::onModuleLoad();
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  zorvanel::platform::onModuleUnload();
  return result;
}
