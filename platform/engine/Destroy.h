// Destroying scene objects and components: deferred to the end of the frame, or at once. Either way the
// destruction hooks run for every component whose creation hook ran; handles read as none from the moment
// of destruction. Main thread only.
#pragma once

namespace engine {

class SceneObject;
class Component;

// Destroys the object (its children and components too) at the end of the current frame.
void destroy(SceneObject& object);
void destroy(Component& component);
// Destroys at once: the hooks run inside this call.
void destroyImmediate(SceneObject& object);
void destroyImmediate(Component& component);

} // namespace engine
