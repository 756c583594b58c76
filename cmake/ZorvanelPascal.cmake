# Free Pascal programs built against include/zorvanel/zorvanel.pas, for the platform of the
# build: native on Linux; on the Win64 cross build, with the native x86-64 compiler, which
# targets Win64 too, and Win64 run-time units built once from Debian's fpc-source
# (tools/fpc-win64-units.sh). Without fpc (or its sources, for Win64) ZORVANEL_PASCAL is
# off and nothing Pascal is built; tools/setup.sh installs both.
find_program(ZORVANEL_FPC fpc)
set(zorvanel_pascal_default OFF)
if(ZORVANEL_FPC)
  if(NOT WIN32)
    set(zorvanel_pascal_default ON)
  elseif(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    execute_process(COMMAND ${ZORVANEL_FPC} -iV OUTPUT_VARIABLE zorvanel_fpc_version
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(EXISTS /usr/share/fpcsrc/${zorvanel_fpc_version}/rtl/win64/system.pp)
      set(zorvanel_pascal_default ON)
    endif()
  endif()
endif()
option(ZORVANEL_PASCAL "Build the Pascal host kit's programs (needs fpc)" ${zorvanel_pascal_default})

if(ZORVANEL_PASCAL AND WIN32)
  set(ZORVANEL_FPC_WIN64_UNITS ${PROJECT_BINARY_DIR}/fpc-win64-units)
  add_custom_command(OUTPUT ${ZORVANEL_FPC_WIN64_UNITS}/system.ppu
    COMMAND ${PROJECT_SOURCE_DIR}/tools/fpc-win64-units.sh ${ZORVANEL_FPC_WIN64_UNITS}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/fpc-win64-units.sh
    COMMENT "Building Free Pascal's Win64 units from fpc-source"
    VERBATIM)
  add_custom_target(zorvanel_fpc_win64_units DEPENDS ${ZORVANEL_FPC_WIN64_UNITS}/system.ppu)
endif()

# zorvanel_pascal_program(<target> <source.pas>)
# Builds the program into the current binary folder as <target> (.exe on Win64), with
# warnings as errors where ours are; the unit is compiled into a folder of the program's
# own, so that programs build side by side.
function(zorvanel_pascal_program target source)
  set(units ${CMAKE_CURRENT_BINARY_DIR}/${target}.units)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}${CMAKE_EXECUTABLE_SUFFIX})
  set(flags -l- -v0ew -FU${units} -FE${CMAKE_CURRENT_BINARY_DIR} -o${output}
            -Fu${PROJECT_SOURCE_DIR}/include/zorvanel)
  if(ZORVANEL_WERROR)
    list(APPEND flags -Sew)
  endif()
  set(depends ${source} ${PROJECT_SOURCE_DIR}/include/zorvanel/zorvanel.pas)
  if(WIN32)
    list(PREPEND flags -Twin64 -n -Fu${ZORVANEL_FPC_WIN64_UNITS})
    list(APPEND depends zorvanel_fpc_win64_units ${ZORVANEL_FPC_WIN64_UNITS}/system.ppu)
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${units}
    COMMAND ${ZORVANEL_FPC} ${flags} ${source}
    DEPENDS ${depends}
    COMMENT "Building the Pascal program ${target}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
  set_target_properties(${target} PROPERTIES ZORVANEL_PROGRAM ${output})
endfunction()
