#include "services/clave_comprobante.h"

#include "platform/runtime/strings.h"

#include <utility>

namespace ModGlobal {

ClaveComprobante ClaveComprobante::Leer(std::string TC, std::string id)
{
    ClaveComprobante c;
    c.tc_ = std::move(TC);
    // The classic runtime's Left and Mid count characters and answer short
    // or empty past the end, which is what the callers always relied on.
    c.sucursal_ = rt::Left(id, 4);
    c.numero_ = rt::Mid(id, 5, 8);
    c.letra_ = rt::Mid(id, 13, 1);
    c.texto_ = std::move(id);
    return c;
}

ClaveComprobante ClaveComprobante::DePartes(std::string TC, std::string Sucursal, std::string Numero, std::string Letra)
{
    ClaveComprobante c;
    c.tc_ = std::move(TC);
    c.texto_ = Sucursal + Numero + Letra;
    c.sucursal_ = std::move(Sucursal);
    c.numero_ = std::move(Numero);
    c.letra_ = std::move(Letra);
    return c;
}

ClaveComprobante ClaveComprobante::ConTC(std::string TC) const
{
    ClaveComprobante c = *this;
    c.tc_ = std::move(TC);
    return c;
}

std::string ClaveComprobante::UltimoCaracter() const
{
    return rt::Right(texto_, 1);
}

} // namespace ModGlobal
