#include "report_form/rt_crystal2.h"

#include "data/db_dll.h"
#include "data/objetos_propios.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/report/data_connector.h"
#include "platform/report/engine_errors.h"
#include "platform/report/print_system.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/program_folder.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/relay_box.h"
#include "report_form/tabla_archivos_reporte.h"

namespace report_form {

void showRelayError(const rt::Error &error)
{
    ui::dialogs().msgBox("Se ha producido el siguiente Error: " + std::to_string(error.number()) + " " +
                             error.description(),
                         vb::Critical | vb::OKOnly, "Aviso al operador!!!");
}

} // namespace report_form

namespace RT_Crystal2 {
namespace {

constexpr int OpcionAgrupar = 125;
constexpr int OpcionCerrar = 124;
constexpr int OpcionVentanaCaller = 115;

SalidaPorMail &salidaPorMail()
{
    static SalidaPorMail salida;
    return salida;
}

bool hasSeparator(const std::string &name)
{
    return name.find_first_of("\\/") != std::string::npos;
}

} // namespace

PartesConexion PartesDeConexion(const std::string &Conexion)
{
    using rt::CompareMode;
    PartesConexion p;
    p.servidor = rt::Mid(Conexion, 5, rt::InStr(1, Conexion, ";", CompareMode::Text) - 5);
    p.usuario = rt::Mid(Conexion, rt::InStr(1, Conexion, "; uid=", CompareMode::Text) + 6,
                        rt::InStr(1, Conexion, "pwd", CompareMode::Text) -
                            rt::InStr(1, Conexion, "uid", CompareMode::Text) - 6);
    p.clave = rt::Mid(Conexion, rt::InStr(1, Conexion, "; pwd=", CompareMode::Text) + 6);
    return p;
}

int CajaError(const rt::Error &Error, const std::string &Clave)
{
    // Nothing to retry or ignore: the workstation has no printer at all.
    if (Error.number() == report::errnum::NoPrinter)
        return ui::dialogs().msgBox("No hay ninguna impresora instalada en este equipo, por eso no se puede imprimir "
                                    "el reporte.\r\nInstale una impresora, o elija \"Pantalla\" para verlo o un "
                                    "archivo para guardarlo.",
                                    vb::Exclamation | vb::OKOnly, "Aviso al operador");
    // A view of the program's own that the database lacks: trying again
    // cannot help, the operator is told what is missing and how it is created.
    DB_Dll &db = DB_Dll::shared();
    if (const auto aviso = data::avisoObjetoFaltante(db.gCnn, Error.description(), db.gServidor, db.gDBName)) {
        ui::dialogs().msgBox(*aviso, vb::Critical | vb::OKOnly, data::TituloObjetosPropios);
        return vb::Abort;
    }
    const std::string description = report::withoutSecret(Error.description(), Clave);
    for (;;) {
        const int respuesta = ui::dialogs().msgBox("Ha ocurrido el siguiente error: " + std::to_string(Error.number()) +
                                                       " " + description + " ContErr% = 0",
                                                   vb::Critical | vb::AbortRetryIgnore, "Aviso al operador");
        // A job the print server may have taken is sent again only once the
        // operator knows it may come out twice; otherwise the box again.
        if (respuesta != vb::Retry || !report::outcomeUnknown(Error) ||
            ui::dialogs().msgBox("No se sabe si el servidor de impresión imprimirá el reporte que ya recibió: si se "
                                 "envía otra vez, puede salir impreso dos veces.\r\n¿Enviarlo otra vez?",
                                 vb::Question | vb::YesNo | vb::DefaultButton2, "Aviso al operador") == vb::Yes)
            return respuesta;
    }
}

void setSalidaPorMail(SalidaPorMail salida)
{
    salidaPorMail() = std::move(salida);
}

void ImprimirReporte(std::string &NombreReporte, std::vector<std::string> &CamposOrden, std::string &Seleccion,
                     std::string &Conexion, const Formula &Formula0, const Formula &Formula1, const Formula &Formula2,
                     const Formula &Formula3, const Formula &Formula4, std::string &Subreporte1,
                     std::string &Subreporte2, std::string &Subreporte3, std::string &Subreporte4,
                     const rt::Variant &Destino, bool OpcionVentana, int EnviarPorMail, std::string &TituloEnvio,
                     std::string &Subreporte5)
{
    ImprimirReporteEn(NombreReporte, CamposOrden, Seleccion, Conexion, Formula0, Formula1, Formula2, Formula3, Formula4,
                      Subreporte1, Subreporte2, Subreporte3, Subreporte4, Destino, OpcionVentana, EnviarPorMail,
                      TituloEnvio, Subreporte5, {});
}

KorvelPrint2::Entrega ImprimirReporteEn(std::string &NombreReporte, std::vector<std::string> &CamposOrden,
                                        std::string &Seleccion, std::string &Conexion, const Formula &Formula0,
                                        const Formula &Formula1, const Formula &Formula2, const Formula &Formula3,
                                        const Formula &Formula4, std::string &Subreporte1, std::string &Subreporte2,
                                        std::string &Subreporte3, std::string &Subreporte4, const rt::Variant &Destino,
                                        bool OpcionVentana, int EnviarPorMail, std::string &TituloEnvio,
                                        std::string &Subreporte5, const std::string &Impresora)
{
    PlanReporte plan{.Archivo = NombreReporte,
                     .CamposOrden = CamposOrden,
                     .Seleccion = Seleccion,
                     .Conexion = Conexion,
                     .Formulas = {Formula0, Formula1, Formula2, Formula3, Formula4},
                     .Subreportes = {SubreporteDeTexto(Subreporte1, true), SubreporteDeTexto(Subreporte2, false),
                                     SubreporteDeTexto(Subreporte3, false), SubreporteDeTexto(Subreporte4, true),
                                     SubreporteDeTexto(Subreporte5, false)},
                     .Destino = Destino,
                     .OpcionVentana = OpcionVentana,
                     .EnviarPorMail = EnviarPorMail,
                     .TituloEnvio = TituloEnvio};
    const auto mail = report_form::SubreportesMailDe(NombreReporte);
    for (std::size_t i = 0; i < mail.size(); ++i)
        if (mail[i].Nombre)
            plan.SubreportesMail[i].Nombre = mail[i].Nombre;
    const ResultadoReporte resultado = ImprimirReporte(plan, Impresora);
    if (!resultado.TituloEnvio)
        return resultado.Entrega;
    // The e-mail output wrote its fixed subreports and the caption into the caller's variables.
    if (mail[0].Nombre)
        Subreporte1 = mail[0].Nombre;
    if (mail[1].Nombre)
        Subreporte2 = mail[1].Nombre;
    TituloEnvio = *resultado.TituloEnvio;
    return resultado.Entrega;
}

ResultadoReporte ImprimirReporte(const PlanReporte &Plan, const std::string &Impresora)
{
    using KorvelPrint2::Entrega;
    std::string titulo = Plan.TituloEnvio;
    Entrega entrega = Entrega::NoHecha;
    std::string carpeta = platform::programFolder();
    if (rt::Trim(carpeta).empty()) {
        ui::dialogs().msgBox("Se debe informar la Variable pPathSistema$ del Control DLL_Print",
                             vb::Critical | vb::OKOnly, "Aviso al operador");
        return {};
    }
    if (carpeta.back() != '/' && carpeta.back() != '\\')
        carpeta += '/';

    // The box never quotes the password where an error text gives it as the
    // password; the same word as the database's name stays readable.
    std::string clave;
    rt::StepRunner run([&](const rt::Error &e) { return CajaError(e, clave); });
    const std::string &Conexion = Plan.Conexion;
    const bool porMail = Plan.EnviarPorMail == -1 && salidaPorMail();

    auto comun = [&]() -> bool {
        report::ReportControl &ctl = frm_RT_Crystal2::instance().CrystalReport1;
        PartesConexion partes;
        auto logon = [&] {
            run([&] { ctl.setCadenaConexionReporte(Conexion); });
            run([&] {
                partes = PartesDeConexion(Conexion);
                clave = partes.clave;
                ctl.setServidorLogon(partes.servidor);
            });
            run([&] { ctl.setUsuarioLogon(partes.usuario); });
            run([&] { ctl.setClaveLogon(partes.clave); });
        };
        if (!rt::Trim(Conexion).empty())
            logon();
        run([&] {
            ctl.setArchivoReporte(hasSeparator(Plan.Archivo) ? Plan.Archivo : carpeta + Plan.Archivo + ".rpt");
        });
        run([&] { ctl.setFormulaSeleccion(Plan.Seleccion); });
        run([&] { ctl.setOpcionesVentana(OpcionAgrupar, true); });
        for (int i = 0; i < 5; ++i)
            if (const Formula &f = Plan.Formulas[std::size_t(i)])
                run([&] { ctl.setFormulasReporte(i, f->toString()); });
        for (std::int16_t i = 0; i < std::int16_t(Plan.CamposOrden.size()); ++i)
            run([&] { ctl.setOrdenCampos(i, Plan.CamposOrden[std::size_t(i)]); });

        for (std::size_t i = 0; i < Plan.Subreportes.size(); ++i) {
            const Subreporte &s =
                porMail && !Plan.SubreportesMail[i].Nombre.empty() ? Plan.SubreportesMail[i] : Plan.Subreportes[i];
            if (rt::Trim(s.Nombre).empty() && !s.Seleccion)
                continue;
            run([&] { ctl.setSubreporteActivo(s.Nombre); });
            if (s.Seleccion)
                run([&] { ctl.setFormulaSeleccion(*s.Seleccion); });
            logon();
        }
        run([&] { ctl.setSubreporteActivo(""); });
        run([&] { ctl.setDestinoSalida(rt::CLng(Plan.Destino)); });
        run([&] { ctl.setNombreImpresora(Impresora); });
        run([&] { ctl.setOpcionesVentana(OpcionCerrar, true); });
        run([&] { ctl.setOpcionesVentana(OpcionVentanaCaller, Plan.OpcionVentana); });
        run([&] { ctl.setEstadoVentana(2); });
        run([&] { ctl.setAccionImprimir(1); });
        // A retried run arms the control again: each attempt is a whole run.
        // The printer's refusal is told apart from the other failures: the
        // voucher printing offers the printer check again for it. A job the
        // print server left unfinished is no refusal: the printer is there.
        bool primera = true;
        run([&] {
            if (!primera)
                ctl.setAccionImprimir(1);
            primera = false;
            entrega = Entrega::NoHecha;
            try {
                ctl.LlamadaFinal();
            } catch (const rt::Error &e) {
                if ((e.number() == report::errnum::PrintFailed || e.number() == report::errnum::NoPrinter) &&
                    !report::cutOffByServer(e))
                    entrega = Entrega::RechazadaPorImpresora;
                throw;
            }
            entrega = ctl.lastDelivered() ? Entrega::Hecha : Entrega::NoHecha;
        });
        return !run.left();
    };

    if (porMail) {
        EnvioPorMail envio{Plan.Archivo, titulo, Plan.Destino, comun};
        salidaPorMail()(envio);
        return {entrega, titulo};
    }
    comun();
    return {entrega, std::nullopt};
}

void CrystalAsignarValor(const std::string &Propiedad, const rt::Variant &Valor)
{
    try {
        frm_RT_Crystal2::instance().CrystalReport1.setProperty(Propiedad, Valor);
    } catch (const rt::Error &e) {
        report_form::showRelayError(e);
    }
}

void OtrasFormulas(const std::vector<std::string> &Formulas, int Desde)
{
    try {
        report::ReportControl &ctl = frm_RT_Crystal2::instance().CrystalReport1;
        std::int32_t slot = Desde;
        for (const std::string &texto : Formulas) {
            // The slot counter is a 16-bit Integer.
            if (slot > 32767 || slot < -32768)
                throw rt::Error::runtime(rt::errnum::Overflow);
            ctl.setFormulasReporte(int(slot), texto);
            ++slot;
        }
    } catch (const rt::Error &e) {
        ui::dialogs().msgBox(e.description(), vb::Critical | vb::OKOnly, "Aviso al operador - OtrasFormulas");
    }
}

} // namespace RT_Crystal2
