#include "sending/servicios_comprobante.h"

#include "print_data/genera_auxiliar_comprobantes.h"
#include "print_data/imp_recibos.h"
#include "voucher_print/imprimir_comprobante.h"

namespace envios {

namespace {

template <class T> std::unique_ptr<T> &instalado()
{
    static std::unique_ptr<T> s;
    return s;
}

template <class T> T &servicio()
{
    static T porDefecto;
    return instalado<T>() ? *instalado<T>() : porDefecto;
}

template <class T> std::unique_ptr<T> instalar(std::unique_ptr<T> s)
{
    std::swap(instalado<T>(), s);
    return s;
}

} // namespace

// The builders take every argument by reference and may change it; the
// services' callers keep theirs, so each call works on copies.

void ImpresionComprobante::ImprimirComprobante(const ClaveComprobante &Comprobante, const std::string &Complemento,
                                               const std::string &Documento, std::vector<std::string> &Formulas,
                                               std::string &Seleccion, std::vector<std::string> &FormulasRecibo,
                                               std::int16_t Destino, std::int16_t Numero, const std::string &Texto,
                                               const std::string &Copias, bool &AsientoContable, bool UnaCopia)
{
    std::string tc = Comprobante.TC(), id = Comprobante.Texto(), complemento = Complemento, documento = Documento,
                texto = Texto, copias = Copias;
    std::int16_t destino = Destino;
    bool sinFiltro = Numero != 0, una = UnaCopia;
    ModGlobal::ImprimirComprobante(tc, id, complemento, documento, Formulas, Seleccion, FormulasRecibo, destino,
                                   sinFiltro, texto, copias, AsientoContable, una);
}

void DatosComprobante::GeneraAuxiliarComprobante(const ClaveComprobante &Comprobante, const std::string &Complemento,
                                                 std::int16_t Modo, const Listas &Rangos, const rt::Variant &Bandera)
{
    std::string tc = Comprobante.TC(), suc = Comprobante.Sucursal(), nro = Comprobante.Numero(),
                letra = Comprobante.Letra(), complemento = Complemento;
    Listas r = Rangos;
    std::int16_t modo = Modo;
    rt::Variant bandera = Bandera;
    ModGlobal::GeneraAuxiliarComprobantes(tc, suc, nro, letra, complemento, modo, r[0], r[1], r[2], r[3], r[4], r[5],
                                          r[6], bandera);
}

void DatosRecibo::GeneraAuxiliarRecibo_PagoCobranza(const ClaveComprobante &Comprobante, const std::string &Cuenta,
                                                    std::vector<std::string> &Formulas, long CopiasPorPagina,
                                                    long ItemsPorPagina)
{
    std::string tc = Comprobante.TC(), suc = Comprobante.Sucursal(), nro = Comprobante.Numero(),
                letra = Comprobante.Letra(), cuenta = Cuenta;
    auto copias = static_cast<std::int32_t>(CopiasPorPagina);
    auto items = static_cast<std::int32_t>(ItemsPorPagina);
    IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(tc, suc, nro, letra, cuenta, Formulas, copias, items);
}

ImpresionComprobante &impresionComprobante()
{
    return servicio<ImpresionComprobante>();
}

DatosComprobante &datosComprobante()
{
    return servicio<DatosComprobante>();
}

DatosRecibo &datosRecibo()
{
    return servicio<DatosRecibo>();
}

std::unique_ptr<ImpresionComprobante> setImpresionComprobante(std::unique_ptr<ImpresionComprobante> s)
{
    return instalar(std::move(s));
}

std::unique_ptr<DatosComprobante> setDatosComprobante(std::unique_ptr<DatosComprobante> s)
{
    return instalar(std::move(s));
}

std::unique_ptr<DatosRecibo> setDatosRecibo(std::unique_ptr<DatosRecibo> s)
{
    return instalar(std::move(s));
}

} // namespace envios
