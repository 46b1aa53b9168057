# stb: Debian's headers in /usr/include/stb with the implementations compiled into libstb; or, for
# a target without that library (Android), upstream's header-only stb with our own implementation
# unit (cmake/StbImplementation.c).
if(ANDROID)
  set(hearthline_stb_unit_default ON)
else()
  set(hearthline_stb_unit_default OFF)
endif()
option(HEARTHLINE_STB_IMPLEMENTATION "Compile stb's implementations here instead of linking libstb"
       ${hearthline_stb_unit_default})
find_path(HEARTHLINE_STB_INCLUDE stb_image_write.h PATH_SUFFIXES stb REQUIRED)
if(HEARTHLINE_STB_IMPLEMENTATION)
  add_library(stb STATIC ${CMAKE_CURRENT_LIST_DIR}/StbImplementation.c)
  target_include_directories(stb SYSTEM PUBLIC ${HEARTHLINE_STB_INCLUDE})
  set_target_properties(stb PROPERTIES POSITION_INDEPENDENT_CODE ON)
else()
  find_library(HEARTHLINE_STB_LIBRARY stb REQUIRED)
  add_library(stb INTERFACE)
  target_include_directories(stb SYSTEM INTERFACE ${HEARTHLINE_STB_INCLUDE})
  target_link_libraries(stb INTERFACE ${HEARTHLINE_STB_LIBRARY})
endif()
