#include "toolkit/displays/text_gdi.hpp"

#include <algorithm>
#include <memory>

namespace zorvanel::toolkit {

namespace {

constexpr int kCaptionFloor = 8;  // pixels: a caption shrinks no further, then is cut
constexpr int kFieldFloor = 6;    // a masked field's text is never cut above this
constexpr char16_t kEllipsis = u'\u2026';

int screenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// The text a static, button or check box shows of a caption: "&&" is one "&", a lone "&"
// marks the accelerator and shows nothing.
std::u16string withoutMarks(std::u16string_view caption) {
  std::u16string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

bool isField(const Control& c) {
  return c.kind == ControlKind::Edit || c.kind == ControlKind::MaskEdit;
}

// The width the control's window leaves its text, from the native controls' own frames
// and the display's edit margins, in pixels at `dpi` (the layout's are 96-dpi ones; the
// system's metrics are already at the desktop's resolution).
double roomOf(const Control& c, int dpi) {
  const auto px = [dpi](int length) { return MulDiv(length, dpi, 96); };
  const int w = px(c.width);
  switch (c.kind) {
    case ControlKind::Label:
      return w;
    case ControlKind::Edit:
    case ControlKind::MaskEdit:
      // The client edge, the margins, and the caret after the last character.
      return w - 2 * GetSystemMetrics(SM_CXEDGE) - 2 * px(kEditMargin) - px(1);
    case ControlKind::CheckBox:
      return w - GetSystemMetrics(SM_CXMENUCHECK) - px(5);
    case ControlKind::ComboBox:
      return w - GetSystemMetrics(SM_CXVSCROLL) - 2 * GetSystemMetrics(SM_CXEDGE) - px(4);
    case ControlKind::GroupBox:
      return w - px(16);
    case ControlKind::Button:
    case ControlKind::ToggleButton:
    case ControlKind::SpeedButton:
    case ControlKind::Panel:
      return w - px(8);
    case ControlKind::Dial:
    case ControlKind::Image:
      break;
  }
  return 0;
}

struct DcFree {
  void operator()(HDC dc) const { DeleteDC(dc); }
};

double widthOf(HDC dc, HFONT font, std::u16string_view text) {
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  const std::wstring wide(text.begin(), text.end());
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, old);
  return size.cx;
}

// `text` cut by whole characters at its end, with an ellipsis there, to fit `room`.
std::u16string ellipsised(HDC dc, HFONT font, std::u16string text, double room) {
  while (!text.empty()) {
    text.pop_back();
    if (!text.empty() && text.back() >= 0xD800 && text.back() < 0xDC00) text.pop_back();
    if (widthOf(dc, font, text + kEllipsis) <= room) return text + kEllipsis;
  }
  return {kEllipsis};
}

}  // namespace

DialogFonts::DialogFonts() : DialogFonts(screenDpi()) {}

DialogFonts::DialogFonts(int dpi)
    : dpi_(dpi > 0 ? dpi : 96), full_(MulDiv(kDialogFontPoints, dpi_, 72)) {}

DialogFonts::~DialogFonts() {
  for (auto& [height, font] : fonts_) DeleteObject(font);
}

HFONT DialogFonts::at(int height) {
  auto [at, added] = fonts_.try_emplace(height, nullptr);
  if (added)
    at->second = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, L"MS Shell Dlg");
  return at->second;
}

GdiFit fitGdiText(const Control& c, std::u16string_view text, DialogFonts& fonts) {
  GdiFit result;
  TextFit& fit = result.fit;
  const std::u16string shown = isField(c) ? std::u16string(text) : withoutMarks(text);
  // The layout's pixels are 96-dpi ones: the room and the floor grow with the window's dpi.
  const int floor =
      MulDiv(c.kind == ControlKind::MaskEdit ? kFieldFloor : kCaptionFloor, fonts.dpi(), 96);
  fit.room = roomOf(c, fonts.dpi());
  fit.floor = floor;
  result.shown = std::u16string(text);
  const std::unique_ptr<std::remove_pointer_t<HDC>, DcFree> dc(CreateCompatibleDC(nullptr));
  if (!dc) return result;
  for (int height = fonts.fullHeight(); height >= std::min(floor, fonts.fullHeight()); --height) {
    result.height = height;
    fit.size = height;
    fit.width = widthOf(dc.get(), fonts.at(height), shown);
    if (fit.width <= fit.room) {
      fit.whole = true;
      return result;
    }
  }
  // Past the floor: a caption loses its end to an ellipsis; a field keeps its text, which
  // the edit scrolls.
  if (!isField(c) && c.kind != ControlKind::ComboBox) {
    result.shown.clear();
    for (const char16_t unit : ellipsised(dc.get(), fonts.at(result.height), shown, fit.room)) {
      if (unit == u'&') result.shown += u'&';  // shown as it stands, not an accelerator
      result.shown += unit;
    }
  }
  return result;
}

TextFit fitControlText(const Control& c, std::u16string_view text) {
  DialogFonts fonts;
  return fitGdiText(c, text, fonts).fit;
}

std::string_view textMetricsName() {
  return "gdi";
}

}  // namespace zorvanel::toolkit
