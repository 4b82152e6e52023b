/*
 * Runs one voucher's print as a chain of steps on an `ImpresionComprobante`, each passed through
 * one `rt::StepRunner` whose errors go to `ManejaError`. System data is read first, and an
 * accounting voucher then only prints its entries. Otherwise the company data, formulas, printer,
 * copy count and electronic settings are set up before the destination is resolved and the printer
 * checked. The configured default destination text then decides whether the report is printed,
 * skipped or sent to the kitchen printer.
 */
#include "voucher_print/imprimir_comprobante.h"

#include "platform/report/destino_impresion.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"
#include "services/config_store.h"
#include "services/maneja_error.h"
#include "voucher_print/asientos_comprobante.h"
#include "voucher_print/configuracion_impresion.h"
#include "voucher_print/impresora_disponible.h"
#include "voucher_print/imprime_en_comandera.h"
#include "voucher_print/tipos_comprobante.h"

namespace ModGlobal {

namespace {

using KorvelPrint2::DestinoImpresion;

// Flag value handed to the kitchen printer for `cocina` or `barra`; 0 leaves the flag off.
constexpr std::int16_t Verdadero = -1;

// The destination code a configured default destination text stands for; -1 for any other text.
std::int16_t destinoConfigurado(const std::string &texto)
{
    // "Ninguno" resolves to the screen code, like "Pantalla"; texts such as "Selectivo" fall
    // through to -1.
    if (EsUnoDe(texto, {"Pantalla", "Ninguno"}))
        return DestinoImpresion::CodigoPantalla();
    if (EsUnoDe(texto, {"Impresora"}))
        return DestinoImpresion::CodigoImpresora();
    if (EsUnoDe(texto, {"E-M@ail"}))
        return DestinoImpresion::CodigoEMail();
    return -1;
}

// A kitchen or bar order goes to the kitchen printer as an order "PE".
void imprimeEnComandera(const ComprobanteImpresion &c, const std::string &destino)
{
    std::string tipo = c.Comprobante.TC();
    std::int16_t cocina = 0, barra = 0;
    // A type starting with "PE", in any case, goes as "PE": "PECO" sets the kitchen flag, "PEBA"
    // or "PEBR" the bar flag, others such as "PEC" neither.
    if (rt::SameText(rt::Left(c.Comprobante.TC(), 2), "PE")) {
        tipo = "PE";
        if (EsUnoDe(c.Comprobante.TC(), {"PECO"}))
            cocina = Verdadero;
        else if (EsUnoDe(c.Comprobante.TC(), {"PEBA", "PEBR"}))
            barra = Verdadero;
    }
    stuff3::ImprimeEnComandera(tipo, c.Comprobante.Texto(), destino, cocina, barra);
}

} // namespace

void ImprimirComprobante(ComprobanteImpresion &c)
{
    rt::StepRunner run([](const rt::Error &e) { return ManejaError(e, std::string("ImprimirComprobante")); });
    ImpresionComprobante impresion(c, run);
    DestinoImpresion &destino = DestinoImpresion::instance();

    // Every later step depends on the system data, so a stopped run ends the print here.
    run([&] { impresion.LeeSistema(); });
    if (!run)
        return;
    // An accounting voucher prints its entries instead, with cost centres when that form was
    // chosen; destination and copies are left unresolved.
    if (c.EsContable) {
        run([&] {
            ImprimirAsientosComprobante(c.Comprobante.TC(), c.Comprobante.Texto(), c.FechaComprobante,
                                        rt::SameText(c.FormularioElegido, "Asientos con Centro de Costo"));
        });
        return;
    }

    run([&] { impresion.DatosEmpresa(); });
    run([&] { impresion.FormulasEncabezado(); });
    run([&] {
        // Type "PEC" uses the printer configuration of "PE".
        const std::string tipo = EsUnoDe(c.Comprobante.TC(), {"PEC"}) ? "PE" : c.Comprobante.TC();
        std::int16_t copias = 0, lineas = 0;
        std::string puesto;
        ObtieneImpresoraComprobante(tipo, c.Comprobante.Letra(), impresion.Impresora, copias, lineas,
                                    impresion.DestinoDefault, puesto);
        impresion.CantCopias = copias;
    });
    run([&] { impresion.LeeElectronico(); });
    run([&] {
        if (!impresion.EsElectronico)
            return;
        // An electronic voucher takes its copy count from "copias_efactura" instead; a zero or
        // unset value gives 1.
        const rt::Currency copias = Dll_Funciones().ValorMoneda(Cfg("copias_efactura"));
        impresion.CantCopias = rt::CInt(rt::Variant(copias));
        if (impresion.CantCopias == 0)
            impresion.CantCopias = 1;
    });
    // Comes after the electronic count so that a single-copy request overrides it.
    if (c.UnaCopia)
        impresion.CantCopias = 1;
    run([&] { impresion.SeleccionPorTipo(); });
    run([&] { impresion.PieDePagina(); });
    run([&] { destino.AsignaFormulas(impresion.Formulas, 0); });
    run([&] {
        // -1 asks for the configured default; a text with no code, e.g. "Selectivo", ends at 0.
        // The caller reads back the resolved code.
        if (c.CodigoDestino == -1)
            c.CodigoDestino = destinoConfigurado(impresion.DestinoDefault);
        if (c.CodigoDestino == -1)
            c.CodigoDestino = 0;
        destino.Destino = c.CodigoDestino;
    });
    if (!run)
        return;
    // Only a printer destination is checked; an unavailable printer stops before anything is
    // printed.
    if (destino.Destino == DestinoImpresion::CodigoImpresora()) {
        bool sigue = true;
        run([&] { sigue = VerificaImpresoraComprobante(impresion.Impresora); });
        if (!sigue || !run)
            return;
    }
    // Covers a zero count from the printer configuration of a non-electronic voucher.
    if (impresion.CantCopias == 0)
        impresion.CantCopias = 1;

    const std::string &especial = impresion.DestinoDefault;
    bool imprime = true;
    if (EsUnoDe(especial, {"Selectivo"})) {
        imprime = false;
    } else if (EsUnoDe(especial, {"Controlador Fiscal:"})) {
        // Another program of the suite prints fiscal vouchers through this text.
        imprime = rt::SameText(platform::executableName(), "RP_MORVANTE");
    } else if (rt::InStr(1, especial, "Comandera", rt::CompareMode::Text) > 0) {
        // Matched case-insensitively anywhere in the text, after the exact fiscal and selective
        // texts; the kitchen printer replaces the report.
        run([&] { imprimeEnComandera(c, especial); });
        imprime = false;
    }
    if (imprime) {
        if (EsUnoDe(rt::Trim(c.FormularioElegido), {"Todos", ""}))
            impresion.ImprimirCopias();
        else
            impresion.ImprimirUnaVez();
        if (impresion.Cancelado)
            return;
    }
    // Nothing counts as printed that the printer did not take.
    if (!run || impresion.NoImpreso)
        return;
    // Reached only when nothing was cancelled, stopped or left unprinted.
    destino.ValorFormato = 30;
}

void ImprimirComprobante(std::string &TC, std::string &IdComprobante, std::string &IdComplemento,
                         std::string &ClaveFormulario, std::vector<std::string> &CamposOrden, std::string &Seleccion,
                         std::vector<std::string> &FormulasAdicionales, std::int16_t &CodigoDestino,
                         bool &SinFiltroComprobante, std::string &FechaComprobante, std::string &FormularioElegido,
                         bool &EsContable, bool &UnaCopia)
{
    // clang-format off
    ComprobanteImpresion c{ClaveComprobante::Leer(TC, IdComprobante), IdComplemento, ClaveFormulario, CamposOrden, Seleccion,
                           FormulasAdicionales, CodigoDestino, SinFiltroComprobante, FechaComprobante,
                           FormularioElegido, EsContable, UnaCopia};
    // clang-format on
    ImprimirComprobante(c);
    // Only these four fields are copied back; the other variables are inputs.
    CamposOrden = c.CamposOrden;
    Seleccion = c.Seleccion;
    CodigoDestino = c.CodigoDestino;
    EsContable = c.EsContable;
}

} // namespace ModGlobal
