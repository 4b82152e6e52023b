// The recipients of a voucher's mail, taken from the contacts of its
// account, and the small footer page shown under the mail's text.
#pragma once

#include <string>

namespace ModGlobal {

// The addresses of the account's contacts flagged for payments and
// collections, those the voucher kind asks for, joined by ";"; the account's
// own additional mail when none is left. Traps nothing.
std::string ObtieneMailsContactos(const std::string &TipoComprobante, const std::string &Cuenta);

// Writes "PiePag.htm" (the company name in bold) into the temporary folder
// and puts its path into `Archivo`, which keeps its value when the operator
// abandons the routine after an error.
void GeneraArchivoPie(std::string &Archivo);

} // namespace ModGlobal
