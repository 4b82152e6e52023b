/*
 * Turns the thirteen voucher values into a JSON object, Base64-encodes it after the fixed address,
 * and writes the result as a PNG. The image goes to a temporary file whose name joins the process
 * id and a counter. crearArchivo must run before GenerarImagen, which returns "" while no file is
 * named or when writing fails. Contenido is static and needs no file.
 */
#include "print_data/py_qr.h"

#include "platform/qr/qr_image.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_equipo.h"

#include <atomic>
#include <cctype>

#include <unistd.h>

namespace printdata {
namespace {

constexpr const char *Direccion = "https://www.afip.gob.ar/fe/qr/?p=";
constexpr const char *Claves[13] = {"ver",    "fecha", "cuit",       "ptoVta",    "tipoCmp",    "nroCmp", "importe",
                                    "moneda", "ctz",   "tipoDocRec", "nroDocRec", "tipoCodAut", "codAut"};

// Escapes quotes and backslashes; control characters below 0x20 are dropped, not escaped.
std::string cadenaJson(const std::string &texto)
{
    std::string out = "\"";
    for (char c : texto) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) < 0x20)
            continue;
        out += c;
    }
    return out + "\"";
}

// Strips leading zeros; "000" or "" gives "0".
std::string sinCerosDelante(std::string digitos)
{
    digitos.erase(0, digitos.find_first_not_of('0'));
    return digitos.empty() ? "0" : digitos;
}

// A number as JSON from the digits of the value (0 when it has none). With
// `decimales` > 0 a text is a fixed-digit number whose last `decimales`
// digits are the decimals.
std::string numeroJson(const rt::Variant &valor, int decimales)
{
    // With 2 decimals, the text "000012345" gives "123.45", and "5" is padded to "005" and gives
    // "0.05". A value that is not text takes the integer path, with all its digits joined.
    const std::string texto = rt::Trim(valor.toString());
    const std::string signo = !texto.empty() && texto[0] == '-' ? "-" : "";
    std::string digitos;
    for (char c : texto)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digitos += c;
    if (decimales > 0 && valor.isString()) {
        const auto d = static_cast<std::size_t>(decimales);
        if (digitos.size() <= d)
            digitos.insert(0, d + 1 - digitos.size(), '0');
        return signo + sinCerosDelante(digitos.substr(0, digitos.size() - d)) + "." +
               digitos.substr(digitos.size() - d);
    }
    const std::string numero = sinCerosDelante(digitos);
    // A zero never carries a minus sign: "-000" gives "0".
    return numero == "0" ? numero : signo + numero;
}

} // namespace

std::string PyQR::crearArchivo()
{
    // The counter is shared by every instance, so names differ within a process; the process id
    // keeps processes apart.
    static std::atomic<unsigned> serie{0};
    archivo_ =
        Dll_Equipo().CarpetaTemporal() + "/qr_" + std::to_string(getpid()) + "_" + std::to_string(++serie) + ".png";
    return archivo_;
}

std::string PyQR::GenerarImagen(rt::Variant &ver, rt::Variant &fecha, rt::Variant &cuit, rt::Variant &ptoVta,
                                rt::Variant &tipoCmp, rt::Variant &nroCmp, rt::Variant &importe, rt::Variant &moneda,
                                rt::Variant &ctz, rt::Variant &tipoDocRec, rt::Variant &nroDocRec,
                                rt::Variant &tipoCodAut, rt::Variant &codAut)
{
    // Returns "" when crearArchivo has not run.
    if (archivo_.empty())
        return "";
    const std::string texto = Contenido(
        {ver, fecha, cuit, ptoVta, tipoCmp, nroCmp, importe, moneda, ctz, tipoDocRec, nroDocRec, tipoCodAut, codAut});
    return qr::writePng(texto, archivo_) ? archivo_ : "";
}

std::string PyQR::Contenido(const std::array<rt::Variant, 13> &valores)
{
    std::string json = "{";
    for (std::size_t i = 0; i < valores.size(); ++i) {
        if (i > 0)
            json += ",";
        json += cadenaJson(Claves[i]) + ":";
        // The indices follow the order of Claves: 1, 7 and 11 are the text keys, 6 is the amount
        // and 8 the exchange rate.
        if (i == 1 || i == 7 || i == 11)
            json += cadenaJson(valores[i].toString());
        else
            json += numeroJson(valores[i], i == 6 ? 2 : i == 8 ? 6 : 0);
    }
    json += "}";
    return Direccion + qr::base64(json);
}

} // namespace printdata
