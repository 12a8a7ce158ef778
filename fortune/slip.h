// The end of a draw: the slip rises from the floor line under the bean, then the draw is over.
#pragma once

namespace zumbelo {

class Scene;

// Slides the slip up from the floor line at the bean's left edge, one pixel a pass, then clears Busy.
void RaiseDish(Scene& scene);
// The draw's last step: one pump of pending messages.
void FinishDraw(Scene& scene);

}  // namespace zumbelo
