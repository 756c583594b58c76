/*
 * Turns finished bytes into a file through an AtomicFile, and each fault its commit can report
 * into one readable sentence. Success returns from inside the switch, so all that follows it
 * builds the error text.
 */
#include "platform/atomic_file.hpp"
#include "toolkit/png.hpp"

namespace zorvanel::toolkit {

bool writeEncodedFile(const std::filesystem::path& file, std::span<const unsigned char> bytes,
                      std::string& error) {
  platform::AtomicFile out(file);
  out.write(bytes);
  const platform::FileWriteFault fault = out.commit();
  // Starts null and is appended to a string below, so a new fault value needs its own case here.
  const char* what = nullptr;
  switch (fault) {
    case platform::FileWriteFault::None:
      return true;
    case platform::FileWriteFault::NotRegular:
      what = "it is not a file of ours (a link, a device or a folder)";
      break;
    case platform::FileWriteFault::Create:
      what = "no file can be made in its folder";
      break;
    case platform::FileWriteFault::Write:
      what = "the write failed";
      break;
    case platform::FileWriteFault::Replace:
      what = "it cannot be replaced";
      break;
  }
  // UTF-8 is asked for explicitly, then copied byte by byte, since a u8string does not convert to
  // std::string.
  const std::u8string name = file.u8string();
  error = "cannot write " + std::string(name.begin(), name.end()) + ": " + what;
  if (!out.reason().empty()) error += " (" + out.reason() + ")";
  error += "; the file is left as it was";
  return false;
}

}  // namespace zorvanel::toolkit
