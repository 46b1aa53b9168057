/* Upstream stb carries its code inside its headers, behind one define per library; Debian builds
 * that code into libstb instead. Where no such library exists (a phone build), this unit is it:
 * the three libraries the game uses, compiled once. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
