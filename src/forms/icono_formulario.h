// The program icon of a form and the workstation's toolbar setting for its bars.
#pragma once

class QWidget;

namespace ModGlobal {

// A form keeps the icon it has (its own or the application's); a form with
// none takes "korvel.ico" from the current folder (letter case ignored).
// Except on the main frame ("FRMMDI"), the bars "UtilKorvel1", "TBarRep1" and
// "Util0011" take the toolbar setting where they offer "StyleBar" (none of
// ours does), and the pending window events are served once.
void AsignarIconoFormulario(QWidget &form);

} // namespace ModGlobal
