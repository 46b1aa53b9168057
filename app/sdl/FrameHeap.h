#pragma once
// KeepFreedHeapForFrames: lets the C library keep the memory a frame frees for the next frame.
//
// Software GL (Mesa's llvmpipe) bins every frame's triangles into several megabytes of fresh heap
// blocks and frees them when the frame is drawn. With the C library's default, freed memory at the
// top of the heap is handed back to the system as soon as it passes 128 KiB, so the next frame
// touches every page again: hundreds of page faults a frame, measured at about a sixth of a
// phone-sized frame on two cores. Keeping it costs nothing more than the frame already needed.
//
// Call once, before the first frame (GlWindow does, on opening). A no-op where the C library has
// no such setting.
namespace hl::sdl {

void KeepFreedHeapForFrames();

}  // namespace hl::sdl
