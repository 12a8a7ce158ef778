// The shape table and the three operations that size, cut and paint a window from a shape index.
#pragma once

namespace zumbelo {

class Scene;
class Form;

inline constexpr const char* kRegionDataFailure = "It failed in reading of region data.";
inline constexpr const char* kWindowRegionFailure = "It failed in plastic surgery of a window.";
inline constexpr const char* kProgramTitle = "Zumbelo";

// Fills the six records of the shape table, in index order.
void BuildRgnTable(Scene& scene);
// Sets the window's height, then its width, from the shape; any other index leaves the size alone.
void ApplyRgnSize(Scene& scene, int index, Form& window);
// Cuts the window to the shape's outline. Failing that, tells the user and ends the program.
void ApplyRgnRegion(Scene& scene, int index, Form& window);
// Sets the window's background picture to the shape's picture.
void ApplyRgnPicture(Scene& scene, int index, Form& window);
// Size, region and picture, in that order.
void ApplyShape(Scene& scene, int index, Form& window);

}  // namespace zumbelo
