# Debian's build flags (stack protector, fortify, read-only relocations, bindnow) when asked for:
# CPack does not apply them by itself, and a package without them is one lintian refuses.
option(HEARTHLINE_DPKG_BUILDFLAGS "Compile and link with the flags dpkg-buildflags gives" OFF)
if(HEARTHLINE_DPKG_BUILDFLAGS)
  find_program(HEARTHLINE_DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CXXFLAGS CFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${HEARTHLINE_DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
                    OUTPUT_VARIABLE dpkg_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  # CMake reads no CPPFLAGS, so the preprocessor flags (fortify) go in with the compiler flags.
  string(APPEND CMAKE_CXX_FLAGS " ${dpkg_CPPFLAGS} ${dpkg_CXXFLAGS}")
  string(APPEND CMAKE_C_FLAGS " ${dpkg_CPPFLAGS} ${dpkg_CFLAGS}")
  # Debian 12's dpkg does not give these two yet (later releases do); hardening-check asks for both.
  include(CheckCXXCompilerFlag)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "HEARTHLINE_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
      string(APPEND CMAKE_CXX_FLAGS " ${flag}")
      string(APPEND CMAKE_C_FLAGS " ${flag}")
    endif()
  endforeach()
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${dpkg_LDFLAGS}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${dpkg_LDFLAGS}")
endif()
