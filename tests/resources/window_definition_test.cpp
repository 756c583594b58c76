// The two window definitions: the layout every form is built from, checked for what the
// windows state of it and for the tidiness of what they leave open.
#include "resources/window_definition.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/resource_data.hpp"
#include "tests/resources/read_back.hpp"

namespace {

using namespace zorvanel::resources;
using namespace zorvanel;

// Checks the editor and dialog window definitions as plain data, without creating a window. The
// BothWindows tests run once per definition and cover shared rules: naming, nesting, geometry, tab
// order, masks and pictures. The EditorWindow and DialogWindow tests pin the values particular to
// one window. Most lookups go through find, which returns the first control of that name, or null,
// as a pointer into the definition's own list; the name uniqueness test is what makes that first
// match the only one.
const ControlDefinition* find(const WindowDefinition& window, std::string_view name) {
  for (const ControlDefinition& control : window.controls) {
    if (control.name == name) return &control;
  }
  return nullptr;
}

// Decides which kinds may be named as a parent. A new kind that can hold controls has to be added
// here, or its children fail the parent check.
bool isContainer(ControlKind kind) {
  return kind == ControlKind::GroupBox || kind == ControlKind::Panel;
}

// A control the windows name, with what they say of it; -1: left to the layout.
struct Stated {
  std::string_view name;
  ControlKind kind;
  // Empty when the control sits directly on the form; otherwise the name of its container.
  std::string_view parent;
  // Each number is compared on its own, so a row can state a position and leave the size open, as
  // Calculer does with 395, 358, -1, -1. The -1 cannot hide a real value, because
  // ChildrenLieInsideTheirParent rejects negative positions and sizes.
  int left, top, width, height;
};

using K = ControlKind;

// clang-format off
constexpr Stated kEditorStated[] = {
    {"Image1",      K::Image,        "",          0,   0, 371, 328},
    {"GroupBox4",   K::GroupBox,     "",          0, 328, 378, 121},
    {"g",           K::MaskEdit,     "GroupBox4", -1, -1, -1, -1},
    {"a",           K::MaskEdit,     "GroupBox4", -1, -1, -1, -1},
    {"c",           K::MaskEdit,     "GroupBox4", -1, -1, -1, -1},
    {"h",           K::MaskEdit,     "GroupBox4", -1, -1, -1, -1},
    {"b",           K::MaskEdit,     "GroupBox4", -1, -1, -1, -1},
    {"d",           K::MaskEdit,     "GroupBox4", -1, -1, -1, -1},
    {"e",           K::MaskEdit,     "GroupBox4", -1, -1, -1, -1},
    {"f",           K::MaskEdit,     "GroupBox4", -1, -1, -1, -1},
    {"ComboBox1",   K::ComboBox,     "GroupBox4", -1, -1, -1, -1},
    {"ComboBox2",   K::ComboBox,     "GroupBox4", -1, -1, -1, -1},
    {"ComboBox3",   K::ComboBox,     "GroupBox4", -1, -1, -1, -1},
    {"Calculer",    K::Button,       "",        395, 358, -1, -1},
    {"Enregistrer", K::Button,       "",        395, 389, -1, -1},
    {"Modifier",    K::Button,       "",        395, 422, -1, -1},
    {"Annuler",     K::Button,       "",        486, 389, -1, -1},
    {"Valider",     K::Button,       "",        487, 422, -1, -1},
    {"Panel2",      K::Panel,        "",        376,   0, 195, 352},
    {"GroupC",      K::GroupBox,     "Panel2",   -1, -1, -1, -1},
    {"CurRotaI",    K::Dial,         "GroupC",   -1, -1, 53, 53},
    {"CurRotaS",    K::Dial,         "GroupC",   -1, -1, 53, 53},
    {"AM",          K::ToggleButton, "Panel2",   -1, -1, 89, 65},
    {"GroupA2",     K::GroupBox,     "Panel2",   -1, -1, -1, -1},
    {"Amper1",      K::Label,        "GroupA2",  -1, -1, -1, -1},
    {"GroupT",      K::GroupBox,     "Panel2",   -1, -1, -1, -1},
    {"Temps",       K::Label,        "GroupT",   -1, -1, -1, -1},
    {"GroupA",      K::GroupBox,     "Panel2",   -1, -1, -1, -1},
    {"LRi",         K::Label,        "GroupA",   -1, -1, -1, -1},
    {"Ri",          K::Edit,         "GroupA",   -1, -1, -1, -1},
    {"CheckGen",    K::CheckBox,     "GroupA",   -1, -1, -1, -1},
    {"Cycle",       K::CheckBox,     "GroupA",   -1, -1, -1, -1},
    {"Panel1",      K::Panel,        "Panel2",   -1, -1, -1, -1},
    {"LabX",        K::Label,        "Panel1",   -1, -1, -1, -1},
    {"LabY",        K::Label,        "Panel1",   -1, -1, -1, -1},
    {"XDt",         K::Edit,         "Panel1",   -1, -1, -1, -1},
    {"YDt",         K::Edit,         "Panel1",   -1, -1, -1, -1},
    {"GroupB",      K::GroupBox,     "Panel2",   -1, -1, -1, -1},
    {"LabT1",       K::Label,        "GroupB",   -1, -1, -1, -1},
    {"LabT2",       K::Label,        "GroupB",   -1, -1, -1, -1},
    {"T1",          K::MaskEdit,     "GroupB",   -1, -1, -1, -1},
    {"T2",          K::MaskEdit,     "GroupB",   -1, -1, -1, -1},
    {"LabPer",      K::Label,        "",         -1, -1, -1, -1},
    {"Periode",     K::MaskEdit,     "",         -1, -1, -1, -1},
    {"VHaut",       K::MaskEdit,     "",         -1, -1, -1, -1},
    {"VBas",        K::MaskEdit,     "",         -1, -1, -1, -1},
    {"GroupBox1",   K::GroupBox,     "",        568,   0, 102, 368},
    {"Sinus",       K::SpeedButton,  "GroupBox1", -1, -1, -1, -1},
    {"MonoTrian",   K::SpeedButton,  "GroupBox1", -1, -1, -1, -1},
    {"CourbCar",    K::SpeedButton,  "GroupBox1", -1, -1, -1, -1},
    {"Triangle",    K::SpeedButton,  "GroupBox1", -1, -1, -1, -1},
    {"CarPlatCar",  K::SpeedButton,  "GroupBox1", -1, -1, -1, -1},
    {"TriPlatTri",  K::SpeedButton,  "GroupBox1", -1, -1, -1, -1},
    {"ICarPlatCar", K::SpeedButton,  "GroupBox1", -1, -1, -1, -1},
    {"ITriPlatTri", K::SpeedButton,  "GroupBox1", -1, -1, -1, -1},
    {"Utilis1",     K::SpeedButton,  "GroupBox1", -1, -1, -1, -1},
    {"Utilis2",     K::SpeedButton,  "GroupBox1", -1, -1, -1, -1},
    {"Utilis3",     K::SpeedButton,  "GroupBox1", -1, -1, -1, -1},
    {"Utilis4",     K::SpeedButton,  "GroupBox1", -1, -1, -1, -1},
    {"Clear",       K::ToggleButton, "GroupBox1", -1, -1, -1, -1},
};

// Unlike the editor's table, this one covers the whole window: it has ten rows, and the dialog is
// required to have exactly ten controls.
constexpr Stated kDialogStated[] = {
    {"LEr",       K::Label,    "",  16,  8, -1, -1},
    {"Er",        K::Edit,     "",  30, 27, 71, 21},
    {"LEri",      K::Label,    "", 128,  8, -1, -1},
    {"Eri",       K::Edit,     "", 152, 27, 71, 21},
    {"CheckGen2", K::CheckBox, "", 229, 29, 80, 17},
    {"LEa",       K::Label,    "",  16, 49, -1, -1},
    {"Ea",        K::Edit,     "",  30, 72, 71, 21},
    {"LEfr",      K::Label,    "", 123, 49, -1, -1},
    {"Efr",       K::Edit,     "", 152, 72, 71, 21},
    {"Valider2",  K::Button,   "", 229, 70, 75, 25},
};
// clang-format on

// Where the stated rectangles themselves leave the tidy layout: kept as stated.
// GroupBox4 and GroupBox1 each share a strip of a few pixels with Panel2, and GroupBox1
// (568 + 102) reaches one column past the editor's client area.
bool statedOverlap(std::string_view one, std::string_view other) {
  // Matches the two names in either order, since the caller passes them in the order the controls
  // are defined. By the stated numbers, GroupBox4 ends at x 378 and Panel2 starts at 376, sharing
  // 2 columns; Panel2 ends at 376 + 195 = 571 and GroupBox1 starts at 568, sharing 3.
  const auto pair = [&](std::string_view a, std::string_view b) {
    return (one == a && other == b) || (one == b && other == a);
  };
  return pair("GroupBox4", "Panel2") || pair("Panel2", "GroupBox1");
}
constexpr std::string_view kStatedOverhang = "GroupBox1";

struct Window {
  const char* label;
  // A function and not a reference, so listing the test parameters does not yet ask for a
  // definition; window() calls it when a test needs one.
  const WindowDefinition& (*definition)();
  std::span<const Stated> stated;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the same namespace
// as Window. Without it a failure would show the parameter as raw bytes.
void PrintTo(const Window& window, std::ostream* out) {
  *out << window.label;
}

class BothWindows : public testing::TestWithParam<Window> {
 protected:
  const WindowDefinition& window() const { return GetParam().definition(); }
  std::span<const Stated> stated() const { return GetParam().stated; }
};

INSTANTIATE_TEST_SUITE_P(Definitions, BothWindows,
                         testing::Values(Window{"Editor", &editorWindow, kEditorStated},
                                         Window{"Dialog", &dialogWindow, kDialogStated}),
                         [](const testing::TestParamInfo<Window>& param) {
                           // The label becomes the last part of the test name, as in
                           // Definitions/BothWindows.OneDefaultButton/Editor. GoogleTest requires
                           // these suffixes to be unique and to hold only letters, digits and
                           // underscores, so a label with a space would not do.
                           return std::string(param.param.label);
                         });

TEST_P(BothWindows, NamesAreUniqueAndParentsAreContainersDefinedBefore) {
  // Holds only the controls already passed in the loop. A control is added after its own parent
  // has been looked up, so naming itself or a later control as parent fails.
  std::map<std::string_view, ControlKind> defined;
  for (const ControlDefinition& control : window().controls) {
    SCOPED_TRACE(std::string(control.name));
    EXPECT_FALSE(control.name.empty());
    if (!control.parent.empty()) {
      const auto parent = defined.find(control.parent);
      // Has to be fatal, because the next line dereferences the iterator.
      ASSERT_NE(parent, defined.end()) << "parent " << control.parent << " not defined before";
      EXPECT_TRUE(isContainer(parent->second));
    }
    EXPECT_TRUE(defined.emplace(control.name, control.kind).second) << "name used twice";
  }
}

TEST_P(BothWindows, ChildrenLieInsideTheirParent) {
  for (const ControlDefinition& control : window().controls) {
    SCOPED_TRACE(std::string(control.name));
    // Positions are relative to the parent, so the limits are the parent's size, or the form's
    // client area for a control without a parent.
    int width = window().clientWidth;
    int height = window().clientHeight;
    if (!control.parent.empty()) {
      const ControlDefinition* parent = find(window(), control.parent);
      ASSERT_NE(parent, nullptr);
      width = parent->width;
      height = parent->height;
    }
    EXPECT_GE(control.left, 0);
    EXPECT_GE(control.top, 0);
    EXPECT_GT(control.width, 0);
    EXPECT_GT(control.height, 0);
    if (control.name == kStatedOverhang) {
      // The overhang is pinned exactly and not merely tolerated: 568 + 102 = 670 against a client
      // width of 669. Moving or resizing the box, or widening the form, fails here until the
      // exception is revisited. The height check below still applies to it.
      EXPECT_EQ(control.left + control.width, width + 1);
    } else {
      EXPECT_LE(control.left + control.width, width);
    }
    EXPECT_LE(control.top + control.height, height);
  }
}

TEST_P(BothWindows, SiblingsDoNotOverlap) {
  const auto controls = window().controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // Starting at i + 1 visits each pair once and never compares a control with itself.
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const ControlDefinition& one = controls[i];
      const ControlDefinition& other = controls[j];
      // Rectangles under different parents have different origins, so their coordinates cannot be
      // compared.
      if (one.parent != other.parent) continue;
      if (statedOverlap(one.name, other.name)) continue;
      // Two rectangles are apart if one ends at or before the other's start on either axis.
      // Touching edges are allowed: Image1 covers rows 0 to 327 and GroupBox4 starts at 328, so 0
      // + 328 <= 328 holds.
      const bool apart = one.left + one.width <= other.left ||
                         other.left + other.width <= one.left ||
                         one.top + one.height <= other.top || other.top + other.height <= one.top;
      EXPECT_TRUE(apart) << one.name << " overlaps " << other.name;
    }
  }
}

TEST_P(BothWindows, TabOrdersRunFromZeroWithinEachParent) {
  // Tab orders are numbered separately under each parent, with the empty name standing for the
  // form itself. Controls with tab order -1 take no part in the numbering.
  std::map<std::string_view, std::set<int>> orders;
  std::map<std::string_view, int> stops;
  for (const ControlDefinition& control : window().controls) {
    EXPECT_GE(control.tabOrder, -1) << control.name;
    if (control.tabOrder < 0) continue;
    EXPECT_TRUE(orders[control.parent].insert(control.tabOrder).second)
        << control.name << " repeats tab order " << control.tabOrder;
    ++stops[control.parent];
  }
  for (const auto& [parent, used] : orders) {
    // The values are distinct and start no lower than 0, so n of them fill 0 to n - 1 exactly when
    // the largest is n - 1. With 0, 1 and 3 there are three stops but the largest is 3, not 2,
    // which reveals the gap. The set is never empty here, since an entry is created only by
    // inserting into it.
    EXPECT_EQ(*used.rbegin(), stops[parent] - 1) << "gaps in the tab order of '" << parent << "'";
  }
}

// The comparison runs from the table to the window only. A control missing from the table, such as
// the formula labels in GroupBox4, does not fail here.
TEST_P(BothWindows, EveryNamedControlIsThereWithItsKindParentAndStatedPlace) {
  for (const Stated& expected : stated()) {
    SCOPED_TRACE(std::string(expected.name));
    const ControlDefinition* control = find(window(), expected.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->kind, expected.kind);
    EXPECT_EQ(control->parent, expected.parent);
    if (expected.left >= 0) {
      EXPECT_EQ(control->left, expected.left);
    }
    if (expected.top >= 0) {
      EXPECT_EQ(control->top, expected.top);
    }
    if (expected.width >= 0) {
      EXPECT_EQ(control->width, expected.width);
    }
    if (expected.height >= 0) {
      EXPECT_EQ(control->height, expected.height);
    }
  }
}

TEST_P(BothWindows, MasksBelongToMaskedEditsAndPicturesToImagesAndSpeedButtons) {
  for (const ControlDefinition& control : window().controls) {
    SCOPED_TRACE(std::string(control.name));
    if (control.kind == ControlKind::MaskEdit) {
      // These are the masks the editor uses; MasksOfEachField settles which field has which. A new
      // mask has to be added in both places.
      EXPECT_TRUE(control.mask == "#9,9999e#9;1;0" || control.mask == "99:99:99:999999999;1;0" ||
                  control.mask == "9;1;0")
          << control.mask;
    } else {
      EXPECT_TRUE(control.mask.empty());
    }
    const bool hasPicture =
        control.kind == ControlKind::SpeedButton || control.kind == ControlKind::Image;
    // Works in both directions: speed buttons and images must name a picture, and other kinds must
    // not. The name must then also lead to a bitmap that is not empty.
    EXPECT_EQ(!control.picture.empty(), hasPicture);
    if (hasPicture) {
      EXPECT_FALSE(bitmapFile(control.picture).empty()) << control.picture;
    }
  }
}

// Counts over the whole window, not per parent, and accepts only a push button. The
// window-specific tests name the control: Valider in the editor, Valider2 in the dialog.
TEST_P(BothWindows, OneDefaultButton) {
  int defaults = 0;
  for (const ControlDefinition& control : window().controls) {
    if (!control.isDefault) continue;
    ++defaults;
    EXPECT_EQ(control.kind, ControlKind::Button) << control.name;
  }
  EXPECT_EQ(defaults, 1);
}

TEST(EditorWindow, Properties) {
  const WindowDefinition& editor = editorWindow();
  EXPECT_EQ(editor.name, "TFenCouElec");
  EXPECT_EQ(editor.caption, u"Source de courant");
  EXPECT_EQ(editor.clientWidth, 669);
  EXPECT_EQ(editor.clientHeight, 455);
  EXPECT_EQ(editor.colour, kWindowBackground);
  EXPECT_EQ(editor.helpContext, 8);
  EXPECT_TRUE(find(editor, "Valider")->isDefault);
}

TEST(EditorWindow, MasksOfEachField) {
  struct Case {
    std::string_view mask;
    std::vector<std::string_view> fields;
  };
  const Case cases[] = {
      {"#9,9999e#9;1;0", {"g", "a", "c", "h", "b", "d", "e", "f", "VHaut", "VBas"}},
      {"99:99:99:999999999;1;0", {"T1", "T2"}},
      {"9;1;0", {"Periode"}},
  };
  // Counts the fields found in the table, 10 + 2 + 1 = 13. Comparing this with the number of
  // masked edits in the window shows that none was left out, so adding such a field means adding
  // it to the table too.
  std::size_t masked = 0;
  for (const Case& c : cases) {
    for (const std::string_view name : c.fields) {
      const ControlDefinition* control = find(editorWindow(), name);
      ASSERT_NE(control, nullptr) << name;
      EXPECT_EQ(control->mask, c.mask) << name;
      ++masked;
    }
  }
  std::size_t maskEdits = 0;
  for (const ControlDefinition& control : editorWindow().controls) {
    if (control.kind == ControlKind::MaskEdit) ++maskEdits;
  }
  EXPECT_EQ(maskEdits, masked);
}

TEST(EditorWindow, OnlyTheStatedControlsStartDisabled) {
  std::set<std::string_view> disabled;
  for (const ControlDefinition& control : editorWindow().controls) {
    if (!control.enabled) disabled.insert(control.name);
  }
  // Comparing whole sets catches both an extra disabled control and a listed one that starts
  // enabled. Of the two time bounds only T1 is listed, so T2 must start enabled.
  EXPECT_EQ(disabled,
            (std::set<std::string_view>{"Enregistrer", "Modifier", "Valider", "T1", "XDt", "YDt"}));
}

TEST(EditorWindow, FormulaTabOrderRunsDownTheColumnsThenTheLists) {
  const std::string_view order[] = {"g", "a", "c",         "h",         "b",        "d",
                                    "e", "f", "ComboBox1", "ComboBox2", "ComboBox3"};
  // Starting from -1 forces the first field to have a tab order of 0 or more. The test asks only
  // for a rising sequence; that the numbers have no gaps is checked in
  // TabOrdersRunFromZeroWithinEachParent.
  int previous = -1;
  for (const std::string_view name : order) {
    const ControlDefinition* control = find(editorWindow(), name);
    ASSERT_NE(control, nullptr) << name;
    EXPECT_GT(control->tabOrder, previous) << name;
    previous = control->tabOrder;
  }
}

TEST(EditorWindow, BuiltInCaptions) {
  struct Case {
    std::string_view name;
    std::u16string_view caption;
  };
  const Case cases[] = {
      {"GroupBox4", u"Y = g*FNC1[FNC2((a*X+b)**e) / FNC3((c*X+d)**f)]+h"},
      {"GroupC", u" Curseurs "},
      {"AM", u"Off"},
      {"GroupA2", u" Amp/Div "},
      {"Amper1", u" 5 A"},
      {"GroupT", u" Temps/Div "},
      {"Temps", u"200mS"},
      {"GroupA", u" Caracteristiques "},
      {"LRi", u"R interne"},
      {"Ri", u"0"},
      {"CheckGen", u"Generateur"},
      {"Cycle", u"Cycle infini"},
      {"LabX", u"X"},
      {"LabY", u"Y"},
      {"XDt", u"0"},
      {"YDt", u"0"},
      {"GroupB", u" Bornes de temps "},
      {"LabT1", u"T1"},
      {"LabT2", u"T2"},
      {"LabPer", u"Période"},
      {"GroupBox1", u" Courbes "},
      {"Clear", u"Réinitialiser FONC"},
  };
  for (const Case& c : cases) {
    const ControlDefinition* control = find(editorWindow(), c.name);
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_TRUE(control->caption == c.caption) << c.name;
  }
  // The formula labels, by the field beside them.
  std::set<std::u16string_view> labels;
  // These labels are picked out by parent and kind, not by name, and collected in a set, so the
  // order in which they are defined does not matter.
  for (const ControlDefinition& control : editorWindow().controls) {
    if (control.parent == "GroupBox4" && control.kind == ControlKind::Label) {
      labels.insert(control.caption);
    }
  }
  EXPECT_EQ(labels,
            (std::set<std::u16string_view>{u"g = ", u"a = ", u"c = ", u"h = ", u"b = ", u"d = ",
                                           u"e = ", u"f = ", u"FNC1", u"FNC2", u"FNC3"}));
}

TEST(EditorWindow, NamedColours) {
  struct Case {
    std::string_view name;
    std::uint32_t colour;
    std::uint32_t fontColour;
  };
  const Case cases[] = {
      {"CurRotaI", kMaroon, kLime},
      {"CurRotaS", kGreen, kLime},
      {"AM", kBlack, kWhite},
      {"Amper1", kYellow, kDefaultColour},
      {"Temps", kLime, kDefaultColour},
      {"T1", kLime, kWhite},
      {"T2", kLime, kWhite},
      {"Clear", kBlack, kWhite},
  };
  for (const Case& c : cases) {
    const ControlDefinition* control = find(editorWindow(), c.name);
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(control->colour, c.colour) << c.name;
    EXPECT_EQ(control->fontColour, c.fontColour) << c.name;
  }
  // Control colours keep red in the lowest byte, the reverse of the 0xRRGGBB pixels in the bitmap
  // tests. Maroon is 0x80 here, where the other order would give 0x800000, and yellow is red 0xFF
  // plus green 0xFF00. Literal values are used so that a swapped byte order in the constants
  // cannot pass unnoticed.
  EXPECT_EQ(kLime, 0x0000FF00u);
  EXPECT_EQ(kYellow, 0x0000FFFFu);
  EXPECT_EQ(kMaroon, 0x00000080u);
  EXPECT_EQ(kGreen, 0x00008000u);
}

TEST(EditorWindow, ButtonPictures) {
  struct Case {
    std::string_view name;
    std::string_view picture;
  };
  const Case cases[] = {
      {"Image1", "OSCILLO"},
      {"Sinus", "Sinus"},
      {"MonoTrian", "MonoTrian"},
      {"CourbCar", "CourbCar"},
      {"Triangle", "Triangle"},
      {"CarPlatCar", "CarPlatCar"},
      {"TriPlatTri", "TriPlatTri"},
      {"ICarPlatCar", "ICarPlatCar"},
      {"ITriPlatTri", "ITriPlatTri"},
      {"Utilis1", "UTIL"},
      {"Utilis2", "UTIL"},
      {"Utilis3", "UTIL"},
      {"Utilis4", "UTIL"},
  };
  for (const Case& c : cases) {
    const ControlDefinition* control = find(editorWindow(), c.name);
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(control->picture, c.picture) << c.name;
    EXPECT_EQ(control->tag, 0) << c.name;  // a slot starts empty
    // Only the speed buttons' pictures must be 16 by 16. Image1 is the one other control in the
    // table and leaves the loop here.
    if (control->kind != ControlKind::SpeedButton) continue;
    const auto file = bitmapFile(control->picture);
    // The height is the four bytes from offset 22, so reading it needs at least 26 bytes.
    ASSERT_GE(file.size(), 26u) << c.name;
    EXPECT_EQ(zorvanel::test::read32(file, 18), 16u) << c.name;
    EXPECT_EQ(zorvanel::test::read32(file, 22), 16u) << c.name;
  }
}

TEST(EditorWindow, ResistanceFieldIsRightAligned) {
  EXPECT_EQ(find(editorWindow(), "Ri")->alignment, Alignment::Right);
}

TEST(DialogWindow, PropertiesTabOrderAndAlignment) {
  const WindowDefinition& dialog = dialogWindow();
  EXPECT_EQ(dialog.name, "TFenTpsElec");
  EXPECT_EQ(dialog.clientWidth, 316);
  EXPECT_EQ(dialog.clientHeight, 101);
  EXPECT_EQ(dialog.colour, kButtonFace);
  EXPECT_EQ(dialog.helpContext, 1);
  struct Case {
    std::string_view name;
    int tabOrder;
  };
  // The order does not follow the reading direction: focus starts on the button at the bottom
  // right, goes up to the check box, then along the lower fields from right to left and the upper
  // ones from left to right.
  constexpr Case kOrders[] = {{"Valider2", 0}, {"CheckGen2", 1}, {"Efr", 2},
                              {"Ea", 3},       {"Er", 4},        {"Eri", 5}};
  for (const Case& c : kOrders) {
    const ControlDefinition* control = find(dialog, c.name);
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(control->tabOrder, c.tabOrder) << c.name;
    EXPECT_TRUE(control->enabled) << c.name;
    const bool field = control->kind == ControlKind::Edit;
    // Comparing two booleans tests both sides: the four edit fields must be right-aligned, and the
    // button and the check box must not be.
    EXPECT_EQ(control->alignment == Alignment::Right, field) << c.name;
  }
  EXPECT_TRUE(find(dialog, "Valider2")->isDefault);
  // Together with unique names and the ten rows of kDialogStated, this leaves no room for a
  // control the table does not know.
  EXPECT_EQ(dialog.controls.size(), 10u);
}

}  // namespace
