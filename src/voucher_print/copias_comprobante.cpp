// The prints of a voucher: each copy with its report file, label, formula
// texts and subreports, or one print of the report file the caller chose.
#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "services/config_store.h"
#include "services/file_services.h"
#include "voucher_print/impresion_comprobante.h"
#include "voucher_print/impresora_disponible.h"
#include "voucher_print/tipos_comprobante.h"

namespace ModGlobal {

namespace {

using KorvelPrint2::DestinoImpresion;

// Purchase types printed with the RP_CPTESER and RP_CpteObs subreports on every copy.
constexpr std::initializer_list<const char *> TiposCompras = {"RMC",  "OC",  "FCC",  "NCCP", "NCC",
                                                              "LNCC", "NDC", "LNDC", "FPC"};
// The single print leaves the purchase credit note of a purchase out.
constexpr std::initializer_list<const char *> TiposComprasUnaVez = {"RMC",  "OC",   "FCC", "NCC",
                                                                    "LNCC", "LNDC", "NDC", "FPC"};

const char *etiqueta(int copia)
{
    // Copy 1 is ORIGINAL, 2 is DUPLICADO and any other number is TRIPLICADO, so a fourth copy is
    // labelled TRIPLICADO as well.
    return copia == 1 ? "ORIGINAL" : copia == 2 ? "DUPLICADO" : "TRIPLICADO";
}

} // namespace

bool ImpresionComprobante::existeFormulario(const std::string &archivo) const
{
    // An empty name counts as present and shows no message; a missing file is reported and the
    // caller skips that print.
    if (archivo.empty() || ExisteArchivo(archivo))
        return true;
    ui::dialogs().msgBox("No se encuentra el Formulario " + archivo, vb::OKOnly | vb::Information, "Atencion");
    return false;
}

void ImpresionComprobante::imprime(std::string archivo, const Formulas5 &f, std::string sub1, std::string sub2,
                                   std::string sub3, const std::string *seleccion)
{
    std::string conexion = data::loginValues().gConnStringODBC;
    // With no selection given, the voucher's own c_.Seleccion is used; a given one is copied into
    // a local string.
    std::string propia = seleccion ? *seleccion : std::string();
    std::string &texto = seleccion ? propia : c_.Seleccion;
    DestinoImpresion &destino = DestinoImpresion::instance();
    // Ends on a finished print, a destination other than the printer, any failure other than a
    // refusal (flagged NoImpreso), or a cancel.
    for (;;) {
        const KorvelPrint2::Entrega entrega = destino.ImprimirReporte(archivo, c_.CamposOrden, texto, conexion, f[0],
                                                                      f[1], f[2], f[3], f[4], sub1, sub2, sub3);
        if (destino.Destino != DestinoImpresion::CodigoImpresora() || entrega == KorvelPrint2::Entrega::Hecha)
            return;
        if (entrega != KorvelPrint2::Entrega::RechazadaPorImpresora) {
            NoImpreso = true;
            return;
        }
        // The printer refused the voucher (the driver's box said why): the
        // operator chooses as for a printer that is not there, told whether
        // the print system still has it.
        const std::string impresora = destino.NombreImpresora();
        const int respuesta = PreguntaImpresoraNoDisponible(impresora, MotivoDelRechazo(impresora));
        // Yes retries the same printer, No switches the destination to the screen and prints
        // again, and any other answer marks the voucher cancelled and calls leave() on the runner.
        if (respuesta == vb::Yes)
            continue;
        if (respuesta == vb::No) {
            destino.Destino = DestinoImpresion::CodigoPantalla();
            continue;
        }
        Cancelado = true;
        run_.leave();
        return;
    }
}

bool ImpresionComprobante::verificaImpresora(const std::string &impresora)
{
    bool sigue = true;
    // The check runs as a runner step, and a false answer marks the voucher cancelled.
    run_([&] { sigue = VerificaImpresoraComprobante(impresora); });
    if (!sigue) {
        Cancelado = true;
        run_.leave();
    }
    // Returns the runner's state, so an error inside the check also stops the copies.
    return run_ ? true : false;
}

ImpresionComprobante::Formulas5 ImpresionComprobante::textosElectronicos(const std::string &ultimo) const
{
    // Five formula slots for electronic vouchers: the company name, the gross-income number in
    // Localidad, the start date in Direccion, the address in Encabezado, and the caller's last
    // text.
    return {rt::Variant("NombreEmpresa='" + RazonSocial + "'"),
            rt::Variant("Localidad='Ingresos Brutos: " + IngresosBrutos + "'"),
            rt::Variant("Direccion='Inicio de Actividades: " + InicioActividades + "'"),
            rt::Variant("Encabezado='" + Direccion + "'"), rt::Variant(ultimo)};
}

ImpresionComprobante::Formulas5 ImpresionComprobante::textosT3() const
{
    // T3 and LQ use the company name setting and the four TextosEmpresa formulas as
    // FormulasEncabezado last set them.
    return {rt::Variant("Empresa='" + Cfg("Nombre") + "'"), rt::Variant(TextosEmpresa[0]),
            rt::Variant(TextosEmpresa[1]), rt::Variant(TextosEmpresa[2]), rt::Variant(TextosEmpresa[3])};
}

void ImpresionComprobante::ImprimirCopias()
{
    DestinoImpresion &destino = DestinoImpresion::instance();
    int indice = 0;
    std::string anterior;
    // Copies stop early once the runner tests false, for example after a cancel.
    for (int copia = 1; copia <= CantCopias && run_; ++copia) {
        // With a printer destination the printer is checked before every copy, and a failed check
        // ends all copies.
        if (destino.Destino == DestinoImpresion::CodigoImpresora() && !verificaImpresora(Impresora))
            return;
        // The index stops at 4, so copies past the fourth reuse Copias[3]. Example: CantCopias 5
        // reads Copias[0] to Copias[3], then Copias[3] again.
        if (indice < 4)
            ++indice;
        const std::string archivo = Copias[std::size_t(indice - 1)];

        // T3 and LQ are tested first, so they skip the screen-repeat check and print every copy.
        if (EsUnoDe(c_.Comprobante.TC(), {"T3", "LQ"})) {
            if (existeFormulario(archivo))
                run_([&] { imprime(archivo, textosT3()); });
        } else if (!existeFormulario(archivo)) {
            // that copy is skipped
        } else if (destino.Destino == DestinoImpresion::CodigoPantalla() && !anterior.empty() && anterior == archivo) {
            // the screen shows one report once
        } else if (EsUnoDe(c_.Comprobante.TC(), TiposCompras)) {
            run_([&] { imprime(archivo, {}, "RP_CPTESER", "", "RP_CpteObs"); });
        } else if (EsUnoDe(c_.ClaveFormulario, {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS", "STK5CLIENTE"})) {
            // Prints Reporte, which the constructor sets from ClaveFormulario, instead of the
            // copy's file, once per copy.
            run_([&] { imprime(Reporte, {}); });
        } else if (EsUnoDe(rt::Trim(c_.Comprobante.TC()), {"OPG", "PG"})) {
            // The OPGSR subreport is added only when ImpresionPagosConSubReporte compares equal to
            // SI under rt::SameText.
            const bool conSubreporte = rt::SameText(Cfg("ImpresionPagosConSubReporte"), "SI");
            run_([&] { imprime(archivo, {}, conSubreporte ? "OPGSR" : ""); });
        } else if (!EsUnoDe(c_.Comprobante.TC(), {"OP"})) {
            // Every remaining type except OP gets its copy label here; OP falls through to the
            // opSub branch.
            Etiqueta = etiqueta(copia);
            if (EsElectronico) {
                run_([&] { imprime(archivo, textosElectronicos("CodigoPostal='" + Etiqueta + "' ")); });
            } else {
                Formulas5 encabezado;
                // Only the fourth slot is set, with the label as the Encabezado formula; the other
                // four stay empty.
                encabezado[3] = rt::Variant("Encabezado = '" + Etiqueta + "'");
                run_([&] { imprime(archivo, encabezado); });
                // NP vouchers also print their sectors after each copy, but only if the main print
                // left the runner running.
                if (run_ && EsUnoDe(c_.Comprobante.TC(), {"NP"}))
                    ImprimirSectores(archivo);
            }
        } else {
            run_([&] { imprime(archivo, {}, "opSub"); });
        }
        // Set even for skipped or repeated copies, so on screen only consecutive copies with the
        // same file collapse into one.
        anterior = archivo;
    }
}

void ImpresionComprobante::ImprimirUnaVez()
{
    const std::string &elegido = c_.FormularioElegido;
    // The chosen file is checked once, and a missing one prints nothing.
    if (!existeFormulario(elegido))
        return;
    // Follows the copy path's order without labels or the screen-repeat test. The retention case
    // here tests Reporte and leaves RETSUSS out, and electronic vouchers get an empty CodigoPostal
    // text.
    if (EsUnoDe(c_.Comprobante.TC(), {"T3", "LQ"}))
        run_([&] { imprime(elegido, textosT3()); });
    else if (EsUnoDe(c_.Comprobante.TC(), TiposComprasUnaVez))
        run_([&] { imprime(elegido, {}, "RP_CPTESER", "", "RP_CpteObs"); });
    else if (EsUnoDe(Reporte, {"RETIGAN", "RETIBR", "RETIVA", "STK5CLIENTE"}))
        run_([&] { imprime(Reporte, {}); });
    else if (EsElectronico)
        run_([&] { imprime(elegido, textosElectronicos("CodigoPostal='" + std::string() + "'")); });
    else
        run_([&] { imprime(elegido, {}); });
}

} // namespace ModGlobal
