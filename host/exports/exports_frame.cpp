// Hand-over, identity and symbol exports.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "host/services/host_array.hpp"
#include "host/services/identity.hpp"
#include "host/services/library_state.hpp"
#include "host/services/texts.hpp"
#include "platform/boundary.hpp"
#include "platform/platform.hpp"
#include "zorvanel/zorvanel.h"

using namespace zorvanel;

namespace {

// Writes a length-prefixed byte string: the count in buffer[0], the characters from buffer[1] on,
// and no terminator. The buffer therefore needs one byte more than the characters copied. A null
// buffer is skipped, so the host may leave a field out.
void writeIdentity(std::uint8_t* buffer, std::int32_t capacity, std::string_view value) {
  if (buffer == nullptr) return;
  // Only the low eight bits of the capacity count, which keeps the length within its one-byte
  // prefix. With a capacity of 20 a 30-character value is cut to 20; a capacity of 300 counts as
  // 300 - 256 = 44.
  const auto length =
      std::min<std::size_t>(static_cast<std::uint32_t>(capacity) & 0xFFu, value.size());
  buffer[0] = static_cast<std::uint8_t>(length);
  std::memcpy(buffer + 1, value.data(), length);
}

// The new handle overwrites whatever *bitmap held. The caller keeps it and gives it back through
// SupImage.
void loadBitmapInto(ZvBitmap* bitmap) {
  if (bitmap != nullptr) *bitmap = platform::loadSymbolBitmap();
}

}  // namespace

extern "C" {

void PElectro(ZvWindow appWindow, ZvWindow hostWindow, std::uint16_t language,
              TabLibDll** libraries) {
  guarded([&] {
    platform::LockHold hold(platform::libraryLock());
    const platform::FloatingPointScope fp;
    LibraryState& state = libraryState();
    const LibraryTable table(libraries);
    // The scan ends at the first empty entry, or at the table's end.
    for (std::int64_t i = 0; TabLibDll* entry = table.at(i); ++i) {
      if (entry->Handle == 0) break;
      // An entry matches at most one of the two names. If several entries carry the number-text
      // name, the handle of the last one is set last.
      if (libraryNameIs(*entry, kNumberTextLibraryName)) {
        state.setNumberTextModule(entry->Handle);
      } else if (libraryNameIs(*entry, kOwnLibraryName)) {
        entry->Divers = 0;
      }
    }
    state.setApplicationWindow(appWindow);
    state.setHostWindow(hostWindow);
    state.storeLanguage(language);
  });
}

// Takes no library lock, since it touches only the identity constants and the host's buffers. Each
// buffer goes with its own capacity, so one that is null or short does not affect the others.
void Identity(std::uint8_t* title, std::int32_t titleCapacity, std::uint8_t* author,
              std::int32_t authorCapacity, std::uint8_t* version, std::int32_t versionCapacity,
              std::uint8_t* webAddress, std::int32_t webAddressCapacity, std::uint8_t* moduleName,
              std::int32_t moduleNameCapacity) {
  guarded([&] {
    const platform::FloatingPointScope fp;
    writeIdentity(title, titleCapacity, identity::kTitle);
    writeIdentity(author, authorCapacity, identity::kAuthor);
    writeIdentity(version, versionCapacity, identity::kVersion);
    writeIdentity(webAddress, webAddressCapacity, identity::kWebAddress);
    writeIdentity(moduleName, moduleNameCapacity, identity::kModuleName);
  });
}

std::uint16_t GetTypOp(void) {
  return ZV_OPERATION_TYPE;
}

// The size in bytes of the zone record that MakeCompo is handed and zoneOf finds on a component; a
// field added to TZonePar changes this answer too.
std::int32_t AreaCompo(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t) {
  return static_cast<std::int32_t>(sizeof(TZonePar));
}

std::int32_t RInCompo(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t) {
  return ZV_RIN_COMPO;
}

// Every refusal comes before the first write, so a return of 0 from these tests leaves *visual as
// the host had it.
std::uint8_t TypeCompoVisual(const AComposant*, TVisualDescriptor* visual, double** parameters) {
  return guarded<std::uint8_t>(0, [&]() -> std::uint8_t {
    // The compare below reads a host value, which may be a signalling NaN.
    const platform::FloatingPointScope fp;
    const double* powerSwitch = ParameterArray(parameters).at(ZV_PARAM_POWER_SWITCH_USE);
    if (powerSwitch == nullptr) return 0;
    // Only exactly 2.0 refuses; a NaN compares unequal and goes on.
    if (*powerSwitch == 2.0) return 0;
    if (visual == nullptr) return 0;
    visual->VisFirst = 0.01;
    visual->VisSecond = 10.0;
    visual->VisColour = 0xFFFFFF;
    visual->VisThird = 0.01;
    visual->VisKind = 3;
    visual->VisFlag1 = 1;
    // The capacity is counted in characters of VisCaption, not in bytes.
    copyToHost(visual->VisCaption, static_cast<std::int32_t>(std::size(visual->VisCaption)),
               text(TextId::kHertz));
    visual->VisFlag2 = 1;
    return ZV_VISUAL_FILLED;
  });
}

// Fixed geometry with terminals at (8, 0) and (8, 15). RNbBorn has to agree with the number of
// RBorne entries filled here. MakeCompo calls this too, before it opens a window.
void PointCompo(AComposant* compo) {
  if (compo == nullptr) return;
  compo->BX = 16;
  compo->BY = 16;
  compo->RNbBorn = 2;
  compo->RBorne[0].X = 8;
  compo->RBorne[0].Y = 0;
  compo->RBorne[0].Last = 0;
  compo->RBorne[1].X = 8;
  compo->RBorne[1].Y = 15;
  compo->RBorne[1].Last = 0;
}

// The two outputs are independent: a null bitmap still lets the terminals be set, and
// withTerminals at 0 leaves compo untouched.
void DonneCompo(ZvBitmap* bitmap, AComposant* compo, std::uint8_t withTerminals) {
  guarded([&] {
    // The system's image loading raises status flags of its own.
    const platform::FloatingPointScope fp;
    loadBitmapInto(bitmap);
    if (withTerminals != 0) PointCompo(compo);
  });
}

void ImagCompo(std::intptr_t, ZvBitmap* bitmap, std::intptr_t) {
  guarded([&] {
    const platform::FloatingPointScope fp;
    loadBitmapInto(bitmap);
  });
}

void SupImage(ZvBitmap* bitmap) {
  guarded([&] {
    platform::LockHold hold(platform::libraryLock());
    const platform::FloatingPointScope fp;
    if (bitmap == nullptr) return;
    // Deleted first and cleared afterwards, so that the host's variable does not go on naming a
    // bitmap that is gone.
    platform::deleteBitmap(*bitmap);
    *bitmap = nullptr;
  });
}

void GetCompo(zv_char16* dest, std::int32_t capacity, std::uint16_t language, std::intptr_t) {
  guarded([&] {
    platform::LockHold hold(platform::libraryLock());
    const platform::FloatingPointScope fp;
    // Stored before the lookup below, because text() is given no language of its own.
    libraryState().storeLanguage(language);
    copyToHost(dest, capacity, text(TextId::kComponentName));
  });
}

// The host's values are not looked at; taking over the language is the whole effect.
void CtlValCompo(std::intptr_t, std::intptr_t, std::intptr_t, std::uint16_t language) {
  guarded([&] {
    platform::LockHold hold(platform::libraryLock());
    const platform::FloatingPointScope fp;
    libraryState().storeLanguage(language);
  });
}

}  // extern "C"
