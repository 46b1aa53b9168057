#pragma once
// Which camera shows the world when nobody names one: taps are cast through it and the renderer
// draws through it, so both ask here rather than one asking the other.
namespace hl {

class Camera;
class Scene;

// The first active, enabled camera in creation order whose object is not being destroyed, or
// null.
const Camera* MainCamera(const Scene& scene);

}  // namespace hl
