# Each library sees only the source folders it is allowed to: its own folder and, through the
# libraries it links, theirs. Headers are included by their path from the source root
# ("engine/core/Scene.h"), so a library's include directory is a small tree in the build folder
# that holds links to just its own folders; a header of a layer it may not use is then simply not
# found, and the compiler says so. tests/checks/layering_check.py checks the same rules on the sources.
set(HEARTHLINE_LAYERS_DIR "${PROJECT_BINARY_DIR}/layers")

# hearthline_expose(target folder...): `target` (and whatever links it) may include headers
# under each folder, given relative to the source root ("engine/core", "app/gl").
function(hearthline_expose target)
  set(root "${HEARTHLINE_LAYERS_DIR}/${target}")
  foreach(folder ${ARGN})
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
