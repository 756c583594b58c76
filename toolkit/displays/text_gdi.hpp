// The Win32 display's fonts and the fit of each control's text: the dialog font ("MS Shell
// Dlg" at 8 points, the font the window definitions were laid out for) at the screen's
// resolution, made smaller for a control whose text it does not fit, measured with GDI
// (text_fit.hpp says how a text gives way).
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>

#include "toolkit/displays/text_fit.hpp"
#include "toolkit/form.hpp"

namespace zorvanel::toolkit {

inline constexpr int kDialogFontPoints = 8;

// The dialog font at every character height asked for, made once each and freed with it.
class DialogFonts {
 public:
  DialogFonts();
  ~DialogFonts();
  DialogFonts(const DialogFonts&) = delete;
  DialogFonts& operator=(const DialogFonts&) = delete;

  // The 8-point height at the screen's resolution, in pixels.
  [[nodiscard]] int fullHeight() const { return full_; }
  HFONT at(int height);

 private:
  int full_;
  std::map<int, HFONT> fonts_;
};

struct GdiFit {
  TextFit fit;
  int height = 0;        // the character height of the font chosen
  std::u16string shown;  // the text as the control shows it (ellipsised when cut)
};

// How `text` fits as the text of `c` (a caption, a field's text, one item of a list).
GdiFit fitGdiText(const Control& c, std::u16string_view text, DialogFonts& fonts);

// The margins the display gives an edit's text on each side, in pixels.
inline constexpr int kEditMargin = 1;

}  // namespace zorvanel::toolkit
