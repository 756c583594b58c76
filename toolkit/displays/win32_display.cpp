/*
 * Shows a form as a modal Win32 window with child windows for its controls. Input arrives as
 * window messages or as notifications from the children, becomes an event that deliver() hands to
 * the form, and mirror() then writes the form's state back into the windows, so the form and not
 * the native controls holds the truth. The form's window carries a pointer to its FormWindow in
 * its user data; the window procedures of the children reach it through their parent and find
 * their control by its id. A window has to be opened before it is run, and its destructor gives
 * the owner back. Windows in use stand in one list in order of creation, which decides who owns
 * the next one.
 */
#include "toolkit/displays/win32_display.hpp"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "toolkit/dial_geometry.hpp"
#include "toolkit/displays/text_gdi.hpp"
#include "toolkit/form.hpp"

namespace zorvanel::toolkit {

namespace {

constexpr wchar_t kPaintedClass[] = L"ZorvanelPainted";
constexpr Colour kDisabledText = rgb(128, 128, 128);
// How far a drop-down list opens below its field.
constexpr int kListExtent = 200;

// Copies unit by unit, which is enough because wchar_t has 16 bits on Windows: a surrogate pair
// stays two units.
std::wstring wide(std::u16string_view text) {
  return {text.begin(), text.end()};
}

// The buffer has one unit more than the reported length for the terminator. The result is cut to
// the count GetWindowTextW really copied, so neither the terminator nor unused zeros reach a
// comparison with the model's text; a failed call gives an empty string.
std::u16string windowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  return {text.begin(), text.begin() + std::max(got, 0)};
}

COLORREF native(Colour colour) {
  return static_cast<COLORREF>(colour & 0x00FFFFFFu);  // the same 0x00BBGGRR order
}

// Finds the module by the address of this very function, so that inside a DLL it yields the DLL
// and not the host's executable. The reference count is left alone, so there is nothing to
// release.
HINSTANCE moduleInstance() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&moduleInstance), &module);
  return module;
}

// The original window procedures of the classes we subclass (one per class).
WNDPROC gEditProc = nullptr;
// Both pointers stay null until subclass() first meets a window of that class; the replacement
// procedures pass on to them what they don't take.
WNDPROC gButtonProc = nullptr;

LRESULT CALLBACK formProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK paintedProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK editProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK groupProc(HWND, UINT, WPARAM, LPARAM);

// Registers a class once per module: a name already known counts as success and keeps the
// procedure it was registered with, so a form can be opened again. No background brush is set, as
// the procedures answer WM_ERASEBKGND themselves.
bool registerClass(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(moduleInstance(), name, &existing)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // With this style the second press of a quick pair arrives as WM_LBUTTONDBLCLK, which
  // paintedMessage() treats as another press.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = procedure;
  wc.hInstance = moduleInstance();
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0;
}

// A host window a modal window can be owned by: a top-level window, not a child and not
// a message-only window (which the test host and some hosts hand over).
HWND usableOwner(void* handle) {
  auto* window = static_cast<HWND>(handle);
  if (window == nullptr || !IsWindow(window)) return nullptr;
  if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0) return nullptr;
  // A top-level window has the desktop as its parent. A message-only window passes the WS_CHILD
  // test above but hangs under another parent, so it is turned away here.
  if (GetAncestor(window, GA_PARENT) != GetDesktopWindow()) return nullptr;
  return window;
}

// Ties a control of the form to its window and remembers what that window last showed. The place
// in controls_ is also the window's id less kFirstControlId, so entries must not move once the
// windows exist.
struct NativeControl {
  // Belongs to the form; this is just a pointer to it.
  Control* control = nullptr;
  HWND window = nullptr;
  // What the window shows, to repaint only what changed.
  bool down = false;
  int position = -1;
  Colour colour = 0;
  Colour fontColour = 0;
  bool usable = true;
  std::vector<std::u16string> items;
  // A full copy of the last picture, compared with the model's at each mirror().
  std::vector<Colour> pixels;
  // The font and text fitted to the control's text (text_gdi.hpp), and what they fit.
  HFONT font = nullptr;
  // The model's text, not the shown one: a cut text differs from its source, so comparing with
  // `shown` would fit it again each time.
  std::u16string fittedFrom;
  std::vector<std::u16string> fittedItems;
  std::u16string shown;
};

class FormWindow;
// Works as a stack: a modal window opened from another one is added after it and goes first.
// Entries are added by the constructor, so an entry may still have a null window().
std::vector<FormWindow*>& openWindows() {
  static std::vector<FormWindow*> windows;
  return windows;
}

class FormWindow {
 public:
  explicit FormWindow(Form& form) : form_(form) { openWindows().push_back(this); }
  // The object's address is kept in openWindows() and in the window's user data, so it must stay
  // where it is.
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;
  ~FormWindow() {
    // The owner comes back before the window goes, so that activation returns to it.
    if (owner_ != nullptr && ownerWasEnabled_) EnableWindow(owner_, TRUE);
    // DestroyWindow sends WM_DESTROY back into formMessage() while the members still exist; that
    // sets window_ to null. The brushes go afterwards, when no window can ask for them, and fonts_
    // goes last as a member.
    if (window_ != nullptr) DestroyWindow(window_);
    for (auto& [colour, brush] : brushes_) DeleteObject(brush);
    auto& open = openWindows();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
  }

  [[nodiscard]] HWND window() const { return window_; }

  // Builds and fills the window while it is hidden, then disables the owner and shows it. On
  // failure it returns false before the owner has been touched, so the destructor has nothing to
  // give back.
  bool open(HWND owner) {
    const std::wstring className =
        L"Zorvanel" + wide(std::u16string(form_.className.begin(), form_.className.end()));
    if (!registerClass(className.c_str(), formProc) || !registerClass(kPaintedClass, paintedProc))
      return false;
    constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    constexpr DWORD exStyle = WS_EX_TOPMOST | WS_EX_CONTROLPARENT;
    // The form's size is that of its client area, and the frame is added around it. If the frame
    // takes 3 pixels on each side, a client width of 300 becomes left -3 and right 303, thus a
    // width of 306.
    RECT frame{0, 0, form_.clientWidth, form_.clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // `this` travels as the creation parameter; formProc stores it at WM_NCCREATE. window_ is
    // still null during this call, so the messages of the creation get the default handling.
    window_ = CreateWindowExW(exStyle, className.c_str(), wide(form_.caption).c_str(), style, x, y,
                              width, height, owner, nullptr, moduleInstance(), this);
    if (window_ == nullptr) return false;
    // The order matters: createControls() sends font_ to the windows it makes, and mirror() needs
    // those windows to give them their state and make them visible.
    createFont();
    createControls();
    mirror();
    owner_ = owner;
    // EnableWindow returns zero when the window was enabled before. An owner that was already
    // disabled is thus left disabled at the end.
    if (owner_ != nullptr) ownerWasEnabled_ = EnableWindow(owner_, FALSE) == 0;
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    if (HWND first = GetNextDlgTabItem(window_, nullptr, FALSE)) SetFocus(first);
    UpdateWindow(window_);
    return true;
  }

  // Runs the window's messages until the form has closed.
  void run() {
    MSG message{};
    while (!form_.closed() && window_ != nullptr) {
      // No window filter, so messages for the host's windows on this thread are served too while
      // the form is open.
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0) {
        // Someone asked the thread to quit: close, and leave the request for the host.
        form_.pressCloseBox();
        // GetMessageW has taken WM_QUIT off the queue, so it is posted again with its exit code;
        // an outer run() below this one then ends in the same way.
        PostQuitMessage(static_cast<int>(message.wParam));
        break;
      }
      if (got < 0) break;
      // intercept() has to come before IsDialogMessageW, which would otherwise use Enter and
      // Escape for its own dialog commands. A message taken by either of them must not be
      // dispatched as well.
      if (intercept(message)) continue;
      if (IsDialogMessageW(window_, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // ---- Window messages ---------------------------------------------------------------

  LRESULT formMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_CLOSE:
        // Returning without DefWindowProcW keeps Windows from destroying the window. The form
        // decides whether it closes, and run() ends once it has.
        deliver(CloseBoxPressed{});
        return 0;
      case WM_DESTROY:
        // Cleared first, so that nothing draws to or mirrors into a window on its way out. The
        // form is then closed directly, not through deliver(), and run() stops on either
        // condition.
        window_ = nullptr;
        form_.pressCloseBox();
        return 0;
      case WM_ERASEBKGND: {
        RECT all;
        GetClientRect(window_, &all);
        FillRect(reinterpret_cast<HDC>(wParam), &all, brush(form_.colour));
        return 1;
      }
      // The children's default handling asks their parent first, so this answer covers them too.
      // TRUE ends the search; without it the class's arrow would come back with the next pointer
      // move.
      case WM_SETCURSOR:
        if (application().cursor() != Cursor::Default) {
          SetCursor(cursorHandle());
          return TRUE;
        }
        break;
      case WM_COMMAND:
        command(LOWORD(wParam), HIWORD(wParam));
        return 0;
      case WM_DRAWITEM:
        drawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORLISTBOX:
        // The message comes from a child about to draw, whose handle is in lParam. The returned
        // brush fills its background and stays ours, which is why it comes from the brushes_ cache
        // and is not made for the call.
        if (const NativeControl* n = of(reinterpret_cast<HWND>(lParam))) {
          auto* dc = reinterpret_cast<HDC>(wParam);
          SetTextColor(dc, native(n->control->usable() ? n->control->fontColour : kDisabledText));
          SetBkColor(dc, native(n->control->colour));
          return reinterpret_cast<LRESULT>(brush(n->control->colour));
        }
        break;
      default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
  }

  // Handles panels, images and dials, whose windows have no native behaviour of their own.
  LRESULT paintedMessage(HWND window, NativeControl& n, UINT message, WPARAM wParam,
                         LPARAM lParam) {
    Control& c = *n.control;
    switch (message) {
      case WM_ERASEBKGND:
        // Claims the background is erased although nothing was drawn: paint() fills the whole
        // client area for these kinds, and erasing first would make it flicker.
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        paint(window, c, dc);
        EndPaint(window, &ps);
        return 0;
      }
      case WM_MOUSEMOVE: {
        // Coordinates are signed 16-bit values. While a dial has the mouse captured the pointer
        // may be left of it: 0xFFFB then means -5, where LOWORD alone would give 65531.
        const int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        if (c.kind == ControlKind::Image) {
          const auto& image = static_cast<const Image&>(c);
          // Windows can repeat WM_MOUSEMOVE for a pointer that hasn't moved; comparing with the
          // model's last point keeps such repeats from the form.
          if (image.pointer != Point{x, y} || !pointerInside_) deliver(PointerMoved{c.name, x, y});
          pointerInside_ = true;
        } else if (c.kind == ControlKind::Dial && GetCapture() == window) {
          // The geometry wants the offset from the dial's centre: in a 40 by 40 dial the point
          // (30, 10) is passed as (10, -10).
          turnTo(c, dialPositionAt(x - c.width / 2.0, y - c.height / 2.0));
        }
        return 0;
      }
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        const int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        if (c.kind == ControlKind::Image) {
          // Clicked carries no position, so the form must learn the point before it handles the
          // click.
          deliver(PointerMoved{c.name, x, y});
          deliver(Clicked{c.name});
        } else if (c.kind == ControlKind::Dial) {
          SetFocus(window);
          // With the capture the dial keeps getting moves outside its window until the button is
          // released; the move handler turns it only while the capture lasts.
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
          // Fine wheels send parts of a notch, so the rest is carried over. With a WHEEL_DELTA of
          // 120, three messages of 50 give 0, 0 and then 1 notch, and 30 remains. Division rounds
          // towards zero, so turning back works alike.
          wheel_ += GET_WHEEL_DELTA_WPARAM(wParam);
          const int notches = wheel_ / WHEEL_DELTA;
          wheel_ -= notches * WHEEL_DELTA;
          if (notches != 0) turnTo(c, static_cast<const Dial&>(c).position + notches);
        }
        return 0;
      case WM_GETDLGCODE:
        // Without this answer IsDialogMessageW would use the arrow keys to move the focus, and
        // they would not reach WM_KEYDOWN below.
        return c.kind == ControlKind::Dial ? DLGC_WANTARROWS : 0;
      case WM_KEYDOWN:
        if (c.kind == ControlKind::Dial) {
          const int at = static_cast<const Dial&>(c).position;
          switch (wParam) {
            case VK_RIGHT:
            case VK_UP:
              turnTo(c, at + 1);
              return 0;
            case VK_LEFT:
            case VK_DOWN:
              turnTo(c, at - 1);
              return 0;
            case VK_PRIOR:
              turnTo(c, at + 10);
              return 0;
            case VK_NEXT:
              turnTo(c, at - 10);
              return 0;
            case VK_HOME:
              turnTo(c, Dial::kMinimum);
              return 0;
            case VK_END:
              turnTo(c, Dial::kMaximum);
              return 0;
            default:
              break;
          }
        }
        break;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        // The dial's focus rectangle has to appear or vanish.
        InvalidateRect(window, nullptr, FALSE);
        return 0;
      default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  // A masked edit: typed characters go through the mask of the model, which then holds
  // the text the edit shows. Returns true when the message was taken.
  bool maskedEditMessage(HWND window, NativeControl& n, UINT message, WPARAM wParam) {
    auto& edit = static_cast<MaskEdit&>(*n.control);
    const EditMask& mask = edit.mask;
    if (mask.empty()) return false;
    switch (message) {
      case WM_CHAR:
        // Backspace arrives as a character, but Delete makes none and is caught at WM_KEYDOWN.
        if (wParam == VK_BACK) {
          erase(window, edit, true);
          return true;
        }
        // Other control characters, such as the 3 that Ctrl+C makes, are left to the native edit.
        if (wParam < 0x20) return false;
        typeCharacter(window, edit, static_cast<char16_t>(wParam));
        return true;
      case WM_KEYDOWN:
        if (wParam == VK_DELETE) {
          erase(window, edit, false);
          return true;
        }
        return false;
      case WM_PASTE:
      case WM_CUT:
      case WM_CLEAR:
      case WM_UNDO:
        return true;  // only typing goes through the mask
      default:
        return false;
    }
  }

  // Finds a child's entry by its id, or null. The window is compared too, since another window's
  // id may fall in the same range. While a child is being created its entry still has no window,
  // so its first messages get the default handling.
  NativeControl* of(HWND child) {
    const int index = GetDlgCtrlID(child) - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(controls_.size())) return nullptr;
    NativeControl& n = controls_[static_cast<std::size_t>(index)];
    return n.window == child ? &n : nullptr;
  }

  // Windows asks for a cursor when the mouse moves. This sets it at once for a pointer already
  // resting on the form.
  void cursorChanged() {
    POINT at;
    if (!GetCursorPos(&at)) return;
    HWND under = WindowFromPoint(at);
    if (under == window_ || IsChild(window_, under)) SetCursor(cursorHandle());
  }

 private:
  static HCURSOR cursorHandle() {
    return LoadCursorW(nullptr, MAKEINTRESOURCEW(application().cursor() == Cursor::HandPoint
                                                     ? 32649     // IDC_HAND
                                                     : 32512));  // IDC_ARROW
  }

  // One brush per colour, made at first use and deleted in the destructor; callers must not delete
  // it.
  HBRUSH brush(Colour colour) {
    auto [at, added] = brushes_.try_emplace(colour, nullptr);
    if (added) at->second = CreateSolidBrush(native(colour));
    return at->second;
  }

  // The dialog font at 8 points (text_gdi.hpp); a control whose text it does not fit gets
  // a smaller one when its text is shown.
  void createFont() { font_ = fonts_.at(fonts_.fullHeight()); }

  void createControls() {
    const std::vector<Control*> all = form_.controls();
    // Sized once, before of() can hand out pointers into the vector.
    controls_.resize(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) controls_[i].control = all[i];
    // Tab stops first, in the definition's tab order (the order Tab walks), then the rest.
    std::vector<Control*> order = form_.tabOrder();
    for (Control* c : all)
      if (std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
    // `order` has grown by the controls that aren't tab stops, so the stops are fetched again to
    // tell the two apart.
    const std::vector<Control*> stops = form_.tabOrder();
    for (Control* c : order) {
      // The id follows the place in form_.controls(), not the order of creation, so that of() and
      // command() can use it as an index.
      const auto index =
          static_cast<std::size_t>(std::find(all.begin(), all.end(), c) - all.begin());
      const bool stop = std::find(stops.begin(), stops.end(), c) != stops.end();
      controls_[index].window = createControl(*c, static_cast<int>(index), stop);
    }
    // Containers under everything, the outer ones lowest.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
      // Going to the bottom puts a window below those sent there before it. Walking backwards
      // therefore leaves the first container of form_.controls() lowest, which suits containers
      // listed before what they hold.
      const ControlKind kind = it->control->kind;
      if (it->window != nullptr && (kind == ControlKind::GroupBox || kind == ControlKind::Panel))
        SetWindowPos(it->window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }

  // Creates a control's window, hidden, or returns null, in which case mirror() skips the control.
  HWND createControl(const Control& c, int index, bool tabStop) {
    int x = 0;
    int y = 0;
    // The windows are direct children of the form's window, even for controls in a panel, so the
    // offsets of the parents are added up: left 10 in a panel at left 20 gives x 30.
    for (const Control* at = &c; at != nullptr; at = at->parent) {
      x += at->left;
      y += at->top;
    }
    int height = c.height;
    // Containers are siblings of what lies on them. WS_CLIPSIBLINGS keeps a panel's painting from
    // covering the controls above it. WS_VISIBLE is left out, as mirror() decides who is shown.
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
        // Not the automatic kind: a click doesn't change the mark itself, it is reported, and
        // mirror() sets the mark from the model.
        style |= BS_CHECKBOX;
        break;
      case ControlKind::Button:
        style |= static_cast<const Button&>(c).isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        break;
      case ControlKind::ComboBox:
        kind = L"COMBOBOX";
        style |= CBS_DROPDOWNLIST | WS_VSCROLL;
        // A combo box's window height includes its open list: a field of 21 pixels is created 221
        // high.
        height += kListExtent;
        break;
      case ControlKind::GroupBox:
        style |= BS_GROUPBOX;
        break;
      case ControlKind::SpeedButton:
      case ControlKind::ToggleButton:
        style |= BS_OWNERDRAW;
        break;
      case ControlKind::Panel:
      case ControlKind::Dial:
      case ControlKind::Image:
        kind = kPaintedClass;
        break;
    }
    HWND child =
        CreateWindowExW(exStyle, kind, wide(c.text).c_str(), style, x, y, c.width, height, window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index)),
                        moduleInstance(), nullptr);
    if (child == nullptr) return nullptr;
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (c.kind == ControlKind::MaskEdit) {
      const auto& mask = static_cast<const MaskEdit&>(c).mask;
      if (!mask.empty()) SendMessageW(child, EM_LIMITTEXT, mask.length(), 0);
      // Edits without a mask in a MaskEdit come here too; maskedEditMessage() lets their messages
      // through.
      subclass(child, gEditProc, editProc);
    } else if (c.kind == ControlKind::GroupBox) {
      subclass(child, gButtonProc, groupProc);
    }
    return child;
  }

  // Windows of one class start with the same procedure, so the one stored by the first call serves
  // the later ones.
  static void subclass(HWND window, WNDPROC& original, WNDPROC replacement) {
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(replacement)));
    if (original == nullptr) original = previous;
  }

  // ---- Input ---------------------------------------------------------------------------

  // Keys the toolkit has its own events for, and the wheel for the dial under the pointer
  // (Windows sends it to the focus).
  bool intercept(const MSG& message) {
    // The loop also carries messages for the host's windows; their keys are left alone.
    if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
    if (message.message == WM_KEYDOWN && message.wParam == VK_F1) {
      deliver(KeyPressed{Key::Help});
      return true;
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
      // As the close box (nothing validated); an open list closes first.
      const NativeControl* focus = of(GetFocus());
      if (focus != nullptr && focus->control->kind == ControlKind::ComboBox &&
          SendMessageW(focus->window, CB_GETDROPPEDSTATE, 0, 0) != 0)
        return false;
      deliver(CloseBoxPressed{});
      return true;
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
      // A focused push button takes Enter itself; an open list closes with it.
      const NativeControl* focus = of(GetFocus());
      if (focus != nullptr && focus->control->kind == ControlKind::Button) return false;
      if (focus != nullptr && focus->control->kind == ControlKind::ComboBox &&
          SendMessageW(focus->window, CB_GETDROPPEDSTATE, 0, 0) != 0)
        return false;
      deliver(KeyPressed{Key::Enter});
      return true;
    }
    if (message.message == WM_MOUSEWHEEL) {
      // Wheel positions are screen coordinates and may be negative, on a monitor left of the main
      // one for instance.
      POINT at{static_cast<short>(LOWORD(message.lParam)),
               static_cast<short>(HIWORD(message.lParam))};
      HWND under = WindowFromPoint(at);
      const NativeControl* n = IsChild(window_, under) ? of(under) : nullptr;
      if (n != nullptr && n->control->kind == ControlKind::Dial) {
        // Sent straight to the dial's paintedMessage(); returning true keeps the focused window
        // from getting the same turn.
        SendMessageW(under, WM_MOUSEWHEEL, message.wParam, message.lParam);
        return true;
      }
    }
    return false;
  }

  void command(int id, int code) {
    const int index = id - kFirstControlId;
    // mirror() changes texts itself, and edits answer with EN_CHANGE. Without the mirroring_ test
    // such a change would come back to the form as typing and start another mirror() inside the
    // first.
    if (index < 0 || index >= static_cast<int>(controls_.size()) || mirroring_) return;
    const Control& c = *controls_[static_cast<std::size_t>(index)].control;
    switch (c.kind) {
      case ControlKind::Button:
      case ControlKind::CheckBox:
      case ControlKind::SpeedButton:
      case ControlKind::ToggleButton:
        if (code == BN_CLICKED) deliver(Clicked{c.name});
        break;
      case ControlKind::Edit:
        if (code == EN_CHANGE)
          deliver(TextTyped{c.name, windowText(controls_[static_cast<std::size_t>(index)].window)});
        break;
      case ControlKind::MaskEdit:
        // With a mask, typeCharacter() and erase() report the text themselves.
        if (code == EN_CHANGE && static_cast<const MaskEdit&>(c).mask.empty())
          deliver(TextTyped{c.name, windowText(controls_[static_cast<std::size_t>(index)].window)});
        break;
      case ControlKind::ComboBox:
        if (code == CBN_SELCHANGE) {
          const auto chosen = static_cast<int>(
              SendMessageW(controls_[static_cast<std::size_t>(index)].window, CB_GETCURSEL, 0, 0));
          // CB_GETCURSEL gives -1 when nothing is chosen.
          if (chosen >= 0) deliver(ItemSelected{c.name, chosen});
        }
        break;
      default:
        break;
    }
  }

  // Callers add steps without checking the ends; a PageUp close to the maximum is cut to the
  // maximum here.
  void turnTo(const Control& dial, int position) {
    deliver(DialTurned{dial.name, std::clamp(position, Dial::kMinimum, Dial::kMaximum)});
  }

  // The masked edit's text as the model holds it, with the selection's editable
  // positions blanked: what typing or erasing starts from.
  struct MaskedTyping {
    std::u16string text;
    // The selection as the edit counts it: `end` is one past the last selected position, and equal
    // values mean a bare caret.
    std::size_t start = 0;
    std::size_t end = 0;
  };
  static MaskedTyping startTyping(HWND window, const MaskEdit& edit) {
    // Starts from the model's text brought into the mask's form, not from what the window holds.
    MaskedTyping t{edit.mask.fit(edit.text)};
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    t.start = start;
    t.end = end;
    // A selection from 2 to 5 blanks positions 2, 3 and 4 where they are editable; literals among
    // them stay.
    for (std::size_t i = t.start; i < t.end && i < t.text.size(); ++i)
      if (edit.mask.editable(i)) t.text[i] = edit.mask.blank();
    return t;
  }

  // Overwrites one position, so the text keeps its length and the literals their places. The form
  // gets the whole new text and the window is refreshed from the model.
  void typeCharacter(HWND window, const MaskEdit& edit, char16_t typed) {
    const EditMask& mask = edit.mask;
    auto [text, start, end] = startTyping(window, edit);
    std::size_t at = start;
    // Literals before the next editable position are stepped over; typing the literal
    // itself just moves past it.
    bool placed = false;
    // Say positions 0, 1, 3 and 4 take digits and 2 is the literal ':'. With the caret at 2,
    // typing 5 steps over position 2, lands in 3 and leaves the caret at 4; typing ':' changes
    // nothing and leaves it at 3.
    while (at < mask.length() && !mask.editable(at)) {
      if (text[at] == typed) {
        placed = true;
        break;
      }
      ++at;
    }
    if (!placed && at < mask.length() && mask.admits(at, typed)) {
      text[at] = typed;
      placed = true;
    }
    if (!placed) {
      MessageBeep(MB_OK);
      // A refused character with no selection changes nothing. With one, the blanked selection is
      // still delivered, and the caret goes to its start.
      if (end <= start) return;
      at = start;
    } else {
      ++at;
    }
    deliver(TextTyped{edit.name, text});
    // Must follow deliver(): the mirror() in it may set the edit's text, which moves the caret to
    // the beginning.
    SendMessageW(window, EM_SETSEL, at, static_cast<LPARAM>(at));
  }

  // Blanks positions instead of closing the gap, so what follows doesn't shift.
  void erase(HWND window, const MaskEdit& edit, bool backwards) {
    const EditMask& mask = edit.mask;
    auto [text, start, end] = startTyping(window, edit);
    std::size_t caret = start;
    // A selection is blanked already; otherwise one position goes.
    if (end <= start && backwards) {
      // Backspace skips literals on its left. With a literal at 2 and the caret at 3, position 1
      // is blanked and the caret goes to 1. If nothing editable lies to the left, no event is
      // sent.
      std::size_t i = start;
      while (i > 0 && !mask.editable(i - 1)) --i;
      if (i == 0) return;
      text[i - 1] = mask.blank();
      caret = i - 1;
    } else if (end <= start) {
      // Delete looks to the right in the same way: with the caret at 2 on the literal, position 3
      // is blanked and the caret stays at 2.
      std::size_t i = start;
      while (i < text.size() && !mask.editable(i)) ++i;
      if (i >= text.size()) return;
      text[i] = mask.blank();
    }
    deliver(TextTyped{edit.name, text});
    SendMessageW(window, EM_SETSEL, caret, static_cast<LPARAM>(caret));
  }

  // Hands an event to the form, then shows what it did.
  void deliver(const Event& event) {
    // Messages can still come in before the form runs or after it has closed, for example while
    // the window is torn down; they are dropped.
    if (!form_.running() || form_.closed()) return;
    form_.handle(event);
    // The window may have been destroyed while the form handled the event, and WM_DESTROY then
    // cleared window_.
    if (window_ != nullptr) mirror();
  }

  // ---- Output --------------------------------------------------------------------------

  // Every window shows its control's state again.
  void mirror() {
    // Set for the whole pass, so that command() ignores the notifications the writes below cause.
    // What follows compares before it writes, to spare flicker, the caret and the selection.
    mirroring_ = true;
    if (windowText(window_) != form_.caption) SetWindowTextW(window_, wide(form_.caption).c_str());
    for (NativeControl& n : controls_) {
      if (n.window == nullptr) continue;
      Control& c = *n.control;
      bool repaint = false;
      bool shown = true;
      // Hiding a panel's window would not hide the controls on it, as they are its siblings in
      // Win32; so a control counts as shown only if its whole chain of parents is visible.
      for (const Control* at = &c; at != nullptr; at = at->parent) shown = shown && at->visible;
      if ((IsWindowVisible(n.window) != FALSE) != shown)
        ShowWindow(n.window, shown ? SW_SHOWNA : SW_HIDE);
      const bool usable = c.usable();
      if ((IsWindowEnabled(n.window) != FALSE) != usable) EnableWindow(n.window, usable);
      // The native window can't be asked for its colours, so they are compared with the remembered
      // ones.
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
            // Emptying the list also drops its selection. The comparison after this block then
            // finds -1 and chooses the model's item again.
            SendMessageW(n.window, CB_RESETCONTENT, 0, 0);
            for (const std::u16string& item : list.items)
              SendMessageW(n.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(item).c_str()));
            n.items = list.items;
          }
          // An itemIndex of -1 stands for no choice on both sides: CB_SETCURSEL with -1 clears the
          // field.
          if (SendMessageW(n.window, CB_GETCURSEL, 0, 0) != list.itemIndex)
            SendMessageW(n.window, CB_SETCURSEL, static_cast<WPARAM>(list.itemIndex), 0);
          break;
        }
        case ControlKind::CheckBox: {
          const WPARAM state =
              static_cast<const CheckBox&>(c).checked ? BST_CHECKED : BST_UNCHECKED;
          if (static_cast<WPARAM>(SendMessageW(n.window, BM_GETCHECK, 0, 0)) != state)
            SendMessageW(n.window, BM_SETCHECK, state, 0);
          break;
        }
        case ControlKind::ToggleButton: {
          const bool down = static_cast<const ToggleButton&>(c).down;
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
          repaint = repaint || pixels != n.pixels;
          if (pixels != n.pixels) n.pixels = pixels;
          break;
        }
        default:
          break;
      }
      // Called for lists as well, since it also sets the font; their text comes from the selected
      // item and is not written here. For an edit, equal texts mean no write, so the caret stays
      // where the user is typing.
      const std::u16string& shownText = fitted(n);
      if (c.kind != ControlKind::ComboBox && c.kind != ControlKind::Image &&
          c.kind != ControlKind::Dial && windowText(n.window) != shownText) {
        SetWindowTextW(n.window, wide(shownText).c_str());
        repaint = true;
      }
      if (repaint) InvalidateRect(n.window, nullptr, TRUE);
    }
    mirroring_ = false;
  }

  // The text the control shows, in the font that fits it: made again when the model's
  // text (or a list's items) changed.
  const std::u16string& fitted(NativeControl& n) {
    const Control& c = *n.control;
    if (c.kind == ControlKind::Dial || c.kind == ControlKind::Image) return n.shown;  // no text
    const bool isList = c.kind == ControlKind::ComboBox;
    // For other kinds `items` is the remembered list itself, so the comparison below is true and
    // the text alone decides.
    const auto& items = isList ? static_cast<const ComboBox&>(c).items : n.fittedItems;
    // A null font marks a control that has not been fitted yet, so an empty text also gets its
    // font.
    if (n.font != nullptr && n.fittedFrom == c.text && n.fittedItems == items) return n.shown;
    // For a list the smallest height wins: a field that fits at 13 with items that fit at 13, 11
    // and 12 ends at 11.
    GdiFit fit = fitGdiText(c, c.text, fonts_);
    // A list's font is the one its widest item fits.
    for (const std::u16string& item : isList ? items : std::vector<std::u16string>{})
      if (GdiFit itemFit = fitGdiText(c, item, fonts_); itemFit.height < fit.height)
        fit.height = itemFit.height;
    n.fittedFrom = c.text;
    n.fittedItems = items;
    // An edit keeps its whole text even if it is too wide: what the window holds is read back as
    // the user's typing, and an ellipsis would end up in the model.
    n.shown = c.kind == ControlKind::Edit || c.kind == ControlKind::MaskEdit ? c.text : fit.shown;
    // DialogFonts makes one font per height, so an equal handle means an equal height and the
    // window needn't be told.
    if (HFONT font = fonts_.at(fit.height); font != n.font) {
      n.font = font;
      SendMessageW(n.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
      if (c.kind == ControlKind::Edit || c.kind == ControlKind::MaskEdit)
        SendMessageW(n.window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                     MAKELPARAM(kEditMargin, kEditMargin));
    }
    return n.shown;
  }

  void paint(HWND window, const Control& c, HDC dc) {
    RECT all;
    GetClientRect(window, &all);
    switch (c.kind) {
      case ControlKind::Panel:
        FillRect(dc, &all, brush(c.colour));
        DrawEdge(dc, &all, BDR_RAISEDINNER, BF_RECT);
        break;
      case ControlKind::Image: {
        // The picture is drawn unscaled from the top left corner; this fill is what shows beside a
        // smaller one or in place of an empty one.
        FillRect(dc, &all, brush(c.colour));
        const Picture& picture = static_cast<const Image&>(c).canvas.picture;
        if (picture.empty()) break;
        // Our pixels are 0x00BBGGRR; a 32-bit DIB wants 0x00RRGGBB.
        std::vector<std::uint32_t> bits(picture.pixels.size());
        // Red and blue change places: 0x00332211 (red 0x11, green 0x22, blue 0x33) becomes
        // 0x00112233.
        std::transform(picture.pixels.begin(), picture.pixels.end(), bits.begin(), [](Colour p) {
          return static_cast<std::uint32_t>(blueOf(p)) |
                 (static_cast<std::uint32_t>(greenOf(p)) << 8) |
                 (static_cast<std::uint32_t>(redOf(p)) << 16);
        });
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = picture.width;
        info.bmiHeader.biHeight = -picture.height;  // rows from the top
        info.bmiHeader.biPlanes = 1;
        // Rows of 32-bit pixels need no padding, so the vector can be handed over as it is.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(picture.width),
                          static_cast<DWORD>(picture.height), 0, 0, 0,
                          static_cast<UINT>(picture.height), bits.data(), &info, DIB_RGB_COLORS);
        break;
      }
      case ControlKind::Dial:
        paintDial(window, static_cast<const Dial&>(c), dc, all);
        break;
      default:
        break;
    }
  }

  void paintDial(HWND window, const Dial& dial, HDC dc, const RECT& all) {
    // The window is a rectangle and the dial an ellipse; its corners take the colour of what lies
    // behind.
    const Colour behind = dial.parent != nullptr ? dial.parent->colour : form_.colour;
    FillRect(dc, &all, brush(behind));
    const DialFace face = dialFace(dial.width, dial.height, dial.position);
    HGDIOBJ oldBrush = SelectObject(dc, brush(dial.colour));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Ellipse(dc, face.left, face.top, face.right, face.bottom);
    SelectObject(dc, brush(dial.pointerColour));
    // The pointer is filled without the black outline the face has.
    SelectObject(dc, GetStockObject(NULL_PEN));
    POINT triangle[3];
    for (std::size_t i = 0; i < 3; ++i) triangle[i] = {face.pointer[i].x, face.pointer[i].y};
    Polygon(dc, triangle, 3);
    // The DC gets back what it came with, as a brush or pen must not stay selected when it is
    // deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    if (GetFocus() == window) DrawFocusRect(dc, &all);
  }

  // Sticky and speed buttons: a face in the control's colour, raised, or sunken while
  // down or pressed; the picture or the caption centred on it.
  void drawButton(const DRAWITEMSTRUCT& item) {
    const NativeControl* n = of(item.hwndItem);
    if (n == nullptr) return;
    const Control& c = *n->control;
    RECT r = item.rcItem;
    // A toggle button stays sunken by the model's state; ODS_SELECTED adds the moment of pressing
    // for both kinds.
    const bool down =
        (c.kind == ControlKind::ToggleButton && static_cast<const ToggleButton&>(c).down) ||
        (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &r, brush(c.colour));
    DrawEdge(item.hDC, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // The content moves one pixel right and down with the sunken face.
    const int shift = down ? 1 : 0;
    if (c.kind == ControlKind::SpeedButton) {
      const Picture& glyph = static_cast<const SpeedButton&>(c).glyph;
      if (!glyph.empty()) {
        // The lower left pixel is the picture's transparent colour.
        const Colour clear = glyph.at(0, glyph.height - 1);
        // A 16 pixel glyph on a button 24 wide starts at 4, or at 5 while down.
        const int left = (r.right - r.left - glyph.width) / 2 + shift;
        const int top = (r.bottom - r.top - glyph.height) / 2 + shift;
        for (int y = 0; y < glyph.height; ++y)
          for (int x = 0; x < glyph.width; ++x)
            if (const Colour p = glyph.at(x, y); p != clear)
              SetPixelV(item.hDC, left + x, top + y, native(p));
      }
    } else {
      // One line, in the font fitted to it (text_gdi.hpp).
      const std::wstring caption = wide(n->shown);
      // The DC is lent by the button, so its own font is put back after the text.
      const HGDIOBJ oldFont = n->font != nullptr ? SelectObject(item.hDC, n->font) : nullptr;
      SetBkMode(item.hDC, TRANSPARENT);
      SetTextColor(item.hDC, native(c.usable() ? c.fontColour : kDisabledText));
      RECT box = r;
      InflateRect(&box, -4, -3);
      OffsetRect(&box, shift, shift);
      DrawTextW(item.hDC, caption.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      if (oldFont != nullptr) SelectObject(item.hDC, oldFont);
    }
    if ((item.itemState & ODS_FOCUS) != 0) {
      InflateRect(&r, -4, -4);
      DrawFocusRect(item.hDC, &r);
    }
  }

  // Not owned; the form has to outlive this object.
  Form& form_;
  HWND window_ = nullptr;
  HWND owner_ = nullptr;
  // True when open() itself disabled the owner, which the destructor then enables again.
  bool ownerWasEnabled_ = false;
  DialogFonts fonts_;  // before the controls that use them, freed after the window
  HFONT font_ = nullptr;
  std::vector<NativeControl> controls_;
  std::map<Colour, HBRUSH> brushes_;
  bool mirroring_ = false;
  bool pointerInside_ = false;
  // The part of a wheel notch not yet used, between two WM_MOUSEWHEEL messages.
  int wheel_ = 0;
};

// Null before WM_NCCREATE has stored the pointer and for a null window. The children are created
// under a form's window, so their parent's user data holds a FormWindow.
FormWindow* formOf(HWND window) {
  return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  FormWindow* form = formOf(window);
  // window_ is null while CreateWindowExW runs and again after WM_DESTROY, so the first and last
  // messages of a window go to the default procedure.
  if (form == nullptr || form->window() != window)
    return DefWindowProcW(window, message, wParam, lParam);
  return form->formMessage(message, wParam, lParam);
}

LRESULT CALLBACK paintedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  FormWindow* form = formOf(GetParent(window));
  NativeControl* n = form != nullptr ? form->of(window) : nullptr;
  if (n == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return form->paintedMessage(window, *n, message, wParam, lParam);
}

LRESULT CALLBACK editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  FormWindow* form = formOf(GetParent(window));
  NativeControl* n = form != nullptr ? form->of(window) : nullptr;
  // What the mask takes stops here; the rest goes to the native edit.
  if (n != nullptr && form->maskedEditMessage(window, *n, message, wParam)) return 0;
  return CallWindowProcW(gEditProc, window, message, wParam, lParam);
}

// A group box fills its inside with its colour: the native one only draws its frame.
LRESULT CALLBACK groupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    FormWindow* form = formOf(GetParent(window));
    if (form != nullptr && form->of(window) != nullptr) {
      RECT all;
      GetClientRect(window, &all);
      // Asks the form for the brush as a native control would, so the colour is chosen in one
      // place, formMessage().
      const HBRUSH fill = reinterpret_cast<HBRUSH>(SendMessageW(
          GetParent(window), WM_CTLCOLORSTATIC, wParam, reinterpret_cast<LPARAM>(window)));
      if (fill != nullptr) FillRect(reinterpret_cast<HDC>(wParam), &all, fill);
      return 1;
    }
  }
  return CallWindowProcW(gButtonProc, window, message, wParam, lParam);
}

class Win32Display final : public Display {
 public:
  explicit Win32Display(std::ostream& errors) : errors_(errors) {}

  [[nodiscard]] std::string_view name() const override { return "win32"; }

  void runModal(Form& form) override {
    FormWindow window(form);
    // The FormWindow above has already entered itself in the list, so a size over 1 means another
    // form is open, and the last but one is the owner: with two entries, index 0. The first form
    // is owned by the host's window if that is usable.
    HWND owner = openWindows().size() > 1 ? openWindows()[openWindows().size() - 2]->window()
                                          : usableOwner(application().handle());
    if (!window.open(owner)) {
      errors_ << "zorvanel: the window " << form.className
              << " cannot be created; it closes unshown\n";
      // Closes the form as the user would, so that it doesn't stay open with no window to close
      // it.
      form.pressCloseBox();
      return;
    }
    window.run();
  }

  void messageBox(Form*, std::u16string_view title, std::u16string_view text) override {
    const auto& open = openWindows();
    // Goes above the innermost open form. With no owner at all the box is task modal, which blocks
    // the thread's other top-level windows, and topmost, so it isn't hidden behind them.
    HWND owner = open.empty() ? usableOwner(application().handle()) : open.back()->window();
    MessageBoxW(owner, wide(text).c_str(), wide(title).c_str(),
                MB_OK | (owner == nullptr ? MB_TASKMODAL | MB_TOPMOST : 0u));
  }

  void cursorChanged(Cursor) override {
    for (FormWindow* window : openWindows()) window->cursorChanged();
  }

 private:
  // Held by reference, so the stream must live as long as the display.
  std::ostream& errors_;
};

// Whether this process can show top-level windows at all: Wine without an X display
// cannot (only message-only windows exist there).
bool topLevelWindowsWork() {
  if (!registerClass(kPaintedClass, paintedProc)) return false;
  // A popup of one pixel that is never shown; whether it can be created is the whole test.
  HWND probe = CreateWindowExW(0, kPaintedClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               moduleInstance(), nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

}  // namespace

// Null tells the caller that no window can be shown here.
std::unique_ptr<Display> makeWin32Display(std::ostream& errors) {
  if (!topLevelWindowsWork()) return nullptr;
  return std::make_unique<Win32Display>(errors);
}

}  // namespace zorvanel::toolkit
