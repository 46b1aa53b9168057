# The tools the build runs (the sound synthesiser, the navigation baker) must run on the build
# machine. A cross build (Android) cannot make them, so it imports them from a host build of this
# same tree: configure and build that first with any desktop preset, which writes
# <host build>/hearthline-host-tools.cmake, and name that file in HEARTHLINE_HOST_TOOLS.
#
# Sets HEARTHLINE_SYNTH_TOOL and HEARTHLINE_NAVBAKE_TOOL to the targets the build commands run;
# a host build also exports its tools for a later cross build (hearthline_export_host_tools).
if(CMAKE_CROSSCOMPILING)
  set(HEARTHLINE_HOST_TOOLS "" CACHE FILEPATH "hearthline-host-tools.cmake written by a host build of this tree")
  if(NOT EXISTS "${HEARTHLINE_HOST_TOOLS}")
    message(FATAL_ERROR "A cross build runs the synthesiser and the navigation baker of a host build: build this "
                        "tree for the build machine first and set HEARTHLINE_HOST_TOOLS to its "
                        "hearthline-host-tools.cmake (it is '${HEARTHLINE_HOST_TOOLS}')")
  endif()
  include("${HEARTHLINE_HOST_TOOLS}")
  set(HEARTHLINE_SYNTH_TOOL host::hearthline_synth_tool)
  set(HEARTHLINE_NAVBAKE_TOOL host::hearthline_navbake)
else()
  set(HEARTHLINE_SYNTH_TOOL hearthline_synth_tool)
  set(HEARTHLINE_NAVBAKE_TOOL hearthline_navbake)
endif()

function(hearthline_export_host_tools)
  if(NOT CMAKE_CROSSCOMPILING)
    export(TARGETS hearthline_synth_tool hearthline_navbake NAMESPACE host::
           FILE "${CMAKE_BINARY_DIR}/hearthline-host-tools.cmake")
  endif()
endfunction()
