// The send window's automatic mailing reaches the voucher print-row builders
// through the interfaces of src/sending/servicios_comprobante.h; these are
// the program's own, installed once at start-up.
#pragma once

namespace app {

// Installs the voucher printing and the voucher and receipt print-row builders.
void InstalarServiciosComprobante();

} // namespace app
