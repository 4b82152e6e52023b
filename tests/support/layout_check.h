// What an operator sees of a window's layout, checked without looking: every
// visible caption of a label, check box, option, button or frame fits its
// control, and no two visible sibling controls overlap. Each problem comes
// back as one readable line naming the controls.
#pragma once

#include <QStringList>

class QWidget;

namespace testsupport {

struct LayoutRules
{
    // Pairs of object names (either order) the design places one over the
    // other on purpose.
    QList<QPair<QString, QString>> allowedOverlaps;
};

QStringList layoutProblems(const QWidget &window, const LayoutRules &rules = {});

} // namespace testsupport
