// An editor window on a host's records, as MakeCompo and ChangeCompo hand them over: the
// library's state (language, host window, number-text module) set as after PElectro, a
// component, a library table, a parameter array in time-domain mode and a zone, with a
// scripted display installed so that no test ever waits for a user.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UCouElec/fen_cou_elec.hpp"
#include "UCouElec/pictures.hpp"
#include "host/services/library_state.hpp"
#include "host/services/texts.hpp"
#include "platform/platform.hpp"
#include "testhost/test_host.hpp"
#include "tests/support/temporary_directory.hpp"
#include "toolkit/displays/scripted_display.hpp"

namespace zorvanel::editor::test {

using namespace zorvanel::testhost;
using zorvanel::Colour;

inline constexpr std::uint16_t kFrench = 12;

// A stored formula segment k: values a, b, e, c, d, f, g, h, T1, T2 and three codes.
inline void storeSegment(TZonePar& zone, int k, std::array<double, 10> values,
                         std::array<std::int32_t, 3> codes) {
  std::copy(values.begin(), values.end(), zone.Dpt + 10 * k);
  std::copy(codes.begin(), codes.end(), zone.Dfnc + 3 * k);
  zone.Ipt = 10 * (k + 1);
  zone.Ifnc = 3 * (k + 1);
}

// A readout written with a comma, in the user's decimal separator.
inline std::u16string withSeparator(std::u16string text) {
  for (char16_t& unit : text)
    if (unit == u',') unit = platform::decimalSeparator();
  return text;
}

class EditorWindow : public ::testing::Test {
 protected:
  EditorWindow()
      : bexlumar_(moduleDirectory() / moduleFileName("Bexlumar")),
        components(1),
        libraries(3),
        parameters(23) {
    screen = &toolkit::ScriptedDisplay::install(display_);
    libraryState().storeLanguage(kFrench);
    libraryState().setHostWindow(window.handle());
    libraryState().setNumberTextModule(bexlumar_.handle());
    parameters[ZV_PARAM_MODE] = 1.0;
    setLibraryEntry(libraries[0], "other.dll", 1);
    setLibraryEntry(libraries[1], "Zorvanel.dll", 2);
    setLibraryEntry(libraries[2], "bexlumar.dll", bexlumar_.handle());
    components[0].RTypCompo[0] = u'I';
    components[0].RTypCompo[1] = u'n';
    components[0].RTypCompo[2] = u's';
    components[0].RangCompo = 7;
    resetRecord();
  }
  ~EditorWindow() override {
    editor.reset();
    libraryState().setHostWindow(nullptr);
    libraryState().setNumberTextModule(0);
  }

  // A fresh record on the fixture's host arrays and zone, as the caller fills it.
  void resetRecord() {
    record = TVarDll{};
    record.PA = components.variable();
    record.PD = libraries.variable();
    record.Par = parameters.variable();
    record.Pz = &zone;
  }

  // Builds the window on the record (FormCreate runs) in create or edit mode.
  TFenCouElec& open(bool editMode) {
    record.CreaModif = editMode;
    editor = std::make_unique<TFenCouElec>(toolkit::application(), &record);
    record.PFenCouElec = editor.get();
    return *editor;
  }

  // Shows the window modally; `session` drives it, then the close box is pressed.
  void run(toolkit::ScriptedDisplay::Session session) {
    screen->expectModal(std::move(session));
    editor->showModal();
  }

  [[nodiscard]] const toolkit::Canvas& canvas() const { return editor->Image1->canvas; }

  // The screen picture as the resource holds it.
  static toolkit::Canvas freshScreen() {
    toolkit::Canvas fresh;
    fresh.load(editorPicture(kScreenPictureName));
    return fresh;
  }

  // A point curve at 0 A in columns 0 and 299 and one point at (column, row) between, as
  // the editor strokes it: from the time axis to column 0, then point to point.
  static toolkit::Canvas pointCurveThrough(int column, int row) {
    toolkit::Canvas expected = freshScreen();
    expected.pen.colour = zorvanel::kWhite;
    expected.moveTo(30, 150);
    expected.lineTo(30, 150);
    expected.moveTo(30, 150);
    expected.lineTo(column, row);
    expected.moveTo(column, row);
    expected.lineTo(329, 150);
    return expected;
  }

 private:
  std::optional<toolkit::DisplayOverride> display_;
  LoadedModule bexlumar_;

 protected:
  toolkit::ScriptedDisplay* screen = nullptr;
  HostWindow window;
  HostArrayBuffer<AComposant> components;
  HostArrayBuffer<TabLibDll> libraries;
  HostArrayBuffer<double> parameters;
  TZonePar zone{};
  TVarDll record;
  std::unique_ptr<TFenCouElec> editor;

  [[nodiscard]] const LoadedModule& bexlumar() const { return bexlumar_; }

  // The texts of the host error reports shown so far.
  [[nodiscard]] std::vector<std::u16string> reports() const {
    std::vector<std::u16string> shown;
    for (const Message& m : window.messages())
      if (m.id == ZV_MSG_SHOW_ERROR) shown.push_back(m.shownText);
    return shown;
  }
  // The texts of the message boxes shown so far, each titled "Error message".
  [[nodiscard]] std::vector<std::u16string> boxes() const {
    std::vector<std::u16string> texts;
    for (const toolkit::MessageBoxRecord& box : screen->messageBoxes()) {
      EXPECT_EQ(box.title, text(TextId::kErrorMessage));
      texts.push_back(box.text);
    }
    return texts;
  }
};

// An editor whose commands may touch the slot files: it runs in a fresh current directory.
class EditorSession : public EditorWindow {
 private:
  testsupport::TemporaryCurrentDirectory directory_;
};

}  // namespace zorvanel::editor::test
