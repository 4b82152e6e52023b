// The windows behind the filter fields' lookups, installed once by the
// program: the selection list, the date picker's calendar and the due-day
// limits window of "Configurar".
#pragma once

namespace report_form {

void InstalarVentanasFiltros();

} // namespace report_form
