// Window messages turned into the toolkit's events. Keys, characters and clicks in edits
// go to the form's keyboard and typing model (events.hpp, typing.hpp) before the dialog
// manager or a native control sees them, as the X11 display sends the same events: the
// native windows only show what the model holds. Native controls keep their own mouse
// handling (buttons, boxes, an open list) and report it as notifications.
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "toolkit/displays/win32_window.hpp"
#include "toolkit/form.hpp"

namespace zorvanel::toolkit {

namespace {

bool held(int key) {
  return GetKeyState(key) < 0;
}

std::optional<Key> namedKey(WPARAM key) {
  switch (key) {
    case VK_TAB:
      return held(VK_SHIFT) ? Key::BackTab : Key::Tab;
    case VK_RETURN:
      return Key::Enter;
    case VK_F1:
      return Key::Help;
    case VK_SPACE:
      return Key::Space;
    case VK_BACK:
      return Key::Backspace;
    case VK_DELETE:
      return Key::Delete;
    case VK_LEFT:
      return Key::Left;
    case VK_RIGHT:
      return Key::Right;
    case VK_UP:
      return Key::Up;
    case VK_DOWN:
      return Key::Down;
    case VK_HOME:
      return Key::Home;
    case VK_END:
      return Key::End;
    case VK_PRIOR:
      return Key::PageUp;
    case VK_NEXT:
      return Key::PageDown;
    default:
      return std::nullopt;
  }
}

bool isTextField(const Control& c) {
  return c.kind == ControlKind::Edit || c.kind == ControlKind::MaskEdit;
}

}  // namespace

bool FormWindow::intercept(const MSG& message) {
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  switch (message.message) {
    case WM_KEYDOWN:
      return keyDown(message.wParam);
    case WM_CHAR:
      return character(message.wParam);
    case WM_SYSCHAR:
      // Alt with a letter or digit: the control whose caption underlines it.
      if (message.wParam < 0x30 || message.wParam >= 0x7F) return false;
      deliver(AcceleratorPressed{static_cast<char16_t>(message.wParam)});
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return pointerDown(message);
    case WM_MOUSEWHEEL:
      return wheel(message);
    default:
      return false;
  }
}

bool FormWindow::keyDown(WPARAM key) {
  const NativeControl* focus = of(GetFocus());
  // An open list keeps its keys (Enter and Escape close it); F4 opens a list, as
  // Alt+Down does (a system key the dialog manager never sees here).
  if (focus != nullptr && focus->control->kind == ControlKind::ComboBox &&
      (key == VK_F4 || SendMessageW(focus->window, CB_GETDROPPEDSTATE, 0, 0) != 0))
    return false;
  if (key == VK_ESCAPE) {
    // As the close box: nothing validated.
    deliver(CloseBoxPressed{});
    return true;
  }
  if (held(VK_CONTROL)) {
    if (key != 'V') return false;
    paste();
    return true;
  }
  const std::optional<Key> named = namedKey(key);
  if (!named) return false;
  deliver(KeyPressed{*named, held(VK_SHIFT)});
  return true;
}

bool FormWindow::character(WPARAM typed) {
  // Control characters come with keys already taken (Backspace, Enter, Ctrl+V...).
  if (typed < 0x20 || typed == 0x7F) return true;
  deliver(CharactersTyped{std::u16string(1, static_cast<char16_t>(typed))});
  return true;
}

// A click in an edit places the model's caret at the character under it; on any other tab
// stop it gives the model the focus before the native control takes the click.
bool FormWindow::pointerDown(const MSG& message) {
  const NativeControl* n = of(message.hwnd);
  if (n == nullptr || !n->control->usable()) return false;
  const Control& c = *n->control;
  if (isTextField(c)) {
    const auto found = SendMessageW(n->window, EM_CHARFROMPOS, 0, message.lParam);
    deliver(CaretPlaced{c.name, static_cast<std::size_t>(LOWORD(found)), held(VK_SHIFT)});
    return true;
  }
  if (c.tabOrder >= 0) form_.setFocus(c.name);
  return false;
}

// The wheel for the dial under the pointer (Windows sends it to the focus).
bool FormWindow::wheel(const MSG& message) {
  POINT at{static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
  HWND under = WindowFromPoint(at);
  const NativeControl* n = IsChild(window_, under) ? of(under) : nullptr;
  if (n == nullptr || n->control->kind != ControlKind::Dial) return false;
  SendMessageW(under, WM_MOUSEWHEEL, message.wParam, message.lParam);
  return true;
}

// The clipboard's text typed at the caret, character after character; line ends are no
// part of a field.
void FormWindow::paste() {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(window_)) return;
  std::u16string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      for (const wchar_t* c = chars; *c != 0; ++c)
        if (*c != L'\r' && *c != L'\n') text += static_cast<char16_t>(*c);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  if (!text.empty()) deliver(CharactersTyped{text});
}

void FormWindow::command(int id, int code) {
  const int index = id - kFirstControlId;
  if (index < 0 || index >= static_cast<int>(controls_.size()) || mirroring_) return;
  const Control& c = *controls_[static_cast<std::size_t>(index)].control;
  switch (c.kind) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::SpeedButton:
    case ControlKind::ToggleButton:
      if (code == BN_CLICKED) deliver(Clicked{c.name});
      break;
    case ControlKind::ComboBox:
      if (code == CBN_SELCHANGE) {
        const auto chosen = static_cast<int>(
            SendMessageW(controls_[static_cast<std::size_t>(index)].window, CB_GETCURSEL, 0, 0));
        if (chosen >= 0) deliver(ItemSelected{c.name, chosen});
      }
      break;
    default:
      break;
  }
}

void FormWindow::turnTo(const Control& dial, int position) {
  deliver(DialTurned{dial.name, std::clamp(position, Dial::kMinimum, Dial::kMaximum)});
}

void FormWindow::deliver(const Event& event) {
  if (!form_.running() || form_.closed()) return;
  if (form_.handle(event) == EventStatus::Refused) MessageBeep(MB_OK);
  if (window_ != nullptr) mirror();
}

}  // namespace zorvanel::toolkit
