/*
 * Supplies the one shared LibraryState, built on the first call.
 */
#include "host/services/library_state.hpp"

namespace zorvanel {

LibraryState& libraryState() noexcept {
  static LibraryState state;
  return state;
}

}  // namespace zorvanel
