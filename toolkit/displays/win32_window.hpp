// The Win32 display's insides, shared by its sources: win32_display.cpp (the display, the
// window classes and procedures), win32_window.cpp (a form's window and its controls'
// windows), win32_input.cpp (window messages turned into the toolkit's events) and
// win32_paint.cpp (the controls' state shown again, and the controls we paint).
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/displays/text_gdi.hpp"
#include "toolkit/displays/win32_display.hpp"
#include "toolkit/form.hpp"

namespace zorvanel::toolkit {

inline constexpr wchar_t kPaintedClass[] = L"ZorvanelPainted";
inline constexpr Colour kDisabledText = rgb(128, 128, 128);
// How far a drop-down list opens below its field, in the layout's pixels.
inline constexpr int kListExtent = 200;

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
  // The font and text fitted to the control's text (text_gdi.hpp), and what they fit.
  HFONT font = nullptr;
  std::u16string fittedFrom;
  std::vector<std::u16string> fittedItems;
  std::u16string shown;
};

// win32_dpi.cpp: the calling thread per-monitor aware while it lasts (the library's own
// windows are created under it), the thread's previous awareness back after.
class DpiAwareScope {
 public:
  DpiAwareScope();
  ~DpiAwareScope();
  DpiAwareScope(const DpiAwareScope&) = delete;
  DpiAwareScope& operator=(const DpiAwareScope&) = delete;

 private:
  HANDLE previous_ = nullptr;
};
// The window's dpi (GetDpiForWindow, else the screen's LOGPIXELSY).
int windowDpi(HWND window);
// AdjustWindowRectEx at `dpi` where the system can.
bool adjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, int dpi);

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
  // A layout length at the window's dpi, and a pixel of the window back in the layout.
  [[nodiscard]] int scaled(int length) const;
  [[nodiscard]] int layout(int pixel) const;
  // The window's frame for the client area at its dpi, centred on the screen.
  void placeWindow(const RECT* suggested);
  // Where the control's window goes in the client area at the window's dpi.
  [[nodiscard]] RECT placeOf(const Control& c) const;
  // The window moved to a monitor of another dpi: everything laid out again at it.
  void dpiChanged(int dpi, const RECT& suggested);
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
  const std::u16string& fitted(NativeControl& n);
  void paint(HWND window, const Control& c, HDC dc);
  void paintImage(const Image& image, HDC dc, const RECT& all);
  void paintDial(HWND window, const Dial& dial, HDC dc, const RECT& all);
  void drawButton(const DRAWITEMSTRUCT& item);
  void drawButtonFace(const DRAWITEMSTRUCT& item, const Control& c, int shift);

  Form& form_;
  HWND window_ = nullptr;
  HWND owner_ = nullptr;
  bool ownerWasEnabled_ = false;
  // The dialog font at the window's dpi, and smaller ones for texts it does not fit; owned
  // by fonts_, made again when the dpi changes.
  std::unique_ptr<DialogFonts> fonts_;
  HFONT font_ = nullptr;
  int dpi_ = 96;  // the window's: its layout is the definition's times dpi_ / 96
  std::vector<NativeControl> controls_;
  std::map<Colour, HBRUSH> brushes_;
  bool mirroring_ = false;
  bool pointerInside_ = false;
  int wheel_ = 0;
};

}  // namespace zorvanel::toolkit
