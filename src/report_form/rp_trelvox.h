// Rp_Trelvox: the program's main window, the report request form. It holds
// the eighteen report kinds, the filter fields, the option boxes, the
// business-unit and currency lists, the templates, the status bar, the report
// toolbar and the form's own report control. Its load starts the program
// (rp_trelvox_carga.cpp), its unload ends it (rp_trelvox_cierre.cpp), and the
// option rules of the kinds (opciones_reporte.h) keep its boxes consistent
// (rp_trelvox_opciones.cpp). Controls keep their original names; control
// arrays are indexed members.
#pragma once

#include "forms/matriz_textos.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/report_control.h"
#include "platform/runtime/variant.h"
#include "report_form/opciones_reporte.h"

#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class sbStatusBar;

namespace adodb {
class Recordset;
}
namespace rt {
class StepRunner;
}
namespace bars {
class TBarRep;
}

// Stands in for the code lookup box until it exists: hidden, with the two
// members the toolbar's key handling reads.
class BusquedaCodigoSuplente : public QWidget
{
public:
    explicit BusquedaCodigoSuplente(QWidget *parent);
    std::string TextoIngresado;
};

class Rp_Trelvox : public QWidget
{
public:
    explicit Rp_Trelvox(QWidget *parent = nullptr);
    ~Rp_Trelvox() override;

    // ---- Controls.
    bars::TBarRep *TBarRep1 = nullptr;
    QGroupBox *FrmPlantilla = nullptr;
    QComboBox *CboPlantilla = nullptr;
    QToolButton *TbarPlantilla = nullptr;
    QGroupBox *frmEjercicio = nullptr;
    QLabel *lblDescPeriodo = nullptr; // lblDescPeríodo
    std::map<int, QGroupBox *> frmfecha;
    forms::MatrizTextos txtfields;
    std::map<int, QLabel *> lblTitulo;
    QGroupBox *Frame1 = nullptr;
    std::map<int, QCheckBox *> ChkTipo;
    std::array<QRadioButton *, 2> OptVC{};
    QComboBox *CmbMoneda = nullptr;
    QCheckBox *ChkDetalle = nullptr;
    QCheckBox *ChkImputacion = nullptr;
    QCheckBox *ChkSaldoCero = nullptr;
    QCheckBox *ChkNoMostrarAnuladas = nullptr;
    QCheckBox *ChkResumenPie = nullptr;
    QCheckBox *chkIncluirNCPE = nullptr;
    QCheckBox *chkExcluirNCPEConc = nullptr;
    QGroupBox *Frame3 = nullptr;
    std::array<QRadioButton *, report_form::CantidadTipos> OptTipo{};
    QCheckBox *chkPorUnegocio = nullptr;
    QCheckBox *chkXUnegocio = nullptr;
    QCheckBox *chkSaldosPorUnegocio = nullptr;
    QPushButton *cmdCFG_detalledeuda = nullptr;
    QCheckBox *ChkCC = nullptr;
    QCheckBox *ChkCorte = nullptr;
    QCheckBox *ChkOrden = nullptr;
    QCheckBox *chkVendedor = nullptr;
    QGroupBox *frmUNeg = nullptr;
    QListWidget *LstUneg = nullptr;
    QPushButton *cmdTodo = nullptr;
    QPushButton *cmdNada = nullptr;
    ::sbStatusBar *sbStatusBar = nullptr;
    BusquedaCodigoSuplente *BusquedaCodigo1 = nullptr;
    report::ReportControl CrystalReport1; // reports do not run on it

    // ---- Form-level variables.
    bool ModoCompras = false;
    bool SoloNCPendientes = false;
    bool ConsultaHistorica = false;
    bool EjecutandoReporte = false;
    bool CampoInvalido = false;
    int IndiceCampo = 0;
    std::unique_ptr<adodb::Recordset> RsTrabajo; // created on first use
    std::string FechaDesde, FechaHasta, CuentaDesde, CuentaHasta;
    std::vector<KorvelPrint2::CondicionFiltro> Condiciones;

    // ---- Start-up and shut-down.
    void Form_Load();
    void Form_Activate();
    void CargarUnidadesNegocio();
    void ControlVersion();
    // Never returns: its last step ends the program. The close box and
    // "CERRAR" both come here.
    void Form_Unload(int &Cancel);

    // ---- Report kinds and options.
    void OptTipo_Click(int Index);
    void chkPorUnegocio_Click() { VerPorUneg(); }
    void chkXUnegocio_Click() { VerPorUneg(); }
    void VerPorUneg();
    void chkSaldosPorUnegocio_Click();
    void chkIncluirNCPE_Click();
    void cmdTodo_Click() { MarcarUnidadesNegocio(true); }
    void cmdNada_Click() { MarcarUnidadesNegocio(false); }
    void cmdCFG_detalledeuda_Click();

    // ---- The report toolbar's click (the caption, or the upper-case name for a key).
    void TBarRep1_click(const std::string &Texto);

    // ---- Relays to the report window's control.
    void CrystalAsignarValores(const std::string &Parametro, const rt::Variant &Valor);
    rt::Variant CrysLeerValores(const std::string &Parametro);

    // ---- Helpers of the form's code.
    // The filter field with that DataField (letter case ignored), as Dll_Texto finds it.
    forms::CajaTexto &Campo(const std::string &DataField);
    QLineEdit *CampoQt(const std::string &DataField);
    QLabel *TituloPorCampo(const std::string &DataField) const;

    // ---- What the program installs around the window.
    // The connection step of the load; by default the start-up sequence.
    static void setVerificaConexion(std::function<void()> paso);
    // Opens the due-day limits window modally; by default a window of that
    // name goes through the dialog service.
    static void setAbrirDiasVencimiento(std::function<void()> abrir);
    // Tests: EndProgram throws there; a window event cannot let that through,
    // so the close box keeps it here instead.
    bool ProgramaTerminado() const { return terminado_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void crearControles();
    void crearBarras();
    void crearFiltros();
    void crearOpciones();
    void crearTipos();
    void crearUnidades();
    void conectarEventos();

    // Mode-dependent parts of the load, steps of its runner.
    void AjustarModoVentas(rt::StepRunner &run);
    void AjustarModoCompras(rt::StepRunner &run);

    // The option rules: controls into the state, one handler, state back.
    report_form::EstadoOpciones leerOpciones() const;
    void aplicarOpciones(const report_form::EstadoOpciones &estado);
    void conOpciones(const std::function<void(report_form::OpcionesReporte &)> &regla);
    QCheckBox *casilla(report_form::Casilla c) const;
    void MarcarUnidadesNegocio(bool Valor);

    std::map<int, QLineEdit *> cajas_;
    // The dates the historical-consultation lock wrote, put back after the restore.
    std::optional<std::string> fechaBloqueo_;
    bool terminado_ = false;
};
