// The user-curve slots: the file's bytes both ways, saving, loading and emptying a slot in
// scripted sessions, and the files the slot command refuses or cannot reach, each leaving
// the working copy as it was. Every case runs in a fresh current directory.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "UCouElec/slot_file.hpp"
#include "UCouElec/slots.hpp"
#include "UCouElec/time_text.hpp"
#include "editor_fixture.hpp"
#include "platform/unicode.hpp"
#include "tests/support/file_size_limit.hpp"

namespace zorvanel::editor::test {
namespace {

namespace fs = std::filesystem;
using toolkit::EventStatus;
using toolkit::ModalSession;

std::vector<unsigned char> fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::span<const unsigned char> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t le32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// Three segments, their codes, and something in every cell the file carries.
TZonePar threeSegments() {
  TZonePar z{};
  storeSegment(z, 0, {1, 0, 1, 0, 0, 0, 2, 0, 0, 2.5}, {0, 4, 0});
  storeSegment(z, 1, {0, 0, 0, 0, 0, 0, 0, -1.25, 2.5, 5}, {0, 0, 0});
  storeSegment(z, 2, {0.5, -1, 2, 0, 0, 0, 1, 0, 5, 7.5}, {1, 0, 5});
  z.Dpt[299] = -3.5;
  z.Dfnc[131] = 77;
  z.Dfnc[ZV_DFNC_AMPLITUDE] = 2;
  z.Dfnc[ZV_DFNC_TIME_SCALE] = 1;
  z.ResInt = 470;
  return z;
}

bool sameSegmentData(const TZonePar& x, const TZonePar& y) {
  return x.Ipt == y.Ipt && x.Ifnc == y.Ifnc && std::memcmp(x.Dpt, y.Dpt, sizeof x.Dpt) == 0 &&
         std::memcmp(x.Dfnc, y.Dfnc, sizeof x.Dfnc) == 0;
}

// ---- The file's bytes -------------------------------------------------------------------

TEST(SlotFile, FieldsInFileOrderLittleEndian) {
  const TZonePar z = threeSegments();
  const auto bytes = encodeSlotFile(z);
  const std::vector<unsigned char> v(bytes.begin(), bytes.end());
  ASSERT_EQ(v.size(), 2964u);
  EXPECT_EQ((std::vector<unsigned char>(v.begin(), v.begin() + 8)),
            (std::vector<unsigned char>{30, 0, 0, 0, 9, 0, 0, 0}));
  // Dpt[0] = 1.0 is 0x3FF0000000000000: its low bytes first.
  EXPECT_EQ((std::vector<unsigned char>(v.begin() + 8, v.begin() + 16)),
            (std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(le32(v, 8 + 2400 + 4 * 1), 4u);     // Dfnc[1]
  EXPECT_EQ(le32(v, 8 + 2400 + 4 * 131), 77u);  // the rest of Dfnc goes too
  EXPECT_EQ(le32(v, 8 + 2400 + 4 * ZV_DFNC_TIME_SCALE), 1u);
  double last = 0;
  std::uint64_t lastBits = 0;
  for (int i = 0; i < 8; ++i) lastBits |= std::uint64_t{v[8 + 8 * 299 + i]} << (8 * i);
  std::memcpy(&last, &lastBits, sizeof last);
  EXPECT_EQ(last, -3.5);

  const SlotFile back = decodeSlotFile(bytes);
  EXPECT_EQ(back.fault, SlotFileFault::None);
  EXPECT_TRUE(sameSegmentData(back.zone, z));
  EXPECT_EQ(back.zone.ResInt, 0.0);  // not part of the file
}

TEST(SlotFile, FilesThatDoNotFitTheZoneAreRefused) {
  struct Case {
    const char* name;
    std::function<void(TZonePar&)> change;
    std::size_t size;
    SlotFileFault fault;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"empty", [](TZonePar&) {}, 0, SlotFileFault::WrongSize},
      {"short", [](TZonePar&) {}, 2963, SlotFileFault::WrongSize},
      {"long", [](TZonePar&) {}, 2965, SlotFileFault::WrongSize},
      {"no segment", [](TZonePar& z) { z.Ipt = z.Ifnc = 0; }, ZV_SLOT_FILE_SIZE,
       SlotFileFault::WrongCounts},
      {"negative", [](TZonePar& z) { z.Ipt = -10; }, ZV_SLOT_FILE_SIZE, SlotFileFault::WrongCounts},
      {"not in tens", [](TZonePar& z) { z.Ipt = 25; }, ZV_SLOT_FILE_SIZE,
       SlotFileFault::WrongCounts},
      {"above 300",
       [](TZonePar& z) {
         z.Ipt = 310;
         z.Ifnc = 93;
       },
       2964, SlotFileFault::WrongCounts},
      {"codes", [](TZonePar& z) { z.Ifnc = 8; }, ZV_SLOT_FILE_SIZE, SlotFileFault::WrongCounts},
      {"point curve", [](TZonePar& z) { z.Dfnc[ZV_DFNC_KIND] = 1; }, ZV_SLOT_FILE_SIZE,
       SlotFileFault::PointCurve},
      {"T1 after T2", [](TZonePar& z) { z.Dpt[18] = 6; }, ZV_SLOT_FILE_SIZE,
       SlotFileFault::BadTimes},
      {"negative T1", [](TZonePar& z) { z.Dpt[8] = -0.5; }, ZV_SLOT_FILE_SIZE,
       SlotFileFault::BadTimes},
      {"NaN T2", [nan](TZonePar& z) { z.Dpt[29] = nan; }, ZV_SLOT_FILE_SIZE,
       SlotFileFault::BadTimes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TZonePar z = threeSegments();
    c.change(z);
    std::vector<unsigned char> bytes(kSlotFileSize + 1, 0);
    const auto encoded = encodeSlotFile(z);
    std::copy(encoded.begin(), encoded.end(), bytes.begin());
    bytes.resize(c.size);
    EXPECT_EQ(decodeSlotFile(bytes).fault, c.fault);
  }
}

// ---- Slots in the window ------------------------------------------------------------------

class Slots : public EditorSession {
 protected:
  // Opens in edit mode on `z` (create mode when it holds no segment).
  TFenCouElec& openOn(const TZonePar& z) {
    zone = z;
    zone.Dfnc[ZV_DFNC_SENSE] = 1;
    return open(z.Ipt != 0);
  }
  static bool shows(const toolkit::SpeedButton& slot, std::string_view picture) {
    toolkit::Picture expected;
    expected.loadBmp(editorPicture(picture));
    return !expected.empty() && slot.glyph.pixels == expected.pixels;
  }
  static bool used(const toolkit::SpeedButton& slot) {
    return slot.tag == 1 && shows(slot, kUsedSlotPictureName);
  }
  static bool empty(const toolkit::SpeedButton& slot) {
    return slot.tag == 0 && shows(slot, kEmptySlotPictureName);
  }
};

TEST_F(Slots, SavingWritesTheWholeFileAndMarksTheSlotUsed) {
  TFenCouElec& w = openOn(threeSegments());
  ASSERT_TRUE(empty(*w.Utilis2));
  run([&](ModalSession& s) {
    s.type("h", u"+1,0000e+0");
    s.type("T2", u"00:00:02:000000000");
    s.click("Calculer");  // pending: not part of the save
    ASSERT_EQ(s.click("Utilis2"), EventStatus::Done);
  });
  EXPECT_TRUE(used(*w.Utilis2));
  EXPECT_EQ(record.ITag, 0);
  EXPECT_EQ(record.s1, u"Utilis2");
  const std::vector<unsigned char> bytes = fileBytes(slotFileName(2));
  ASSERT_EQ(bytes.size(), 2964u);
  EXPECT_EQ(le32(bytes, 0), 30u);
  EXPECT_EQ(le32(bytes, 4), 9u);
  const SlotFile read = decodeSlotFile(bytes);
  EXPECT_EQ(read.fault, SlotFileFault::None);
  EXPECT_TRUE(sameSegmentData(read.zone, record.PZd));
  EXPECT_FALSE(fs::exists(slotFileName(1)));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Slots, LoadingReplaysTheSegmentsAtTheCurrentScales) {
  writeFile(slotFileName(3), encodeSlotFile(threeSegments()));
  TFenCouElec& w = open(false);
  ASSERT_TRUE(used(*w.Utilis3));
  run([&](ModalSession& s) {
    s.turn("CurRotaS", 5);  // 0.1 s per division: 7.5 divisions are 0.75 s
    s.type("g", u"+3,0000e+0");
    ASSERT_EQ(s.click("Utilis3"), EventStatus::Done);
    EXPECT_TRUE(sameSegmentData(record.PZd, threeSegments()));
    EXPECT_EQ(w.T2->text, u"00:00:00:750000000");
    EXPECT_EQ(w.T1->text, w.T2->text);
    EXPECT_EQ(record.PPt[8], record.PPt[9]);
    EXPECT_EQ(w.g->text, u"+0,0000e+0");  // the entry is cleared
    EXPECT_TRUE(w.Modifier->enabled);
    EXPECT_TRUE(w.Valider->enabled);
    EXPECT_TRUE(w.Calculer->enabled);
    EXPECT_FALSE(w.Enregistrer->enabled);
    EXPECT_EQ(record.IDt, 1);  // the file's scale indexes are not applied
    EXPECT_EQ(record.IDy1, 0);
    // Drawn: the second segment, -1.25 A at 5 A per division, is row 157.5 -> 158.
    EXPECT_EQ(canvas().pixel(30 + 100, 158), zorvanel::kWhite);
    // The loaded segments are ordinary ones: the last can be taken back.
    ASSERT_EQ(s.click("Modifier"), EventStatus::Done);
    EXPECT_EQ(record.PZd.Ipt, 20);
    EXPECT_EQ(w.ComboBox1->itemIndex, 1);
  });
  EXPECT_TRUE(used(*w.Utilis3));
}

TEST_F(Slots, LoadingThirtySegmentsFillsTheWaveform) {
  TZonePar full{};
  for (int k = 0; k < 30; ++k)
    storeSegment(full, k, {0, 0, 0, 0, 0, 0, 0, 1, k / 3.0, (k + 1) / 3.0}, {0, 0, 0});
  writeFile(slotFileName(1), encodeSlotFile(full));
  TFenCouElec& w = open(false);
  run([&](ModalSession& s) { ASSERT_EQ(s.click("Utilis1"), EventStatus::Done); });
  EXPECT_EQ(record.PZd.Ipt, 300);
  EXPECT_FALSE(w.Calculer->enabled);
  EXPECT_FALSE(w.Annuler->enabled);
  EXPECT_EQ(w.T2->text, u"00:00:02:000000000");  // 10 divisions at 0.2 s
  EXPECT_EQ(w.T1->text, w.T2->text);
}

TEST_F(Slots, ClearEmptiesAUsedSlotAndOnlyComesUpOnAnEmptyOne) {
  writeFile(slotFileName(4), encodeSlotFile(threeSegments()));
  TFenCouElec& w = open(false);
  run([&](ModalSession& s) {
    s.click("Clear");
    ASSERT_TRUE(w.Clear->down);
    ASSERT_EQ(s.click("Utilis1"), EventStatus::Done);  // empty: Clear comes up, nothing else
    EXPECT_FALSE(w.Clear->down);
    EXPECT_TRUE(empty(*w.Utilis1));
    s.click("Clear");
    ASSERT_EQ(s.click("Utilis4"), EventStatus::Done);
    EXPECT_FALSE(w.Clear->down);
    EXPECT_TRUE(empty(*w.Utilis4));
    EXPECT_FALSE(fs::exists(slotFileName(4)));
    EXPECT_EQ(record.PZd.Ipt, 0);  // nothing loaded
  });
}

TEST_F(Slots, ClicksThatFindNothingToDoDoNothing) {
  writeFile(slotFileName(2), encodeSlotFile(threeSegments()));
  struct Case {
    const char* name;
    bool segmentStored;
    std::function<void(ModalSession&)> before;
    const char* slot;
  };
  const Case cases[] = {
      {"save an empty waveform", false, [](ModalSession&) {}, "Utilis1"},
      {"load into a waveform with a segment", true, [](ModalSession&) {}, "Utilis2"},
      {"load while a segment waits to be stored", false,
       [](ModalSession& s) {
         s.type("h", u"+1,0000e+0");
         s.click("Calculer");
       },
       "Utilis2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetRecord();
    TFenCouElec& w = c.segmentStored ? openOn([] {
      TZonePar z{};
      storeSegment(z, 0, {0, 0, 0, 0, 0, 0, 0, 4, 0, 1}, {0, 0, 0});
      return z;
    }())
                                     : open(false);
    run([&](ModalSession& s) {
      c.before(s);
      const TZonePar before = record.PZd;
      ASSERT_EQ(s.click(c.slot), EventStatus::Done);
      EXPECT_EQ(std::memcmp(&record.PZd, &before, sizeof before), 0);
    });
    EXPECT_TRUE(empty(*w.Utilis1));
    EXPECT_TRUE(used(*w.Utilis2));
    EXPECT_FALSE(fs::exists(slotFileName(1)));
    EXPECT_TRUE(boxes().empty());
    editor.reset();
  }
}

TEST_F(Slots, APointCurveIsNotSavedAndTheUserIsTold) {
  TFenCouElec& w = open(false);
  run([&](ModalSession& s) {
    s.click("Calculer");  // an all-zero entry: a point curve
    s.clickAt("Image1", 100, 100);
    ASSERT_EQ(s.click("Utilis1"), EventStatus::Done);  // while drawing
    s.click("Enregistrer");
    ASSERT_EQ(s.click("Utilis1"), EventStatus::Done);  // stored
  });
  EXPECT_TRUE(empty(*w.Utilis1));
  EXPECT_FALSE(fs::exists(slotFileName(1)));
  EXPECT_EQ(boxes(),
            std::vector<std::u16string>(2, std::u16string(text(TextId::kPointCurveNotSaved))));
}

// A bad file loads nothing: a message box names it and says what is wrong, the working
// copy and the window stay as they were, and the slot stays used. (A short file is shown
// free at opening: SlotsAtOpening.)
TEST_F(Slots, BadFilesAreRefusedNotReplayed) {
  struct Case {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> spoil;
    TextId reason;
  };
  const Case cases[] = {
      {"long", [](std::vector<unsigned char>& b) { b.push_back(0); }, TextId::kSlotFileWrongSize},
      {"Ipt 310",
       [](std::vector<unsigned char>& b) {
         b[0] = 310 & 0xFF;
         b[1] = 310 >> 8;
       },
       TextId::kSlotFileWrongCounts},
      {"Ifnc 12", [](std::vector<unsigned char>& b) { b[4] = 12; }, TextId::kSlotFileWrongCounts},
      {"point curve", [](std::vector<unsigned char>& b) { b[8 + 2400 + 4 * ZV_DFNC_KIND] = 1; },
       TextId::kSlotFilePointCurve},
      {"T1 after T2", [](std::vector<unsigned char>& b) { b[8 + 8 * 8 + 7] = 0x41; },  // T1 131072
       TextId::kSlotFileBadTimes},
  };
  const std::u16string name = u"\"Utilis3T.fuy\": ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto encoded = encodeSlotFile(threeSegments());
    std::vector<unsigned char> bytes(encoded.begin(), encoded.end());
    c.spoil(bytes);
    writeFile(slotFileName(3), bytes);
    resetRecord();
    TFenCouElec& w = open(false);
    const std::size_t boxesBefore = screen->messageBoxes().size();
    run([&](ModalSession& s) {
      s.type("g", u"+3,0000e+0");
      const TZonePar before = record.PZd;
      const toolkit::Canvas screenBefore = canvas();
      ASSERT_EQ(s.click("Utilis3"), EventStatus::Done);
      EXPECT_EQ(std::memcmp(&record.PZd, &before, sizeof before), 0);
      EXPECT_EQ(canvas().picture.pixels, screenBefore.picture.pixels);
      EXPECT_EQ(w.g->text, u"+3,0000e+0");
      EXPECT_FALSE(w.Modifier->enabled);
      EXPECT_FALSE(w.Valider->enabled);
    });
    ASSERT_EQ(screen->messageBoxes().size(), boxesBefore + 1);
    EXPECT_EQ(boxes().back(), std::u16string(text(TextId::kSlotFileRefused)) + u" " + name +
                                  std::u16string(text(c.reason)));
    EXPECT_TRUE(used(*w.Utilis3));
    EXPECT_EQ(fileBytes(slotFileName(3)), bytes);  // the file is left as it was
    editor.reset();
  }
}

TEST_F(Slots, AFileThatCannotBeOpenedIsReported) {
  writeFile(slotFileName(1), encodeSlotFile(threeSegments()));
  TFenCouElec& w = open(false);
  fs::remove(slotFileName(1));  // gone since the window opened
  run([&](ModalSession& s) { ASSERT_EQ(s.click("Utilis1"), EventStatus::Done); });
  EXPECT_EQ(boxes(), std::vector<std::u16string>{std::u16string(text(TextId::kCannotOpenFile)) +
                                                 u" \"Utilis1T.fuy\"."});
  EXPECT_EQ(record.PZd.Ipt, 0);
  EXPECT_TRUE(used(*w.Utilis1));
}

TEST_F(Slots, AFileThatCannotBeCreatedIsReportedAndTheSlotStaysEmpty) {
  TFenCouElec& w = openOn(threeSegments());
  fs::create_directory(slotFileName(2));  // in the way since the window opened
  run([&](ModalSession& s) { ASSERT_EQ(s.click("Utilis2"), EventStatus::Done); });
  EXPECT_EQ(boxes(), std::vector<std::u16string>{std::u16string(text(TextId::kCannotCreateFile)) +
                                                 u" \"Utilis2T.fuy\"."});
  EXPECT_TRUE(empty(*w.Utilis2));
  EXPECT_TRUE(fs::is_directory(slotFileName(2)));
}

#ifndef _WIN32
// A link in the slot file's place is never replaced (nor written through): the slot
// cannot be created, and the link stays as it was.
TEST_F(Slots, ALinkInTheSlotFilesPlaceIsNeverReplaced) {
  TFenCouElec& w = openOn(threeSegments());
  fs::create_symlink("elsewhere", slotFileName(1));
  run([&](ModalSession& s) { ASSERT_EQ(s.click("Utilis1"), EventStatus::Done); });
  EXPECT_EQ(boxes(), std::vector<std::u16string>{std::u16string(text(TextId::kCannotCreateFile)) +
                                                 u" \"Utilis1T.fuy\"."});
  EXPECT_TRUE(empty(*w.Utilis1));
  EXPECT_TRUE(fs::is_symlink(slotFileName(1)));
  EXPECT_FALSE(fs::exists("elsewhere"));
}

// A write cut off at any point (a full disk, here a file-size limit) leaves no slot file
// at all, and a cut file found in its place at opening stays as it was: the slot stays
// empty and the user is told.
TEST_F(Slots, AWriteCutOffLeavesTheSlotAsItWas) {
  for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{2048}, rlim_t{2963}}) {
    SCOPED_TRACE(limit);
    resetRecord();
    TFenCouElec& w = openOn(threeSegments());
    {
      const testsupport::FileSizeLimit limited(limit);
      run([&](ModalSession& s) { ASSERT_EQ(s.click("Utilis1"), EventStatus::Done); });
    }
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back(),
              std::u16string(text(TextId::kCannotWriteFile)) + u" \"Utilis1T.fuy\".");
    EXPECT_TRUE(empty(*w.Utilis1));
    EXPECT_FALSE(fs::exists(slotFileName(1)));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 0);
    editor.reset();
  }
}
#endif

// A slot file found empty or cut short at opening holds no waveform: its slot shows free
// and one message names every such file; saving into the slot then replaces it whole.
TEST_F(Slots, EmptyOrShortFilesAtOpeningShowFreeAndTheUserIsToldOnce) {
  const auto whole = encodeSlotFile(threeSegments());
  writeFile(slotFileName(1), std::span(whole.data(), std::size_t{0}));
  writeFile(slotFileName(2), whole);
  writeFile(slotFileName(3), std::span(whole.data(), whole.size() - 1));
  TFenCouElec& w = openOn(threeSegments());
  EXPECT_TRUE(empty(*w.Utilis1));
  EXPECT_TRUE(used(*w.Utilis2));
  EXPECT_TRUE(empty(*w.Utilis3));
  EXPECT_TRUE(empty(*w.Utilis4));
  EXPECT_EQ(boxes(), std::vector<std::u16string>{std::u16string(text(TextId::kSlotFilesCut)) +
                                                 u" \"Utilis1T.fuy\", \"Utilis3T.fuy\"."});
  run([&](ModalSession& s) { ASSERT_EQ(s.click("Utilis3"), EventStatus::Done); });
  EXPECT_TRUE(used(*w.Utilis3));
  const std::vector<unsigned char> saved = fileBytes(slotFileName(3));
  ASSERT_EQ(saved.size(), kSlotFileSize);
  EXPECT_TRUE(sameSegmentData(decodeSlotFile(saved).zone, record.PZd));
  EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(Slots, ASlotSavedAtOneTimeScaleDrawsTheSamePictureAtAnother) {
  TFenCouElec& first = openOn(threeSegments());
  const std::vector<std::uint32_t> drawn = canvas().picture.pixels;
  run([&](ModalSession& s) { s.click("Utilis1"); });
  ASSERT_TRUE(used(*first.Utilis1));
  editor.reset();
  zone = TZonePar{};
  resetRecord();
  TFenCouElec& w = open(false);
  run([&](ModalSession& s) {
    s.turn("CurRotaI", 14);  // the amplitude scale of the first window, 1 A per division
    s.turn("CurRotaS", 40);  // another time scale
    ASSERT_EQ(s.click("Utilis1"), EventStatus::Done);
    EXPECT_EQ(canvas().picture.pixels, drawn);
    EXPECT_EQ(w.T2->text, MmSs(record, 7.5 * record.Dt));
  });
}

}  // namespace
}  // namespace zorvanel::editor::test
