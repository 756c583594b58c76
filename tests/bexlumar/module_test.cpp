// The built module, loaded by path as a host loads it, called through its exports.
#include "bexlumar/bexlumar_exports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace {

#if defined(_WIN32)
// Loads the built Bexlumar module from the directory in ZORVANEL_MODULE_DIR and calls its three
// exports through looked-up pointers, as a host does. LoadedModule exists once for Windows and
// once for dlopen platforms, with the same interface, and owns the handle. The fixture loads the
// module for each test and stops it in SetUp when the module or an export is missing, so test
// bodies can use the pointers freely. The tests cover reading, normalising and writing, then the
// caller's floating-point state.
class LoadedModule {
 public:
  LoadedModule() {
    wchar_t directory[4096];
    const DWORD length = GetEnvironmentVariableW(L"ZORVANEL_MODULE_DIR", directory, 4096);
    // Zero means the variable is unset or empty. A length of 4096 or more means that the value did
    // not fit, so the buffer cannot be used. In both cases handle_ stays null and loaded() tells
    // the caller.
    if (length == 0 || length >= 4096) return;
    std::wstring path(directory, length);
    path += L"/" BEXLUMAR_MODULE_FILE_NAME_W;
    handle_ = LoadLibraryW(path.c_str());
  }
  ~LoadedModule() {
    if (handle_ != nullptr) FreeLibrary(handle_);
  }
  // A copy would release the same handle a second time.
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  [[nodiscard]] bool loaded() const { return handle_ != nullptr; }
  template <class Function>
  Function find(const char* name) const {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle_, name)));
  }

 private:
  HMODULE handle_ = nullptr;
};
#else
class LoadedModule {
 public:
  LoadedModule() {
    const char* directory = std::getenv("ZORVANEL_MODULE_DIR");
    if (directory == nullptr) return;
    const std::string path = std::string(directory) + "/" BEXLUMAR_MODULE_FILE_NAME;
    // RTLD_NOW makes an unresolved symbol fail here instead of at its first call. RTLD_LOCAL keeps
    // the module's exports from satisfying other libraries' symbols.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  ~LoadedModule() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  [[nodiscard]] bool loaded() const { return handle_ != nullptr; }
  template <class Function>
  Function find(const char* name) const {
    // Gives null for an unknown name. Check loaded() first: with glibc a null handle equals
    // RTLD_DEFAULT, and the search would go through the program's own symbols.
    return reinterpret_cast<Function>(dlsym(handle_, name));
  }

 private:
  void* handle_ = nullptr;
};
#endif

class BexlumarModule : public ::testing::Test {
 protected:
  // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test calls through a
  // null pointer.
  void SetUp() override {
    ASSERT_TRUE(module_.loaded()) << "Bexlumar not found in ZORVANEL_MODULE_DIR";
    // The header's declaration supplies the pointer type only; decltype does not evaluate it, so
    // the test program need not link against the module.
    read_ = module_.find<decltype(&StrElcToFloat)>("StrElcToFloat");
    normalise_ = module_.find<decltype(&StrToStrElc)>("StrToStrElc");
    write_ = module_.find<decltype(&FloatToStrElc)>("FloatToStrElc");
    ASSERT_NE(read_, nullptr);
    ASSERT_NE(normalise_, nullptr);
    ASSERT_NE(write_, nullptr);
  }

  LoadedModule module_;
  decltype(&StrElcToFloat) read_ = nullptr;
  decltype(&StrToStrElc) normalise_ = nullptr;
  decltype(&FloatToStrElc) write_ = nullptr;
};

// The way the library uses them: 5000-unit work buffers, normalise then read, write then
// show the text.
TEST_F(BexlumarModule, ExportsReadNormaliseAndWrite) {
  EXPECT_EQ(read_(u"+1,2500e-3"), 1.25e-3);
  EXPECT_EQ(read_(u"0"), 0.0);
  EXPECT_TRUE(std::isnan(read_(u"1,2,3")));
  EXPECT_TRUE(std::isnan(read_(nullptr)));

  // Zero-filled, so the first text copied in is already terminated.
  std::vector<char16_t> work(5000, u'\0');
  const std::u16string typed = u"  2.5e3 ";
  std::copy(typed.begin(), typed.end(), work.begin());
  EXPECT_EQ(normalise_(work.data(), 5000), 0);
  EXPECT_EQ(std::u16string(work.data()), u"2,5e3");
  EXPECT_EQ(read_(work.data()), 2500.0);

  const std::u16string refused = u"12 ohms";
  std::copy(refused.begin(), refused.end(), work.begin());
  // The buffer still holds the earlier text, so this one needs its own terminator.
  work[refused.size()] = u'\0';
  EXPECT_EQ(normalise_(work.data(), 5000), 1);
  // A refusal returns 1 and leaves the text as typed, which lets a window keep showing it.
  EXPECT_EQ(std::u16string(work.data()), refused);
  EXPECT_EQ(normalise_(nullptr, 5000), 1);
  EXPECT_EQ(normalise_(work.data(), 0), 1);

  for (const double value : {1e15, -0.1, 1.0 / 3.0, 4.9406564584124654e-324}) {
    write_(value, work.data(), 5000);
    EXPECT_EQ(read_(work.data()), value) << value;
  }
  write_(1.5, work.data(), 5000);
  EXPECT_EQ(std::u16string(work.data()), u"1,5");
  write_(1.5, nullptr, 5000);  // must simply return
  // With capacity 0 not even a terminator may be written, so the text of the earlier call must
  // still be there.
  write_(1.5, work.data(), 0);
  EXPECT_EQ(std::u16string(work.data()), u"1,5");
}

#if defined(__x86_64__) || defined(_M_X64)
// A host may run with floating-point exceptions unmasked. Reading "0,1" divides inexactly
// inside the conversion; the module must neither trap nor hand back a changed
// environment (control bits or flags).
TEST_F(BexlumarModule, KeepsTheCallersFloatingPointEnvironment) {
  // In the SSE control register a set mask bit suppresses the trap for its exception, and the flag
  // bits record exceptions that occurred. Clearing both groups gives a host that traps and has no
  // flag raised.
  constexpr unsigned kExceptionMasks = 0x1F80u;
  constexpr unsigned kExceptionFlags = 0x003Fu;
  const unsigned original = _mm_getcsr();
  const unsigned host = original & ~kExceptionMasks & ~kExceptionFlags;
  char16_t typed[64] = u" 0.1 ";
  char16_t shown[64] = u"";

  _mm_setcsr(host);
  const std::uint8_t refused = normalise_(typed, 64);
  const double value = read_(typed);
  const unsigned afterRead = _mm_getcsr();
  write_(1.0 / 3.0, shown, 4);  // rounded to fit: the writer reads its candidate back
  const unsigned afterAll = _mm_getcsr();
  // The original state comes back before any EXPECT, so GoogleTest's own code does not run with
  // traps enabled.
  _mm_setcsr(original);

  EXPECT_EQ(afterRead, host);
  EXPECT_EQ(afterAll, host);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(value, 0.1);
  EXPECT_EQ(std::u16string(shown), u"0,3");
}
#endif

}  // namespace
