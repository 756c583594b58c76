// The masked-edit typing rules over any mask definition and any typed text: the field
// always has the mask's length, literals stay where the mask puts them, and every other
// position holds the blank or a character it admits.
#include "fuzz_input.hpp"
#include "toolkit/controls.hpp"

using namespace zorvanel;

namespace {

void checkFitted(const toolkit::EditMask& mask, const std::u16string& field) {
  const std::u16string blank = mask.blankText();
  if (field.size() != mask.length() || blank.size() != mask.length()) fuzz::propertyFailed();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (!mask.editable(i)) {
      if (field[i] != blank[i]) fuzz::propertyFailed();
    } else if (field[i] != mask.blank() && !mask.admits(i, field[i])) {
      fuzz::propertyFailed();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const auto definitionLength = input.take<std::uint8_t>();
  const std::string_view rest = input.restAsText();
  const std::string_view definition = rest.substr(0, definitionLength);
  const std::string_view typedBytes = rest.substr(definition.size());
  const std::u16string typed(typedBytes.begin(), typedBytes.end());

  const toolkit::EditMask mask(definition);
  checkFitted(mask, mask.type(typed));
  checkFitted(mask, mask.fit(typed));
  // What the program puts in and the user types over reads the same again.
  const std::u16string fitted = mask.fit(typed);
  if (mask.fit(fitted) != fitted) fuzz::propertyFailed();
  return 0;
}
