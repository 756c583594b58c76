// Every text of both windows, in each of the 13 languages, against its control, measured
// as this build's native display measures and draws it (Pango on Linux, GDI on Windows):
// each must be shown whole, at no less than its control's floor size, with a font for
// every character. The windows are opened through MakeCompo on the scripted display, so
// the texts are the ones a user meets, the sticky On/Off button in both states.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/services/library_state.hpp"
#include "host/services/texts.hpp"
#include "testhost/test_host.hpp"
#include "toolkit/displays/scripted_display.hpp"
#include "toolkit/displays/text_fit.hpp"

namespace zorvanel::toolkit {
namespace {

using namespace zorvanel::testhost;

struct Language {
  std::uint16_t number;
  const char* name;
};
constexpr std::array<Language, 13> kLanguages{{{1, "Arabic"},
                                               {4, "Chinese"},
                                               {7, "German"},
                                               {9, "English"},
                                               {10, "Spanish"},
                                               {12, "French"},
                                               {13, "Hebrew"},
                                               {16, "Italian"},
                                               {17, "Japanese"},
                                               {22, "Portuguese"},
                                               {25, "Russian"},
                                               {33, "Indonesian"},
                                               {57, "Hindi"}}};

const char* kindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      return "label";
    case ControlKind::Edit:
      return "edit";
    case ControlKind::MaskEdit:
      return "masked edit";
    case ControlKind::CheckBox:
      return "check box";
    case ControlKind::Button:
      return "button";
    case ControlKind::ComboBox:
      return "drop-down list";
    case ControlKind::GroupBox:
      return "group box";
    case ControlKind::Panel:
      return "panel";
    case ControlKind::SpeedButton:
      return "speed button";
    case ControlKind::ToggleButton:
      return "sticky button";
    case ControlKind::Dial:
      return "dial";
    case ControlKind::Image:
      return "image";
  }
  return "control";
}

// The number of `shown` in the string table of the stored language, or "-" for a text
// the window makes itself (a number in a field).
std::string textNumber(std::u16string_view shown) {
  for (int n = 1; n < 1000; ++n)
    if (const std::u16string_view t = text(static_cast<TextId>(n)); !t.empty() && t == shown)
      return std::to_string(n);
  return "-";
}

class TextFitTest : public ::testing::Test {
 protected:
  TextFitTest()
      : bexlumar_(moduleDirectory() / moduleFileName("Bexlumar")),
        components(1),
        libraries(2),
        parameters(31) {
    screen_ = &ScriptedDisplay::install(display_);
    setLibraryEntry(libraries[0], "zorvanel.dll", 1);
    setLibraryEntry(libraries[1], "bexlumar.dll", bexlumar_.handle());
    std::copy_n(u"Ins", 3, components[0].RTypCompo);
  }

  // Every text of the form as it is now (or of the one control named), each fault a line.
  void measure(const Form& form, const Language& language, std::string_view only = {}) {
    for (const Control* c : form.controls()) {
      if (!only.empty() && c->name != only) continue;
      std::vector<std::u16string> texts;
      if (c->kind == ControlKind::ComboBox)
        texts = static_cast<const ComboBox*>(c)->items;
      else if (!c->text.empty())
        texts.push_back(c->text);
      for (const std::u16string& shown : texts) {
        const TextFit fit = fitControlText(*c, shown);
        ++measured_;
        if (fit.whole && fit.missing == 0) continue;
        char line[400];
        std::snprintf(line, sizeof line,
                      "text %s (\"%s\"), %s (%u): %s %s of %s is %.1f px wide at %.1f px (%s), "
                      "its room %.1f px%s",
                      textNumber(shown).c_str(), utf8(shown).c_str(), language.name,
                      language.number, kindName(c->kind), c->name.c_str(), form.className.c_str(),
                      fit.width, fit.size, fit.whole ? "whole" : "its floor: cut", fit.room,
                      fit.missing > 0 ? ", with characters no font holds" : "");
        faults_.emplace_back(line);
      }
    }
  }

  // Opens the window of the mode in `language` and measures it.
  void openAndMeasure(bool timeDomain, const Language& language) {
    libraryState().storeLanguage(language.number);
    PElectro(window.handle(), window.handle(), language.number, libraries.variable());
    parameters[ZV_PARAM_MODE] = timeDomain ? 1.0 : 0.0;
    screen_->expectModal([&](ModalSession& s) {
      measure(s.form(), language);
      if (timeDomain) {
        // The sticky button's other caption.
        EXPECT_EQ(s.click("AM"), EventStatus::Done);
        measure(s.form(), language, "AM");
      }
    });
    TZonePar zone{};
    MakeCompo(window.handle(), 0, components.variable(), libraries.variable(),
              parameters.variable(), &zone, language.number);
    EXPECT_EQ(screen_->pendingSessions(), 0u);
  }

  void expectEveryTextWhole(bool timeDomain) {
    for (const Language& language : kLanguages) openAndMeasure(timeDomain, language);
    EXPECT_GE(measured_, 13 * 10) << "the windows showed too few texts to measure";
    std::string all;
    for (const std::string& fault : faults_) all += "\n  " + fault;
    EXPECT_TRUE(faults_.empty()) << faults_.size() << " texts do not fit (" << textMetricsName()
                                 << " metrics):" << all;
  }

 private:
  std::optional<DisplayOverride> display_;
  ScriptedDisplay* screen_ = nullptr;
  LoadedModule bexlumar_;
  std::vector<std::string> faults_;
  int measured_ = 0;

 protected:
  HostWindow window;
  HostArrayBuffer<AComposant> components;
  HostArrayBuffer<TabLibDll> libraries;
  HostArrayBuffer<double> parameters;
};

TEST_F(TextFitTest, EveryTextOfTheEditorFitsItsControlInEveryLanguage) {
  expectEveryTextWhole(true);
}

TEST_F(TextFitTest, EveryTextOfTheDialogFitsItsControlInEveryLanguage) {
  expectEveryTextWhole(false);
}

}  // namespace
}  // namespace zorvanel::toolkit
