/*
 * Two stateless conversions: pixels scale up to twips as a float, and twips scale down to int16
 * pixels through rounding and a range check.
 */
#include "controls/bars/twips.h"

#include "platform/errors/error.h"

#include <cmath>

namespace bars {

float PixelesATwips(std::int16_t pixeles, double twipsPorPixel)
{
    return static_cast<float>(pixeles * twipsPorPixel);
}

std::int16_t TwipsAPixeles(float twips, double twipsPorPixel)
{
    if (!(twipsPorPixel > 0))
        return 0;
    const double redondeado = std::nearbyint(static_cast<double>(twips) / twipsPorPixel); // ties to even
    // Written as a negated test so a NaN, for which every comparison is false, also throws.
    if (!(redondeado >= -32768.0 && redondeado <= 32767.0))
        throw rt::Error::runtime(rt::errnum::Overflow);
    return static_cast<std::int16_t>(redondeado);
}

} // namespace bars
