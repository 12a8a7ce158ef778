// The six outlines' data: one fill procedure per shape, each writing its record exactly as listed in
// the shape table (rcBound is stored as given, not computed).
#pragma once

#include "shapes/rgn_shape.h"

namespace zumbelo {

void FillRgnPaperSlip(RgnShape& shape);    // 0
void FillRgnSmallHeart(RgnShape& shape);   // 1
void FillRgnHeart(RgnShape& shape);        // 2
void FillRgnStar(RgnShape& shape);         // 3
void FillRgnSmallStar(RgnShape& shape);    // 4
void FillRgnCharmTablet(RgnShape& shape);  // 5

}  // namespace zumbelo
