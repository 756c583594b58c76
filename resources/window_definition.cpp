// The two windows' layouts. Positions are pixels in the parent's client area; a control's
// parent comes before it. Every caption here is the built-in one: the windows put their
// localised texts in when they open.
#include "resources/window_definition.hpp"

namespace zorvanel::resources {

namespace {

using enum ControlKind;

// Serves both the colour and the font column, and each falls back on its own: Amper1 sets kYellow
// but leaves its text colour to the toolkit, while T1 sets both. The value 0xFFFFFFFF cannot clash
// with a colour made by rgb(), which leaves the top byte 0, so that even white is 0x00FFFFFF. Code
// reading a colour from these tables has to test for it before splitting it into channels, since
// redOf, greenOf and blueOf would each return 255 and the default would pass for white.
constexpr std::uint32_t kDef = kDefaultColour;
// Also fills the alignment column of rows with no text to align, such as the dials and Image1. The
// rows are initialised by position, so a column in the middle cannot be left out without shifting
// the ones after it.
constexpr Alignment kL = Alignment::Left;
// Used by the edits Ri, Er, Eri, Ea and Efr, which keeps their digits against the right edge. XDt
// and YDt are of the same Edit kind but take kL, so the alignment cannot be inferred from the kind
// and has to be read from the row.
constexpr Alignment kR = Alignment::Right;
// Taken by the rows of the three button kinds, Button, SpeedButton and ToggleButton, and by no
// others.
constexpr Alignment kC = Alignment::Center;
// The enabled column stands just before the default column and both are bool, so the compiler
// accepts the two in the wrong order. A row ending in kPlain, kOn would describe a disabled
// default button instead of an enabled plain one. Keep kOn or kOff next to last and kDefault or
// kPlain last.
constexpr bool kOn = true;  // enabled when the window is built
// Six editor rows start this way: XDt, YDt, T1, Enregistrer, Modifier and Valider. The dialog has
// none. The table gives only the state at build time, so these controls stay disabled until the
// window's code enables them.
constexpr bool kOff = false;
// One row in each window carries it: Valider in the editor and Valider2 in the dialog. A second
// one in the same table would compile but give Enter two candidates, so move the mark instead of
// copying it. Valider pairs it with kOff, so the editor's default button is disabled when the
// window is built, whereas Valider2 is ready at once.
constexpr bool kDefault = true;  // the default button
// Leaving out the last column would give the same false, because aggregate initialisation zeroes
// missing trailing members. Writing it keeps each row complete, so a column added after it does
// not silently take over its place.
constexpr bool kPlain = false;

// The masks: "mask;1;0" keeps the literals in the text and reads an unfilled position as 0.
constexpr std::string_view kCoefficient = "#9,9999e#9;1;0";   // a coefficient, as +1,2345e-6
// The part before the first semicolon has 18 positions, 2+1+2+1+2+1+9, and kZeroTime has the same
// 18 characters with its colons in the same places; change the two together. Nine digits hold the
// fraction of a second in nanoseconds, so 200 ms reads 00:00:00:200000000. The pattern fixes the
// number of digits, not their range: nothing in it holds minutes or seconds to 59, so code that
// parses the field has to deal with larger values itself.
constexpr std::string_view kTime = "99:99:99:999999999;1;0";  // hh:mm:ss:nanoseconds
// Used by Periode alone, which starts at "1". With a single position the field holds 0 to 9 and a
// value such as 10 does not fit. An unfilled position reads as 0, so emptying the field gives 0
// and not an empty text, and code using the number must expect it.
constexpr std::string_view kDigit = "9;1;0";

// Title of GroupBox4, and the key to what that box contains: the letters g, a, b, c, d, e, f and h
// match the names of its masked edits, and FNC1 to FNC3 match the labels beside its three combo
// boxes. ** is a power. With a=2, b=1, X=3 and e=2, FNC2 receives (2*3+1)**2 = 49. Since g
// multiplies the whole function part, g=0 leaves Y = h. If a field is renamed, this text has to
// follow.
constexpr std::u16string_view kFormulaCaption =
    u"Y = g*FNC1[FNC2((a*X+b)**e) / FNC3((c*X+d)**f)]+h";

// clang-format off
constexpr ControlDefinition kEditorControls[] = {
    // name         kind          parent       left  top width height caption                mask          picture        tab colour   font    tag align enabled default
    {"Image1",      Image,        "",            0,   0,  371,   328, u"",                   "",           "OSCILLO",     -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"GroupBox4",   GroupBox,     "",            0, 328,  378,   121, kFormulaCaption,       "",           "",             0, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"LabG",        Label,        "GroupBox4",   8,  22,   24,    13, u"g = ",               "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"g",           MaskEdit,     "GroupBox4",  34,  18,   80,    21, kZeroCoefficient,      kCoefficient, "",             0, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"LabA",        Label,        "GroupBox4",   8,  47,   24,    13, u"a = ",               "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"a",           MaskEdit,     "GroupBox4",  34,  43,   80,    21, kZeroCoefficient,      kCoefficient, "",             1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"LabC",        Label,        "GroupBox4",   8,  72,   24,    13, u"c = ",               "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"c",           MaskEdit,     "GroupBox4",  34,  68,   80,    21, kZeroCoefficient,      kCoefficient, "",             2, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"LabH",        Label,        "GroupBox4",   8,  97,   24,    13, u"h = ",               "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"h",           MaskEdit,     "GroupBox4",  34,  93,   80,    21, kZeroCoefficient,      kCoefficient, "",             3, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"LabB",        Label,        "GroupBox4", 124,  22,   24,    13, u"b = ",               "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"b",           MaskEdit,     "GroupBox4", 150,  18,   80,    21, kZeroCoefficient,      kCoefficient, "",             4, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"LabD",        Label,        "GroupBox4", 124,  47,   24,    13, u"d = ",               "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"d",           MaskEdit,     "GroupBox4", 150,  43,   80,    21, kZeroCoefficient,      kCoefficient, "",             5, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"LabE",        Label,        "GroupBox4", 124,  72,   24,    13, u"e = ",               "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"e",           MaskEdit,     "GroupBox4", 150,  68,   80,    21, kZeroCoefficient,      kCoefficient, "",             6, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"LabF",        Label,        "GroupBox4", 124,  97,   24,    13, u"f = ",               "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"f",           MaskEdit,     "GroupBox4", 150,  93,   80,    21, kZeroCoefficient,      kCoefficient, "",             7, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"LabFNC1",     Label,        "GroupBox4", 240,  22,   30,    13, u"FNC1",               "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"ComboBox1",   ComboBox,     "GroupBox4", 272,  18,   98,    21, u"",                   "",           "",             8, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"LabFNC2",     Label,        "GroupBox4", 240,  47,   30,    13, u"FNC2",               "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"ComboBox2",   ComboBox,     "GroupBox4", 272,  43,   98,    21, u"",                   "",           "",             9, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"LabFNC3",     Label,        "GroupBox4", 240,  72,   30,    13, u"FNC3",               "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"ComboBox3",   ComboBox,     "GroupBox4", 272,  68,   98,    21, u"",                   "",           "",            10, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"Panel2",      Panel,        "",          376,   0,  195,   352, u"",                   "",           "",             1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"GroupC",      GroupBox,     "Panel2",      4,   2,  186,    82, u" Curseurs ",         "",           "",             0, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"CurRotaI",    Dial,         "GroupC",     22,  20,   53,    53, u"",                   "",           "",             0, kMaroon, kLime,   0, kL,   kOn,    kPlain},
    {"CurRotaS",    Dial,         "GroupC",    111,  20,   53,    53, u"",                   "",           "",             1, kGreen,  kLime,   0, kL,   kOn,    kPlain},
    {"AM",          ToggleButton, "Panel2",      4,  88,   89,    65, u"Off",                "",           "",             1, kBlack,  kWhite,  0, kC,   kOn,    kPlain},
    {"GroupA2",     GroupBox,     "Panel2",     97,  88,   93,    31, u" Amp/Div ",          "",           "",             2, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"Amper1",      Label,        "GroupA2",     8,  13,   77,    15, u" 5 A",               "",           "",            -1, kYellow, kDef,    0, kL,   kOn,    kPlain},
    {"GroupT",      GroupBox,     "Panel2",     97, 122,   93,    31, u" Temps/Div ",        "",           "",             3, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"Temps",       Label,        "GroupT",      8,  13,   77,    15, u"200mS",              "",           "",            -1, kLime,   kDef,    0, kL,   kOn,    kPlain},
    {"GroupA",      GroupBox,     "Panel2",      4, 157,  100,    97, u" Caracteristiques ", "",           "",             4, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"LRi",         Label,        "GroupA",      8,  16,   84,    13, u"R interne",          "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"Ri",          Edit,         "GroupA",      8,  31,   84,    21, u"0",                  "",           "",             0, kDef,    kDef,    0, kR,   kOn,    kPlain},
    {"CheckGen",    CheckBox,     "GroupA",      8,  56,   86,    17, u"Generateur",         "",           "",             1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"Cycle",       CheckBox,     "GroupA",      8,  75,   86,    17, u"Cycle infini",       "",           "",             2, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"Panel1",      Panel,        "Panel2",    108, 157,   82,    97, u"",                   "",           "",             5, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"LabX",        Label,        "Panel1",      6,   6,   70,    13, u"X",                  "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"XDt",         Edit,         "Panel1",      6,  21,   70,    21, u"0",                  "",           "",             0, kDef,    kDef,    0, kL,   kOff,   kPlain},
    {"LabY",        Label,        "Panel1",      6,  48,   70,    13, u"Y",                  "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"YDt",         Edit,         "Panel1",      6,  63,   70,    21, u"0",                  "",           "",             1, kDef,    kDef,    0, kL,   kOff,   kPlain},
    {"GroupB",      GroupBox,     "Panel2",      4, 258,  186,    76, u" Bornes de temps ",  "",           "",             6, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"LabT1",       Label,        "GroupB",      8,  21,   20,    13, u"T1",                 "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"T1",          MaskEdit,     "GroupB",     32,  18,  146,    21, kZeroTime,             kTime,        "",             0, kLime,   kWhite,  0, kL,   kOff,   kPlain},
    {"LabT2",       Label,        "GroupB",      8,  48,   20,    13, u"T2",                 "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"T2",          MaskEdit,     "GroupB",     32,  45,  146,    21, kZeroTime,             kTime,        "",             1, kLime,   kWhite,  0, kL,   kOn,    kPlain},
    {"Calculer",    Button,       "",          395, 358,   75,    25, u"&Calculer",          "",           "",             2, kDef,    kDef,    0, kC,   kOn,    kPlain},
    {"Enregistrer", Button,       "",          395, 389,   75,    25, u"&Enregistrer",       "",           "",             3, kDef,    kDef,    0, kC,   kOff,   kPlain},
    {"Modifier",    Button,       "",          395, 422,   75,    25, u"&Modifier",          "",           "",             4, kDef,    kDef,    0, kC,   kOff,   kPlain},
    {"Annuler",     Button,       "",          486, 389,   75,    25, u"&Annuler",           "",           "",             5, kDef,    kDef,    0, kC,   kOn,    kPlain},
    {"Valider",     Button,       "",          487, 422,   75,    25, u"&Valider",           "",           "",             6, kDef,    kDef,    0, kC,   kOff,   kDefault},
    {"GroupBox1",   GroupBox,     "",          568,   0,  102,   368, u" Courbes ",          "",           "",             7, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"Sinus",       SpeedButton,  "GroupBox1",  14,  20,   32,    32, u"",                   "",           "Sinus",       -1, kDef,    kDef,    0, kC,   kOn,    kPlain},
    {"MonoTrian",   SpeedButton,  "GroupBox1",  56,  20,   32,    32, u"",                   "",           "MonoTrian",   -1, kDef,    kDef,    0, kC,   kOn,    kPlain},
    {"CourbCar",    SpeedButton,  "GroupBox1",  14,  58,   32,    32, u"",                   "",           "CourbCar",    -1, kDef,    kDef,    0, kC,   kOn,    kPlain},
    {"Triangle",    SpeedButton,  "GroupBox1",  56,  58,   32,    32, u"",                   "",           "Triangle",    -1, kDef,    kDef,    0, kC,   kOn,    kPlain},
    {"CarPlatCar",  SpeedButton,  "GroupBox1",  14,  96,   32,    32, u"",                   "",           "CarPlatCar",  -1, kDef,    kDef,    0, kC,   kOn,    kPlain},
    {"TriPlatTri",  SpeedButton,  "GroupBox1",  56,  96,   32,    32, u"",                   "",           "TriPlatTri",  -1, kDef,    kDef,    0, kC,   kOn,    kPlain},
    {"ICarPlatCar", SpeedButton,  "GroupBox1",  14, 134,   32,    32, u"",                   "",           "ICarPlatCar", -1, kDef,    kDef,    0, kC,   kOn,    kPlain},
    {"ITriPlatTri", SpeedButton,  "GroupBox1",  56, 134,   32,    32, u"",                   "",           "ITriPlatTri", -1, kDef,    kDef,    0, kC,   kOn,    kPlain},
    {"Utilis1",     SpeedButton,  "GroupBox1",  14, 184,   32,    32, u"",                   "",           "UTIL",        -1, kDef,    kDef,    0, kC,   kOn,    kPlain},
    {"Utilis2",     SpeedButton,  "GroupBox1",  56, 184,   32,    32, u"",                   "",           "UTIL",        -1, kDef,    kDef,    0, kC,   kOn,    kPlain},
    {"Utilis3",     SpeedButton,  "GroupBox1",  14, 222,   32,    32, u"",                   "",           "UTIL",        -1, kDef,    kDef,    0, kC,   kOn,    kPlain},
    {"Utilis4",     SpeedButton,  "GroupBox1",  56, 222,   32,    32, u"",                   "",           "UTIL",        -1, kDef,    kDef,    0, kC,   kOn,    kPlain},
    {"Clear",       ToggleButton, "GroupBox1",   6, 272,   90,    40, u"Réinitialiser FONC", "",           "",             0, kBlack,  kWhite,  0, kC,   kOn,    kPlain},
    {"LabPer",      Label,        "",          574, 377,   44,    13, u"Période",            "",           "",            -1, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"Periode",     MaskEdit,     "",          622, 373,   24,    21, u"1",                  kDigit,       "",             8, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"VHaut",       MaskEdit,     "",          574, 399,   88,    21, kZeroCoefficient,      kCoefficient, "",             9, kDef,    kDef,    0, kL,   kOn,    kPlain},
    {"VBas",        MaskEdit,     "",          574, 425,   88,    21, kZeroCoefficient,      kCoefficient, "",            10, kDef,    kDef,    0, kL,   kOn,    kPlain},
};

// List order is not tab order here. Tab starts at Valider2 (0), then goes to CheckGen2, Efr, Ea,
// Er and Eri (5); labels have -1 and are skipped. A new field needs a number of its own in that
// run. Columns follow the member order of ControlDefinition, and swapping two of the same type,
// such as left and top, still compiles. A position or size too large for 16 bits does not, because
// braces forbid narrowing constants. The array takes its length from the rows, so no count needs
// updating.
constexpr ControlDefinition kDialogControls[] = {
    // name       kind      parent left top width height caption        mask picture tab colour font  tag align enabled default
    {"LEr",       Label,    "",     16,  8,  100,    13, u"Amplitude",  "",  "",     -1, kDef,  kDef,  0, kL,   kOn,    kPlain},
    {"Er",        Edit,     "",     30, 27,   71,    21, u"0",          "",  "",      4, kDef,  kDef,  0, kR,   kOn,    kPlain},
    {"LEri",      Label,    "",    128,  8,   96,    13, u"R interne",  "",  "",     -1, kDef,  kDef,  0, kL,   kOn,    kPlain},
    {"Eri",       Edit,     "",    152, 27,   71,    21, u"0",          "",  "",      5, kDef,  kDef,  0, kR,   kOn,    kPlain},
    {"CheckGen2", CheckBox, "",    229, 29,   80,    17, u"Générateur", "",  "",      1, kDef,  kDef,  0, kL,   kOn,    kPlain},
    {"LEa",       Label,    "",     16, 49,  100,    13, u"Phase",      "",  "",     -1, kDef,  kDef,  0, kL,   kOn,    kPlain},
    {"Ea",        Edit,     "",     30, 72,   71,    21, u"0",          "",  "",      3, kDef,  kDef,  0, kR,   kOn,    kPlain},
    {"LEfr",      Label,    "",    123, 49,  100,    13, u"Hz",         "",  "",     -1, kDef,  kDef,  0, kL,   kOn,    kPlain},
    {"Efr",       Edit,     "",    152, 72,   71,    21, u"0",          "",  "",      2, kDef,  kDef,  0, kR,   kOn,    kPlain},
    {"Valider2",  Button,   "",    229, 70,   75,    25, u"&Valider",   "",  "",      0, kDef,  kDef,  0, kC,   kOn,    kDefault},
};
// clang-format on

constexpr WindowDefinition kEditor{
    .name = "TFenCouElec",
    .caption = u"Source de courant",
    .clientWidth = 669,
    .clientHeight = 455,
    .colour = kWindowBackground,
    .helpContext = 8,
    .controls = kEditorControls,
};

// Both windows have the same caption, so only the name tells them apart. Designated initialisers
// must stay in the order the members are declared. The controls span is made from the array above
// and takes its length from it; it refers to the rows without copying them, so the array must be
// defined first and have static storage. The client area of 316 by 101 has to hold every control:
// CheckGen2 reaches 229+80 = 309 across and Valider2 70+25 = 95 down.
constexpr WindowDefinition kDialog{
    .name = "TFenTpsElec",
    .caption = u"Source de courant",
    .clientWidth = 316,
    .clientHeight = 101,
    .colour = kButtonFace,
    .helpContext = 1,
    .controls = kDialogControls,
};

}  // namespace

// Positions in this list have to be added up through the parents. T2 stands at 32, 45 in GroupB,
// which stands at 4, 258 in Panel2, which stands at 376, 0 in the form, so T2 lands at 412, 303 in
// the client area. Tab numbers also restart in each parent: GroupB is 6 within Panel2, while T1 is
// 0 within GroupB. Moving a container therefore moves everything inside it, with no change to the
// children's rows.
const WindowDefinition& editorWindow() {
  // Every tag in this table is 0 and the four Utilis buttons share the picture "UTIL", so only
  // their names and places tell them apart. Code that relies on tags has to set them after the
  // form is built.
  return kEditor;
}

// Every control here is a direct child of the form, so positions are already client coordinates
// and the tab numbers form a single run.
const WindowDefinition& dialogWindow() {
  // The reference is to a constant with static storage, initialised at compile time, so it can be
  // used even during static initialisation and kept without copying. It is the same object on each
  // call and shared by all callers; localised texts belong in the controls built from it, not in
  // the definition.
  return kDialog;
}

}  // namespace zorvanel::resources
