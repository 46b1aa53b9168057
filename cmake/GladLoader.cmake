# The OpenGL loader, generated offline by Debian's python3-glad into the build tree at configure
# time: one loader for desktop GL 3.3 core and GLES 3.0, so the same renderer runs on both.
find_program(HEARTHLINE_GLAD glad REQUIRED)
set(glad_dir "${CMAKE_BINARY_DIR}/glad")
if(NOT EXISTS "${glad_dir}/src/gl.c")
  execute_process(
    COMMAND ${HEARTHLINE_GLAD} --quiet --reproducible --api "gl:core=3.3,gles2=3.0" --merge
            --extensions "" --out-path "${glad_dir}" c
    RESULT_VARIABLE glad_result OUTPUT_QUIET ERROR_VARIABLE glad_error)
  if(NOT glad_result EQUAL 0 OR NOT EXISTS "${glad_dir}/src/gl.c")
    message(FATAL_ERROR "glad could not generate the OpenGL loader: ${glad_error}")
  endif()
endif()
add_library(glad STATIC "${glad_dir}/src/gl.c")
target_include_directories(glad SYSTEM PUBLIC "${glad_dir}/include")
set_target_properties(glad PROPERTIES POSITION_INDEPENDENT_CODE ON)
