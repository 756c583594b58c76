/*
 * Runs UI scripts against a small test window and checks what they leave behind: the state of the
 * controls, the order in which forms closed, and the exact text written to the error stream. A
 * script is installed as the display for a limited scope, and showModal then takes its input from
 * the script's lines until the form closes; the next form shown goes on from the line after.
 * Scripts come as text through the fixture's run, or as a file, named directly or through an
 * environment variable. The last cases save pictures from a script and decode the PNG files again
 * to compare them pixel by pixel.
 */
#include "toolkit/displays/script_file_display.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.hpp"
#include "tests/toolkit/test_window.hpp"
#include "toolkit/displays/display_choice.hpp"
#include "toolkit/displays/window_png.hpp"
#include "toolkit/form.hpp"
#include "toolkit/png.hpp"

#ifdef _WIN32
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>
#else
#include <png.h>
#endif

namespace zorvanel::toolkit {
namespace {

using test::kTestWindow;
using test::testPictures;

// The test window with a few handlers, run once under a script given as text.
class ScriptTest : public ::testing::Test {
 protected:
  // The handlers make each command's effect visible from outside: Ok validates and closes, Power
  // changes its caption, Screen paints the clicked pixel and Later shows a message box.
  ScriptTest() : form(application(), kTestWindow, testPictures) {
    form.onClose = [this] { closes.push_back(closedBy()); };
    // The flag is set before close(), so that onClose finds it and records "validated" and not
    // "close box".
    form.find<Button>("Ok")->onClick = [this] {
      validated = true;
      form.close();
    };
    // These become items 0 and 1, the numbers and names that the select commands and their error
    // messages use.
    auto* list = form.find<ComboBox>("List");
    list->add(u"None");
    list->add(u"Exp");
    // The handler reads `down` as it stands after the click: one toggle from the raised state
    // gives "On".
    form.find<ToggleButton>("Power")->onClick = [this] {
      auto* power = form.find<ToggleButton>("Power");
      power->text = power->down ? u"On" : u"Off";
    };
    form.find<Image>("Screen")->onClick = [this] {
      const Point at = form.find<Image>("Screen")->pointer;
      form.find<Image>("Screen")->canvas.setPixel(at.x, at.y, kLime);
    };
    form.find<Button>("Later")->onClick = [] { application().messageBox(u"Too many", u"Title"); };
  }

  // Nothing in the fixture resets the flag, so once Ok has been clicked a later close in the same
  // test would read as "validated" too.
  std::string closedBy() const { return validated ? "validated" : "close box"; }

  // Runs `script` on the form (and on `more` forms after it); gives standard error.
  std::string run(const std::string& script, int more = 0) {
    std::ostringstream errors;
    {
      // The override ends with this block, before the text is taken, so the result also holds
      // whatever is written up to that point.
      DisplayOverride scripted(makeScriptDisplay(script, "test.ui", errors));
      form.showModal();
      for (int i = 0; i < more; ++i) {
        Form next(application(), kTestWindow);
        // "next" is recorded however the form closes, so it tells that the form closed but not by
        // which way; the error text has to tell the rest.
        next.onClose = [this] { closes.push_back("next"); };
        next.find<Button>("Ok")->onClick = [&next] { next.close(); };
        next.showModal();
      }
    }
    return errors.str();
  }

  Form form;
  bool validated = false;
  // One entry for each closed form, in order of closing: how the fixture's own form closed, or
  // "next" for one that run added.
  std::vector<std::string> closes;
};

TEST_F(ScriptTest, EveryCommandActsOnItsControl) {
  // Coef and Time show the mask at work: "-2" becomes "-2,0000e00", and the bare digits 010205 are
  // spread around the colons to "01:02:05:000000000". List is selected by number, then by name,
  // and ends at item 0. Checking Gen on twice leaves it checked, where a toggle would flip it
  // back.
  const std::string errors =
      run("# a comment, then a blank line\n"
          "\n"
          "window TTestWindow\n"
          "type Name   \"  spaced  \"\n"
          "type Coef -2\n"
          "expect Coef -2,0000e00\n"
          "type Time 010205\n"
          "select List 1\n"
          "select List None\n"
          "turn Knob 42\n"
          "check Gen on\n"
          "check Gen on\n"
          "toggle Power\n"
          "expect Power On\n"
          "move Screen 1 1\n"
          "click Screen 4 5\n"
          "key tab\n"
          "click Ok\n"
          "click Ok\n");  // never run: the form has closed
  EXPECT_EQ(errors, "");
  EXPECT_EQ(form.find<Edit>("Name")->text, u"  spaced  ");
  EXPECT_EQ(form.find<MaskEdit>("Time")->text, u"01:02:05:000000000");
  EXPECT_EQ(form.find<ComboBox>("List")->itemIndex, 0);
  EXPECT_EQ(form.find<Dial>("Knob")->position, 42);
  EXPECT_TRUE(form.find<CheckBox>("Gen")->checked);
  EXPECT_TRUE(form.find<ToggleButton>("Power")->down);
  EXPECT_EQ(form.find<Image>("Screen")->canvas.pixel(4, 5), kLime);
  // The move to (1,1) brings the pointer there without a click, so the handler has not painted
  // that pixel.
  EXPECT_EQ(form.find<Image>("Screen")->canvas.pixel(1, 1), kBlack);
  EXPECT_EQ(closes, (std::vector<std::string>{"validated"}));
}

TEST_F(ScriptTest, TheEndOfTheScriptPressesTheCloseBoxAndLaterFormsCloseAtOnce) {
  // Said once, naming the line the script ended on.
  EXPECT_EQ(run("type Name x\n", 2),
            "test.ui:1: the script ends here with TTestWindow still open: it closes through "
            "its close box\n");
  EXPECT_EQ(closes, (std::vector<std::string>{"close box", "next", "next"}));
}

TEST_F(ScriptTest, EachFormRunsTheLinesAfterThoseOfTheFormBefore) {
  EXPECT_EQ(run("click Ok\nwindow TTestWindow\nclick Ok\n", 1), "");
  EXPECT_EQ(closes, (std::vector<std::string>{"validated", "next"}));
}

TEST_F(ScriptTest, ABadLineStopsTheScriptAndClosesTheFormUnvalidated) {
  struct Case {
    std::string line;
    std::string message;
  };
  const Case cases[] = {
      {"click Missing",
       "test.ui:2: no control \"Missing\" in TTestWindow (click takes Name, Coef, Time, Ok, "
       "Later, Gen, Power, Screen, Slot, Inner): click Missing\n"},
      {"click ok",
       "test.ui:2: no control \"ok\" in TTestWindow (names are case-sensitive: Ok): click ok\n"},
      {"turn Gen 3", "test.ui:2: Gen is a check box: turn takes Knob: turn Gen 3\n"},
      {"set Gen on",
       "test.ui:2: Gen is a check box: set takes Name, Coef, Time, Inner: set Gen on\n"},
      {"set Inner x", "test.ui:2: the control is disabled: set Inner x\n"},
      {"key escape", "test.ui:2: no key \"escape\" (tab, backtab, enter, help): key escape\n"},
      {"select List 2",
       "test.ui:2: List has no item 2: its items are 0 None, 1 Exp: select List 2\n"},
      {"type Inner x", "test.ui:2: the control is disabled: type Inner x\n"},
      {"turn Knob", "test.ui:2: cannot parse the line: turn Knob\n"},
      {"turn Knob 1 2", "test.ui:2: cannot parse the line: turn Knob 1 2\n"},
      {"check Gen maybe", "test.ui:2: cannot parse the line: check Gen maybe\n"},
      {"type Name \"open", "test.ui:2: cannot parse the line: type Name \"open\n"},
      {"frobnicate Ok",
       "test.ui:2: unknown command (window, type, set, click, move, select, turn, check, toggle, "
       "key, help, close, expect, message, save): frobnicate Ok\n"},
      {"toggle Gen", "test.ui:2: Gen is a check box: toggle takes Power: toggle Gen\n"},
      {"select List Ln",
       "test.ui:2: List has no item \"Ln\": its items are 0 None, 1 Exp: select List Ln\n"},
      {"expect Name other", "test.ui:2: the text is \"x\": expect Name other\n"},
      {"window TOther", "test.ui:2: the window shown is TTestWindow: window TOther\n"},
      {"message nothing", "test.ui:2: no message box was shown: message nothing\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    closes.clear();
    const std::string errors = run("type Name x\n" + c.line + "\nclick Ok\n", 1);
    EXPECT_EQ(errors, c.message);
    EXPECT_EQ(closes, (std::vector<std::string>{"close box", "next"}));  // nothing more ran
  }
}

// set puts a value in as the window's code does (fitted to the mask position by position),
// type as a user types it; commands take any case, control names their own.
TEST_F(ScriptTest, SetPutsAValueThroughTheMaskAsTheWindowDoes) {
  // Unlike the digits given to type, the Time value here carries its colons, each of which lands
  // on the mask's own. Name takes the rest of the line, space included, without quotes.
  const std::string errors =
      run("SET Coef +1,2345e-6\n"
          "set Time 01:02:03:000000004\n"
          "set Name plain text\n"
          "Expect Coef +1,2345e-6\n"
          "set Coef -2,5\n"
          "close\n");
  EXPECT_EQ(errors, "");
  EXPECT_EQ(form.find<MaskEdit>("Time")->text, u"01:02:03:000000004");
  EXPECT_EQ(form.find<Edit>("Name")->text, u"plain text");
  // Short of the mask's length: the rest reads as the blank, literals as the mask's.
  EXPECT_EQ(form.find<MaskEdit>("Coef")->text, u"-2,5000e00");
  // set moves the focus as well, and it stays on the last control set after the form has closed.
  EXPECT_EQ(form.focused(), form.find("Coef"));
}

TEST_F(ScriptTest, MessageBoxesAreShownOnStandardErrorAndCanBeChecked) {
  // Commands are refused on a disabled control, so the button is enabled before the script clicks
  // it.
  form.find<Button>("Later")->enabled = true;
  const std::string errors = run("click Later\nmessage Too many\nmessage Other\n");
  EXPECT_EQ(errors,
            "test.ui: message box \"Title\": Too many\n"
            "test.ui:3: the last message box said \"Too many\": message Other\n");
}

// The failure shows in the error text and in the way the form closes, not as an exception. No line
// number is given, as no line was reached.
TEST(ScriptFile, AFileThatCannotBeReadClosesEveryFormAtOnce) {
  std::ostringstream errors;
  DisplayOverride scripted(makeScriptFileDisplay("no-such-dir/none.ui", errors));
  Form form(application(), kTestWindow);
  EXPECT_EQ(form.showModal(), CloseReason::CloseBox);
  EXPECT_EQ(errors.str(), "no-such-dir/none.ui: cannot read the script\n");
}

TEST(ScriptFile, AFileLongerThanAnyScriptIsRefusedBeforeItIsRead) {
  const testsupport::TemporaryDirectory directory("zv-long");
  const std::filesystem::path file = directory / "long.ui";
  {
    // Binary mode keeps each newline one byte on Windows too, so the size is the same on both
    // platforms. The inner block closes the file before the display opens it.
    std::ofstream out(file, std::ios::binary);
    const std::string line(1023, '#');
    // 1025 lines of 1024 bytes make 1049600 bytes, 1024 over the limit of 1048576. All are
    // comments, so the length is the one thing that can be refused.
    for (int i = 0; i < 1025; ++i) out << line << '\n';  // a little over 1 MiB of comments
  }
  std::ostringstream errors;
  {
    DisplayOverride scripted(makeScriptFileDisplay(file, errors));
    Form form(application(), kTestWindow);
    EXPECT_EQ(form.showModal(), CloseReason::CloseBox);
  }
  EXPECT_EQ(errors.str(),
            file.string() + ": the script is longer than 1048576 bytes: not a UI script\n");
  std::filesystem::remove(file);
}

// Names the script file in the environment, or takes the variable away when the path is empty. The
// Windows branch spells the name out because the call needs a wide string, so it must be kept in
// step with kScriptVariable.
void setScriptVariable(const std::filesystem::path& file) {
#ifdef _WIN32
  // An empty value removes the variable here, so this branch needs no case of its own for an empty
  // path.
  _wputenv_s(L"ZORVANEL_UI_SCRIPT", file.wstring().c_str());
#else
  if (file.empty())
    unsetenv(kScriptVariable);
  else
    setenv(kScriptVariable, file.c_str(), 1);
#endif
}

TEST(ScriptFile, IsChosenWhileTheVariableNamesAFile) {
  const testsupport::TemporaryDirectory directory("zv-choice");
  const std::filesystem::path file = directory / "choice.ui";
  // The unnamed stream is closed at the end of this statement, so the script is complete on disk
  // before it is read.
  std::ofstream(file) << "click Ok\n";
  DisplayOverride followTheEnvironment(nullptr);
  chooseDisplayFromEnvironment();
  // Set after the choice was made: the display follows the variable as it changes, and is not
  // fixed by its value at the start.
  setScriptVariable(file);
  EXPECT_EQ(display().name(), "script");
  Form form(application(), kTestWindow);
  form.find<Button>("Ok")->onClick = [&form] { form.close(); };
  EXPECT_EQ(form.showModal(), CloseReason::Code);      // the script's click
  EXPECT_EQ(form.showModal(), CloseReason::CloseBox);  // the script has ended
  setScriptVariable({});
  EXPECT_EQ(display().name(), "none");
  setScriptVariable(file);  // named again: read afresh
  EXPECT_EQ(form.showModal(), CloseReason::Code);
  setScriptVariable({});
  std::filesystem::remove(file);
}

// Binary mode matters for the signature check: text mode on Windows would turn its "\r\n" into
// "\n". A file that cannot be opened gives an empty vector.
std::vector<unsigned char> fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG file's pixels as 8-bit RGB, read back with the platform's own decoder.
struct Decoded {
  // Both sizes stay 0 when decoding fails, so callers must check them before at(), which has no
  // bounds check.
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  [[nodiscard]] Colour at(int x, int y) const {
    // Rows follow each other without padding, three bytes a pixel: in a picture 20 wide, (4,5)
    // starts at 3 * (5 * 20 + 4) = 312.
    const auto i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x));
    // The member rgb hides the function of the same name, so the call has to be qualified.
    return zorvanel::rgb(rgb[i], rgb[i + 1], rgb[i + 2]);
  }
};

#ifdef _WIN32
Decoded readPng(const std::filesystem::path& file) {
  Decoded out;
  // A success, S_FALSE for an already initialised thread included, must be paired with
  // CoUninitialize; a failure must not be, hence the check at the end.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICBitmapSource* converted = nullptr;
  UINT width = 0;
  UINT height = 0;
  // The chain stops at the first call that fails, and the pointers not yet reached stay null for
  // the release loop.
  if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
      SUCCEEDED(factory->CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ,
                                                   WICDecodeMetadataCacheOnDemand, &decoder)) &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) &&
      SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, frame, &converted)) &&
      SUCCEEDED(converted->GetSize(&width, &height))) {
    std::vector<BYTE> bgr(static_cast<std::size_t>(width) * height * 3);
    if (SUCCEEDED(
            converted->CopyPixels(nullptr, width * 3, static_cast<UINT>(bgr.size()), bgr.data()))) {
      out.width = static_cast<int>(width);
      out.height = static_cast<int>(height);
      // The decoder was asked for blue, green, red; the bytes are turned round to the red, green,
      // blue order that at() reads.
      for (std::size_t i = 0; i < bgr.size(); i += 3) {
        out.rgb.push_back(bgr[i + 2]);
        out.rgb.push_back(bgr[i + 1]);
        out.rgb.push_back(bgr[i]);
      }
    }
  }
  // Released in the reverse order of creation, and before CoUninitialize, after which the
  // interfaces may no longer be used.
  for (IUnknown* p : {static_cast<IUnknown*>(converted), static_cast<IUnknown*>(frame),
                      static_cast<IUnknown*>(decoder), static_cast<IUnknown*>(factory)})
    if (p != nullptr) p->Release();
  if (SUCCEEDED(com)) CoUninitialize();
  return out;
}
#else
Decoded readPng(const std::filesystem::path& file) {
  Decoded out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return out;
  // The format must be chosen between the two read calls: PNG_IMAGE_SIZE depends on it, and the
  // second call converts the pixels to it.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return out;
  // The sizes are copied once the pixels have been read, so a file that breaks off half way still
  // gives an empty result.
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb = std::move(rgb);
  return out;
}
#endif

TEST_F(ScriptTest, SavesTheScreenPictureAsAPngOfItsExactPixels) {
  const testsupport::TemporaryDirectory directory("zv-screen");
  const std::filesystem::path file = directory / "screen.png";
  EXPECT_EQ(run("click Screen 4 5\nsave screen Screen " + file.string() + "\nclose\n"), "");
  const std::vector<unsigned char> bytes = fileBytes(file);
  const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Has to hold before the comparison below, which reads eight bytes from the file's contents
  // without looking at their length.
  ASSERT_GT(bytes.size(), sizeof signature);
  EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin()));
  const Decoded png = readPng(file);
  const Picture& picture = form.find<Image>("Screen")->canvas.picture;
  ASSERT_EQ(png.width, picture.width);
  ASSERT_EQ(png.height, picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      ASSERT_EQ(png.at(x, y), picture.at(x, y)) << x << "," << y;
  EXPECT_EQ(png.at(4, 5), kLime);
  EXPECT_EQ(png.at(3, 2), kWhite);
  std::filesystem::remove(file);
}

TEST_F(ScriptTest, SavesTheWholeWindowWhereTheBuildCanDrawIt) {
  const testsupport::TemporaryDirectory directory("zv-window");
  const std::filesystem::path file = directory / "window.png";
  const std::string errors = run("toggle Power\nsave window " + file.string() + "\nclose\n");
  // Where the build cannot draw windows, the save command must say so at its own line, and there
  // is no file to decode.
  if (!windowPngAvailable()) {
    EXPECT_EQ(errors, "test.ui:2: window pictures are made on Linux only: save window " +
                          file.string() + "\n");
    return;
  }
  EXPECT_EQ(errors, "");
  const Decoded png = readPng(file);
  ASSERT_EQ(png.width, 370);
  ASSERT_EQ(png.height, 160);
  // The screen picture at its place, pixel for pixel; the label's and the sticky
  // button's own colours; the form's background.
  EXPECT_EQ(png.at(0 + 3, 120 + 2), kWhite);
  // The screen picture starts at (0,120) in the window, so its pixel (4,2) is found at (4,122).
  EXPECT_EQ(png.at(0 + 4, 120 + 2), kBlack);
  EXPECT_EQ(png.at(228, 133), kYellow);
  EXPECT_EQ(png.at(304, 14), kBlack);
  EXPECT_EQ(png.at(369, 159), kButtonFace);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace zorvanel::toolkit
