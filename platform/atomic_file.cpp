/*
 * Takes one AtomicFile through opening, writing and commit.
 */
#include "platform/atomic_file.hpp"

namespace zorvanel::platform {

FileWriteFault writeFileAtomically(const std::filesystem::path& target,
                                   std::span<const unsigned char> bytes) {
  AtomicFile file(target);
  // The result can be dropped: a set fault keeps commit() from renaming.
  file.write(bytes);
  return file.commit();
}

}  // namespace zorvanel::platform
