// The library's identity, as the host reads it through Identity and the print lines.
#pragma once

#include <string_view>

#ifndef ZORVANEL_WEB_ADDRESS
#error "ZORVANEL_WEB_ADDRESS comes from the build setting of the same name"
#endif
#ifndef ZORVANEL_VERSION
#error "ZORVANEL_VERSION comes from the project's version number"
#endif

namespace zorvanel {

// Library table names, compared after lower-casing.
inline constexpr std::u16string_view kOwnLibraryName = u"zorvanel.dll";
inline constexpr std::u16string_view kNumberTextLibraryName = u"bexlumar.dll";

namespace identity {
inline constexpr std::string_view kTitle = "Generateur de courant";
inline constexpr std::string_view kAuthor = "Kdw";
inline constexpr std::string_view kVersion = "V" ZORVANEL_VERSION;
inline constexpr std::string_view kWebAddress = ZORVANEL_WEB_ADDRESS;
inline constexpr std::string_view kModuleName = "Zorvanel";
}  // namespace identity

}  // namespace zorvanel
