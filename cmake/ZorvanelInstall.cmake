# What `cmake --install` and the packages (tools/package.sh) hold:
#   include/zorvanel/zorvanel.h          the public header
#   include/zorvanel/zorvanel.pas        the same for Free Pascal and Delphi hosts
#   lib/zorvanel/                        Zorvanel and Bexlumar, where a host loads them from
#   lib/cmake/Zorvanel/                  the package config for find_package(Zorvanel)
#   lib/pkgconfig/zorvanel.pc            the same for pkg-config
#   share/doc/zorvanel/                  README.md, the licence (copyright on Debian)
#   share/doc/zorvanel/docs/             every document and picture of docs/, where the
#                                        README's links find them
#   share/doc/zorvanel/examples/         the example scripts and zone, the example hosts
#   share/man/man1/                      the tools' manual pages (not on Windows)
#   bin/                                 zorvanel-host and zorvanel-validate
# The tests, the demo and the benchmarks are not installed.
include(CMakePackageConfigHelpers)

set(ZORVANEL_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/zorvanel)
set(ZORVANEL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Zorvanel)
set(ZORVANEL_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(ZORVANEL_MODULE_SUFFIX ${CMAKE_SHARED_MODULE_SUFFIX})

install(FILES ${PROJECT_SOURCE_DIR}/include/zorvanel/zorvanel.h
              ${PROJECT_SOURCE_DIR}/include/zorvanel/zorvanel.pas
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zorvanel)
# Modules are LIBRARY artefacts on every platform, the Windows DLLs included.
install(TARGETS Zorvanel Bexlumar LIBRARY DESTINATION ${ZORVANEL_INSTALL_MODULEDIR})
install(TARGETS zorvanel-host zorvanel-validate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${ZORVANEL_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${ZORVANEL_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${ZORVANEL_INSTALL_DOCDIR}/examples
        PATTERN CMakeLists.txt EXCLUDE PATTERN "*.expected" EXCLUDE)
if(WIN32)
  # The zip opens on the short guide for hosts, with the licence beside it.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/README-hosts.txt DESTINATION . RENAME README.txt)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE.txt DESTINATION .)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/README-hosts.txt DESTINATION ${ZORVANEL_INSTALL_DOCDIR})
  # Debian's place and name for the licence, and the changelog every package carries.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE.txt DESTINATION ${ZORVANEL_INSTALL_DOCDIR}
          RENAME copyright)
  # Compressed as Debian keeps them (gzip -9n: no name, no time, the same bytes each build).
  set(compressed "")
  foreach(document changelog zorvanel-host.1 zorvanel-validate.1)
    set(source ${PROJECT_SOURCE_DIR}/packaging/${document})
    if(document STREQUAL changelog)
      set(source ${source}.in)
    endif()
    configure_file(${source} ${PROJECT_BINARY_DIR}/packaging/${document} @ONLY)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/${document}.gz
      COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/packaging/${document} -k
      DEPENDS ${PROJECT_BINARY_DIR}/packaging/${document} VERBATIM)
    list(APPEND compressed ${PROJECT_BINARY_DIR}/packaging/${document}.gz)
  endforeach()
  set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
  set(manuals ${PROJECT_BINARY_DIR}/packaging/zorvanel-host.1.gz
              ${PROJECT_BINARY_DIR}/packaging/zorvanel-validate.1.gz)
  add_custom_target(zorvanel_package_documents ALL DEPENDS ${compressed})
  install(FILES ${changelog} DESTINATION ${ZORVANEL_INSTALL_DOCDIR})
  install(FILES ${manuals} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# Both descriptions find the prefix from where they are installed, so that the same files
# serve `cmake --install --prefix`, the .deb and the unpacked zip.
configure_package_config_file(${PROJECT_SOURCE_DIR}/packaging/ZorvanelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/ZorvanelConfig.cmake
  INSTALL_DESTINATION ${ZORVANEL_INSTALL_CMAKEDIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR ZORVANEL_INSTALL_MODULEDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/packaging/ZorvanelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${PROJECT_BINARY_DIR}/packaging/ZorvanelConfig.cmake
              ${PROJECT_BINARY_DIR}/packaging/ZorvanelConfigVersion.cmake
        DESTINATION ${ZORVANEL_INSTALL_CMAKEDIR})

file(RELATIVE_PATH ZORVANEL_PC_TO_PREFIX /prefix/${ZORVANEL_INSTALL_PKGCONFIGDIR} /prefix)
string(REGEX REPLACE "/$" "" ZORVANEL_PC_TO_PREFIX "${ZORVANEL_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/zorvanel.pc.in
               ${PROJECT_BINARY_DIR}/packaging/zorvanel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/zorvanel.pc
        DESTINATION ${ZORVANEL_INSTALL_PKGCONFIGDIR})

# ---- Packages: a .deb on Linux, a .zip on Win64 -------------------------------------
# Only as the main project: a project that adds ours as a subdirectory packages itself.
if(PROJECT_IS_TOP_LEVEL)
  set(CPACK_PACKAGE_NAME zorvanel)
  set(CPACK_PACKAGE_VENDOR "Zorvanel Engineering")
  set(CPACK_PACKAGE_CONTACT "Zorvanel Engineering <dev@zorvanel.example>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "Programmable current source for a circuit drawing and simulation host")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_STRIP_FILES ON)
  if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME zorvanel-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
    # The extended description (the synopsis is the summary above).
    string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
           "The Zorvanel modules a host program loads to add a current source whose\n"
           "waveform the user draws in an oscilloscope-like editor, with zorvanel-host to\n"
           "try the source without a host and zorvanel-validate to check a build.")
    # The dependencies as Debian names and versions, read from the modules by dpkg-shlibdeps.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
  include(CPack)
endif()
