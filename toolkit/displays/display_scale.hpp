// The scale the native displays draw a window at: the window definitions lay everything out
// in pixels of a 96-dpi screen, and a display with more dots to the inch multiplies the
// whole layout by its scale.
#pragma once

namespace zorvanel::toolkit {

inline constexpr int kLayoutDpi = 96;
// A larger setting is a mistake rather than a screen: the window would not fit on any.
inline constexpr int kLargestScale = 4;

// The X11 display's scale, in whole steps so that each pixel of a picture becomes a square
// of whole pixels. `gdkScale` (GDK_SCALE, null when unset) wins when it is a whole number
// from 1 up; otherwise `xftDpi` (the Xft.dpi resource, null when unset) divided by 96,
// halves rounded up (144 dpi gives 2); 1 when neither says anything usable.
int x11Scale(const char* xftDpi, const char* gdkScale);

// A layout length at `dpi` (the Win32 display's scale: the window's dpi over 96, exactly),
// rounded to the nearest pixel.
int scaledLength(int length, int dpi);
// A window's pixel back in the layout: the layout pixel it falls in.
int layoutPixel(int pixel, int dpi);

}  // namespace zorvanel::toolkit
