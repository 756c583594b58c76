// docs/UI-SCRIPT.md names every control of both windows, so that a script can be written
// without reading the window definitions.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "resources/window_definition.hpp"

namespace zorvanel::toolkit {
namespace {

TEST(ScriptDocument, NamesEveryControlOfBothWindows) {
  std::ifstream in(ZORVANEL_UI_SCRIPT_DOCUMENT);
  if (!in) GTEST_SKIP() << "the document is not reachable from here (Wine)";
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (const resources::WindowDefinition* window :
       {&resources::editorWindow(), &resources::dialogWindow()}) {
    EXPECT_NE(text.find("`" + std::string(window->name) + "`"), std::string::npos) << window->name;
    for (const resources::ControlDefinition& control : window->controls)
      EXPECT_NE(text.find("`" + std::string(control.name) + "`"), std::string::npos)
          << window->name << " " << control.name << " is not in docs/UI-SCRIPT.md";
  }
}

}  // namespace
}  // namespace zorvanel::toolkit
