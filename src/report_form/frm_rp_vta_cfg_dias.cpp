/*
 * Edits three due-day limits per user, kept as configuration settings. Form_Load reads each
 * setting into its box; CmdAceptar_Click writes the boxes back and closes with Accepted, while
 * cancelling closes with Rejected and writes nothing. Keys reach the handlers through an event
 * filter on the boxes and buttons and through keyPressEvent on the dialog. F2 and Esc act as
 * Aceptar and Cancelar from anywhere; Enter in a box moves the focus to the next box and then to
 * Aceptar, and Enter on a button clicks it. AbrirDiasVencimiento loads a window owned by the
 * active window and shows it modally.
 */
#include "report_form/frm_rp_vta_cfg_dias.h"

#include "data/login_values.h"
#include "forms/caja_texto_qt.h"
#include "forms/estilo_formulario.h"
#include "forms/twips.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"
#include "services/config_store.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int TeclaEnter = 13;
constexpr int TeclaEsc = 27;
constexpr int TeclaF2 = 113;

const char *const Caption = "Parametros de Configuracion";
constexpr std::array<const char *, 3> kEtiquetas{"Primer Vencimiento", "Segundo Vencimiento", "Tercer Vencimiento"};
// The design texts; the load always replaces them with the stored values.
constexpr std::array<const char *, 3> kDiseno{"7", "15", "30"};

} // namespace

frmRP_VTA_CFG_dias::frmRP_VTA_CFG_dias(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmRP_VTA_CFG_dias");
    setWindowTitle(QString::fromUtf8(Caption));
    setFixedSize(forms::Px(4215), forms::Px(2235));

    Frame1 = new QGroupBox(QString::fromUtf8(Caption), this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(forms::RectTwips(120, 60, 3975, 1455));
    for (int i = 0; i < 3; ++i) {
        // Rows stand 360 twips apart, so the box tops are 300, 660 and 1020; each label sits 30
        // twips lower to line up with its box's text.
        const int top = 300 + i * 360;
        auto *etiqueta = new QLabel(QString::fromUtf8(kEtiquetas[std::size_t(i)]), Frame1);
        etiqueta->setObjectName("Label1");
        etiqueta->setProperty("Index", i);
        etiqueta->setGeometry(forms::RectTwips(120, top + 30, 2200, 240));
        Label1[std::size_t(i)] = etiqueta;

        auto *caja = new QLineEdit(QString::fromUtf8(kDiseno[std::size_t(i)]), Frame1);
        caja->setObjectName("txtVencimiento");
        caja->setProperty("Index", i);
        caja->setGeometry(forms::RectTwips(2400, top, 1335, 285));
        // The filter sees the box's keys before the box does, so Enter, F2 and Esc are handled in
        // eventFilter.
        caja->installEventFilter(this);
        txtVencimiento[std::size_t(i)] = caja;
    }

    CmdAceptar = new QPushButton(QString::fromUtf8("Aceptar"), this);
    CmdAceptar->setObjectName("CmdAceptar");
    CmdAceptar->setGeometry(forms::RectTwips(720, 1620, 1335, 435));
    cmdCancelar = new QPushButton(QString::fromUtf8("Cancelar"), this);
    cmdCancelar->setObjectName("cmdCancelar");
    cmdCancelar->setGeometry(forms::RectTwips(2160, 1620, 1335, 435));
    // Enter in a box moves on; only a focused button takes it.
    for (QPushButton *b : {CmdAceptar, cmdCancelar}) {
        b->setAutoDefault(false);
        // The same filter turns Enter on a focused button into its click.
        b->installEventFilter(this);
    }
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
}

std::string frmRP_VTA_CFG_dias::Clave(int n)
{
    // The key depends on the user and the limit: user U, limit 2 gives "RP_VTAS_Deuda_U_Venc_2". n
    // is not checked; the callers here pass 1 to 3.
    return "RP_VTAS_Deuda_" + data::loginValues().gUsuarioLogeado + "_Venc_" + std::to_string(n);
}

void frmRP_VTA_CFG_dias::Form_Load()
{
    Dll_Funciones().AsignaFormulario(this, false);
    // n runs 1 to 3 for the keys, while the boxes are indexed 0 to 2.
    for (int n = 1; n <= 3; ++n) {
        std::string aux;
        // A limit never stored reads as a single blank, and shows so.
        txtVencimiento[std::size_t(n - 1)]->setText(QString::fromStdString(ModGlobal::Cfg(Clave(n), aux, "DATOS")));
    }
    ModGlobal::AplicarEstiloFormulario(*this, true, -1);
}

void frmRP_VTA_CFG_dias::CmdAceptar_Click()
{
    // Each text is stored as typed, with no check that it is a number or that the limits rise, in
    // the same "DATOS" section that the load reads.
    for (int n = 1; n <= 3; ++n)
        ModGlobal::GrabaDfg(Clave(n), rt::Variant(txtVencimiento[std::size_t(n - 1)]->text().toStdString()), {}, false,
                            "DATOS", true, false);
    // Hidden, the modal loop ends and the main form unloads the window.
    done(Accepted);
}

void frmRP_VTA_CFG_dias::cmdCancelar_Click()
{
    // Closes without writing, so the stored settings stay as they were.
    done(Rejected);
}

void frmRP_VTA_CFG_dias::Form_KeyDown(int KeyCode, int /*Shift*/)
{
    // Shift is ignored, so Shift+F2 also accepts and Shift+Esc also cancels.
    if (KeyCode == TeclaF2)
        CmdAceptar_Click();
    else if (KeyCode == TeclaEsc)
        cmdCancelar_Click();
}

void frmRP_VTA_CFG_dias::txtVencimiento_KeyPress(int Index, int &KeyAscii)
{
    if (KeyAscii != TeclaEnter)
        return;
    // Boxes 0 and 1 pass the focus to the next box and box 2 passes it to Aceptar; any other key
    // returns without touching KeyAscii.
    if (Index < 2)
        txtVencimiento[std::size_t(Index + 1)]->setFocus();
    else
        CmdAceptar->setFocus();
}

int frmRP_VTA_CFG_dias::execModal()
{
    return exec();
}

bool frmRP_VTA_CFG_dias::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    const auto &tecla = static_cast<const QKeyEvent &>(*evento);
    const int codigo = forms::CodigoTecla(tecla.key());
    // Tested before the box check, so F2 and Esc work the same from a box or a button. Returning
    // true keeps the key from the widget.
    if (codigo == TeclaF2 || codigo == TeclaEsc) {
        Form_KeyDown(codigo, 0);
        return true;
    }
    // Enter in a box is consumed after moving the focus, so the box never sees it.
    for (int i = 0; i < 3; ++i)
        if (objeto == txtVencimiento[std::size_t(i)] && codigo == TeclaEnter) {
            int caracter = TeclaEnter;
            txtVencimiento_KeyPress(i, caracter);
            return true;
        }
    if (codigo == TeclaEnter && (objeto == CmdAceptar || objeto == cmdCancelar)) {
        // click() emits clicked, so Enter on Cancelar runs cmdCancelar_Click through its
        // connection.
        static_cast<QPushButton *>(objeto)->click();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Handles keys that reach the dialog itself rather than a filtered control.
void frmRP_VTA_CFG_dias::keyPressEvent(QKeyEvent *evento)
{
    const int codigo = forms::CodigoTecla(evento->key());
    if (codigo == TeclaF2 || codigo == TeclaEsc) {
        Form_KeyDown(codigo, 0);
        return;
    }
    QDialog::keyPressEvent(evento);
}

namespace report_form {

void AbrirDiasVencimiento()
{
    // Lives on the stack and is destroyed when showModal returns, which unloads it.
    frmRP_VTA_CFG_dias ventana(QApplication::activeWindow());
    ventana.Form_Load();
    ui::dialogs().showModal(ventana);
}

} // namespace report_form
