// Rp_Trelvox: the program's main window, the report request form. It holds
// the eighteen report kinds, the filter fields, the option boxes, the
// business-unit and currency lists, the templates, the status bar, the report
// toolbar and the form's own report control. Its load starts the program
// (rp_trelvox_carga.cpp), its unload ends it (rp_trelvox_cierre.cpp), and the
// option rules of the kinds (opciones_reporte.h) keep its boxes consistent
// (rp_trelvox_opciones.cpp). Controls keep their original names; control
// arrays are indexed members.
#pragma once

#include "forms/entrada_fecha.h"
#include "forms/matriz_textos.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/report_control.h"
#include "platform/runtime/variant.h"
#include "report_form/opciones_reporte.h"
#include "report_form/validacion_campos.h"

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
namespace report_form {
struct FotoFormulario;
}
namespace lookup {
class BusquedaCodigoQt;
}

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
    lookup::BusquedaCodigoQt *BusquedaCodigo1 = nullptr;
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
    // A close asked (the close box, Alt+F4, "CERRAR" or Esc) while a report's
    // mail goes out waits: true when it does, the close then carried out
    // once the sending and the toolbar action it belongs to have ended.
    bool CierreAplazado();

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
    // ---- Keys (key preview on: every key of the window comes here first;
    // the key code is never changed) and the report request
    // (rp_trelvox_acciones.cpp).
    void Form_KeyDown(int KeyCode, int Shift);
    // One report request: the window's snapshot, the request's phases, and
    // what the request writes back into the window.
    void Aceptar();
    void GeneraSQLInsert(std::string &Sentencia, std::string &Db, std::string &US, std::string &PW, std::string &SR);
    std::string Cuentas_Varias_de_Mayor(bool SqlDB, bool FormCuentas);
    // True while a toolbar action runs; a click that arrives meanwhile is dropped.
    bool Ocupado = false;

    // ---- Filter fields (rp_trelvox_filtros.cpp): their handlers and the
    // check of one field; the explicit lookup (rp_trelvox_consulta.cpp);
    // the templates (rp_trelvox_plantillas.cpp).
    void txtfields_GotFocus(int Index);
    void txtfields_LostFocus(int Index);
    void txtfields_KeyPress(int Index, int &KeyAscii);
    void txtfields_KeyDown(int Index, int &KeyCode, int Shift);
    // Typing in a field whose Tag names a table opens or refreshes the lookup box over it.
    void txtfields_KeyUp(int Index, int &KeyCode, int Shift);
    void BusquedaCodigo1_CodigoSeleccionado();
    void BusquedaCodigo1_LostFocus();
    // Sets CampoInvalido; a failure shows its message and focuses the field.
    // The window's controls go through the same plain check as a request's snapshot.
    void CampoValida(int Index, forms::CajaTexto &Campo);
    // The lookup of the field that last had the focus (toolbar "CONSULTAR").
    void ConsultarCampo();
    void AplicarPlantilla(const std::string &Accion);
    void TbarPlantilla_ButtonClick(const std::string &Key);
    void TbarPlantilla_ButtonMenuClick(const std::string &Texto);
    void CboPlantilla_Click();

    // ---- Relays to the report window's control.
    void CrystalAsignarValores(const std::string &Parametro, const rt::Variant &Valor);
    rt::Variant CrysLeerValores(const std::string &Parametro);

    // ---- Helpers of the form's code.
    // The filter field with that DataField (letter case ignored), as Dll_Texto finds it.
    forms::CajaTexto &Campo(const std::string &DataField);
    QLineEdit *CampoQt(const std::string &DataField);
    QLabel *TituloPorCampo(const std::string &DataField) const;
    // The caption written beside a filter field (its DataField in any letter
    // case), whether or not the caption carries a DataField of its own.
    QLabel *TituloDeCampo(const std::string &DataField) const;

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
    void ordenarTabulacion();
    void crearBarras();
    void crearFiltros();
    void crearOpciones();
    void crearTipos();
    void crearUnidades();
    void crearBusquedaCodigo();
    void conectarEventos();
    // The lookup box seen from the keyboard of its field: the keys that move
    // into the box or close it while it is open (Down, Esc), and Tab out of
    // the box, which goes on from the field as Tab there would.
    bool TeclaConCajaAbierta(int &KeyCode);
    void SalirDeLaCaja(bool haciaAtras);
    // The whole text selected, as on entering a field (also after the click that entered it).
    void SeleccionarCampo(int Index);
    // A date field's typing around its mask, one per date field.
    forms::EntradaFecha &EntradaDeFecha(int Index);
    bool EsCampoFecha(int Index);
    // The message a date field's text earns ("" for a whole date, nothing, or no date field).
    std::string FechaRechazada(int Index);
    // A date field left holding part of a date, or one that does not exist,
    // says so and takes the focus back; the mask's bare blanks become the
    // empty date. Runs once the focus has settled elsewhere in the window.
    void RevisarFechaAlSalir(int Index);
    // The focus left the field `Index` (or the box that served it) for
    // `ahora`: the box closes and a date field is checked.
    void SalioDelCampo(int Index, QWidget *ahora);

    // Mode-dependent parts of the load, steps of its runner.
    void AjustarModoVentas(rt::StepRunner &run);
    void AjustarModoCompras(rt::StepRunner &run);
    // The captions of the mode on the kinds whose two captions differ.
    void ponerCaptions(rt::StepRunner &run, bool compras);

    // The option rules: controls into the state, one handler, state back.
    report_form::EstadoOpciones leerOpciones() const;
    void aplicarOpciones(const report_form::EstadoOpciones &estado);
    void conOpciones(const std::function<void(report_form::OpcionesReporte &)> &regla);
    QCheckBox *casilla(report_form::Casilla c) const;
    void MarcarUnidadesNegocio(bool Valor);

    // Posts the close that waited, for when the window's events run again.
    void cerrarAplazado();
    // A close asked during a sending, not yet carried out.
    bool cierreAplazado_ = false;

    std::map<int, QLineEdit *> cajas_;
    // A character the field's mask refused (a letter in a code field): a
    // search by name, which the lookup box takes over once it is open.
    QString paraLaCaja_;
    // The box's watch on the application's focus; it ends with the window,
    // before the fields it looks at are gone.
    QMetaObject::Connection focoCaja_;
    std::map<int, forms::EntradaFecha> entradas_;
    // The field whose keys last opened or refreshed the lookup box.
    int campoDeLaCaja_ = -1;
    // Set while a refused date takes the focus back, so that the field it
    // comes from is not checked in turn.
    bool devolviendoFoco_ = false;
    // What the plain field check shows on the window: the fiscal year's label and the focus.
    class VistaVentana : public report_form::VistaCampos
    {
    public:
        explicit VistaVentana(Rp_Trelvox &v) : v_(v) {}
        void MostrarPeriodo(const std::string &texto) override;
        void EnfocarCampo(int Index) override;

    private:
        Rp_Trelvox &v_;
    };
    // Key preview: hands the window's key presses to Form_KeyDown first.
    void instalarTeclas();
    // The filter fields' focus and key events and the template controls to their handlers.
    void conectarFiltros();
    void conectarPlantillas();
    // The request's snapshot of the controls, and what the request wrote back.
    report_form::FotoFormulario TomarFoto() const;
    void DevolverFoto(const report_form::FotoFormulario &foto);
    // The dates the historical-consultation lock wrote, put back after the restore.
    std::optional<std::string> fechaBloqueo_;
    bool terminado_ = false;
};
