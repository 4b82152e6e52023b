// SolicitudReporte: one report request of the main window (Rp_Trelvox's
// Aceptar) without the window. It reads a snapshot of the form, checks the
// filters, builds the selection formula, the formula texts, the record order,
// the procedure parameters and the subreports, chooses the report file and
// calls the report driver once. Every statement is a step of the request's
// step runner: an error goes to the error dialog under "CmdAceptar", where
// Retry repeats the step, Ignore goes on with the next and any other answer
// ends the request.
//
// The phases run in this order (Aceptar chains them; each can be run alone):
//   Inicio (checks and set-up); then over the work table LlenaTablaTrabajo
//   and CondicionesTrabajo, otherwise SeleccionLibro;
//   NombreReporteOtraVez; ControlVendedores; Variantes; Formulas; Ejecutar;
//   Fin.
// A phase does nothing once the request has ended.
#pragma once

#include "platform/errors/step_runner.h"
#include "platform/report/destino_impresion.h"
#include "report_form/foto_formulario.h"
#include "report_form/interfaces_solicitud.h"
#include "report_form/rt_crystal2.h"
#include "report_form/tabla_archivos_reporte.h"
#include "report_form/tabla_tipos_reporte.h"
#include "report_form/tabla_trabajo.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace report_form {

// The report driver's long form (RT_Crystal2::ImprimirReporte with its
// eighteen arguments), for a double that records the call; the request
// itself hands the driver its plan.
using ImpresorReporte = std::function<void(
    std::string &NombreReporte, std::vector<std::string> &CamposOrden, std::string &Seleccion, std::string &Conexion,
    const RT_Crystal2::Formula &Formula0, const RT_Crystal2::Formula &Formula1, const RT_Crystal2::Formula &Formula2,
    const RT_Crystal2::Formula &Formula3, const RT_Crystal2::Formula &Formula4, std::string &Subreporte1,
    std::string &Subreporte2, std::string &Subreporte3, std::string &Subreporte4, const rt::Variant &Destino,
    bool OpcionVentana, int EnviarPorMail, std::string &TituloEnvio, std::string &Subreporte5)>;

// Hands the plan to a double of the driver's long form, as the texts and
// variables of its eighteen arguments.
void ImprimeEnFormaLarga(const ImpresorReporte &impresor, const RT_Crystal2::PlanReporte &plan);

struct ServiciosSolicitud
{
    ValidadorCampos *validador = nullptr;  // none: every field passes
    CuentasContables *contable = nullptr;  // none: the accounts of the shared connection
    VentanaResumenes *resumenes = nullptr; // none: no summaries chosen
    VentanaEspera *espera = nullptr;
    ImpresorReporte impresor; // empty: RT_Crystal2::ImprimirReporte with the request's plan
    // The builder and log-in of the work-table fill and the further database.
    // None: nothing is filled (the window always gives them).
    std::optional<ServiciosTablaTrabajo> tablaTrabajo;
};

class SolicitudReporte
{
public:
    SolicitudReporte(FotoFormulario &foto, ServiciosSolicitud servicios = {});

    // The whole request, phase after phase.
    void Aceptar();

    // The phases (see the top of this file).
    void Inicio();
    bool UsaTablaTrabajo() const;
    // The ledger build the request asks for, as Inicio left its values.
    ledger::PedidoMayores PedidoTablaTrabajo() const;
    // The suppliers' pending credit notes the report leaves out of its rows.
    ledger::NotasPendientes NotasPendientesFuera() const;
    // The work-table fill and the further database over that one value; a
    // failed build ends the request.
    void LlenaTablaTrabajo();
    void SeleccionLibro();
    void CondicionesTrabajo();
    void NombreReporteOtraVez();
    void ControlVendedores();
    void Variantes();
    void Formulas();
    void Ejecutar();
    void Fin();

    // False once the request has ended early (a failed check, a refusal, a
    // failed build or an error answered with neither Retry nor Ignore).
    bool Sigue() const { return !terminada_ && !run_.left(); }

    // The request's values, as the phases leave them.
    struct Estado
    {
        // Form-level bounds (kept between requests by the form).
        std::string FechaDesde, FechaHasta, CuentaDesde, CuentaHasta;
        std::string TablaBase;
        // The kind's report name, then (after the run) the report file run.
        std::string NombreReporte;
        // The report file and subreports of the kind and options, resolved
        // once when the report name is set again; read by every later phase.
        VarianteReporte Variante;
        std::string TituloReporte;
        std::int16_t TipoBuilder = 0;
        bool IncluirProforma = false;
        std::string Corte;
        std::string VendedorDesde, VendedorHasta;
        bool FechaDesdeDefecto = false, FechaHastaDefecto = false;
        std::string CondicionExtra; // the builder's fifth argument: always empty
        std::vector<KorvelPrint2::CondicionFiltro> Condiciones;
        std::string Seleccion;
        // Formula slots 0 to 4: company, title, filter, slot 3, cut.
        std::string Empresa, Titulo, Filtro, Slot3;
        std::vector<std::string> CamposOrden;
        std::vector<std::string> ListaFormulas; // written from slot 5
        std::string ListaUnidades;
        RT_Crystal2::Subreporte EntradaRemitos; // the delivery notes, with their dates' selection
    };
    const Estado &estado() const { return e_; }
    Estado &estado() { return e_; }

private:
    // Errors of the request's statements: to the error dialog, with the kinds
    // frame enabled again.
    rt::StepRunner::Handler manejador();
    // Runs `step` as one statement of the request; false once it has ended.
    bool paso(const std::function<void()> &step);
    void termina() { terminada_ = true; }

    std::string texto(const std::string &key) const;
    std::string textoRecortado(const std::string &key) const;
    bool ventas() const { return foto_.OptVCVentas; }
    int tipo() const { return foto_.Tipo(); }
    // The traits of the chosen kind.
    const TipoReporte &filaTipo() const;
    std::string nombrePorTipo() const;
    OpcionesArchivo opcionesArchivo() const;
    // The selection with the changes of the variant applied, in order.
    std::string conCambios(std::string seleccion, const std::vector<CambioSeleccion> &cambios) const;
    void nuevaCondicion(const std::string &campo, const std::string &desde, const std::string &hasta,
                        std::int16_t tipoDato, bool indicador);
    void armaCondicion();

    // Phase 5.
    void rangoSaldos();
    // Phase 6.
    void listaFormulas();
    void bloqueRemitos();
    void bloqueUnidades();
    // Phase 7.
    void parametrosProcedimiento();
    void llamaImpresor();

    FotoFormulario &foto_;
    ServiciosSolicitud s_;
    rt::StepRunner run_;
    bool terminada_ = false;
    Estado e_;
};

// The proforma vouchers left out of a table's rows:
// " and ({T.TC}<>'PGFP' and {T.TC}<>'FP' and ... {T.TC}<>'NCCP') ".
std::string ExclusionProforma(const std::string &tabla);

// The amount of the range field as the regional currency-to-text form writes
// it, no thousands separator ("0.01" and "0,01" give "0,01", "1.234,5" gives
// "1234,5").
std::string ImporteRango(const std::string &texto);

} // namespace report_form
