# Debian's stb: headers in /usr/include/stb, the implementations compiled into libstb.
find_path(HEARTHLINE_STB_INCLUDE stb_image_write.h PATH_SUFFIXES stb REQUIRED)
find_library(HEARTHLINE_STB_LIBRARY stb REQUIRED)
add_library(stb INTERFACE)
target_include_directories(stb SYSTEM INTERFACE ${HEARTHLINE_STB_INCLUDE})
target_link_libraries(stb INTERFACE ${HEARTHLINE_STB_LIBRARY})
