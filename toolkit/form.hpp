// Forms and the application that owns them.
//
// A form is built from a window definition, owns its controls and the handlers of its
// own events (creation, close, destruction, help), and takes input as Events. Showing it
// modally hands it to the display chosen at run time (display.hpp), which returns once
// the form has closed. With no display at all the model still runs: the form closes at
// once as if its close box had been pressed.
//
// The life of a window, as its code sees it:
//   1. construct: the controls are built from the definition, nothing is raised yet;
//   2. the window's code binds its handlers and calls create(): onCreate runs once;
//   3. showModal(): runs until close() (by code or the close box); onClose runs once per
//      close;
//   4. destroy() (the window's destructor calls it): onDestroy runs once.
// All of it runs on the thread that called showModal, under the library lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "resources/window_definition.hpp"
#include "toolkit/controls.hpp"
#include "toolkit/events.hpp"

namespace zorvanel::toolkit {

class Form;

// The application-wide cursor shape, numbered as the host's toolkit numbers them.
enum class Cursor : std::int16_t {
  Default = 0,
  HandPoint = -21,
};

// The application: the host's application window that owns every modal form, the
// application-wide cursor, message boxes and the message pump.
class Application {
 public:
  // The host's application window (an HWND on Windows, a ZvPosixWindow* on POSIX);
  // modal forms are owned by it. May be null.
  void setHandle(void* window) { handle_ = window; }
  [[nodiscard]] void* handle() const { return handle_; }

  [[nodiscard]] Cursor cursor() const { return cursor_; }
  void setCursor(Cursor shape);

  // A modal message box with one OK button, owned by the active form (or the
  // application). Returns when it is dismissed; the display records title and text.
  void messageBox(std::u16string_view text, std::u16string_view title);

  // Lets pending input and the thread's pending window messages run.
  void processMessages();

  // The form running modally innermost, or null.
  [[nodiscard]] Form* activeForm() const { return active_.empty() ? nullptr : active_.back(); }

 private:
  friend class Form;
  void* handle_ = nullptr;
  Cursor cursor_ = Cursor::Default;
  std::vector<Form*> active_;
};

// The library's one application object.
Application& application();

// Resolves a picture name of a window definition ("UTIL") to the bytes of its BMP file;
// an empty span when there is no such picture.
using PictureLookup = std::span<const unsigned char> (*)(std::string_view name);

// How a modal run ended.
enum class CloseReason : std::uint8_t {
  Code,      // the window's code called close()
  CloseBox,  // the close box (or a display standing in for the user: none, a script's end)
};

class Form {
 public:
  // Builds every control of the definition. Pictures named in it are resolved through
  // `pictures` (none are loaded when it is null).
  Form(Application& owner, const resources::WindowDefinition& definition,
       PictureLookup pictures = nullptr);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  // ---- Properties --------------------------------------------------------------------
  std::string className;  // "TFenCouElec"
  std::u16string caption;
  int clientWidth = 0;
  int clientHeight = 0;
  Colour colour = kButtonFace;
  std::int32_t helpContext = 0;
  [[nodiscard]] Application& owner() const { return *owner_; }

  // ---- Controls ----------------------------------------------------------------------
  // The control of that name, or null.
  [[nodiscard]] Control* find(std::string_view name) const;
  // The control of that name and kind, or null when missing or of another kind.
  template <class T>
  [[nodiscard]] T* find(std::string_view name) const {
    static_assert(std::is_base_of_v<Control, T>);
    return dynamic_cast<T*>(find(name));
  }
  // Every control, in definition order (parents before children).
  [[nodiscard]] std::vector<Control*> controls() const;
  // The tab stops in the order Tab visits them: the form's own tab order, a group's
  // children at the group's place.
  [[nodiscard]] std::vector<Control*> tabOrder() const;

  // ---- Events of the form ------------------------------------------------------------
  std::function<void()> onCreate;
  std::function<void()> onClose;
  std::function<void()> onDestroy;
  // (command, data, callHelp): set callHelp to false to keep the toolkit's own help
  // system from starting. The result is handed back to whoever asked for help.
  std::function<bool(std::uint16_t command, std::intptr_t data, bool& callHelp)> onHelp;

  // Raises onCreate; only the first call does anything.
  void create();
  // Runs the form modally until it closes, through the chosen display.
  CloseReason showModal();
  // Closes the form: raises onClose and ends the modal run. Nothing when not open.
  void close();
  // The close box: closes the form as the user does.
  void pressCloseBox();
  // A help request (F1): raises onHelp; true when the toolkit's help would be called.
  bool requestHelp();
  // Raises onDestroy; only the first call does anything. The window's destructor calls it
  // while its own members still live.
  void destroy();

  [[nodiscard]] bool running() const { return running_; }
  [[nodiscard]] bool closed() const { return closed_; }

  // ---- Focus and the default button --------------------------------------------------
  // The focus follows the keyboard's rules: it is never left on a control that is not
  // usable (it moves on along the tab order), an edit it comes to by the keyboard or the
  // program has its text selected, and typing leaving an edit is finished (typing.hpp).
  [[nodiscard]] Control* focused() const { return focused_; }
  // False (focus unchanged) when the control is missing or not usable.
  bool setFocus(std::string_view name);
  // To the next usable tab stop after the focused control (before it: backwards).
  void focusNext(bool backwards = false);
  // The button marked default in the definition, or null.
  [[nodiscard]] Button* defaultButton() const;

  // ---- Input -------------------------------------------------------------------------
  // Applies one event as if the user had done it, raising the handlers it triggers.
  EventStatus handle(const Event& event);

 private:
  Control* add(std::unique_ptr<Control> control);
  EventStatus target(const std::string& name, Control*& control) const;
  EventStatus apply(const PointerMoved& event);
  EventStatus apply(const Clicked& event);
  EventStatus apply(const TextTyped& event);
  EventStatus apply(const CharactersTyped& event);
  EventStatus apply(const CaretPlaced& event);
  EventStatus apply(const AcceleratorPressed& event);
  EventStatus apply(const ItemSelected& event);
  EventStatus apply(const DialTurned& event);
  EventStatus apply(const KeyPressed& event);
  EventStatus apply(const CloseBoxPressed& event);
  EventStatus keyInField(TextField& field, const KeyPressed& event);
  EventStatus keyOnFocused(const KeyPressed& event);
  EventStatus enter();
  void moveFocus(Control* to, bool selectText);
  // Keeps the focus off a control that stopped being usable, and on the first tab stop
  // when none has it.
  void keepFocusUsable();

  Application* owner_;
  std::vector<std::unique_ptr<Control>> controls_;
  Control* focused_ = nullptr;
  bool created_ = false;
  bool destroyed_ = false;
  bool running_ = false;
  bool closed_ = false;
  CloseReason reason_ = CloseReason::Code;
};

}  // namespace zorvanel::toolkit
