// The faces the program's windows were designed with are Windows faces; this
// machine has none of them. installFontSubstitutions maps each to the face
// that keeps the designed captions inside their designed widths.
#pragma once

namespace ui {

void installFontSubstitutions();

} // namespace ui
