// The main window's controls as they were designed: positions in twips (15
// to a pixel), captions, Tag and DataField values, design states and the tab
// order of the filter fields; and the small handlers that only route events.
#include "report_form/rp_trelvox.h"

#include "controls/bars/almacen_propiedades.h"
#include "controls/bars/barra_widget.h"
#include "forms/caja_texto_qt.h"
#include "forms/dll_texto.h"
#include "forms/entrada_fecha_qt.h"
#include "forms/twips.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/end_program.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/program_folder.h"
#include "report_form/crystal_valores.h"
#include "report_form/tabla_tipos_reporte.h"
#include "services/barra_estado_qt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <filesystem>

using forms::RectTwips;

using report_form::CantidadCasillas;
using report_form::CantidadTipos;
using report_form::Casilla;
using report_form::EstadoCasilla;
using report_form::EstadoOpciones;
using report_form::OpcionesReporte;

namespace {

QString q(const char *texto)
{
    return QString::fromUtf8(texto);
}

template <class W> W *ubicar(W *w, const char *nombre, int left, int top, int width, int height)
{
    w->setObjectName(q(nombre));
    w->setGeometry(RectTwips(left, top, width, height));
    return w;
}

template <class W> W *elemento(W *w, int indice)
{
    w->setProperty("Index", indice);
    return w;
}

QGroupBox *marco(QWidget *padre, const char *nombre, const char *titulo, int l, int t, int w, int h)
{
    return ubicar(new QGroupBox(q(titulo), padre), nombre, l, t, w, h);
}

QCheckBox *check(QWidget *padre, const char *nombre, const char *caption, int l, int t, int w = 2500)
{
    return ubicar(new QCheckBox(q(caption), padre), nombre, l, t, w, 240);
}

// Where each report kind stands in its frame; its caption in sales mode and
// its Tag (base name of its report file) come from the table of kinds.
struct LugarTipo
{
    int left, top;
};
constexpr std::array<LugarTipo, CantidadTipos> kLugaresTipos{{
    {120, 225},
    {120, 1200},
    {120, 1965},
    {120, 2445},
    {120, 720},
    {120, 2205},
    {120, 3645},
    {120, 3885},
    {120, 4920},
    {120, 5145},
    {120, 4380},
    {120, 4635},
    {120, 5400},
    {120, 1500},
    {120, 1725},
    {3480, 3840},
    {3480, 4200},
    {120, 5640},
}};

// The white rule between the two columns of report kinds. It stood at 2760
// twips; the longest kinds' captions run past that on the faces this machine
// has, so it stands in the gap before the second column instead.
constexpr int ReglaTipos = 3300;

// One filter field: DataField, design Tag, MaxLength (0 none), tab order,
// its frame row and column, and its caption label.
struct Filtro
{
    int indice;
    const char *campo;
    const char *tag;
    int largo;
    int tab;
    int etiqueta;
    const char *titulo;
};
constexpr std::array<Filtro, 15> kFiltros{{
    {0, "PERIODO", "MV_EJERCICIOS", 0, 12, 5, "Ejercicio"},
    {1, "FECHA_DESDE", "FECHA", 10, 2, 0, "Fecha"},
    {2, "fECHA_Hasta", "FECHA", 10, 3, 1, "Hasta"},
    {3, "CUENTA_DESDE", "MA_CUENTAS", 15, 0, 2, "Cuenta "},
    {4, "CUENTA_Hasta", "MA_CUENTAS", 15, 1, 3, "Hasta"},
    {5, "VENDEDOR_DESDE", "v_ta_vendedores", 0, 4, 4, "Vendedor"},
    {6, "VENDEDOR_Hasta", "v_ta_vendedores", 0, 5, 6, "Hasta"},
    {7, "CpraVta_DESDE", "V_TA_Cpra_Vta", 0, 6, 7, "Cond Vta."},
    {8, "CpraVta_HASTA", "V_TA_Cpra_Vta", 0, 7, 8, "Hasta"},
    {9, "Pcia_DESDE", "TA_Estados", 0, 8, 10, "Pcia."},
    {10, "Pcia_HASTA", "Ta_estados", 0, 9, 9, "Hasta"},
    {11, "zona_DESDE", "ZONA", 15, 10, 12, "Zona"},
    {12, "zona_HASTA", "ZONA", 15, 11, 11, "Hasta"},
    {13, "Rango", "", 0, 50, -1, ""},
    {14, "SucursalCuenta", "MA_CUENTASSUC", 15, 73, -1, ""},
}};

// Row tops of the pairs in frmfecha(0), by the index of the "from" field.
int filaDeFecha(int indice)
{
    switch (indice) {
    case 3:
    case 4:
        return 160;
    case 1:
    case 2:
        return 400;
    case 5:
    case 6:
        return 660;
    case 7:
    case 8:
        return 915;
    case 9:
    case 10:
        return 1155;
    default:
        return 1410;
    }
}

std::function<void()> &abrirDiasVencimiento()
{
    static std::function<void()> abrir;
    return abrir;
}

} // namespace

Rp_Trelvox::Rp_Trelvox(QWidget *parent) : QWidget(parent)
{
    setObjectName("Rp_Trelvox");
    setWindowTitle(q("Reportes"));
    // Fixed single border: the window cannot be resized.
    setFixedSize(forms::Px(11715), forms::Px(7125));
    crearControles();
    conectarEventos();
    instalarTeclas();
    conectarFiltros();
    conectarPlantillas();
    ordenarTabulacion();
}

Rp_Trelvox::~Rp_Trelvox()
{
    disconnect(focoCaja_);
    // The date entries go with the window; the fields' last focus events must not reach them.
    for (const auto &[indice, caja] : cajas_)
        forms::CampoFechaQt::Quitar(*caja);
}

// The filter fields carry the designed tab order 0 to 12 (accounts, dates,
// sellers, sale conditions, provinces, zones, fiscal year); the range field
// (50) and the account's branch (73) come far later in it, after the
// controls between. So the range follows its own check box "Ignorar los
// saldos", the branch box closes the chain, and the window opens with the
// focus on the field of order 0, as the design's first stop.
void Rp_Trelvox::ordenarTabulacion()
{
    QWidget::setTabOrder(ChkSaldoCero, cajas_.at(13));
    QWidget *primero = CampoQt("CUENTA_DESDE");
    QWidget *sucursal = cajas_.at(14);
    // The last stop before the route comes round to the first field again.
    QWidget *ultimo = primero;
    for (QWidget *w = primero->nextInFocusChain(); w != primero; w = w->nextInFocusChain())
        if (w != sucursal && w != this && (w->focusPolicy() & Qt::TabFocus))
            ultimo = w;
    QWidget::setTabOrder(ultimo, sucursal);
    primero->setFocus();
}

void Rp_Trelvox::crearControles()
{
    crearBarras();
    crearFiltros();
    crearOpciones();
    crearTipos();
    crearUnidades();

    sbStatusBar = new ::sbStatusBar(this);
    sbStatusBar->setGeometry(RectTwips(0, 6870, 11715, 255));

    crearBusquedaCodigo();
}

void Rp_Trelvox::crearBarras()
{
    TBarRep1 = new bars::TBarRep(this);
    TBarRep1->setObjectName("TBarRep1");
    // The band ends where the frames under it begin (840), not 15 twips into them.
    TBarRep1->setGeometry(RectTwips(0, 0, 11775, 840));
    const std::string archivo = platform::findFileNoCase(platform::programFolder(), "Rp_Trelvox.TBarRep1.json");
    std::error_code ec;
    if (std::filesystem::is_regular_file(archivo, ec)) {
        TBarRep1->ReadProperties(bars::AlmacenPropiedades::cargarArchivo(archivo));
    } else {
        // The design settings, for a program folder without the store.
        bars::AlmacenPropiedades diseno;
        for (const char *prefijo :
             {"Nuevo", "Borrar", "Reporte", "Planilla", "Cancelar", "Grabar", "Cliente", "Pedido", "Remito", "Cajero",
              "Caja", "UnidadNegocio", "Importar", "ProcesarIA", "Ajustes", "Cambiar", "Change", "Caus"}) {
            diseno.Escribir(std::string(prefijo) + "Enabled", rt::Variant(false));
            diseno.Escribir(std::string(prefijo) + "Visible", rt::Variant(false));
        }
        for (const char *prefijo : {"Consulta", "consultar", "Cerrar", "Pantalla", "Impresora", "Compartir"}) {
            diseno.Escribir(std::string(prefijo) + "Enabled", rt::Variant(true));
            diseno.Escribir(std::string(prefijo) + "Visible", rt::Variant(true));
        }
        diseno.Escribir("ImpresoraCheckable", rt::Variant(false));
        diseno.Escribir("ItemGap", rt::Variant(std::int32_t(120)));
        diseno.Escribir("IconSize", rt::Variant(std::int32_t(630)));
        diseno.Escribir("IconPx", rt::Variant(std::int32_t(42)));
        diseno.Escribir("TamanoIcono", rt::Variant(std::int32_t(42)));
        diseno.Escribir("NormalBackColor", rt::Variant(std::int32_t(0x2A2A2A)));
        diseno.Escribir("ActiveBackColor", rt::Variant(std::int32_t(0x3B3B3B)));
        diseno.Escribir("ActiveBarColor", rt::Variant(std::int32_t(0xCCCCCC)));
        TBarRep1->ReadProperties(diseno);
    }

    FrmPlantilla = marco(this, "FrmPlantilla", "", 6360, 0, 5175, 840);
    CboPlantilla = ubicar(new QComboBox(FrmPlantilla), "CboPlantilla", 120, 480, 4935, 315);
    CboPlantilla->setEditable(true);
    CboPlantilla->setEditText(q("General"));
    TbarPlantilla = ubicar(new QToolButton(FrmPlantilla), "TbarPlantilla", 120, 0, 4815, 420);
    auto *aplicar = new QAction(q("Aplicar Plantilla  "), TbarPlantilla);
    aplicar->setObjectName("Aplicar");
    aplicar->setToolTip(q("Selector de Plantillas"));
    auto *menu = new QMenu(TbarPlantilla);
    menu->addAction(q(" Grabar "))->setObjectName("Grabar ");
    menu->addAction(q(" Eliminar "))->setObjectName("Eliminar");
    aplicar->setMenu(menu);
    TbarPlantilla->setDefaultAction(aplicar);
    TbarPlantilla->setPopupMode(QToolButton::MenuButtonPopup);
    TbarPlantilla->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void Rp_Trelvox::crearFiltros()
{
    frmEjercicio = marco(this, "frmEjercicio", "", 0, 840, 5295, 615);
    frmfecha[0] = elemento(marco(this, "frmfecha", "", 0, 1500, 5295, 1995), 0);
    Frame1 = marco(this, "Frame1", "", 0, 3570, 5295, 2850);

    for (const Filtro &f : kFiltros) {
        QWidget *padre = f.indice == 0 ? frmEjercicio : f.indice == 13 ? static_cast<QWidget *>(Frame1) : frmfecha[0];
        QLineEdit *caja = forms::CargarCajaTexto(txtfields, *padre, f.indice);
        cajas_[f.indice] = caja;
        forms::CajaTexto &c = txtfields(f.indice);
        c.setDataField(f.campo);
        c.setTag(f.tag);
        c.setMaxLength(f.largo);

        int left = 1110, top = 200, width = 1455;
        if (f.indice == 13) {
            left = 3300, top = 1185, width = 900;
        } else if (f.indice == 14) {
            left = 4710, top = 160, width = 500;
            caja->setToolTip(q("Sucursal Cuenta"));
        } else if (f.indice != 0) {
            const bool hasta = f.indice % 2 == 0 && f.indice != 14;
            // Pairs: 1-2, 3-4 ... the "from" field has the odd index.
            left = hasta ? 3210 : 1110;
            top = filaDeFecha(f.indice);
        }
        caja->setGeometry(RectTwips(left, top, width, 240));
        if (f.indice == 13)
            caja->setText(q("0.01"));

        if (f.etiqueta >= 0) {
            // A caption ends where its field begins.
            const int izquierda = left == 3210 ? 2640 : 120;
            auto *l = ubicar(new QLabel(q(f.titulo), padre), "lblTitulo", izquierda, top + 30,
                             std::min(960, left - izquierda - 30), 210);
            lblTitulo[f.etiqueta] = elemento(l, f.etiqueta);
        }
    }
    lblTitulo[4]->setProperty("DataField", "vendedor_desde");
    lblTitulo[6]->setProperty("DataField", "vendedor_hasta");
    lblDescPeriodo = ubicar(new QLabel(q("...."), frmEjercicio), "lblDescPeríodo", 2640, 230, 2520, 210);
    QFont chica = lblDescPeriodo->font();
    chica.setPointSizeF(6.75);
    lblDescPeriodo->setFont(chica);

    // The tab order: each TabIndex written orders the window's chain.
    for (const Filtro &f : kFiltros)
        txtfields(f.indice).setTabIndex(f.tab);
}

void Rp_Trelvox::crearOpciones()
{
    ChkTipo[0] = elemento(check(Frame1, "ChkTipo", "Incluir Remitos Sin Facturar", 120, 120, 3600), 0);
    OptVC[1] = elemento(ubicar(new QRadioButton(q("Compras"), Frame1), "OptVC", 3960, 120, 1200, 240), 1);
    OptVC[0] = elemento(ubicar(new QRadioButton(q("Ventas"), Frame1), "OptVC", 4080, 240, 1100, 240), 0);
    OptVC[1]->setChecked(true);
    // Under the sales-or-purchases option, not over it: the two are shown together.
    CmbMoneda = ubicar(new QComboBox(Frame1), "CmbMoneda", 3960, 480, 1275, 315);
    CmbMoneda->setEditable(true);
    CmbMoneda->setEditText(q("Combo1"));
    CmbMoneda->hide();
    ChkDetalle = check(Frame1, "ChkDetalle", "Ver Detalle del Comprobante", 120, 465, 3600);
    ChkImputacion = check(Frame1, "ChkImputacion", "Ver Aplicacion Pagos", 120, 810, 3600);
    ChkImputacion->hide();
    ChkSaldoCero = check(Frame1, "ChkSaldoCero", "Ignorar los saldos en un rango de:", 120, 1155, 3150);
    ChkNoMostrarAnuladas = check(Frame1, "ChkNoMostrarAnuladas",
                                 "No mostrar comprobantes con Importe cero (Anulados, Etc.)", 120, 1500, 5100);
    ChkResumenPie = check(Frame1, "ChkResumenPie", "Incluir Resumen al pie de Página", 120, 1845, 5100);
    chkIncluirNCPE = check(Frame1, "chkIncluirNCPE", "Incluir Notas de Crédito Pendientes", 120, 2190, 5100);
    chkExcluirNCPEConc = check(Frame1, "chkExcluirNCPEConc", "Excluir NCPE Conciliadas", 120, 2520, 5100);
}

void Rp_Trelvox::crearTipos()
{
    // It ends on the status bar instead of 30 twips under it.
    Frame3 = marco(this, "Frame3", "Tipo de Reporte", 5400, 840, 6255, 6030);
    for (int i = 0; i < CantidadTipos; ++i) {
        const LugarTipo &t = kLugaresTipos[static_cast<std::size_t>(i)];
        const report_form::TipoReporte &fila = report_form::FilaTipo(i);
        // Rows stand 225 twips apart; a kind reaches the rule of its column,
        // or the control beside it.
        int ancho = t.left < ReglaTipos ? ReglaTipos - 60 - t.left : 6255 - 120 - t.left;
        if (i == 2)
            ancho = 1200 - 30 - t.left; // "Por Unidad de Negocio" beside it
        else if (i == 13 || i == 14)
            ancho = 2280 - 30 - t.left; // "Configurar" beside them
        auto *opcion = ubicar(new QRadioButton(q(fila.CaptionVentas), Frame3), "OptTipo", t.left, t.top, ancho, 225);
        opcion->setProperty("Tag", q(fila.Tag));
        OptTipo[static_cast<std::size_t>(i)] = elemento(opcion, i);
    }
    OptTipo[0]->setChecked(true);

    chkPorUnegocio = check(Frame3, "chkPorUnegocio", "Por Unidad de Negocio", 480, 480, 2200);
    chkXUnegocio = check(Frame3, "chkXUnegocio", "Por Unidad de Negocio", 480, 960, 2200);
    // On the row of kind 2, so that it does not reach into kind 5 below.
    chkSaldosPorUnegocio =
        check(Frame3, "chkSaldosPorUnegocio", "Por Unidad de Negocio", 1200, 1965, ReglaTipos - 60 - 1200);
    for (QCheckBox *c : {chkPorUnegocio, chkXUnegocio, chkSaldosPorUnegocio})
        c->setEnabled(false);
    cmdCFG_detalledeuda = ubicar(new QPushButton(q("Configurar"), Frame3), "cmdCFG_detalledeuda", 2280, 1560, 900, 300);
    cmdCFG_detalledeuda->setToolTip(q("Le permite configurar los parametros de dias de vencimiento"));
    cmdCFG_detalledeuda->hide();
    ChkCC = check(Frame3, "ChkCC", "Por Centro de Costo", 360, 2790, ReglaTipos - 60 - 360);
    ChkCorte = check(Frame3, "ChkCorte", "Corte por Cuenta", 360, 3030, ReglaTipos - 60 - 360);
    ChkOrden = check(Frame3, "ChkOrden", "Ordenar Alfabeticamente", 360, 3270, ReglaTipos - 60 - 360);
    chkVendedor = check(Frame3, "chkVendedor", "Corte por Vendedor", 3480, 4680, 2500);

    auto *linea = ubicar(new QFrame(Frame3), "Line1", ReglaTipos, 200, 15, 5760);
    linea->setProperty("Index", 1);
    linea->setFrameShape(QFrame::VLine);
    linea->setStyleSheet(q("color: white;"));
}

void Rp_Trelvox::crearUnidades()
{
    // In front of the right part of the kinds' frame.
    frmUNeg = marco(this, "frmUNeg", " Unidades de Negocio ", 8880, 840, 2655, 3075);
    // The list ends above the buttons and the first button before the second,
    // where the designed sizes reached 30 and 15 twips into them.
    LstUneg = ubicar(new QListWidget(frmUNeg), "LstUneg", 60, 240, 2520, 2265);
    LstUneg->setSelectionMode(QAbstractItemView::MultiSelection);
    cmdTodo = ubicar(new QPushButton(q("&Seleccionar"), frmUNeg), "cmdTodo", 120, 2520, 1185, 450);
    cmdNada = ubicar(new QPushButton(q("Deseleccionar"), frmUNeg), "cmdNada", 1320, 2520, 1215, 450);
    frmUNeg->raise();
}

void Rp_Trelvox::conectarEventos()
{
    // A value set in code raises a box's click as a user's click does, so the
    // handlers follow the value, not the mouse.
    for (int i = 0; i < CantidadTipos; ++i)
        connect(OptTipo[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool marcada) {
            if (marcada)
                OptTipo_Click(i);
        });
    connect(chkPorUnegocio, &QCheckBox::stateChanged, this, [this] { chkPorUnegocio_Click(); });
    connect(chkXUnegocio, &QCheckBox::stateChanged, this, [this] { chkXUnegocio_Click(); });
    connect(chkSaldosPorUnegocio, &QCheckBox::stateChanged, this, [this] { chkSaldosPorUnegocio_Click(); });
    connect(chkIncluirNCPE, &QCheckBox::stateChanged, this, [this] { chkIncluirNCPE_Click(); });
    connect(cmdTodo, &QPushButton::clicked, this, [this] { cmdTodo_Click(); });
    connect(cmdNada, &QPushButton::clicked, this, [this] { cmdNada_Click(); });
    connect(cmdCFG_detalledeuda, &QPushButton::clicked, this, [this] { cmdCFG_detalledeuda_Click(); });
    TBarRep1->click = [this](const std::string &texto) { TBarRep1_click(texto); };
}

forms::CajaTexto &Rp_Trelvox::Campo(const std::string &DataField)
{
    return txtfields(Dll_Texto::shared().ClsID(DataField, txtfields));
}

QLineEdit *Rp_Trelvox::CampoQt(const std::string &DataField)
{
    return cajas_.at(Dll_Texto::shared().ClsID(DataField, txtfields));
}

QLabel *Rp_Trelvox::TituloDeCampo(const std::string &DataField) const
{
    for (const Filtro &f : kFiltros)
        if (f.etiqueta >= 0 && rt::UCase(f.campo) == rt::UCase(DataField)) {
            const auto it = lblTitulo.find(f.etiqueta);
            return it == lblTitulo.end() ? nullptr : it->second;
        }
    return nullptr;
}

QLabel *Rp_Trelvox::TituloPorCampo(const std::string &DataField) const
{
    for (const auto &[indice, etiqueta] : lblTitulo)
        if (rt::UCase(etiqueta->property("DataField").toString().toStdString()) == rt::UCase(DataField))
            return etiqueta;
    return nullptr;
}

void Rp_Trelvox::CrystalAsignarValores(const std::string &Parametro, const rt::Variant &Valor)
{
    report_form::CrystalAsignarValores(Parametro, Valor);
}

rt::Variant Rp_Trelvox::CrysLeerValores(const std::string &Parametro)
{
    return report_form::CrysLeerValores(Parametro);
}

void Rp_Trelvox::setAbrirDiasVencimiento(std::function<void()> abrir)
{
    abrirDiasVencimiento() = std::move(abrir);
}

void Rp_Trelvox::cmdCFG_detalledeuda_Click()
{
    if (abrirDiasVencimiento())
        return abrirDiasVencimiento()();
    // Until the window is installed: a modal form of its name, without an owner.
    struct Ventana : ui::ModalForm
    {
        std::string formName() const override { return "frmRP_VTA_CFG_dias"; }
        int execModal() override { return 0; }
    } ventana;
    ui::dialogs().showModal(ventana);
}

bool Rp_Trelvox::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

void Rp_Trelvox::closeEvent(QCloseEvent *e)
{
    if (CierreAplazado()) {
        e->ignore();
        return;
    }
    int cancelar = 0;
    try {
        Form_Unload(cancelar);
    } catch (const rt::ProgramEnded &) {
        // Only under tests does the end of the program come back here.
        terminado_ = true;
    }
    e->setAccepted(cancelar == 0);
}
