// Startup and shutdown of the scene.
#pragma once

namespace zumbelo {

class Scene;

// The slip's Load handler: turns the first window into a running scene.
void RunStartup(Scene& scene);
// The slip's QueryUnload handler: puts the drag setting back, unloads the windows and ends the process.
// A step that fails is passed over.
[[noreturn]] void RunShutdown(Scene& scene);
// Fills the spark pool with twenty instances that are not loaded yet.
void CreateDots(Scene& scene);
// Puts the saved drag setting back; used by shutdown and by the failure path that ends the program early.
void RestoreDragFullWindows(Scene& scene);

}  // namespace zumbelo
