// The Win32 display's insides, shared by its sources: win32_display.cpp (the display, the
// window classes and procedures), win32_window.cpp (a form's window and its controls'
// windows), win32_input.cpp (window messages turned into the toolkit's events) and
// win32_paint.cpp (the controls' state shown again, and the controls we paint).
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "toolkit/displays/win32_display.hpp"
#include "toolkit/form.hpp"

namespace zorvanel::toolkit {

inline constexpr wchar_t kPaintedClass[] = L"ZorvanelPainted";
inline constexpr Colour kDisabledText = rgb(128, 128, 128);
inline constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
inline constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_CONTROLPARENT;

std::wstring wide(std::u16string_view text);
std::u16string windowText(HWND window);
COLORREF native(Colour colour);
HINSTANCE moduleInstance();
bool registerClass(const wchar_t* name, WNDPROC procedure);

// The original window procedures of the classes we subclass (one per class).
extern WNDPROC gEditProc;
extern WNDPROC gButtonProc;
LRESULT CALLBACK formProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK paintedProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK editProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK groupProc(HWND, UINT, WPARAM, LPARAM);

struct NativeControl {
  Control* control = nullptr;
  HWND window = nullptr;
  // What the window shows, to repaint only what changed.
  bool down = false;
  int position = -1;
  Colour colour = 0;
  Colour fontColour = 0;
  bool usable = true;
  std::vector<std::u16string> items;
  std::vector<Colour> pixels;
};

class FormWindow;
// The form windows open, the innermost last.
std::vector<FormWindow*>& openWindows();

class FormWindow {
 public:
  explicit FormWindow(Form& form);
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;
  ~FormWindow();

  [[nodiscard]] HWND window() const { return window_; }
  bool open(HWND owner);
  // Runs the window's messages until the form has closed.
  void run();

  LRESULT formMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT paintedMessage(HWND window, NativeControl& n, UINT message, WPARAM wParam, LPARAM lParam);
  // An edit's own messages that change its text behind the model's back: taken when true.
  bool editMessage(HWND window, UINT message);
  NativeControl* of(HWND child);
  void cursorChanged();

 private:
  static HCURSOR cursorHandle();
  HBRUSH brush(Colour colour);

  // ---- Building (win32_window.cpp) --------------------------------------------------
  void createFont();
  void createControls();
  HWND createControl(const Control& c, int index, bool tabStop);
  static void subclass(HWND window, WNDPROC& original, WNDPROC replacement);

  // ---- Input (win32_input.cpp) -----------------------------------------------------
  // Keys, characters and clicks go to the form's typing and keyboard model before the
  // dialog manager or a native control sees them; taken when true.
  bool intercept(const MSG& message);
  bool keyDown(WPARAM key);
  bool character(WPARAM character);
  bool pointerDown(const MSG& message);
  bool wheel(const MSG& message);
  void paste();
  void command(int id, int code);
  void turnTo(const Control& dial, int position);
  // Hands an event to the form, beeps when it refused a key, then shows what it did.
  void deliver(const Event& event);

  // ---- Output (win32_paint.cpp) ----------------------------------------------------
  // Every window shows its control's state again, and the focus is where the form has it.
  void mirror();
  bool mirrorState(NativeControl& n);
  void mirrorFocus();
  void paint(HWND window, const Control& c, HDC dc);
  void paintImage(const Image& image, HDC dc, const RECT& all);
  void paintDial(HWND window, const Dial& dial, HDC dc, const RECT& all);
  void drawButton(const DRAWITEMSTRUCT& item);
  void drawButtonFace(const DRAWITEMSTRUCT& item, const Control& c, int shift);

  Form& form_;
  HWND window_ = nullptr;
  HWND owner_ = nullptr;
  bool ownerWasEnabled_ = false;
  HFONT font_ = nullptr;
  std::vector<NativeControl> controls_;
  std::map<Colour, HBRUSH> brushes_;
  bool mirroring_ = false;
  bool pointerInside_ = false;
  int wheel_ = 0;
  int scale_ = 1;  // device pixels a layout pixel
};

}  // namespace zorvanel::toolkit
