// The user-curve slots: saving the working copy's segments into a slot file, loading one
// into an empty waveform and replaying it on the screen, emptying a slot. The file's
// bytes are UCouElec/slot_file's; this is only the window's side and the file system's.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "UCouElec/error_box.hpp"
#include "UCouElec/fen_cou_elec.hpp"
#include "UCouElec/pictures.hpp"
#include "UCouElec/slot_file.hpp"
#include "UCouElec/slots.hpp"
#include "UCouElec/zone_check.hpp"
#include "host/services/texts.hpp"
#include "platform/atomic_file.hpp"
#include "platform/unicode.hpp"

namespace zorvanel::editor {
namespace {

// "<what> "<file>"." for a file that could not be created, written or opened.
std::u16string fileMessage(TextId what, const std::string& fileName) {
  return std::u16string(text(what)) + u" \"" + platform::fromUtf8(fileName) + u"\".";
}

TextId reasonOf(SlotFileFault fault) {
  switch (fault) {
    case SlotFileFault::WrongSize:
      return TextId::kSlotFileWrongSize;
    case SlotFileFault::WrongCounts:
      return TextId::kSlotFileWrongCounts;
    case SlotFileFault::PointCurve:
      return TextId::kSlotFilePointCurve;
    case SlotFileFault::BadTimes:
    case SlotFileFault::None:
      break;
  }
  return TextId::kSlotFileBadTimes;
}

enum class FileFailure : std::uint8_t { None, Create, Write, Open };

// Writes the slot file whole or not at all: a failed write, a full disk or a kill leaves
// the slot's old file as it was.
FileFailure writeSlotFile(const std::string& fileName, const TZonePar& zone) {
  const std::array<unsigned char, kSlotFileSize> bytes = encodeSlotFile(zone);
  switch (platform::writeFileAtomically(fileName, bytes)) {
    case platform::FileWriteFault::None:
      return FileFailure::None;
    case platform::FileWriteFault::NotRegular:
    case platform::FileWriteFault::Create:
      return FileFailure::Create;
    case platform::FileWriteFault::Write:
    case platform::FileWriteFault::Replace:
      break;
  }
  return FileFailure::Write;
}

// Reads at most one byte more than a slot file holds, so that a longer file is told from
// one of the right size.
FileFailure readSlotFile(std::fstream& stream, const std::string& fileName, SlotFile& file) {
  stream.open(fileName, std::ios::in | std::ios::binary);
  if (!stream.is_open()) {
    stream.clear();
    return FileFailure::Open;
  }
  std::array<unsigned char, kSlotFileSize + 1> bytes{};
  stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::streamsize count = stream.gcount();
  const bool failed = stream.bad();
  stream.close();
  stream.clear();
  if (failed) return FileFailure::Open;
  file = decodeSlotFile(std::span(bytes.data(), static_cast<std::size_t>(count)));
  return FileFailure::None;
}

}  // namespace

void TFenCouElec::bindSlots() {
  for (toolkit::SpeedButton* slot : slotButtons())
    slot->onClick = [this, slot] { Utilis1Click(*slot); };
}

void TFenCouElec::showSlotsAtOpening(platform::FloatingPointScope& fp) {
  const std::array<toolkit::SpeedButton*, kSlots> slots = slotButtons();
  std::u16string cut;
  for (int n = 1; n <= kSlots; ++n) {
    const std::string fileName = slotFileName(n);
    std::error_code error;
    bool used = std::filesystem::exists(fileName, error) && !error;
    // An empty or short file is what a write cut off left: it holds no waveform.
    if (used && std::filesystem::is_regular_file(fileName, error)) {
      const std::uintmax_t size = std::filesystem::file_size(fileName, error);
      if (!error && size < kSlotFileSize) {
        used = false;
        cut += (cut.empty() ? u" \"" : u", \"") + platform::fromUtf8(fileName) + u"\"";
      }
    }
    setSlotUsed(*slots[static_cast<std::size_t>(n - 1)], used);
  }
  if (!cut.empty()) errorBox(fp, owner(), std::u16string(text(TextId::kSlotFilesCut)) + cut + u".");
}

void TFenCouElec::setSlotUsed(toolkit::SpeedButton& slot, bool used) {
  slot.glyph.loadBmp(editorPicture(used ? kUsedSlotPictureName : kEmptySlotPictureName));
  slot.tag = used ? 1 : 0;
}

void TFenCouElec::Utilis1Click(toolkit::SpeedButton& Sender) {
  platform::FloatingPointScope fp;
  TVarDll& v = *PFenUST;
  TZonePar& zone = *v.PZp;
  const std::array<toolkit::SpeedButton*, kSlots> buttons = slotButtons();
  const auto found = std::find(buttons.begin(), buttons.end(), &Sender);
  if (found == buttons.end()) return;
  // The file is named after the slot's place, never after anything a user or a file holds.
  const std::string fileName = slotFileName(static_cast<int>(found - buttons.begin()) + 1);

  // 1
  v.ITag = Sender.tag;
  v.s1 = platform::fromUtf8(Sender.name);

  // 2: an empty slot.
  if (v.ITag == 0) {
    if (Clear->down) {
      Clear->down = false;
      return;
    }
    if (v.BTt || (zone.Ipt != 0 && zone.Dfnc[ZV_DFNC_KIND] != 0)) {
      errorBox(fp, owner(), text(TextId::kPointCurveNotSaved));
      return;
    }
    if (zone.Ipt == 0) return;
    switch (writeSlotFile(fileName, zone)) {
      case FileFailure::None:
        setSlotUsed(Sender, true);
        break;
      case FileFailure::Create:
        errorBox(fp, owner(), fileMessage(TextId::kCannotCreateFile, fileName));
        break;
      case FileFailure::Write:
      case FileFailure::Open:
        errorBox(fp, owner(), fileMessage(TextId::kCannotWriteFile, fileName));
        break;
    }
    return;
  }

  // 3: a used slot.
  if (Clear->down) {
    std::error_code ignored;  // a failed deletion empties the slot all the same
    std::filesystem::remove(fileName, ignored);
    setSlotUsed(Sender, false);
    Clear->down = false;
    return;
  }
  if (!Calculer->enabled || zone.Ipt != 0) return;

  SlotFile file;
  if (readSlotFile(v.S2, fileName, file) != FileFailure::None) {
    errorBox(fp, owner(), fileMessage(TextId::kCannotOpenFile, fileName));
    return;
  }
  if (file.fault != SlotFileFault::None) {
    errorBox(fp, owner(),
             std::u16string(text(TextId::kSlotFileRefused)) + u" \"" +
                 platform::fromUtf8(fileName) + u"\": " +
                 std::u16string(text(reasonOf(file.fault))));
    return;
  }
  zone.Ipt = file.zone.Ipt;
  zone.Ifnc = file.zone.Ifnc;
  std::copy(std::begin(file.zone.Dpt), std::end(file.zone.Dpt), std::begin(zone.Dpt));
  std::copy(std::begin(file.zone.Dfnc), std::end(file.zone.Dfnc), std::begin(zone.Dfnc));

  // Replay: each segment drawn with its own codes.
  v.l = 0;
  for (std::int32_t i = 0; i < zone.Ipt; i += kValuesPerSegment) {
    std::copy_n(zone.Dpt + i, kValuesPerSegment, v.PPt.begin());
    BOCalFoncY(zone.Dfnc[v.l], zone.Dfnc[v.l + 1], zone.Dfnc[v.l + 2]);
    v.l += kCodesPerSegment;
  }

  ReInitCou();
  Modifier->enabled = true;
  Valider->enabled = true;
  setButtonsForRoom();
  T2->setText(MmSs(v.PPt[9] * v.Dt));
  T1->setText(T2->text);
  v.PPt[8] = v.PPt[9];
}

}  // namespace zorvanel::editor
