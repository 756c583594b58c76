// A host for tests and demos: it lays out the records exactly as a host would (arrays
// with their counts, library-table entries, a host window that records every message)
// and calls the library only through a module loaded by path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "zorvanel/zorvanel.h"

namespace zorvanel::testhost {

// ---- Modules ----------------------------------------------------------------------------

// Directory of the built modules (ZORVANEL_MODULE_DIR, else the program's directory).
std::filesystem::path moduleDirectory();
// "Zorvanel" -> "Zorvanel.so" / "Zorvanel.dll".
std::string moduleFileName(std::string_view baseName);

class LoadedModule {
 public:
  explicit LoadedModule(const std::filesystem::path& path);  // throws std::runtime_error
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  // The handle a host keeps in its library table (HMODULE / dlopen's result).
  [[nodiscard]] std::uintptr_t handle() const noexcept { return handle_; }
  [[nodiscard]] void* symbol(const char* name) const noexcept;

  template <class Function>
  [[nodiscard]] Function* function(const char* name) const {
    void* address = symbol(name);
    if (address == nullptr) throw std::runtime_error(std::string("missing export ") + name);
    return reinterpret_cast<Function*>(address);
  }

 private:
  std::uintptr_t handle_ = 0;
};

// The exports of Zorvanel, looked up by name; a missing one is null. The members come
// from the export list (host/exports/exports.txt), planned exports included.
struct ZorvanelExports {
  explicit ZorvanelExports(const LoadedModule& module);
#define EXPORT_ENTRY(name) decltype(&::name) name = nullptr;
#include "exports/Zorvanel_lookups.inc"
#undef EXPORT_ENTRY
};

// ---- Host arrays ------------------------------------------------------------------------

// An array laid out as the host lays it: the signed 64-bit count in the 8 bytes before the
// first element, and a host variable holding the pointer to that element.
template <class Element>
class HostArrayBuffer {
  static_assert(std::is_trivially_copyable_v<Element>);

 public:
  explicit HostArrayBuffer(std::size_t count = 0) { resize(count); }

  // Reallocates (as a host may between two calls); the elements are zeroed.
  void resize(std::size_t count) {
    storage_ = std::make_unique<Block[]>(1 + (count * sizeof(Element) + sizeof(Block) - 1) /
                                                 sizeof(Block));
    count_ = count;
    first_ = reinterpret_cast<Element*>(storage_.get() + 1);
    setStoredCount(static_cast<std::int64_t>(count));
    variable_ = first_;
  }

  // Writes another count than the real one (a host bug a test may want).
  void setStoredCount(std::int64_t stored) {
    std::memcpy(reinterpret_cast<unsigned char*>(storage_.get() + 1) - sizeof stored, &stored,
                sizeof stored);
  }
  // The host's variable holds null: an empty array.
  void makeNull() { variable_ = nullptr; }
  // The host's variable points at the elements again.
  void resetVariable() { variable_ = first_; }

  [[nodiscard]] Element** variable() noexcept { return &variable_; }
  [[nodiscard]] Element* data() noexcept { return first_; }
  [[nodiscard]] const Element* data() const noexcept { return first_; }
  [[nodiscard]] std::size_t size() const noexcept { return count_; }
  Element& operator[](std::size_t index) {
    if (index >= count_) throw std::out_of_range("test host array index");
    return first_[index];
  }

 private:
  struct alignas(16) Block {
    unsigned char bytes[16];
  };
  std::unique_ptr<Block[]> storage_;
  std::size_t count_ = 0;
  Element* first_ = nullptr;
  Element* variable_ = nullptr;
};

// Sets a library table entry's name (ASCII) and handle.
void setLibraryEntry(TabLibDll& entry, std::string_view name, std::uintptr_t handle,
                     std::uint16_t operat = 0);

// A zone, owned by the test, linked to a component as a validated one would be.
void linkZone(AComposant& component, TZonePar& zone);

// ---- Host window ------------------------------------------------------------------------

struct Message {
  std::uint32_t id;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  std::u16string shownText;  // for 1028: the text in the lent buffer at that moment
};

// A host window that records every message it receives and lends a buffer on 1029.
class HostWindow {
 public:
  static constexpr std::size_t kLentUnits = ZV_LENT_BUFFER_UNITS;
  static constexpr std::size_t kCanaryUnits = 64;
  static constexpr char16_t kCanary = 0xCDCD;

  HostWindow();
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // The handle the library gets (HWND / ZvPosixWindow*).
  [[nodiscard]] ZvWindow handle() const noexcept;

  [[nodiscard]] const std::vector<Message>& messages() const noexcept { return messages_; }
  void clear() { messages_.clear(); }
  // Whether 1029 is answered with a buffer (true) or with 0.
  void setLendsBuffer(bool lends) noexcept { lendsBuffer_ = lends; }
  // True while nothing was written past the lent buffer's 5000 units.
  [[nodiscard]] bool canaryIntact() const noexcept;
  // Called on every message after it is recorded (for re-entrant calls into the library).
  std::function<void(const Message&)> onMessage;

  // Posts a message to this window's queue (Windows); false where there is no queue.
  bool post(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam);

  // Entry point of both platforms' message delivery.
  std::intptr_t receive(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam);

 private:
  struct Endpoint {
    ZvPosixWindow header;  // must stay first: the handle is this record's address
    HostWindow* owner;
  };
  Endpoint endpoint_{};
  [[maybe_unused]] void* native_ = nullptr;  // the Win32 window; POSIX uses endpoint_
  std::vector<char16_t> lent_;
  bool lendsBuffer_ = true;
  std::vector<Message> messages_;
};

// ---- A host with both modules ----------------------------------------------------------

// What every host has once it has started: Zorvanel and Bexlumar loaded by path from
// `directory`, their library-table entries (then an empty one that ends the table), a host
// window, and the hand-over PElectro done with `language`.
class HostSession {
 public:
  explicit HostSession(std::uint16_t language,
                       const std::filesystem::path& directory = moduleDirectory());

  LoadedModule zorvanel;
  LoadedModule bexlumar;
  ZorvanelExports api;
  HostWindow window;
  HostArrayBuffer<TabLibDll> libraries;
};

// Widens an ASCII or UTF-8-free literal for comparisons.
std::u16string utf16(std::string_view ascii);
// The zero-terminated text at `units` (bounded by `capacity`).
std::u16string textAt(const char16_t* units, std::size_t capacity);
// UTF-16 to UTF-8, for printing.
std::string utf8(std::u16string_view text);

}  // namespace zorvanel::testhost
