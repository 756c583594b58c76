/*
 * Brings a form's native windows into line with its controls' state and paints the parts Windows
 * does not draw for us. After an event, mirror() compares each control with its window and with
 * the copies kept in NativeControl, changes only what differs, and invalidates the windows to be
 * drawn again. That drawing then runs through paint() for panels, pictures and dials, and through
 * drawButton() for buttons, both reading the controls directly. fitted() supplies the text and
 * font for both halves, so a button's caption is drawn as the last mirror left it.
 */
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/dial_geometry.hpp"
#include "toolkit/displays/win32_window.hpp"
#include "toolkit/form.hpp"

namespace zorvanel::toolkit {

void FormWindow::mirror() {
  // Text, selection and focus changes made here can send notifications back to the form window.
  // command() drops them while this flag is set; otherwise a change coming from the model would
  // return to it as a user's event.
  mirroring_ = true;
  if (windowText(window_) != form_.caption) SetWindowTextW(window_, wide(form_.caption).c_str());
  for (NativeControl& n : controls_)
    if (n.window != nullptr && mirrorState(n)) InvalidateRect(n.window, nullptr, TRUE);
  // Focus comes last, since a window that is still hidden or disabled cannot take it; the loop
  // above has just shown and enabled the controls.
  mirrorFocus();
  mirroring_ = false;
}

// One control's window shows its state; true when it is to be painted again.
bool FormWindow::mirrorState(NativeControl& n) {
  Control& c = *n.control;
  bool repaint = false;
  bool shown = true;
  for (const Control* at = &c; at != nullptr; at = at->parent) shown = shown && at->visible;
  // A control counts as shown only when its whole chain of parents is visible too. SW_SHOWNA shows
  // the window without activating it, so the focus stays where it is until mirrorFocus().
  if ((IsWindowVisible(n.window) != FALSE) != shown)
    ShowWindow(n.window, shown ? SW_SHOWNA : SW_HIDE);
  const bool usable = c.usable();
  if ((IsWindowEnabled(n.window) != FALSE) != usable) EnableWindow(n.window, usable);
  // The window cannot be asked for its colours, so the values of the last mirror are kept in n and
  // compared.
  if (usable != n.usable || c.colour != n.colour || c.fontColour != n.fontColour) {
    n.usable = usable;
    n.colour = c.colour;
    n.fontColour = c.fontColour;
    repaint = true;
  }
  switch (c.kind) {
    case ControlKind::ComboBox: {
      const auto& list = static_cast<const ComboBox&>(c);
      if (list.items != n.items) {
        // Resetting the list also drops its selection, so the index must be compared after the
        // items are filled in, not before.
        SendMessageW(n.window, CB_RESETCONTENT, 0, 0);
        for (const std::u16string& item : list.items)
          SendMessageW(n.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(item).c_str()));
        n.items = list.items;
      }
      // With nothing selected CB_GETCURSEL gives CB_ERR, which is -1; an itemIndex of -1 therefore
      // matches an empty selection, and setting -1 clears one.
      if (SendMessageW(n.window, CB_GETCURSEL, 0, 0) != list.itemIndex)
        SendMessageW(n.window, CB_SETCURSEL, static_cast<WPARAM>(list.itemIndex), 0);
      break;
    }
    case ControlKind::CheckBox: {
      const WPARAM state = static_cast<const CheckBox&>(c).checked ? BST_CHECKED : BST_UNCHECKED;
      if (static_cast<WPARAM>(SendMessageW(n.window, BM_GETCHECK, 0, 0)) != state)
        SendMessageW(n.window, BM_SETCHECK, state, 0);
      break;
    }
    case ControlKind::ToggleButton: {
      const bool down = static_cast<const ToggleButton&>(c).down;
      // The window holds no pressed state of its own for a toggle; drawButton() reads it from the
      // control, so a change only needs a repaint.
      repaint = repaint || down != n.down;
      n.down = down;
      break;
    }
    case ControlKind::Dial: {
      const int position = static_cast<const Dial&>(c).position;
      repaint = repaint || position != n.position;
      n.position = position;
      break;
    }
    case ControlKind::Image: {
      const std::vector<Colour>& pixels = static_cast<const Image&>(c).canvas.picture.pixels;
      // Compares the picture pixel by pixel, and copies it only when something changed.
      repaint = repaint || pixels != n.pixels;
      if (pixels != n.pixels) n.pixels = pixels;
      break;
    }
    default:
      break;
  }
  // Called for lists as well, though their text is not set below: it is also what gives the window
  // its font.
  const std::u16string& shownText = fitted(n);
  if (c.kind != ControlKind::ComboBox && c.kind != ControlKind::Image &&
      c.kind != ControlKind::Dial && windowText(n.window) != shownText) {
    // Setting an edit's text moves its selection to the start, which is why the selection is
    // checked only after this.
    SetWindowTextW(n.window, wide(shownText).c_str());
    repaint = true;
  }
  if (c.kind == ControlKind::Edit || c.kind == ControlKind::MaskEdit) {
    // The model's selection, kept in the window as well while it has no focus.
    const TextCursor& cursor = static_cast<const TextField&>(c).cursor;
    DWORD start = 0;
    DWORD end = 0;
    // EM_GETSEL gives the range in ascending order, whichever end the caret is at. With the anchor
    // at 5 and the caret at 2 it reports 2 and 5, hence the comparison with start() and end(),
    // while EM_SETSEL takes anchor and caret.
    SendMessageW(n.window, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    if (start != cursor.start() || end != cursor.end())
      SendMessageW(n.window, EM_SETSEL, cursor.anchor, static_cast<LPARAM>(cursor.caret));
  }
  return repaint;
}

// The native focus follows the form's, and the focused edit shows the model's caret and
// selection (the caret at the moving end).
void FormWindow::mirrorFocus() {
  const Control* focused = form_.focused();
  for (const NativeControl& n : controls_) {
    // With no focused control nothing matches, and the native focus stays where it is.
    if (n.control != focused || n.window == nullptr) continue;
    if (GetFocus() != n.window) SetFocus(n.window);
    if (focused->kind == ControlKind::Edit || focused->kind == ControlKind::MaskEdit) {
      const TextCursor& cursor = static_cast<const TextField&>(*focused).cursor;
      // Sent without comparing first: a selection of the same range with its ends swapped looks
      // equal in mirrorState(), and only this puts the caret at the right end.
      SendMessageW(n.window, EM_SETSEL, cursor.anchor, static_cast<LPARAM>(cursor.caret));
    }
  }
}

void FormWindow::paint(HWND window, const Control& c, HDC dc) {
  RECT all;
  GetClientRect(window, &all);
  switch (c.kind) {
    case ControlKind::Panel:
      FillRect(dc, &all, brush(c.colour));
      DrawEdge(dc, &all, BDR_RAISEDINNER, BF_RECT);
      break;
    case ControlKind::Image:
      paintImage(static_cast<const Image&>(c), dc, all);
      break;
    case ControlKind::Dial:
      paintDial(window, static_cast<const Dial&>(c), dc, all);
      break;
    default:
      break;
  }
}

void FormWindow::paintImage(const Image& image, HDC dc, const RECT& all) {
  // The background goes first, as the picture may cover only part of the control.
  FillRect(dc, &all, brush(image.colour));
  const Picture& picture = image.canvas.picture;
  if (picture.empty()) return;
  // Our pixels are 0x00BBGGRR; a 32-bit DIB wants 0x00RRGGBB.
  std::vector<std::uint32_t> bits(picture.pixels.size());
  // Swaps red and blue: 0x00112233 (blue 11, green 22, red 33) becomes 0x00332211.
  std::transform(picture.pixels.begin(), picture.pixels.end(), bits.begin(), [](Colour p) {
    return static_cast<std::uint32_t>(blueOf(p)) | (static_cast<std::uint32_t>(greenOf(p)) << 8) |
           (static_cast<std::uint32_t>(redOf(p)) << 16);
  });
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  // At four bytes a pixel each row ends on the 32-bit boundary a DIB requires, so the vector
  // serves as it is, without row padding.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // At the window's scale each pixel repeated (nearest neighbour), never blended.
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, 0, 0, scaled(picture.width), scaled(picture.height), 0, 0, picture.width,
                picture.height, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

void FormWindow::paintDial(HWND window, const Dial& dial, HDC dc, const RECT& all) {
  // The corners outside the ellipse take the parent's colour, or the form's for a dial without a
  // parent.
  const Colour behind = dial.parent != nullptr ? dial.parent->colour : form_.colour;
  FillRect(dc, &all, brush(behind));
  // The face is computed from the client area, which is already in window pixels, so nothing here
  // goes through scaled().
  const DialFace face = dialFace(all.right - all.left, all.bottom - all.top, dial.position);
  HGDIOBJ oldBrush = SelectObject(dc, brush(dial.colour));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Ellipse(dc, face.left, face.top, face.right, face.bottom);
  SelectObject(dc, brush(dial.pointerColour));
  // No outline for the pointer; the fill alone shows it.
  SelectObject(dc, GetStockObject(NULL_PEN));
  POINT triangle[3];
  for (std::size_t i = 0; i < 3; ++i) triangle[i] = {face.pointer[i].x, face.pointer[i].y};
  Polygon(dc, triangle, 3);
  // The DC gets its own pen and brush back, so none of ours stays selected in it.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  if (GetFocus() == window) DrawFocusRect(dc, &all);
}

void FormWindow::drawButton(const DRAWITEMSTRUCT& item) {
  const NativeControl* n = of(item.hwndItem);
  if (n == nullptr) return;
  const Control& c = *n->control;
  RECT r = item.rcItem;
  // Down either because the model says so (a toggle that stays in) or because the button is being
  // pressed right now.
  const bool down =
      (c.kind == ControlKind::ToggleButton && static_cast<const ToggleButton&>(c).down) ||
      (item.itemState & ODS_SELECTED) != 0;
  FillRect(item.hDC, &r, brush(c.colour));
  DrawEdge(item.hDC, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  drawButtonFace(item, c, down ? scaled(1) : 0);
  if ((item.itemState & ODS_FOCUS) != 0) {
    // Shrinks the local copy only; the face was placed from item.rcItem.
    InflateRect(&r, -scaled(4), -scaled(4));
    DrawFocusRect(item.hDC, &r);
  }
}

// The picture or the caption centred on the face, one pixel down and right while down.
void FormWindow::drawButtonFace(const DRAWITEMSTRUCT& item, const Control& c, int shift) {
  const RECT& r = item.rcItem;
  if (c.kind == ControlKind::SpeedButton) {
    const Picture& glyph = static_cast<const SpeedButton&>(c).glyph;
    if (!glyph.empty()) {
      // The lower left pixel is the picture's transparent colour.
      const Colour clear = glyph.at(0, glyph.height - 1);
      // Each pixel a square of the window's scale.
      const int left = (r.right - r.left - scaled(glyph.width)) / 2 + shift;
      // Centred, then shifted: a glyph 16 pixels high on a face of 60 starts at (60 - 16) / 2 =
      // 22, or 22 plus the shift while down.
      const int top = (r.bottom - r.top - scaled(glyph.height)) / 2 + shift;
      for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
          if (const Colour p = glyph.at(x, y); p != clear) {
            // Both edges are scaled from the glyph's origin, so a pixel ends exactly where its
            // neighbour begins and rounding leaves no gaps or overlaps.
            const RECT pixel{left + scaled(x), top + scaled(y), left + scaled(x + 1),
                             top + scaled(y + 1)};
            FillRect(item.hDC, &pixel, brush(p));
          }
    }
  } else {
    // One line, in the font fitted to it (text_gdi.hpp).
    const NativeControl* n = of(item.hwndItem);
    const std::wstring caption = wide(n != nullptr ? n->shown : c.text);
    const HGDIOBJ oldFont =
        n != nullptr && n->font != nullptr ? SelectObject(item.hDC, n->font) : nullptr;
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, native(c.usable() ? c.fontColour : kDisabledText));
    RECT box = r;
    // The margin is taken off before the shift, so the caption moves as a whole and keeps its
    // width.
    InflateRect(&box, -scaled(4), -scaled(3));
    OffsetRect(&box, shift, shift);
    DrawTextW(item.hDC, caption.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont != nullptr) SelectObject(item.hDC, oldFont);
  }
}

// The text the control shows, in the font that fits it: made again when the model's text
// (or a list's items) changed, or the fonts were made again.
const std::u16string& FormWindow::fitted(NativeControl& n) {
  const Control& c = *n.control;
  if (c.kind == ControlKind::Dial || c.kind == ControlKind::Image) return n.shown;  // no text
  const bool isList = c.kind == ControlKind::ComboBox;
  // For anything but a list this refers to n.fittedItems itself, so the comparison below is then
  // always equal and only the text decides.
  const auto& items = isList ? static_cast<const ComboBox&>(c).items : n.fittedItems;
  // A null font forces a new fit even with the same text; dpiChanged() relies on this after making
  // the fonts again.
  if (n.font != nullptr && n.fittedFrom == c.text && n.fittedItems == items) return n.shown;
  // If the list's text fits at height 13 but one of its items only at 11, the whole list gets 11.
  GdiFit fit = fitGdiText(c, c.text, *fonts_);
  // A list's font is the one its widest item fits.
  for (const std::u16string& item : isList ? items : std::vector<std::u16string>{})
    if (GdiFit itemFit = fitGdiText(c, item, *fonts_); itemFit.height < fit.height)
      fit.height = itemFit.height;
  n.fittedFrom = c.text;
  n.fittedItems = items;
  // Edits keep the full text, because the model's caret and selection count characters in it.
  n.shown = c.kind == ControlKind::Edit || c.kind == ControlKind::MaskEdit ? c.text : fit.shown;
  if (HFONT font = fonts_->at(fit.height); font != n.font) {
    n.font = font;
    SendMessageW(n.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The margins follow the font, since an edit may set its own margins when it receives a new
    // one.
    if (c.kind == ControlKind::Edit || c.kind == ControlKind::MaskEdit)
      SendMessageW(n.window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                   MAKELPARAM(scaled(kEditMargin), scaled(kEditMargin)));
  }
  return n.shown;
}

}  // namespace zorvanel::toolkit
