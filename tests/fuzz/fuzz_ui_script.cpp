// The UI script parser and its commands over any script, run against the dialog's and
// the editor's window definitions: nothing a script says can crash the host. Lines that
// write files ("save ...") are dropped first, so that a fuzzer never writes where its
// input names.
#include <sstream>

#include "fuzz_input.hpp"
#include "resources/window_definition.hpp"
#include "toolkit/display.hpp"
#include "toolkit/displays/script_file_display.hpp"
#include "toolkit/form.hpp"

using namespace zorvanel;

namespace {

std::string withoutFileWrites(std::string_view script) {
  std::string kept;
  std::size_t start = 0;
  while (start <= script.size()) {
    std::size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    const std::string_view line = script.substr(start, end - start);
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line.compare(first, 4, "save") != 0) {
      kept.append(line);
      kept.push_back('\n');
    }
    start = end + 1;
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const bool editor = (input.take<std::uint8_t>() & 1) != 0;
  const std::string script = withoutFileWrites(input.restAsText());
  std::ostringstream errors;
  toolkit::DisplayOverride display(toolkit::makeScriptDisplay(script, "fuzz", errors));
  // Two windows in a row: the second goes on from where the first stopped.
  for (int window = 0; window < 2; ++window) {
    toolkit::Form form(toolkit::application(),
                       editor ? resources::editorWindow() : resources::dialogWindow());
    form.create();
    form.showModal();
    if (!form.closed()) fuzz::propertyFailed();
    form.destroy();
  }
  return 0;
}
