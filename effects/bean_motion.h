// The bean's bouncing step and its throw.
#pragma once

namespace zumbelo {

class Scene;
class frmBean;

// One bouncing tick; false on the tick on which the bean stops (its timer is off by then).
bool StepBean(Scene& scene, frmBean& bean);
// Gives the bean its initial velocities.
void ThrowBean(Scene& scene, frmBean& bean, float xSpeed, double ySpeed);

}  // namespace zumbelo
