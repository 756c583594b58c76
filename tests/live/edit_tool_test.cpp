// zorvanel-host edit with no script, on the build tree's virtual X display, as a person
// meets it: the editor opens, real clicks and keys (xdotool) build a triangle and
// validate it, and the zone written is the one a UI script doing the same gives. In each
// language whose script Latin fonts lack, the window draws from font files that hold it
// (the files the process has mapped); every window is photographed and closed by Escape,
// which validates nothing: exit 4, no zone. Without any font it still runs, and says so.
//   edit_tool_test LANGUAGE...   (under tools/xvfb.sh --run BUILD_DIR)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "resources/resource_data.hpp"
#include "resources/window_definition.hpp"
#include "testhost/test_host.hpp"
#include "tests/live/live_support.hpp"

// After our own headers: Xlib's macros (None, Bool, Status) must not reach them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using namespace zorvanel;

constexpr auto kPatience = 30s;
std::filesystem::path gOut;

using zorvanel::live::Output;
using zorvanel::live::shell;

std::string tableText(std::uint16_t language, std::uint32_t number) {
  for (const resources::StringEntry& entry : resources::stringTable())
    if (entry.id == language * 1000u + number) return testhost::utf8(entry.text);
  return {};
}

// One run of the tool, its output in files.
class Tool {
 public:
  Tool(const std::vector<std::string>& arguments, const std::filesystem::path& directory,
       const std::vector<std::pair<std::string, std::string>>& environment = {})
      : directory_(directory) {
    std::filesystem::create_directories(directory);
    pid_ = fork();
    if (pid_ == 0) {
      const int out = open((directory / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open((directory / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      if (chdir(directory.c_str()) != 0) _exit(127);
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> argv;
      std::string tool = ZORVANEL_HOST_TOOL;
      argv.push_back(tool.data());
      std::vector<std::string> copies = arguments;
      for (std::string& a : copies) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(tool.c_str(), argv.data());
      _exit(127);
    }
  }
  Tool(const Tool&) = delete;
  Tool& operator=(const Tool&) = delete;
  ~Tool() {
    if (pid_ > 0 && !code_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  [[nodiscard]] pid_t pid() const { return pid_; }

  // The exit code once the tool has ended, or nothing after the time limit.
  std::optional<int> finished() {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!code_ && std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_)
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      else
        std::this_thread::sleep_for(10ms);
    }
    return code_;
  }
  [[nodiscard]] std::string errors() const {
    std::ifstream in(directory_ / "stderr.txt");
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  std::filesystem::path directory_;
  pid_t pid_ = -1;
  std::optional<int> code_;
};

// The tool's editor window, driven by xdotool, with the display's redraw handshake.
class Window {
 public:
  explicit Window(const Tool& tool, const std::string& className = "TFenCouElec") : x_(nullptr) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    // A busy server may refuse a connection for a moment: try again within the patience.
    while (x_ == nullptr && std::chrono::steady_clock::now() < until) {
      x_ = XOpenDisplay(nullptr);
      if (x_ == nullptr) std::this_thread::sleep_for(50ms);
    }
    while (x_ != nullptr && window_ == 0 && std::chrono::steady_clock::now() < until) {
      const Output found =
          shell("xdotool search --onlyvisible --pid " + std::to_string(tool.pid()) +
                " --classname " + className + " 2>/dev/null");
      window_ = std::strtoul(found.text.c_str(), nullptr, 10);
      if (window_ == 0) std::this_thread::sleep_for(50ms);
    }
  }
  ~Window() {
    if (x_ != nullptr) XCloseDisplay(x_);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  [[nodiscard]] bool found() const { return window_ != 0 && sync(); }
  [[nodiscard]] std::string id() const { return std::to_string(window_); }
  [[nodiscard]] std::string title() const {
    std::string name = shell("xdotool getwindowname " + id()).text;
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }

  // Returns once every input sent before has been handled and the window redrawn.
  [[nodiscard]] bool sync() const {
    return zorvanel::live::syncWindow(x_, window_, ++syncs_, kPatience);
  }

  bool click(std::string_view control) {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    for (std::string_view name = control; !name.empty();) {
      const resources::ControlDefinition* d = definitionOf(name);
      if (d == nullptr) return false;
      if (name == control) {
        w = d->width;
        h = d->height;
      }
      x += d->left;
      y += d->top;
      name = d->parent;
    }
    return send("mousemove --window " + id() + " " + std::to_string(x + w / 2) + " " +
                std::to_string(y + h / 2) + " click 1");
  }
  bool type(const std::string& text) { return send("type --delay 0 -- '" + text + "'"); }
  bool key(const std::string& keys) { return send("key --delay 0 " + keys); }
  // Input after which the window is gone: nothing is left to answer.
  bool last(const std::string& arguments) { return shell("xdotool " + arguments).ok; }
  bool lastClickOn(std::string_view control) {
    const resources::ControlDefinition* d = definitionOf(control);
    if (d == nullptr || !d->parent.empty()) return false;
    return last("mousemove --window " + id() + " " + std::to_string(d->left + d->width / 2) + " " +
                std::to_string(d->top + d->height / 2) + " click 1");
  }
  bool screenshot(const std::filesystem::path& file) {
    return sync() && shell("import -window " + id() + " '" + file.string() + "'").ok;
  }

 private:
  static const resources::ControlDefinition* definitionOf(std::string_view name) {
    for (const resources::ControlDefinition& d : resources::editorWindow().controls)
      if (d.name == name) return &d;
    return nullptr;
  }
  bool send(const std::string& arguments) { return shell("xdotool " + arguments).ok && sync(); }

  ::Display* x_;
  ::Window window_ = 0;
  mutable long syncs_ = 0;
};

// The font files the process has mapped (FreeType maps each face it opens).
std::set<std::string> mappedFonts(pid_t pid) {
  std::set<std::string> files;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const std::size_t at = line.find('/');
    if (at == std::string::npos) continue;
    const std::string file = line.substr(at);
    if (file.find("/fonts/") != std::string::npos) files.insert(file);
  }
  return files;
}

// Whether fontconfig says the font file holds the language (its language tags).
bool covers(const std::string& file, const std::string& language) {
  // One "ar|fa|..." list a face (a collection holds several), each ended by a bar here.
  const Output tags = shell("fc-scan --format '%{lang}|' '" + file + "'");
  return ("|" + tags.text).find("|" + language + "|") != std::string::npos;
}

struct Case {
  std::uint16_t number;
  const char* code;     // the tool's --lang and the screenshot's name
  const char* fontTag;  // fontconfig's tag of the script's language; "" for Latin ones
  bool dialog;          // the dialog photographed too
};
std::vector<Case> gCases;

const Case* caseOf(std::uint16_t number) {
  static const Case all[] = {
      {17, "ja", "ja", false}, {4, "zh", "zh-cn", false}, {57, "hi", "hi", false},
      {1, "ar", "ar", true},   {13, "he", "he", false},   {25, "ru", "ru", false},
      {12, "fr", "", true},    {7, "de", "", true},       {9, "en", "", false}};
  for (const Case& c : all)
    if (c.number == number) return &c;
  return nullptr;
}

TEST(EditTool, OpensTheEditorForAPersonWhoBuildsATriangleAndValidates) {
  const std::filesystem::path directory = gOut / "validated";
  std::filesystem::remove_all(directory);
  // The zone the same steps give through a UI script.
  std::filesystem::create_directories(directory);
  {
    std::ofstream script(directory / "same.ui");
    script << "window TFenCouElec\ntype T2 00:00:01:000000000\ntype VHaut +1,0000e+0\n"
              "type VBas -1,0000e+0\nclick Triangle\nclick Valider\n";
  }
  Tool scripted({"edit", "--lang", "fr", "--script", (directory / "same.ui").string(), "--out",
                 "scripted.zone"},
                directory / "scripted");
  ASSERT_EQ(scripted.finished(), 0) << scripted.errors();

  Tool tool({"edit", "--lang", "fr", "--out", "z.zone"}, directory);
  Window w(tool);
  ASSERT_TRUE(w.found()) << "no editor window appeared: " << tool.errors();
  EXPECT_EQ(w.title().rfind(tableText(12, 360) + " ", 0), 0u) << w.title();
  // A click places the caret; the whole text is selected before it is typed over.
  ASSERT_TRUE(w.click("T2"));
  ASSERT_TRUE(w.key("Home shift+End"));
  ASSERT_TRUE(w.type("00:00:01:000000000"));
  ASSERT_TRUE(w.click("VHaut"));
  ASSERT_TRUE(w.key("Home shift+End"));
  ASSERT_TRUE(w.type("+1,0000e+0"));
  ASSERT_TRUE(w.key("Tab"));  // VHaut to VBas
  ASSERT_TRUE(w.key("Home shift+End"));
  ASSERT_TRUE(w.type("-1,0000e+0"));
  ASSERT_TRUE(w.click("Triangle"));
  ASSERT_TRUE(w.screenshot(directory / "triangle.png"));
  ASSERT_TRUE(w.lastClickOn("Valider"));
  ASSERT_EQ(tool.finished(), 0) << tool.errors();

  std::ifstream got(directory / "z.zone", std::ios::binary);
  std::ifstream want(directory / "scripted" / "scripted.zone", std::ios::binary);
  const std::string zone{std::istreambuf_iterator<char>(got), {}};
  const std::string expected{std::istreambuf_iterator<char>(want), {}};
  ASSERT_EQ(zone.size(), sizeof(TZonePar));
  TZonePar stored{};
  std::memcpy(&stored, zone.data(), sizeof stored);
  EXPECT_GT(stored.Ipt, 0) << "no segment stored";
  EXPECT_EQ(zone, expected) << "the zone differs from the scripted one";
}

// (French, German and Arabic: the dialog too.)
TEST(EditTool, EachLanguageDrawsFromFontsOfItsScriptAndEscapeClosesUnvalidated) {
  ASSERT_FALSE(gCases.empty()) << "no language given";
  for (const Case& c : gCases) {
    SCOPED_TRACE(c.code);
    const std::filesystem::path directory = gOut / c.code;
    std::filesystem::remove_all(directory);
    Tool tool({"edit", "--lang", c.code, "--out", "z.zone"}, directory);
    Window w(tool);
    ASSERT_TRUE(w.found()) << "no editor window appeared: " << tool.errors();
    EXPECT_EQ(w.title().rfind(tableText(c.number, 360) + " ", 0), 0u) << w.title();
    ASSERT_TRUE(w.screenshot(gOut / ("editor-linux-" + std::string(c.code) + ".png")));
    if (*c.fontTag != '\0') {
      const std::set<std::string> fonts = mappedFonts(tool.pid());
      bool held = false;
      std::string all;
      for (const std::string& file : fonts) {
        held = held || covers(file, c.fontTag);
        all += " " + file;
      }
      EXPECT_TRUE(held) << "no font file the window drew from holds " << c.fontTag << ":" << all;
    }
    ASSERT_TRUE(w.last("key Escape"));
    EXPECT_EQ(tool.finished(), 4) << tool.errors();
    EXPECT_NE(tool.errors().find("not written"), std::string::npos) << tool.errors();
    EXPECT_FALSE(std::filesystem::exists(directory / "z.zone"));
    if (!c.dialog) continue;
    // The amplitude-and-phase dialog, the same way.
    Tool phasor({"edit", "--mode", "phasor", "--lang", c.code, "--out", "p.zone"},
                directory / "dialog");
    Window d(phasor, "TFenTpsElec");
    ASSERT_TRUE(d.found()) << "no dialog appeared: " << phasor.errors();
    ASSERT_TRUE(d.screenshot(gOut / ("dialog-linux-" + std::string(c.code) + ".png")));
    ASSERT_TRUE(d.last("key Escape"));
    EXPECT_EQ(phasor.finished(), 4) << phasor.errors();
    EXPECT_FALSE(std::filesystem::exists(directory / "dialog" / "p.zone"));
  }
}

// With no font at all (fontconfig given an empty configuration) the window still opens and
// closes, and one line says why its texts are boxes.
TEST(EditTool, WithoutAnyFontTheWindowStillRunsAndSaysSo) {
  const std::filesystem::path directory = gOut / "no-fonts";
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory / "fonts");
  {
    std::ofstream config(directory / "fonts.conf");
    config << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (directory / "fonts").string()
           << "</dir><cachedir>" << (directory / "cache").string() << "</cachedir></fontconfig>\n";
  }
  Tool tool({"edit", "--lang", "ja", "--out", "z.zone"}, directory,
            {{"FONTCONFIG_FILE", (directory / "fonts.conf").string()}});
  Window w(tool);
  ASSERT_TRUE(w.found()) << "no editor window appeared: " << tool.errors();
  ASSERT_TRUE(w.last("key Escape"));
  EXPECT_EQ(tool.finished(), 4) << tool.errors();
  EXPECT_NE(tool.errors().find("zorvanel: no installed font holds some characters"),
            std::string::npos)
      << tool.errors();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  gOut = std::filesystem::path(ZORVANEL_SHOT_DIR);
  std::filesystem::create_directories(gOut);
  for (int i = 1; i < argc; ++i)
    if (const Case* c = caseOf(static_cast<std::uint16_t>(std::atoi(argv[i]))))
      gCases.push_back(*c);
  return RUN_ALL_TESTS();
}
