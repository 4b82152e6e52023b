// Twips (1/1440 inch) and pixels. Bar geometry is in twips; icon sizes are in
// pixels. The factor is the screen's horizontal twips per pixel, used for
// vertical sizes too, as the bars always did.
#pragma once

#include <cstdint>

namespace bars {

float PixelesATwips(std::int16_t pixeles, double twipsPorPixel);
// Nearest whole pixel, halves to the even neighbour; 0 when the factor is not
// above 0; a result outside 16 bits raises the overflow error.
std::int16_t TwipsAPixeles(float twips, double twipsPorPixel);

} // namespace bars
