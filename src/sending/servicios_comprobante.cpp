/*
 * Keeps one replaceable instance for each service type. A function-local slot holds an installed
 * override, a static default serves whenever that slot is empty, and the setters swap a new
 * override in and hand back the old one. The long adapters copy their arguments into a request
 * value and call the virtual hook. For the print, they then copy back the fields it may change.
 */
#include "sending/servicios_comprobante.h"

#include "print_data/genera_auxiliar_comprobantes.h"
#include "print_data/imp_recibos.h"
#include "voucher_print/imprimir_comprobante.h"

namespace envios {

namespace {

// There is one slot per T, created on first use, and it owns whatever was installed.
template <class T> std::unique_ptr<T> &instalado()
{
    static std::unique_ptr<T> s;
    return s;
}

template <class T> T &servicio()
{
    // The default is built on the first call and never replaced; while an override is installed,
    // calls do not touch it.
    static T porDefecto;
    return instalado<T>() ? *instalado<T>() : porDefecto;
}

template <class T> std::unique_ptr<T> instalar(std::unique_ptr<T> s)
{
    // The swap gives the caller the prior override (or nullptr) back in s; installing nullptr
    // empties the slot, so servicio falls back to the default.
    std::swap(instalado<T>(), s);
    return s;
}

} // namespace

void ImpresionComprobante::Imprimir(ModGlobal::ComprobanteImpresion &Pedido)
{
    ModGlobal::ImprimirComprobante(Pedido);
}

void ImpresionComprobante::ImprimirComprobante(const ClaveComprobante &Comprobante, const std::string &Complemento,
                                               const std::string &Documento, std::vector<std::string> &Formulas,
                                               std::string &Seleccion, std::vector<std::string> &FormulasRecibo,
                                               std::int16_t Destino, std::int16_t Numero, const std::string &Texto,
                                               const std::string &Copias, bool &AsientoContable, bool UnaCopia)
{
    ModGlobal::ComprobanteImpresion c;
    c.Comprobante = Comprobante;
    c.IdComplemento = Complemento;
    c.ClaveFormulario = Documento;
    c.CamposOrden = Formulas;
    c.Seleccion = Seleccion;
    c.FormulasAdicionales = FormulasRecibo;
    c.CodigoDestino = Destino;
    c.SinFiltroComprobante = Numero != 0;
    c.FechaComprobante = Texto;
    c.FormularioElegido = Copias;
    c.EsContable = AsientoContable;
    c.UnaCopia = UnaCopia;
    // Imprimir is virtual, so an installed override receives this request; afterwards only
    // CamposOrden, Seleccion and EsContable are copied back to the caller.
    Imprimir(c);
    Formulas = c.CamposOrden;
    Seleccion = c.Seleccion;
    AsientoContable = c.EsContable;
}

void DatosComprobante::Generar(const printdata::PedidoComprobantes &Pedido)
{
    printdata::GeneraComprobantes(Pedido);
}

void DatosComprobante::GeneraAuxiliarComprobante(const ClaveComprobante &Comprobante, const std::string &Complemento,
                                                 std::int16_t Modo, const Listas &Rangos, const rt::Variant &Bandera)
{
    // Rangos supplies the seven range and list arguments in order, from index 0 through 6.
    Generar(printdata::PedidoDeArgumentos(Comprobante, Complemento, Modo, Rangos[0], Rangos[1], Rangos[2], Rangos[3],
                                          Rangos[4], Rangos[5], Rangos[6], Bandera));
}

bool DatosRecibo::Generar(const printdata::PedidoRecibo &Pedido, std::vector<std::string> &Formulas)
{
    return IMP_Recibos::GeneraRecibo(Pedido, Formulas);
}

bool DatosRecibo::GeneraAuxiliarRecibo_PagoCobranza(const ClaveComprobante &Comprobante, const std::string &Cuenta,
                                                    std::vector<std::string> &Formulas, long CopiasPorPagina,
                                                    long ItemsPorPagina)
{
    // The page counts are narrowed from long to 32 bits for the receipt request.
    return Generar(
        {Comprobante, Cuenta, static_cast<std::int32_t>(CopiasPorPagina), static_cast<std::int32_t>(ItemsPorPagina)},
        Formulas);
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
