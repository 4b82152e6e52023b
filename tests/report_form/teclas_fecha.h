// Every editing key at several carets and selections in the main window's
// two date fields and in the lookup box opened over one, checked against a
// model of the texts a date field can hold. Played by the filter-field tests
// on the test's own screen and on a real desktop, where Qt binds the
// desktop's own keys (Ctrl+D to Delete, Ctrl+K, Ctrl+U on X11).
#pragma once

#include "report_form/rp_trelvox.h"

class QLineEdit;
class QString;

namespace filtrostest {

// `texto` in `caja`, with the caret at `caret` and the `seleccion` characters
// before it selected.
void ponerEn(QLineEdit &caja, const QString &texto, int caret, int seleccion = 0);

// Each key of teclasQueEditan() in "Fecha Desde" and "Fecha Hasta" holding
// 31/03/2026: afterwards the field holds a text the date rules make; a key
// the desktop binds to Delete leaves what Delete leaves; a key that stands
// for no Delete, Backspace or Cut leaves the date as it was.
void TeclasEnLosCamposDeFecha(Rp_Trelvox &v);
// The same in the lookup box opened over "Fecha Desde" by a blank typed there.
void TeclasEnLaCajaDeFecha(Rp_Trelvox &v);
// In the box: every key bound to Delete blanks the digit after the caret;
// Enter on part of a date leaves it in the box and the field as it was;
// mended, Enter hands the whole date to the field.
void SuprimirYEnterEnLaCajaDeFecha(Rp_Trelvox &v);

} // namespace filtrostest
