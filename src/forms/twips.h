// Positions and sizes of the forms as they were designed, in twips, turned
// into pixels at the classic 15 twips per pixel, so that a window keeps its
// designed proportions.
#pragma once

#include <QRect>

namespace forms {

constexpr int Px(int twips)
{
    return (twips + 7) / 15;
}
inline QRect RectTwips(int left, int top, int width, int height)
{
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

} // namespace forms
