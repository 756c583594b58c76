// The library's windows on a real X server, driven through real input: a host loads the
// built module and calls MakeCompo, which opens the window on the X11 display chosen from
// DISPLAY; meanwhile a driver thread finds the window, clicks and types with xdotool
// (XTEST input events, as a user's) and takes screenshots with ImageMagick's import.
// Each screenshot is then compared, pixel for pixel, with what the model draws for the
// same actions: the same window run again by a UI script that saves the window and the
// screen picture as PNG. The zone after validation is checked against what was typed.
//
// Run with DISPLAY naming a server of its own (tools/xvfb.sh); the argument after the
// GoogleTest options is the host's language.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "resources/resource_data.hpp"
#include "resources/window_definition.hpp"
#include "testhost/test_host.hpp"
#include "tests/live/live_support.hpp"
#include "tests/toolkit/typing_cases.hpp"

// Last: Xlib's macros (None, Bool) must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

using namespace zorvanel::testhost;
using namespace std::chrono_literals;
namespace resources = zorvanel::resources;

std::uint16_t gLanguage = 12;
constexpr auto kPatience = 20s;  // longest wait for the window or its answer

using zorvanel::live::Output;
using zorvanel::live::shell;

// The text of a string-table entry of the test's language.
std::u16string tableText(std::uint32_t number) {
  for (const resources::StringEntry& entry : resources::stringTable())
    if (entry.id == gLanguage * 1000u + number) return std::u16string(entry.text);
  return {};
}
constexpr std::uint32_t kComponentNameText = 360;
constexpr std::uint32_t kErrorMessageText = 51;  // the editor's message boxes' title
constexpr int kFunctionItems = 10;               // the function lists: none, then nine functions

// A picture as raw 8-bit RGB rows.
struct Rgb {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> bytes;
  [[nodiscard]] std::uint32_t at(int x, int y) const {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * width + x);
    return (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
  }
};

// Reads a PNG (through ImageMagick), optionally a part of it.
std::optional<Rgb> readPng(const std::string& file, const std::string& crop = "") {
  const Output size = shell("identify -format '%w %h' '" + file + "'" + (crop.empty() ? "" : ""));
  if (!size.ok) return std::nullopt;
  Rgb picture;
  std::istringstream(size.text) >> picture.width >> picture.height;
  std::string raw = file + ".rgb";
  std::string geometry;
  if (!crop.empty()) {
    geometry = " -crop " + crop + " +repage";
    int w = 0;
    int h = 0;
    std::sscanf(crop.c_str(), "%dx%d", &w, &h);
    picture.width = w;
    picture.height = h;
  }
  if (!shell("convert '" + file + "'" + geometry + " -depth 8 'rgb:" + raw + "'").ok)
    return std::nullopt;
  std::ifstream in(raw, std::ios::binary);
  picture.bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (picture.bytes.size() != 3u * picture.width * picture.height) return std::nullopt;
  return picture;
}

// Pixel for pixel; the first difference is reported.
void expectSamePixels(const Rgb& shown, const Rgb& model, const std::string& what) {
  ASSERT_EQ(shown.width, model.width) << what;
  ASSERT_EQ(shown.height, model.height) << what;
  int differing = 0;
  std::string first;
  for (int y = 0; y < model.height; ++y)
    for (int x = 0; x < model.width; ++x)
      if (shown.at(x, y) != model.at(x, y) && differing++ == 0) {
        char line[96];
        std::snprintf(line, sizeof line, " first at (%d, %d): shown %06X, model %06X", x, y,
                      shown.at(x, y), model.at(x, y));
        first = line;
      }
  EXPECT_EQ(differing, 0) << what << ":" << first;
}

// The window of one class that this process shows, as the driver thread reaches it.
class LiveWindow {
 public:
  LiveWindow(const resources::WindowDefinition& definition, std::string shotDirectory)
      : definition_(definition), shots_(std::move(shotDirectory)) {
    x_ = XOpenDisplay(nullptr);
  }
  ~LiveWindow() {
    if (x_ != nullptr) XCloseDisplay(x_);
  }
  LiveWindow(const LiveWindow&) = delete;
  LiveWindow& operator=(const LiveWindow&) = delete;

  // Waits until the window (of the definition's class unless another is named) is on the
  // screen and drawn.
  bool find(std::string_view className = {}) {
    if (x_ == nullptr) return false;
    const std::string search = "xdotool search --all --onlyvisible --pid " +
                               std::to_string(getpid()) + " --classname '^" +
                               std::string(className.empty() ? definition_.name : className) + "$'";
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
      const Output found = shell(search + " 2>/dev/null");
      if (found.ok && !found.text.empty()) {
        window_ = std::stoul(found.text);
        return sync();
      }
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // Returns once every input sent before has been handled and the window redrawn.
  bool sync() { return zorvanel::live::syncWindow(x_, window_, ++syncs_, kPatience); }

  [[nodiscard]] std::string id() const { return std::to_string(window_); }
  // The display's scale: the definition's places are multiplied by it on the screen.
  void setScale(int scale) { scale_ = scale; }

  // The control's centre, or a point inside it, in window coordinates.
  [[nodiscard]] std::pair<int, int> point(std::string_view control, double fx = 0.5,
                                          double fy = 0.5) const {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    for (std::string_view name = control; !name.empty();) {
      const resources::ControlDefinition* d = definitionOf(name);
      if (d == nullptr) break;
      if (name == control) {
        w = d->width;
        h = d->height;
      }
      x += d->left;
      y += d->top;
      name = d->parent;
    }
    return {scale_ * (x + static_cast<int>(w * fx)), scale_ * (y + static_cast<int>(h * fy))};
  }

  bool xdotool(const std::string& arguments) { return shell("xdotool " + arguments).ok && sync(); }
  bool click(std::string_view control) {
    const auto [x, y] = point(control);
    return xdotool("mousemove --window " + id() + " " + std::to_string(x) + " " +
                   std::to_string(y) + " click 1");
  }
  // A click at (x, y) of the window that closes it.
  bool lastClickAt(int x, int y) {
    return shell("xdotool mousemove --window " + id() + " " + std::to_string(x) + " " +
                 std::to_string(y) + " click 1")
        .ok;
  }
  // A click that closes the window: nothing is left to answer.
  bool lastClick(std::string_view control) {
    const auto [x, y] = point(control);
    return lastClickAt(x, y);
  }
  // Waits until the window has left the screen.
  bool gone() {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(x_, window_, &attributes) == 0 || attributes.map_state != IsViewable)
        return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  bool type(const std::string& text) { return xdotool("type --delay 0 -- '" + text + "'"); }
  // Clicks an edit, selects its whole text from the keyboard and types `text` over it.
  bool fill(std::string_view control, const std::string& text) {
    return click(control) && key("Home shift+End") && type(text);
  }
  bool key(const std::string& keys) { return xdotool("key --delay 0 " + keys); }
  // A key that closes the window: nothing is left to answer.
  bool lastKey(const std::string& keys) { return shell("xdotool key --delay 0 " + keys).ok; }
  // Holds the left button down at one point of the control and lets it go at another.
  bool drag(std::string_view control, double fx0, double fy0, double fx1, double fy1) {
    const auto [x0, y0] = point(control, fx0, fy0);
    const auto [x1, y1] = point(control, fx1, fy1);
    return xdotool("mousemove --window " + id() + " " + std::to_string(x0) + " " +
                   std::to_string(y0) + " mousedown 1 mousemove --window " + id() + " " +
                   std::to_string(x1) + " " + std::to_string(y1) + " mouseup 1");
  }
  bool wheel(std::string_view control, bool up, int notches) {
    const auto [x, y] = point(control);
    return xdotool("mousemove --window " + id() + " " + std::to_string(x) + " " +
                   std::to_string(y) + " click --repeat " + std::to_string(notches) +
                   " --delay 0 " + (up ? "4" : "5"));
  }
  // Opens the drop-down list and clicks its item `index`: rows of 16 pixels below the box,
  // or above it when the window has no room below.
  bool choose(std::string_view list, int items, int index) {
    if (!click(list)) return false;
    const auto [x, top] = point(list, 0.5, 0.0);
    const auto [unused, bottom] = point(list, 0.5, 1.0);
    const int row = 16 * scale_;
    const int height = row * items + 2 * scale_;
    const int first = bottom + height <= definition_.clientHeight * scale_ ? bottom : top - height;
    return xdotool("mousemove --window " + id() + " " + std::to_string(x) + " " +
                   std::to_string(first + scale_ + row * index + row / 2) + " click 1");
  }
  // The mouse off the window, so that no pointer shape or move reaches the model.
  bool pointerAway() { return xdotool("mousemove 0 0"); }

  // The screen's position and size of the window.
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
  };
  [[nodiscard]] Geometry geometry() const {
    Geometry g;
    const Output out = shell("xdotool getwindowgeometry " + id());
    const auto position = out.text.find("Position: ");
    const auto size = out.text.find("Geometry: ");
    if (position != std::string::npos)
      std::sscanf(out.text.c_str() + position, "Position: %d,%d", &g.x, &g.y);
    if (size != std::string::npos)
      std::sscanf(out.text.c_str() + size, "Geometry: %dx%d", &g.width, &g.height);
    return g;
  }
  [[nodiscard]] std::string title() const {
    std::string name = shell("xdotool getwindowname " + id()).text;
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }

  // A screenshot of the window into the build tree.
  [[nodiscard]] std::string screenshot(const std::string& name) const {
    const std::string file = shots_ + "/" + name + ".png";
    return shell("import -window " + id() + " '" + file + "'").ok ? file : std::string();
  }

  // The close box, as a window manager sends it.
  bool closeBox() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_, window_, False, NoEventMask, &event);
    XFlush(x_);
    return true;
  }

  // An edit as the window publishes it in _ZORVANEL_FIELDS after each handshake.
  struct Field {
    std::size_t caret = 0;
    std::size_t anchor = 0;
    std::vector<int> boundaries;  // the x of each character boundary in the window
    std::string text;
  };
  [[nodiscard]] std::optional<Field> field(std::string_view name) const {
    std::istringstream in(fields());
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string word;
      std::string boundaries;
      Field f;
      if (!(words >> word >> f.caret >> f.anchor >> boundaries) || word != name) continue;
      std::getline(words >> std::ws, f.text);
      std::istringstream xs(boundaries);
      for (std::string x; std::getline(xs, x, ',');) f.boundaries.push_back(std::stoi(x));
      return f;
    }
    return std::nullopt;
  }
  // The control with the focus, as the window publishes it.
  [[nodiscard]] std::string focused() const {
    std::istringstream in(fields());
    std::string word;
    std::string name;
    in >> word >> name;
    return word == "focus" ? name : std::string();
  }
  [[nodiscard]] std::string fields() const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom fields = XInternAtom(x_, "_ZORVANEL_FIELDS", False);
    if (XGetWindowProperty(x_, window_, fields, 0, 1 << 16, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success ||
        data == nullptr)
      return {};
    std::string lines(reinterpret_cast<const char*>(data), count);
    XFree(data);
    return lines;
  }
  // A click at the character boundary `index` of the edit, one pixel right of it.
  bool clickBoundary(std::string_view control, const Field& f, std::size_t index) {
    if (index >= f.boundaries.size()) return false;
    const auto [x, y] = point(control);
    return xdotool("mousemove --window " + id() + " " + std::to_string(f.boundaries[index] + 1) +
                   " " + std::to_string(y) + " click 1");
  }

 private:
  [[nodiscard]] const resources::ControlDefinition* definitionOf(std::string_view name) const {
    for (const resources::ControlDefinition& d : definition_.controls)
      if (d.name == name) return &d;
    return nullptr;
  }

  const resources::WindowDefinition& definition_;
  std::string shots_;
  ::Display* x_ = nullptr;
  ::Window window_ = 0;
  long syncs_ = 0;
  int scale_ = 1;
};

std::string shotDirectory() {
  const std::string directory = "screenshots";
  std::filesystem::create_directories(directory);
  return std::filesystem::absolute(directory).string();
}

std::string languageName() {
  return std::to_string(gLanguage);
}

// The host's own Xlib error handler (the driver is the host's side of the screen: a close
// box sent to a window that has just gone is its own business, not a reason to end).
int hostErrorHandler(Display*, XErrorEvent*) {
  return 0;
}

class LiveWindowTest : public ::testing::Test {
 protected:
  LiveWindowTest() : session(gLanguage) { XSetErrorHandler(hostErrorHandler); }

  // MakeCompo on this thread while `drive` runs on another; the driver always ends with
  // the window closed, through its close box when it gave up.
  int makeCompo(double mode, TZonePar& zone, const resources::WindowDefinition& definition,
                const std::function<void(LiveWindow&)>& drive) {
    HostArrayBuffer<AComposant> components(1);
    HostArrayBuffer<double> parameters(31);
    parameters[ZV_PARAM_MODE] = mode;
    std::thread driver([&] {
      LiveWindow window(definition, shotDirectory());
      if (!window.find()) {
        ADD_FAILURE() << "no " << definition.name << " window within the time allowed";
        return;
      }
      drive(window);
      // Still open after the driver's steps (a failed step): the close box.
      window.closeBox();
    });
    const int result = session.api.MakeCompo(session.window.handle(), 0, components.variable(),
                                             session.libraries.variable(), parameters.variable(),
                                             &zone, gLanguage);
    driver.join();
    // The library's own handler was in place only while its window ran.
    const XErrorHandler inPlace = XSetErrorHandler(hostErrorHandler);
    EXPECT_EQ(inPlace, &hostErrorHandler);
    return result;
  }

  // The same window run by a UI script instead of a user: what the model draws, and the
  // zone it leaves (into `scripted` when given). Returns MakeCompo's result.
  int replay(double mode, const std::string& script, TZonePar* scripted = nullptr) {
    // A new file each time: the library takes another script when the variable changes.
    // Named after the test too: tests on the two virtual servers run at the same time.
    const std::string file = shotDirectory() + "/replay-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                             languageName() + "-" + std::to_string(++replays_) + ".ui";
    std::ofstream(file) << script;
    setenv("ZORVANEL_UI_SCRIPT", file.c_str(), 1);
    HostArrayBuffer<AComposant> components(1);
    HostArrayBuffer<double> parameters(31);
    parameters[ZV_PARAM_MODE] = mode;
    TZonePar zone{};
    const int result = session.api.MakeCompo(session.window.handle(), 0, components.variable(),
                                             session.libraries.variable(), parameters.variable(),
                                             &zone, gLanguage);
    unsetenv("ZORVANEL_UI_SCRIPT");
    if (scripted != nullptr) *scripted = zone;
    return result;
  }

  // The editor's screenshot against the model after the same `steps` run by a UI script:
  // its screen picture equal to the model's canvas (handed back), the whole window to the
  // model's drawing.
  std::optional<Rgb> expectEditorAsModelled(const std::string& shot, const std::string& steps,
                                            const std::string& name) {
    const std::string model = shotDirectory() + "/" + name + "-model-" + languageName() + ".png";
    const std::string screen = shotDirectory() + "/" + name + "-screen-" + languageName() + ".png";
    replay(1.0, steps + "save window " + model + "\nsave screen Image1 " + screen + "\n");
    const auto shownScreen = readPng(shot, "371x328+0+0");
    auto canvas = readPng(screen);
    const auto shown = readPng(shot);
    const auto drawn = readPng(model);
    if (!shownScreen || !canvas || !shown || !drawn) {
      ADD_FAILURE() << "the pictures of " << name << " cannot be read";
      return std::nullopt;
    }
    expectSamePixels(*shownScreen, *canvas, "the screen picture and the model's canvas");
    expectSamePixels(*shown, *drawn, "the editor on the screen and as the model draws it");
    return canvas;
  }

  HostSession session;

 private:
  int replays_ = 0;
};

// Where the window should be: its client area as the definition says (times the display's
// scale), centred.
void expectCentred(const LiveWindow::Geometry& g, const resources::WindowDefinition& definition,
                   int scale = 1) {
  const Output screen = shell("xdotool getdisplaygeometry");
  int width = 0;
  int height = 0;
  std::istringstream(screen.text) >> width >> height;
  EXPECT_EQ(g.width, definition.clientWidth * scale);
  EXPECT_EQ(g.height, definition.clientHeight * scale);
  EXPECT_EQ(g.x, (width - definition.clientWidth * scale) / 2);
  EXPECT_EQ(g.y, (height - definition.clientHeight * scale) / 2);
}

// The test's own server says `dpi` in its X resources, as a desktop's settings (xrdb) do;
// the next window the library opens reads it. GDK_SCALE, which would win, left unset. The
// connection stays open while the test runs: a server whose last client leaves starts
// afresh, its resources gone.
struct XftDpi {
  explicit XftDpi(const std::string& dpi) : x(XOpenDisplay(nullptr)) {
    unsetenv("GDK_SCALE");
    if (x == nullptr) {
      ADD_FAILURE() << "no X display";
      return;
    }
    const std::string resources = "Xft.dpi:\t" + dpi + "\n";
    XChangeProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    XSync(x, False);
  }
  ~XftDpi() {
    if (x != nullptr) XCloseDisplay(x);
  }
  XftDpi(const XftDpi&) = delete;
  XftDpi& operator=(const XftDpi&) = delete;
  ::Display* x;
};

// Each pixel of `picture` a square of `scale` by `scale`: the model at a display's scale.
Rgb magnified(const Rgb& picture, int scale) {
  Rgb out;
  out.width = picture.width * scale;
  out.height = picture.height * scale;
  out.bytes.reserve(3u * out.width * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const std::size_t i = 3 * (static_cast<std::size_t>(y / scale) * picture.width +
                                 static_cast<std::size_t>(x / scale));
      out.bytes.insert(out.bytes.end(), picture.bytes.begin() + static_cast<std::ptrdiff_t>(i),
                       picture.bytes.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
  return out;
}

void expectLocalisedTitle(const LiveWindow& window) {
  const std::u16string name = tableText(kComponentNameText);
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(window.title().rfind(utf8(name) + " ", 0), 0u) << window.title();
}

// The triangle of the shape button from -1 A to 1 A ending at `end`, with the mouse and the
// keyboard only: the amplitude dial set to 1 A a division (position 14: dragged to its
// lower end, then fourteen notches), the shape's fields typed in.
void enterTriangle(LiveWindow& w, const std::string& end) {
  ASSERT_TRUE(w.drag("CurRotaI", 0.5, 0.5, 0.45, 0.95));
  ASSERT_TRUE(w.wheel("CurRotaI", true, 14));
  ASSERT_TRUE(w.fill("T2", end));
  ASSERT_TRUE(w.fill("VHaut", "+1,0000e+0"));
  ASSERT_TRUE(w.key("Tab"));  // VHaut to VBas
  ASSERT_TRUE(w.type("-1,0000e+0"));
  ASSERT_TRUE(w.click("Triangle"));
}
// The same as UI script lines.
std::string triangleLines(const std::string& end) {
  return "turn CurRotaI 14\ntype T2 " + end +
         "\ntype VHaut +1,0000e+0\ntype VBas -1,0000e+0\nclick Triangle\n";
}

TEST_F(LiveWindowTest, DialogTypedInAndValidatedByKeyboard) {
  const resources::WindowDefinition& dialog = resources::dialogWindow();
  // The help request names the first entry from 1 on that is ours: Zorvanel second.
  std::swap(session.libraries[0], session.libraries[1]);
  TZonePar zone{};
  std::string shot;
  const int result = makeCompo(0.0, zone, dialog, [&](LiveWindow& w) {
    expectCentred(w.geometry(), dialog);
    expectLocalisedTitle(w);
    ASSERT_TRUE(w.fill("Er", "1,5"));
    ASSERT_TRUE(w.fill("Ea", "0.257"));
    ASSERT_TRUE(w.key("BackSpace"));  // takes the 7 back
    ASSERT_TRUE(w.key("shift+Tab"));  // Ea to Efr in the tab order
    ASSERT_TRUE(w.type("50"));
    ASSERT_TRUE(w.fill("Eri", "100"));
    ASSERT_TRUE(w.click("CheckGen2"));
    ASSERT_TRUE(w.key("F1"));  // the help asked of the host
    ASSERT_TRUE(w.pointerAway());
    shot = w.screenshot("dialog-" + languageName());
    ASSERT_TRUE(w.lastKey("Return"));  // the default button: Valider2
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(zone.Dpt[0], 1.5);
  EXPECT_EQ(zone.Dpt[1], 0.25);
  EXPECT_EQ(zone.Dpt[2], 50.0);
  EXPECT_EQ(zone.ResInt, 100.0);
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_POWER], 1);
  EXPECT_EQ(std::count_if(session.window.messages().begin(), session.window.messages().end(),
                          [](const Message& m) { return m.id == ZV_MSG_HELP && m.lParam == 1; }),
            1);

  ASSERT_FALSE(shot.empty());
  const std::string model = shotDirectory() + "/dialog-model-" + languageName() + ".png";
  replay(0.0,
         "type Er 1,5\ntype Ea 0.25\ntype Efr 50\ntype Eri 100\ncheck CheckGen2 on\n"
         "save window " +
             model + "\n");
  const auto shown = readPng(shot);
  const auto drawn = readPng(model);
  ASSERT_TRUE(shown && drawn);
  expectSamePixels(*shown, *drawn, "the dialog on the screen and as the model draws it");
}

TEST_F(LiveWindowTest, EditorKnobsTurnedByDragAndWheelThenClosed) {  // and a list item chosen
  const resources::WindowDefinition& editor = resources::editorWindow();
  TZonePar zone{};
  std::string shot;
  const int result = makeCompo(1.0, zone, editor, [&](LiveWindow& w) {
    expectCentred(w.geometry(), editor);
    expectLocalisedTitle(w);
    // The left dial dragged to the top (position 50), then two notches down; the right
    // one dragged to the right (83), then three notches up.
    ASSERT_TRUE(w.drag("CurRotaI", 0.5, 0.5, 0.5, 0.05));
    ASSERT_TRUE(w.wheel("CurRotaI", false, 2));
    ASSERT_TRUE(w.drag("CurRotaS", 0.2, 0.5, 0.95, 0.5));
    ASSERT_TRUE(w.wheel("CurRotaS", true, 3));
    ASSERT_TRUE(w.choose("ComboBox2", kFunctionItems, 2));
    ASSERT_TRUE(w.pointerAway());
    shot = w.screenshot("editor-" + languageName());
    ASSERT_TRUE(w.closeBox());
  });
  EXPECT_EQ(result, 0);  // closed, not validated

  ASSERT_FALSE(shot.empty());
  expectEditorAsModelled(shot, "turn CurRotaI 48\nturn CurRotaS 86\nselect ComboBox2 2\n",
                         "editor");
}

// The triangle of the shape button over two seconds, on the screen as in the model.
TEST_F(LiveWindowTest, EditorTriangleFromTheShapeButton) {
  const resources::WindowDefinition& editor = resources::editorWindow();
  const std::string end = "00:00:02:000000000";
  TZonePar zone{};
  std::string shot;
  makeCompo(1.0, zone, editor, [&](LiveWindow& w) {
    enterTriangle(w, end);
    ASSERT_TRUE(w.pointerAway());
    shot = w.screenshot("editor-triangle-" + languageName());
    ASSERT_TRUE(w.closeBox());
  });

  ASSERT_FALSE(shot.empty());
  const auto canvas = expectEditorAsModelled(shot, triangleLines(end), "editor-triangle");
  // The triangle is on it: the model's screen is not the empty one.
  const std::string empty = shotDirectory() + "/editor-empty-screen-" + languageName() + ".png";
  replay(1.0, "save screen Image1 " + empty + "\n");
  const auto emptyCanvas = readPng(empty);
  ASSERT_TRUE(canvas && emptyCanvas);
  EXPECT_NE(canvas->bytes, emptyCanvas->bytes);
}

// A whole waveform with mouse and keyboard: the triangle of the shape button over the
// first second, then one formula segment typed in (1.5 sin(X) up to two seconds),
// computed, stored and validated. The zone is the one the same steps give through a UI
// script; a coefficient out of range on the way shows its message box, dismissed by Enter.
TEST_F(LiveWindowTest, EditorTriangleAndATypedSegmentValidated) {
  const resources::WindowDefinition& editor = resources::editorWindow();
  TZonePar zone{};
  std::string boxShot;
  const int result = makeCompo(1.0, zone, editor, [&](LiveWindow& w) {
    enterTriangle(w, "00:00:01:000000000");
    // b out of range: Calculer refuses it in a message box and computes with 0.
    ASSERT_TRUE(w.fill("b", "+1,0000e10"));
    ASSERT_TRUE(w.fill("g", "+1,5000e+0"));
    ASSERT_TRUE(w.fill("a", "+1,0000e+0"));
    ASSERT_TRUE(w.fill("e", "+1,0000e+0"));
    ASSERT_TRUE(w.click("ComboBox2"));  // opened, and focused: Down four times is Sin
    ASSERT_TRUE(w.key("Down Down Down Down Escape"));
    ASSERT_TRUE(w.fill("T2", "00:00:02:000000000"));
    ASSERT_TRUE(w.lastClick("Calculer"));  // the editor waits on the box
    LiveWindow box(editor, shotDirectory());
    ASSERT_TRUE(box.find("TMessageForm"));
    EXPECT_EQ(box.title(), utf8(tableText(kErrorMessageText)));
    boxShot = box.screenshot("error-box-" + languageName());
    ASSERT_TRUE(box.lastKey("Return"));
    ASSERT_TRUE(w.sync());
    ASSERT_TRUE(w.click("Enregistrer"));
    ASSERT_TRUE(w.lastClick("Valider"));
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(zone.Ipt, 30);  // three segments of ten values
  // The third: a b e c d f g h T1 T2 (b refused, so 0), from 5 to 10 divisions.
  const double* typed = zone.Dpt + 20;
  EXPECT_EQ(typed[0], 1.0);
  EXPECT_EQ(typed[1], 0.0);
  EXPECT_EQ(typed[2], 1.0);
  EXPECT_EQ(typed[6], 1.5);
  EXPECT_EQ(typed[8], 5.0);
  EXPECT_EQ(typed[9], 10.0);
  TZonePar scripted{};
  EXPECT_EQ(replay(1.0,
                   triangleLines("00:00:01:000000000") + "type b +1,0000e10\ntype g +1,5000e+0\n" +
                       "type a +1,0000e+0\n"
                       "type e +1,0000e+0\nselect ComboBox2 4\ntype T2 00:00:02:000000000\n"
                       "click Calculer\nclick Enregistrer\nclick Valider\n",
                   &scripted),
            1);
  EXPECT_EQ(std::memcmp(&zone, &scripted, sizeof zone), 0);
  EXPECT_FALSE(boxShot.empty());
}

// At 192 dpi (Xft.dpi) the editor is twice its size, centred, and a whole waveform entered
// with the mouse and the keyboard where the controls are at this scale (the knobs dragged
// and turned, the fields typed, a function chosen from its open list, the message box's OK
// clicked) gives the zone the same steps give through a UI script; the screen on the way is
// the model's, each of its pixels a 2 by 2 block.
TEST_F(LiveWindowTest, EditorEnteredAtXftDpi192) {
  const XftDpi desktop("192");
  const resources::WindowDefinition& editor = resources::editorWindow();
  TZonePar zone{};
  std::string shot;
  const int result = makeCompo(1.0, zone, editor, [&](LiveWindow& w) {
    w.setScale(2);
    expectCentred(w.geometry(), editor, 2);
    expectLocalisedTitle(w);
    enterTriangle(w, "00:00:01:000000000");
    ASSERT_TRUE(w.fill("b", "+1,0000e10"));  // out of range: the message box
    ASSERT_TRUE(w.fill("g", "+1,5000e+0"));
    ASSERT_TRUE(w.fill("a", "+1,0000e+0"));
    ASSERT_TRUE(w.fill("e", "+1,0000e+0"));
    ASSERT_TRUE(w.choose("ComboBox2", kFunctionItems, 4));  // Sin
    ASSERT_TRUE(w.fill("T2", "00:00:02:000000000"));
    ASSERT_TRUE(w.lastClick("Calculer"));
    LiveWindow box(editor, shotDirectory());
    ASSERT_TRUE(box.find("TMessageForm"));
    // Twice its smallest size at least; OK clicked with the mouse where it is at this scale
    // (75 by 25, 36 above the bottom edge, centred).
    const LiveWindow::Geometry g = box.geometry();
    EXPECT_GE(g.width, 2 * 200);
    EXPECT_GE(g.height, 2 * 96);
    ASSERT_TRUE(box.lastClickAt(g.width / 2, g.height - 2 * 36 + 25));
    ASSERT_TRUE(box.gone());
    ASSERT_TRUE(w.sync());
    ASSERT_TRUE(w.click("Enregistrer"));
    ASSERT_TRUE(w.pointerAway());
    shot = w.screenshot("editor-scale2-" + languageName());
    ASSERT_TRUE(w.lastClick("Valider"));
  });
  EXPECT_EQ(result, 1);

  const std::string screen = shotDirectory() + "/editor-scale2-screen-" + languageName() + ".png";
  const std::string model = shotDirectory() + "/editor-scale2-model-" + languageName() + ".png";
  TZonePar scripted{};
  EXPECT_EQ(replay(1.0,
                   triangleLines("00:00:01:000000000") +
                       "type b +1,0000e10\ntype g +1,5000e+0\ntype a +1,0000e+0\n"
                       "type e +1,0000e+0\nselect ComboBox2 4\ntype T2 00:00:02:000000000\n"
                       "click Calculer\nclick Enregistrer\nsave screen Image1 " +
                       screen + "\nsave window " + model + "\nclick Valider\n",
                   &scripted),
            1);
  EXPECT_EQ(zone.Ipt, 30);
  EXPECT_EQ(std::memcmp(&zone, &scripted, sizeof zone), 0);

  ASSERT_FALSE(shot.empty());
  const auto shownScreen = readPng(shot, "742x656+0+0");
  const auto canvas = readPng(screen);
  const auto shown = readPng(shot);
  const auto drawn = readPng(model);
  ASSERT_TRUE(shownScreen && canvas && shown && drawn);
  expectSamePixels(*shownScreen, magnified(*canvas, 2),
                   "the screen picture at scale 2 and the model's canvas, each pixel 2 by 2");
  // The knobs where the model has them: the pointers' colour at twice its place (the knobs
  // are drawn at the scale, not enlarged from the smaller picture).
  ASSERT_EQ(shown->width, 2 * drawn->width);
  constexpr std::uint32_t kLime = 0x00FF00;
  int pointerPixels = 0;
  int matched = 0;
  for (int y = 0; y < drawn->height; ++y)
    for (int x = 0; x < drawn->width; ++x)
      if (drawn->at(x, y) == kLime && (x >= canvas->width || y >= canvas->height)) {
        ++pointerPixels;
        if (shown->at(2 * x, 2 * y) == kLime || shown->at(2 * x + 1, 2 * y + 1) == kLime) ++matched;
      }
  EXPECT_GT(pointerPixels, 0);
  EXPECT_GE(matched * 10, pointerPixels * 9) << matched << " of " << pointerPixels;
}

// At 192 dpi the dialog is twice its size, centred, and filled in by clicks and keys where
// its fields are at this scale.
TEST_F(LiveWindowTest, DialogEnteredAtXftDpi192) {
  const XftDpi desktop("192");
  const resources::WindowDefinition& dialog = resources::dialogWindow();
  TZonePar zone{};
  const int result = makeCompo(0.0, zone, dialog, [&](LiveWindow& w) {
    w.setScale(2);
    expectCentred(w.geometry(), dialog, 2);
    ASSERT_TRUE(w.fill("Er", "1,5"));
    ASSERT_TRUE(w.fill("Eri", "100"));
    ASSERT_TRUE(w.click("CheckGen2"));
    ASSERT_TRUE(w.pointerAway());
    EXPECT_FALSE(w.screenshot("dialog-scale2-" + languageName()).empty());
    ASSERT_TRUE(w.lastKey("Return"));  // the default button
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(zone.Dpt[0], 1.5);
  EXPECT_EQ(zone.ResInt, 100.0);
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_POWER], 1);
}

// The key sequences of tests/toolkit/typing_cases.txt typed for real, clicks included, into
// the editor's coefficient and time fields: the texts and carets the typing model gives
// (the Win64 live test types the same into the Win32 window), the caret drawn.
TEST_F(LiveWindowTest, EditorFieldsTypedAsOnEveryDisplay) {
  const resources::WindowDefinition& editor = resources::editorWindow();
  const auto cases = zorvanel::testsupport::readTypingCases(ZORVANEL_TYPING_CASES);
  ASSERT_FALSE(cases.empty());
  TZonePar zone{};
  makeCompo(1.0, zone, editor, [&](LiveWindow& w) {
    int shots = 0;
    for (const zorvanel::testsupport::TypingCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "typing_cases.txt line " << c.line);
      const auto before = w.field(c.field);
      ASSERT_TRUE(before.has_value());
      ASSERT_EQ(before->text, utf8(c.before));
      for (const std::string& step : c.steps) {
        if (const int at = zorvanel::testsupport::clickedBoundary(step); at >= 0) {
          const auto now = w.field(c.field);
          ASSERT_TRUE(now && w.clickBoundary(c.field, *now, static_cast<std::size_t>(at)));
        } else {
          ASSERT_TRUE(w.key(step));
        }
      }
      const auto after = w.field(c.field);
      ASSERT_TRUE(after.has_value());
      EXPECT_EQ(after->text, utf8(c.after));
      EXPECT_EQ(after->caret, c.caret);
      if (c.steps.back() == "Tab") continue;  // the focus has gone on
      // The caret: a column of the text's colour, one pixel left of its boundary, from three
      // pixels below the field's top to three above its bottom.
      ASSERT_TRUE(w.pointerAway());
      const std::string shot = w.screenshot("typing-" + std::to_string(++shots));
      const auto picture = readPng(shot);
      ASSERT_TRUE(picture.has_value());
      const auto [left, top] = w.point(c.field, 0.0, 0.0);
      const auto [right, bottom] = w.point(c.field, 1.0, 1.0);
      const int column = after->boundaries.at(c.caret) - 1;
      const std::uint32_t background = picture->at(left + 1, top + 1);
      const std::uint32_t ink = picture->at(column, top + 3);
      EXPECT_NE(ink, background);
      for (int y = top + 3; y < bottom - 3; ++y) EXPECT_EQ(picture->at(column, y), ink) << y;
      (void)right;
    }
    ASSERT_TRUE(w.closeBox());
  });
}

// The focus frame drawn on `control` in a screenshot of the window: every other pixel of a
// frame two pixels inside it pure black or white, each contrasting with the pixel beside it.
void expectFocusDrawn(LiveWindow& w, std::string_view control, const std::string& name) {
  ASSERT_TRUE(w.pointerAway());
  EXPECT_EQ(w.focused(), control);
  const auto picture = readPng(w.screenshot(name));
  ASSERT_TRUE(picture.has_value());
  const auto [left, top] = w.point(control, 0.0, 0.0);
  const auto [right, bottom] = w.point(control, 1.0, 1.0);
  const auto light = [&](int x, int y) {
    const std::uint32_t p = picture->at(x, y);
    return 299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF);
  };
  int dots = 0;
  int contrasting = 0;
  const int y = top + 2;
  for (int x = left + 3; x < right - 6; ++x) {
    if (((x + y) & 1) != 0) continue;
    ++dots;
    const std::uint32_t p = picture->at(x, y);
    const int difference = static_cast<int>(light(x, y)) - static_cast<int>(light(x + 1, y));
    if ((p == 0 || p == 0xFFFFFF) && std::abs(difference) >= 100000) ++contrasting;
  }
  EXPECT_GT(dots, 4) << control;
  // All but where a caption's letter reaches the frame.
  EXPECT_GE(contrasting * 10, dots * 9) << "the focus frame of " << control << " in " << name;
}

// Alt with the letter the caption of string `number` underlines, as xdotool names it.
std::string accelerator(std::uint32_t number) {
  const std::u16string caption = tableText(number);
  const auto at = caption.find(u'&');
  if (at == std::u16string::npos || at + 1 >= caption.size()) return "alt";
  char16_t letter = caption[at + 1];
  if (letter >= u'A' && letter <= u'Z') letter = static_cast<char16_t>(letter - u'A' + u'a');
  return "alt+" + std::string(1, static_cast<char>(letter));
}
constexpr std::uint32_t kCalculateText = 351;
constexpr std::uint32_t kSaveText = 352;
constexpr std::uint32_t kValidateText = 273;

// The editor with the keyboard only: 1.5 typed in g (focused at opening), 2e-3 in a (Tab),
// computed, stored and validated with Alt and the underlined letters; the focus drawn at
// every step.
TEST_F(LiveWindowTest, EditorWalkedByKeyboardOnly) {
  const resources::WindowDefinition& editor = resources::editorWindow();
  TZonePar zone{};
  const int result = makeCompo(1.0, zone, editor, [&](LiveWindow& w) {
    expectFocusDrawn(w, "g", "keys-open");
    ASSERT_TRUE(w.type("1.5"));
    ASSERT_TRUE(w.key("Tab"));
    expectFocusDrawn(w, "a", "keys-a");
    ASSERT_TRUE(w.type("2e-3"));
    // Calculate turns the coefficients off: the focus goes on along the tab order.
    ASSERT_TRUE(w.key(accelerator(kCalculateText)));
    const std::string next = w.focused();
    EXPECT_NE(next, "a");
    expectFocusDrawn(w, next, "keys-computed");
    ASSERT_TRUE(w.key(accelerator(kSaveText)));
    expectFocusDrawn(w, w.focused(), "keys-stored");
    ASSERT_TRUE(w.lastKey(accelerator(kValidateText)));
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(zone.Ipt, 10);  // one segment: a b e c d f g h T1 T2
  EXPECT_EQ(zone.Dpt[0], 0.002);
  EXPECT_EQ(zone.Dpt[6], 1.5);
}

// The dialog with the keyboard only: Tab along the tab order, the amplitude and the
// resistance typed, back to the box with Shift+Tab, Space checks it, Enter validates.
TEST_F(LiveWindowTest, DialogWalkedByKeyboardOnly) {
  const resources::WindowDefinition& dialog = resources::dialogWindow();
  TZonePar zone{};
  const int result = makeCompo(0.0, zone, dialog, [&](LiveWindow& w) {
    expectFocusDrawn(w, "Valider2", "dialog-keys-open");
    ASSERT_TRUE(w.key("Tab Tab Tab Tab"));
    expectFocusDrawn(w, "Er", "dialog-keys-er");
    ASSERT_TRUE(w.type("2,5"));
    ASSERT_TRUE(w.key("Tab"));
    ASSERT_TRUE(w.type("50"));
    ASSERT_TRUE(w.key("shift+Tab shift+Tab shift+Tab shift+Tab"));
    expectFocusDrawn(w, "CheckGen2", "dialog-keys-box");
    ASSERT_TRUE(w.key("space"));
    ASSERT_TRUE(w.lastKey("Return"));
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(zone.Dpt[0], 2.5);
  EXPECT_EQ(zone.ResInt, 50.0);
  EXPECT_EQ(zone.Dfnc[ZV_DFNC_SENSE], -1);  // the box checked
}

// An X server of the test's own, for a test that kills it.
class PrivateXServer {
 public:
  // Xvfb picks a free display itself; servers that other tests start at the same moment
  // may take the one it picked, so a server that takes no connection is started again.
  explicit PrivateXServer(const char* screen = "1024x768x24") {
    for (int attempt = 0; attempt < 3 && name_.empty(); ++attempt) {
      start(screen);
      if (name_.empty()) continue;
      if (::Display* probe = XOpenDisplay(name_.c_str())) {
        XCloseDisplay(probe);
      } else {
        kill();
        name_.clear();
      }
    }
  }
  ~PrivateXServer() { kill(); }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  [[nodiscard]] const std::string& name() const { return name_; }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  void start(const char* screen) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(ready[1], 3);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    char number[16] = {};
    const ssize_t got = pid_ > 0 ? read(ready[0], number, sizeof number - 1) : -1;
    close(ready[0]);
    if (got > 0) name_ = ":" + std::to_string(std::atoi(number));
  }

  pid_t pid_ = -1;
  std::string name_;
};

// At scale 2 (GDK_SCALE, on a screen large enough) the editor is twice its size, centred;
// a click lands where its layout position is drawn, and the screen picture is the model's
// canvas with each pixel drawn two by two.
TEST_F(LiveWindowTest, EditorAtTwiceTheScale) {
  PrivateXServer server("2048x1536x24");
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  setenv("DISPLAY", server.name().c_str(), 1);
  setenv("GDK_SCALE", "2", 1);
  const resources::WindowDefinition& editor = resources::editorWindow();
  TZonePar zone{};
  std::string shot;
  makeCompo(1.0, zone, editor, [&](LiveWindow& w) {
    const LiveWindow::Geometry g = w.geometry();
    EXPECT_EQ(g.width, 2 * editor.clientWidth);
    EXPECT_EQ(g.height, 2 * editor.clientHeight);
    EXPECT_EQ(g.x, (2048 - g.width) / 2);
    EXPECT_EQ(g.y, (1536 - g.height) / 2);
    const auto field = w.field("g");
    ASSERT_TRUE(field.has_value());
    const auto [x, y] = w.point("g");
    ASSERT_TRUE(w.xdotool("mousemove --window " + w.id() + " " +
                          std::to_string(field->boundaries.at(3) + 1) + " " +
                          std::to_string(2 * y) + " click 1"));
    EXPECT_EQ(w.focused(), "g");
    EXPECT_EQ(w.field("g")->caret, 3u);
    (void)x;
    ASSERT_TRUE(w.pointerAway());
    shot = w.screenshot("editor-scale-2");
    ASSERT_TRUE(w.closeBox());
  });
  unsetenv("GDK_SCALE");
  ASSERT_FALSE(shot.empty());
  const std::string screen = shotDirectory() + "/editor-scale-1-screen.png";
  replay(1.0, "save screen Image1 " + screen + "\n");
  const std::string doubled = shotDirectory() + "/editor-scale-1-screen-doubled.png";
  ASSERT_TRUE(shell("convert '" + screen + "' -scale 200% '" + doubled + "'").ok);
  const auto shown = readPng(shot, "742x656+0+0");
  const auto model = readPng(doubled);
  ASSERT_TRUE(shown && model);
  expectSamePixels(*shown, *model, "the screen picture at scale 2 and the model's canvas doubled");
}

// The X server dies under an open editor: MakeCompo returns as if the close box had been
// pressed, later windows are refused with the reason, and the host goes on simulating.
TEST_F(LiveWindowTest, EditorReturnsWhenItsXServerDies) {
  PrivateXServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  setenv("DISPLAY", server.name().c_str(), 1);
  std::atomic<bool> seen{false};
  std::thread killer([&] {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
      const Output found =
          shell("xdotool search --onlyvisible --classname '^TFenCouElec$' 2>/dev/null");
      if (found.ok && !found.text.empty()) {
        seen = true;
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
    server.kill();
  });
  HostArrayBuffer<AComposant> components(1);
  HostArrayBuffer<double> parameters(31);
  parameters[ZV_PARAM_MODE] = 1.0;
  TZonePar zone{};
  testing::internal::CaptureStderr();
  const int first =
      session.api.MakeCompo(session.window.handle(), 0, components.variable(),
                            session.libraries.variable(), parameters.variable(), &zone, gLanguage);
  killer.join();
  const int second =
      session.api.MakeCompo(session.window.handle(), 0, components.variable(),
                            session.libraries.variable(), parameters.variable(), &zone, gLanguage);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(seen) << "the editor never showed";
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  EXPECT_NE(errors.find("zorvanel: the connection to the X display \"" + server.name() +
                        "\" was lost; the window TFenCouElec is not shown"),
            std::string::npos)
      << errors;

  // A constant 1.5 A (g) over ten divisions: the host still simulates.
  zone = TZonePar{};
  zone.Ipt = 10;
  zone.Ifnc = 3;
  zone.Dpt[6] = 1.5;
  zone.Dpt[9] = 10;
  zone.Dfnc[ZV_DFNC_POWER] = 1;
  zone.Dfnc[ZV_DFNC_SENSE] = 1;
  zone.Dfnc[ZV_DFNC_CYCLE] = 1;
  linkZone(components[0], zone);
  HostArrayBuffer<AOperation> operations(2);
  std::uint16_t recordIndex = 0;
  std::uint16_t counter = 0;
  ASSERT_NE(session.api.InitParCompo(0, 0, &recordIndex, components.variable(),
                                     operations.variable(), 0, &counter, 0, 0, parameters.data()),
            0);
  HostArrayBuffer<double> newValues(1);
  HostArrayBuffer<double> keptValues(1);
  HostArrayBuffer<double> previousValues(1);
  double cell = 0;
  std::uint16_t flags = 0;
  session.api.CalCompo(5, components.variable(), operations.variable(), gLanguage,
                       session.libraries.variable(), 0, newValues.variable(), keptValues.variable(),
                       &cell, previousValues.variable(), 0, 0, 0, 1e-3, 0, 1e-6, 0, 0, 0, 0, &flags,
                       parameters.variable(), 1);
  EXPECT_EQ(cell, 1.5);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) gLanguage = static_cast<std::uint16_t>(std::atoi(argv[1]));
  return RUN_ALL_TESTS();
}
