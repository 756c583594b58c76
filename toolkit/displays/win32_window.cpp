/*
 * Builds a form as a native window with one child window per control, and runs its message loop
 * until the form has closed. Window messages become events for the form's model, which decides
 * what happens; the native windows are then made to show the model's state again. open() has to
 * succeed before run(), since the loop works on the window that open() made. The index in
 * controls_ ties each child window to its control, through the child's id.
 */
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/dial_geometry.hpp"
#include "toolkit/displays/win32_window.hpp"
#include "toolkit/form.hpp"

namespace zorvanel::toolkit {

namespace {}  // namespace

FormWindow::FormWindow(Form& form) : form_(form) {
  openWindows().push_back(this);
}

// Undoes the constructor and open(), and also works when open() failed or was never called.
FormWindow::~FormWindow() {
  // The owner comes back before the window goes, so that activation returns to it.
  if (owner_ != nullptr && ownerWasEnabled_) EnableWindow(owner_, TRUE);
  // WM_DESTROY sets window_ to null, so a window that has already gone is not destroyed a second
  // time.
  if (window_ != nullptr) DestroyWindow(window_);
  for (auto& [colour, brush] : brushes_) DeleteObject(brush);
  auto& open = openWindows();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

// Returns false when a class cannot be registered or the form's window cannot be made; the owner
// has not been disabled at that point.
bool FormWindow::open(HWND owner) {
  const std::wstring className =
      L"Zorvanel" + wide(std::u16string(form_.className.begin(), form_.className.end()));
  if (!registerClass(className.c_str(), formProc) || !registerClass(kPaintedClass, paintedProc))
    return false;
  // WS_CLIPCHILDREN keeps the form's background erase from painting over the controls.
  constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  constexpr DWORD exStyle = WS_EX_TOPMOST | WS_EX_CONTROLPARENT;
  {
    // Our windows per-monitor aware; the host's awareness back once they exist (each
    // window keeps the awareness it was made with).
    const DpiAwareScope aware;
    // Position and size are provisional: the dpi is known only once the window exists, and
    // placeWindow then sets the real frame. `this` travels as the creation parameter.
    window_ = CreateWindowExW(exStyle, className.c_str(), wide(form_.caption).c_str(), style, 0, 0,
                              form_.clientWidth, form_.clientHeight, owner, nullptr,
                              moduleInstance(), this);
    if (window_ == nullptr) return false;
    // Comes first, because the font and the places of the controls are computed from dpi_.
    dpi_ = windowDpi(window_);
    placeWindow(nullptr);
    createFont();
    createControls();
  }
  mirror();
  owner_ = owner;
  // EnableWindow returns nonzero when the window was already disabled, so 0 means that we disabled
  // it. The destructor enables only such an owner, and one that was disabled before stays so.
  if (owner_ != nullptr) ownerWasEnabled_ = EnableWindow(owner_, FALSE) == 0;
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  // The focus where the form has it (its first tab stop unless its code chose another),
  // as on every display.
  mirrorFocus();
  UpdateWindow(window_);
  return true;
}

void FormWindow::run() {
  MSG message{};
  while (!form_.closed() && window_ != nullptr) {
    // The null window filter takes messages for every window of this thread, so the host's windows
    // on it keep being served while the form is open.
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // Someone asked the thread to quit: close, and leave the request for the host.
      form_.pressCloseBox();
      // GetMessageW has consumed the WM_QUIT; posting it again with the same exit code lets the
      // host's own loop see it.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (got < 0) break;
    // The order matters: the form's model sees a message first, then the dialog manager.
    // IsDialogMessageW translates and dispatches what it handles, so such a message must not go
    // through the last two calls as well.
    if (intercept(message)) continue;
    if (IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Cases that return have handled the message; those that break fall through to the default
// procedure.
LRESULT FormWindow::formMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // Not passed on to DefWindowProcW, which would destroy the window at once; whether the form
      // closes is left to the form.
      deliver(CloseBoxPressed{});
      return 0;
    case WM_DESTROY:
      window_ = nullptr;
      form_.pressCloseBox();
      return 0;
    case WM_ERASEBKGND: {
      RECT all;
      GetClientRect(window_, &all);
      FillRect(reinterpret_cast<HDC>(wParam), &all, brush(form_.colour));
      // Nonzero tells Windows that the background has been erased.
      return 1;
    }
    case WM_SETCURSOR:
      if (application().cursor() != Cursor::Default) {
        SetCursor(cursorHandle());
        return TRUE;
      }
      break;
    case WM_COMMAND:
      command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case 0x02E0:  // WM_DPICHANGED: moved to a monitor of another dpi
      dpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_DRAWITEM:
      drawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      // of() gives null for a window that is not one of the form's controls, which then keeps the
      // system's colours.
      if (const NativeControl* n = of(reinterpret_cast<HWND>(lParam))) {
        auto* dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, native(n->control->usable() ? n->control->fontColour : kDisabledText));
        SetBkColor(dc, native(n->control->colour));
        // Windows fills the control's background with this brush but does not take it over;
        // brushes_ keeps it for the next repaint.
        return reinterpret_cast<LRESULT>(brush(n->control->colour));
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT FormWindow::paintedMessage(HWND window, NativeControl& n, UINT message, WPARAM wParam,
                                   LPARAM lParam) {
  Control& c = *n.control;
  switch (message) {
    case WM_ERASEBKGND:
      // Claims the erase without doing it, as WM_PAINT draws the control; erasing first would
      // flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      paint(window, c, dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_MOUSEMOVE: {
      // The pointer in the layout's pixels (the picture's, the dial's).
      const int x = layout(static_cast<short>(LOWORD(lParam)));
      const int y = layout(static_cast<short>(HIWORD(lParam)));
      if (c.kind == ControlKind::Image) {
        const auto& image = static_cast<const Image&>(c);
        // A move to the point the image already has is not delivered again, unless the pointer was
        // not yet known to be inside.
        if (image.pointer != Point{x, y} || !pointerInside_) deliver(PointerMoved{c.name, x, y});
        pointerInside_ = true;
      } else if (c.kind == ControlKind::Dial && GetCapture() == window) {
        // Turns only while the button that began the drag is held. The position is taken from the
        // offset to the dial's centre: in a dial 40 wide, x = 30 is 10 to the right.
        turnTo(c, dialPositionAt(x - c.width / 2.0, y - c.height / 2.0));
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives as its own message and counts as an ordinary
    // press, so quick clicks are not lost.
    case WM_LBUTTONDBLCLK: {
      const int x = layout(static_cast<short>(LOWORD(lParam)));
      const int y = layout(static_cast<short>(HIWORD(lParam)));
      if (c.kind == ControlKind::Image) {
        // Clicked carries only the name, so the position has to reach the form first.
        deliver(PointerMoved{c.name, x, y});
        deliver(Clicked{c.name});
      } else if (c.kind == ControlKind::Dial) {
        SetFocus(window);
        // With the capture, moves and the release still arrive when the pointer leaves the dial.
        SetCapture(window);
        turnTo(c, dialPositionAt(x - c.width / 2.0, y - c.height / 2.0));
      }
      return 0;
    }
    case WM_LBUTTONUP:
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_MOUSEWHEEL:
      if (c.kind == ControlKind::Dial) {
        // Fine wheels send parts of a notch (WHEEL_DELTA is 120), so the remainder is kept: three
        // deltas of 40 add up to one step, and -150 gives one step back and leaves -30.
        wheel_ += GET_WHEEL_DELTA_WPARAM(wParam);
        const int notches = wheel_ / WHEEL_DELTA;
        wheel_ -= notches * WHEEL_DELTA;
        if (notches != 0) turnTo(c, static_cast<const Dial&>(c).position + notches);
      }
      return 0;
    case WM_GETDLGCODE:
      // Without this the dialog manager would use the arrow keys to move between controls.
      return c.kind == ControlKind::Dial ? DLGC_WANTARROWS : 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Finds the entry by id, the reverse of createControl: id kFirstControlId + 3 is controls_[3]. The
// handle is compared too, so a foreign window whose id happens to fall in the range gives null.
// The pointer is into controls_ and lasts until that is resized.
NativeControl* FormWindow::of(HWND child) {
  const int index = GetDlgCtrlID(child) - kFirstControlId;
  if (index < 0 || index >= static_cast<int>(controls_.size())) return nullptr;
  NativeControl& n = controls_[static_cast<std::size_t>(index)];
  return n.window == child ? &n : nullptr;
}

// Windows asks for a cursor only when the mouse moves, so a change is applied here at once,
// provided the pointer is over this form.
void FormWindow::cursorChanged() {
  POINT at;
  if (!GetCursorPos(&at)) return;
  HWND under = WindowFromPoint(at);
  if (under == window_ || IsChild(window_, under)) SetCursor(cursorHandle());
}

HCURSOR FormWindow::cursorHandle() {
  return LoadCursorW(
      nullptr, MAKEINTRESOURCEW(application().cursor() == Cursor::HandPoint ? 32649     // IDC_HAND
                                                                            : 32512));  // IDC_ARROW
}

// Makes one brush per colour and keeps it until the destructor; callers must not delete it.
HBRUSH FormWindow::brush(Colour colour) {
  auto [at, added] = brushes_.try_emplace(colour, nullptr);
  if (added) at->second = CreateSolidBrush(native(colour));
  return at->second;
}

// The dialog font at 8 points at the window's dpi (text_gdi.hpp); a control whose text it
// does not fit gets a smaller one when its text is shown.
void FormWindow::createFont() {
  // Replacing fonts_ ends the life of the handles it gave out, so font_ is fetched again right
  // after.
  fonts_ = std::make_unique<DialogFonts>(dpi_);
  font_ = fonts_->at(fonts_->fullHeight());
}

// controls_ follows the order of form_.controls(), while the windows are created in another order,
// because the dialog manager's Tab walks siblings in the order they were created.
void FormWindow::createControls() {
  const std::vector<Control*> all = form_.controls();
  controls_.resize(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) controls_[i].control = all[i];
  // Tab stops first, in the definition's tab order (the order Tab walks), then the rest.
  std::vector<Control*> order = form_.tabOrder();
  for (Control* c : all)
    if (std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
  const std::vector<Control*> stops = form_.tabOrder();
  for (Control* c : order) {
    // The id comes from the place in `all`, not from the creation order: a control third in `all`
    // but first in the tab order is created first, with index 2.
    const auto index = static_cast<std::size_t>(std::find(all.begin(), all.end(), c) - all.begin());
    const bool stop = std::find(stops.begin(), stops.end(), c) != stops.end();
    controls_[index].window = createControl(*c, static_cast<int>(index), stop);
  }
  // Containers under everything, the outer ones lowest.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    // Each container goes beneath those already moved, so walking backwards leaves the first in
    // the list lowest.
    const ControlKind kind = it->control->kind;
    if (it->window != nullptr && (kind == ControlKind::GroupBox || kind == ControlKind::Panel))
      SetWindowPos(it->window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

HWND FormWindow::createControl(const Control& c, int index, bool tabStop) {
  const RECT place = placeOf(c);
  // The controls are all direct children of the form's window, even those inside a panel, so
  // overlapping siblings must be clipped against each other.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (tabStop ? WS_TABSTOP : 0u);
  DWORD exStyle = 0;
  const wchar_t* kind = L"BUTTON";
  const auto align = [&](DWORD left, DWORD right, DWORD centre) {
    return c.alignment == Alignment::Right    ? right
           : c.alignment == Alignment::Center ? centre
                                              : left;
  };
  switch (c.kind) {
    case ControlKind::Label:
      kind = L"STATIC";
      style |= align(SS_LEFT, SS_RIGHT, SS_CENTER);
      break;
    case ControlKind::Edit:
    case ControlKind::MaskEdit:
      kind = L"EDIT";
      style |= ES_AUTOHSCROLL | align(ES_LEFT, ES_RIGHT, ES_CENTER);
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case ControlKind::CheckBox:
      // Not BS_AUTOCHECKBOX: the box does not tick itself, the model's state is what it shows.
      style |= BS_CHECKBOX;
      break;
    case ControlKind::Button:
      style |= static_cast<const Button&>(c).isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
      break;
    case ControlKind::ComboBox:
      kind = L"COMBOBOX";
      style |= CBS_DROPDOWNLIST | WS_VSCROLL;
      break;
    case ControlKind::GroupBox:
      style |= BS_GROUPBOX;
      break;
    case ControlKind::SpeedButton:
    case ControlKind::ToggleButton:
      // The parent draws these, through WM_DRAWITEM in formMessage.
      style |= BS_OWNERDRAW;
      break;
    case ControlKind::Panel:
    case ControlKind::Dial:
    case ControlKind::Image:
      kind = kPaintedClass;
      break;
  }
  HWND child =
      CreateWindowExW(exStyle, kind, wide(c.text).c_str(), style, place.left, place.top,
                      place.right - place.left, place.bottom - place.top, window_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index)),
                      moduleInstance(), nullptr);
  // The entry's window then stays null, and createControls passes over it when it orders the
  // containers.
  if (child == nullptr) return nullptr;
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (c.kind == ControlKind::Edit || c.kind == ControlKind::MaskEdit) {
    subclass(child, gEditProc, editProc);
  } else if (c.kind == ControlKind::GroupBox) {
    subclass(child, gButtonProc, groupProc);
  }
  return child;
}

// Puts `replacement` in front of the window's procedure. The first one replaced is kept for the
// whole class, and later windows of that class share it.
void FormWindow::subclass(HWND window, WNDPROC& original, WNDPROC replacement) {
  const auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(replacement)));
  if (original == nullptr) original = previous;
}

// Paste, cut, clear and undo from the edit's own menu go through the model as the keys do.
bool FormWindow::editMessage(HWND window, UINT message) {
  switch (message) {
    case WM_PASTE:
      paste();
      return true;
    case WM_CUT:
      // The edit's original procedure does the copying, then the model deletes the text.
      CallWindowProcW(gEditProc, window, WM_COPY, 0, 0);
      deliver(KeyPressed{Key::Delete});
      return true;
    case WM_CLEAR:
      deliver(KeyPressed{Key::Delete});
      return true;
    case WM_UNDO:
      // Swallowed, since the edit's own undo would bring back text that the model does not hold.
      return true;
    default:
      return false;
  }
}

}  // namespace zorvanel::toolkit
