/*
 * Adapts three send-layer interfaces to the program's print and print-row routines. Each adapter
 * copies its const arguments into locals, because the routines take them by non-const reference.
 * Only the arguments the interface itself passes by reference (TC, the formula lists, Seleccion
 * and AsientoContable) carry the routines' changes back to the caller.
 * InstalarServiciosComprobante creates one instance of each adapter and hands it to the send
 * layer.
 */
#include "servicios_comprobante_app.h"

#include "print_data/genera_auxiliar_comprobantes.h"
#include "print_data/imp_recibos.h"
#include "sending/servicios_comprobante.h"
#include "voucher_print/imprimir_comprobante.h"

namespace app {

namespace {

// Builds the voucher's print rows. TC goes through by reference, so a change the builder makes to
// it reaches the caller.
class DatosComprobanteApp : public envios::DatosComprobante
{
public:
    void GeneraAuxiliarComprobante(std::string &TC, const std::string &Sucursal, const std::string &Numero,
                                   const std::string &Letra, const std::string &Complemento, std::int16_t Modo,
                                   const Listas &Rangos, const rt::Variant &Bandera) override
    {
        std::string suc = Sucursal, nro = Numero, letra = Letra, complemento = Complemento;
        // The copy is read at indices 0 to 6, so Rangos needs seven entries.
        Listas r = Rangos;
        std::int16_t modo = Modo;
        rt::Variant bandera = Bandera;
        ModGlobal::GeneraAuxiliarComprobantes(TC, suc, nro, letra, complemento, modo, r[0], r[1], r[2], r[3], r[4],
                                              r[5], r[6], bandera);
    }
};

class DatosReciboApp : public envios::DatosRecibo
{
public:
    void GeneraAuxiliarRecibo_PagoCobranza(const std::string &TC, const std::string &Sucursal,
                                           const std::string &Numero, const std::string &Letra,
                                           const std::string &Cuenta, std::vector<std::string> &Formulas,
                                           long CopiasPorPagina, long ItemsPorPagina) override
    {
        std::string tc = TC, suc = Sucursal, nro = Numero, letra = Letra, cuenta = Cuenta;
        // The page counts are narrowed from long to 32 bits.
        auto copias = static_cast<std::int32_t>(CopiasPorPagina);
        auto items = static_cast<std::int32_t>(ItemsPorPagina);
        // Formulas is passed straight through, so what the builder writes into it reaches the
        // caller.
        IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(tc, suc, nro, letra, cuenta, Formulas, copias, items);
    }
};

class ImpresionComprobanteApp : public envios::ImpresionComprobante
{
public:
    void ImprimirComprobante(const std::string &TC, const std::string &IdComprobante, const std::string &Complemento,
                             const std::string &Documento, std::vector<std::string> &Formulas, std::string &Seleccion,
                             std::vector<std::string> &FormulasRecibo, std::int16_t Destino, std::int16_t Numero,
                             const std::string &Texto, const std::string &Copias, bool &AsientoContable,
                             bool UnaCopia) override
    {
        std::string tc = TC, id = IdComprobante, complemento = Complemento, documento = Documento, texto = Texto,
                    copias = Copias;
        std::int16_t destino = Destino;
        // Any nonzero Numero becomes true: 0 gives false, 5 gives true.
        bool sinFiltro = Numero != 0, una = UnaCopia;
        ModGlobal::ImprimirComprobante(tc, id, complemento, documento, Formulas, Seleccion, FormulasRecibo, destino,
                                       sinFiltro, texto, copias, AsientoContable, una);
    }
};

} // namespace

// Each adapter is created here and its ownership passes to the send layer through the unique_ptr.
void InstalarServiciosComprobante()
{
    envios::setImpresionComprobante(std::make_unique<ImpresionComprobanteApp>());
    envios::setDatosComprobante(std::make_unique<DatosComprobanteApp>());
    envios::setDatosRecibo(std::make_unique<DatosReciboApp>());
}

} // namespace app
