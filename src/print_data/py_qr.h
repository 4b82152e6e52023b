// PyQR: draws the electronic-invoice QR code of a voucher into an image file,
// in place of the outside component of the same name. The code holds the
// tax agency's published form: its address followed by "?p=" and the Base64
// of a JSON object with the thirteen values (see Contenido).
#pragma once

#include "platform/runtime/variant.h"

#include <array>
#include <string>

namespace printdata {

class PyQR
{
public:
    // A new file name in the temporary folder; the next image goes there.
    std::string crearArchivo();
    // Draws the code of the thirteen values (version, date, issuer's tax
    // number, point of sale, voucher type, number, amount, currency, exchange
    // rate, receiver's document type and number, authorisation kind and code)
    // into the file crearArchivo named; its name, or "" when it cannot.
    std::string GenerarImagen(rt::Variant &ver, rt::Variant &fecha, rt::Variant &cuit, rt::Variant &ptoVta,
                              rt::Variant &tipoCmp, rt::Variant &nroCmp, rt::Variant &importe, rt::Variant &moneda,
                              rt::Variant &ctz, rt::Variant &tipoDocRec, rt::Variant &nroDocRec,
                              rt::Variant &tipoCodAut, rt::Variant &codAut);

    // The text the code holds. `fecha`, `moneda` and `tipoCodAut` are JSON
    // strings, the rest numbers (0 when empty); the fixed-digit texts of the
    // amount and the exchange rate read back with 2 and 6 decimals.
    static std::string Contenido(const std::array<rt::Variant, 13> &valores);

private:
    std::string archivo_;
};

} // namespace printdata
