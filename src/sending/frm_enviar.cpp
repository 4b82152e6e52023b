/*
 * Builds and drives the send window. VentanaEnviar lays out the e-mail and WhatsApp pages in twips
 * and hands clicks, focus changes and the F2, F5 and Esc keys to its FrmEnviar owner. FrmEnviar is
 * a single instance that creates the window on first use and fills it from the pending Envio; from
 * then on it writes each field edit back into that Envio. Form_Load and Form_Unload run their
 * steps through a runner that ignores errors, so one failing step does not stop the rest. The
 * outcome methods log each sending through RegistrarEnvio and tell the user unless pSilencioso is
 * set; a failure is also kept quiet for an automatic sending.
 */
#include "sending/frm_enviar.h"

#include "controls/bars/almacen_propiedades.h"
#include "controls/bars/barra_widget.h"
#include "data/db_dll.h"
#include "data/executable_name.h"
#include "data/login_values.h"
#include "forms/caja_texto_qt.h"
#include "forms/dll_texto.h"
#include "forms/frm_msg_box.h"
#include "forms/matriz_textos.h"
#include "forms/twips.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/report/exporters.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/ui/form_styler.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/dll_ini.h"
#include "platform/utility/program_folder.h"
#include "sending/controles_imagen.h"
#include "sending/email_aux.h"
#include "sending/mensaje.h"
#include "sending/registro_envio.h"
#include "sending/ruta_envio.h"
#include "services/config_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <array>
#include <filesystem>
#include <vector>

namespace envios {

namespace {

using forms::RectTwips;

// The suite's programs the window compares the running one with. Their
// executable names are not known here, so nothing ever matches.
constexpr std::array<const char *, 0> kProgramasCrm{};
constexpr std::array<const char *, 0> kProgramasFacturacionAutomatica{};
constexpr std::array<const char *, 0> kProgramasTimerTareas{};

// Both sides are compared upper-cased, and the running name is also trimmed, so case and
// surrounding spaces do not matter; an empty list gives false.
template <std::size_t N> bool esPrograma(const std::array<const char *, N> &nombres)
{
    const std::string actual = rt::UCase(rt::Trim(data::executableName()));
    for (const char *nombre : nombres)
        if (actual == rt::UCase(nombre))
            return true;
    return false;
}

QString q(const std::string &texto)
{
    return QString::fromStdString(texto);
}

// Names a widget and places it in twips, then returns it with the type it was given, so the caller
// can keep a typed pointer. Text is set only on labels, buttons, check boxes and radio buttons,
// chosen at compile time, and an empty text leaves the widget's own.
template <class W>
W *ubicar(W *w, const char *nombre, int left, int top, int width, int height, const std::string &texto = {})
{
    w->setObjectName(nombre);
    w->setGeometry(RectTwips(left, top, width, height));
    if constexpr (std::is_base_of_v<QLabel, W> || std::is_base_of_v<QPushButton, W> ||
                  std::is_base_of_v<QCheckBox, W> || std::is_base_of_v<QRadioButton, W>)
        if (!texto.empty())
            w->setText(q(texto));
    return w;
}

// An empty title, as frmEspera's, gives a frame with no caption.
QGroupBox *marco(QWidget *padre, const char *nombre, const std::string &titulo, int left, int top, int width,
                 int height)
{
    auto *f = new QGroupBox(q(titulo), padre);
    f->setObjectName(nombre);
    f->setGeometry(RectTwips(left, top, width, height));
    return f;
}

// A text box of the window's array that takes whatever is typed. The
// array's key handlers of the report request (the masks that read a box
// without a maximum length as a number, Enter as Tab) are not installed:
// sender, recipients, subject and the picture's path are free text, and
// the box edits them as any line edit does.
QLineEdit *cajaLibre(forms::MatrizTextos &matriz, QWidget &padre, int indice, const char *campo)
{
    auto *caja = new QLineEdit(&padre);
    // Every array box carries the name txtfields, which ventana() uses to find them all and
    // connect their change signals.
    caja->setObjectName(QStringLiteral("txtfields"));
    caja->setProperty("Index", indice);
    // The box sits in the array at its index through a CajaTextoQt wrapper, and setDataField gives
    // it the field name that campo() resolves.
    matriz.Poner(indice, std::make_unique<forms::CajaTextoQt>(*caja));
    matriz(indice).setDataField(campo);
    return caja;
}

// Every load and unload step: a failing one is passed over in silence.
rt::StepRunner pasosSilenciosos()
{
    // Answering every error with vb::Ignore is what lets Form_Load and Form_Unload go on to their
    // next step.
    return rt::StepRunner([](const rt::Error &) { return vb::Ignore; });
}

} // namespace

// ---------------------------------------------------------------- window

VentanaEnviar::VentanaEnviar(FrmEnviar &dueno) : dueno_(dueno)
{
    setObjectName("FrmEnviar");
    setWindowTitle(q("Formulario Envio de eMail"));
    // The height the method switch sets: the frames below fit in it whole,
    // down to the attachment box, the last row of the message frame. With
    // its title bar it fits a screen of 1080 lines at a scale of 1.5, its
    // last row of buttons clear of the screen's edge.
    resize(forms::Px(11820), forms::Px(AltoVentana));

    UtilKorvel1 = new bars::UtilKorvel(this);
    UtilKorvel1->setObjectName("UtilKorvel1");
    UtilKorvel1->setGeometry(RectTwips(0, 0, 11820, 1200));
    // The toolbar's stored properties are read only when a regular file of that name is found in
    // the program folder, matched without regard to case; otherwise the bar keeps its defaults.
    const std::string almacen = platform::findFileNoCase(platform::programFolder(), "FrmEnviar.UtilKorvel1.json");
    std::error_code ec;
    if (std::filesystem::is_regular_file(almacen, ec))
        UtilKorvel1->ReadProperties(bars::AlmacenPropiedades::cargarArchivo(almacen));

    // The waiting notice starts hidden, and Form_Load moves it back to this same corner.
    frmEspera = marco(this, "frmEspera", "", 120, 1920, 6000, 1500);
    ubicar(new QLabel(frmEspera), "Label6", 120, 240, 5700, 285,
           "Al enviar mensaje, el sistema pedirá que tenga abierto WhatsApp Web");
    ubicar(new QLabel(frmEspera), "Label4", 120, 600, 5700, 285, "Aguarde por favor");
    ubicar(new QLabel(frmEspera), "Label3", 120, 960, 5700, 285, "SUBIENDO ARCHIVO");
    frmEspera->hide();

    // The WhatsApp page starts at Frame5's corner (120, 1320) and is hidden, so the window opens
    // on the e-mail page.
    frameWhatsapp = marco(this, "frameWhatsapp", "Datos de Whatsapp", 120, 1320, 11580, 7500);
    CmdCopiar = ubicar(new QPushButton(frameWhatsapp), "CmdCopiar", 120, 6900, 1600, 400, "Copiar mensaje");
    CmdCopiar->setToolTip(q("copiar el mensaje a memoria"));
    cmdPegar = ubicar(new QPushButton(frameWhatsapp), "cmdPegar", 1800, 6900, 1600, 400, "Pegar imagen");
    CmdBuscar = ubicar(new QPushButton(frameWhatsapp), "CmdBuscar", 3480, 6900, 1200, 400, "Buscar");
    cmdAbrirImg = ubicar(new QPushButton(frameWhatsapp), "cmdAbrirImg", 4760, 6900, 1200, 400, "Abrir");
    cmdAbrirImg->setToolTip(q("Abrir URL"));
    cmdEnviarWhatsapp =
        ubicar(new QPushButton(frameWhatsapp), "cmdEnviarWhatsapp", 7400, 240, 2000, 400, "[F2] Enviar Mensaje");
    cmdSalir = ubicar(new QPushButton(frameWhatsapp), "cmdSalir", 9480, 240, 1900, 400, "[ESC] Salir");
    cmdConsultarContacto =
        ubicar(new QPushButton(frameWhatsapp), "cmdConsultarContacto", 5300, 240, 2000, 400, "[F5] Consultar");
    ubicar(new QLabel(frameWhatsapp), "lblTo1", 120, 300, 600, 285, "Para:");
    txtParaWhatsapp = ubicar(new QLineEdit(frameWhatsapp), "txtParaWhatsapp", 800, 240, 4400, 375);
    ubicar(new QLabel(frameWhatsapp), "lblTo2", 120, 720, 11000, 285,
           "Mensaje : (Recuerde que tambien puede copiar el mensaje y pegarlo en un whatsapp)");
    txtMensajeWhatsapp = ubicar(new QPlainTextEdit(frameWhatsapp), "txtMensajeWhatsapp", 120, 1080, 11300, 4200);
    lblAviso = ubicar(new QLabel(frameWhatsapp), "lblAviso", 120, 6480, 1600, 285, "COPIADO");
    lblAviso->hide();
    ubicar(new QLabel(frameWhatsapp), "Label5", 120, 5400, 11000, 285,
           "Al pegar o buscar una imagen, se adjuntara automáticamente al mensaje.");
    ubicar(new QLabel(frameWhatsapp), "Label2", 120, 5760, 11000, 285, "Si lo desea, puede pegar una imagen.");
    PicLogo = ubicar(new CajaImagen(frameWhatsapp), "PicLogo", 6100, 6480, 1000, 900);
    // The image control lies over the box that shows its picture, so that a
    // double click on the picture reaches it.
    imglogo = ubicar(new ControlImagen(frameWhatsapp), "imglogo", 6100, 6480, 1000, 900);
    imglogo->raise();
    // Each start of this single-shot timer hides the COPIADO notice one second later; starting it
    // again while it runs starts the second over.
    temporizadorAviso = new QTimer(this);
    temporizadorAviso->setObjectName("temporizadorAviso");
    temporizadorAviso->setSingleShot(true);
    temporizadorAviso->setInterval(1000);
    QObject::connect(temporizadorAviso, &QTimer::timeout, lblAviso, &QLabel::hide);
    frameWhatsapp->hide();

    // The array must exist before the frames, because cajaLibre fills slots 0, 1, 2 and 4 while
    // they are built; slot 3 is the multi-line message.
    txtfields = std::make_unique<forms::MatrizTextos>();

    Frame5 = marco(this, "Frame5", "Datos de email", 120, 1320, 11580, 1560);
    Frame5->setProperty("Index", 0);
    ubicar(new QLabel(Frame5), "lblFrom", 120, 300, 600, 285, "De:");
    auto *de = cajaLibre(*txtfields, *Frame5, 0, "De");
    de->setGeometry(RectTwips(800, 240, 4400, 375));
    ubicar(new QLabel(Frame5), "lblTo0", 120, 700, 600, 285, "Para:");
    auto *para = cajaLibre(*txtfields, *Frame5, 1, "Para");
    txtPara = para;
    para->setGeometry(RectTwips(800, 640, 4400, 375));
    // Ends where the name field begins; 700 twips reached into it.
    ubicar(new QLabel(Frame5), "lblTo3", 120, 1100, 680, 285, "Contacto");
    TxtNombre = ubicar(new QLineEdit(Frame5), "TxtNombre", 800, 1040, 1800, 375);
    TxtCargo = ubicar(new QLineEdit(Frame5), "TxtCargo", 2640, 1040, 1400, 375);
    TxtTelefono = ubicar(new QLineEdit(Frame5), "TxtTelefono", 4080, 1040, 1400, 375);
    ubicar(new QLabel(Frame5), "Label1", 5600, 300, 600, 285, "SMTP");
    txtServer = ubicar(new QLineEdit(Frame5), "txtServer", 6240, 240, 2200, 375);
    CmdConsultar = ubicar(new QPushButton(Frame5), "CmdConsultar", 5600, 1040, 1800, 400, "[F5] Consultar");
    cmdSend = ubicar(new QPushButton(Frame5), "cmdSend", 7480, 1040, 1900, 400, "[F2] Enviar Email");
    cmdExit = ubicar(new QPushButton(Frame5), "cmdExit", 9460, 1040, 1900, 400, "[ESC] Salir");

    Frame1 = marco(this, "Frame1", "Método de envío", 120, 2940, 5600, 1000);
    ChkAutomatico = ubicar(new QCheckBox(Frame1), "ChkAutomatico", 120, 240, 2400, 285, "ENVIO AUTOMATICO");
    ChkAutomatico->setToolTip(q("No pide confirmacion"));
    // Email is checked from the start, so metodoEmail() is true, and F2, F5 and Esc act on the
    // e-mail page until the WhatsApp option is chosen.
    optMetodoEnvio[0] = ubicar(new QRadioButton(Frame1), "optMetodoEnvio0", 120, 600, 1200, 285, "Email");
    optMetodoEnvio[0]->setProperty("Index", 0);
    optMetodoEnvio[1] = ubicar(new QRadioButton(Frame1), "optMetodoEnvio1", 1400, 600, 1400, 285, "Whatsapp");
    optMetodoEnvio[1]->setProperty("Index", 1);
    optMetodoEnvio[0]->setChecked(true);
    lblinfo2 = ubicar(new QLabel(Frame1), "lblinfo2", 2700, 240, 1600, 285, "USA OUTLOOK ");
    Image2 = ubicar(new QLabel(Frame1), "Image2", 4400, 240, 480, 480);
    Image2->setToolTip(q("Email"));
    Image1 = ubicar(new QLabel(Frame1), "Image1", 4960, 240, 480, 480);
    Image1->setToolTip(q("Whatsapp"));
    // The WhatsApp number ends before the two method pictures instead of lying under them.
    LblMailWSapp = ubicar(new QLabel(Frame1), "LblMailWSapp", 2900, 600, 1480, 285);

    Frame4 = marco(this, "Frame4", "Estado", 5800, 2940, 5900, 1000);
    lstStatus = ubicar(new QListWidget(Frame4), "lstStatus", 120, 240, 4400, 700);
    lblProgress = ubicar(new QLabel(Frame4), "lblProgress", 4600, 240, 1200, 285);

    Frame3 = marco(this, "Frame3", "Mensaje", 120, 4000, 11580, 6020);
    auto *asunto = cajaLibre(*txtfields, *Frame3, 2, "Asunto");
    asunto->setGeometry(RectTwips(120, 240, 11300, 375));
    // The message is a QPlainTextEdit, so it is built here rather than through cajaLibre and goes
    // into slot 3 wrapped as CajaTextoMultilinea.
    auto *mensaje = new QPlainTextEdit(Frame3);
    mensaje->setObjectName("txtfields");
    mensaje->setProperty("Index", 3);
    mensaje->setGeometry(RectTwips(120, 680, 11300, AltoMensaje));
    mensaje->setFont(QFont(QStringLiteral("Arial")));
    mensaje->setTabChangesFocus(true); // a text box of the form: Tab leaves it
    txtfields->Poner(3, std::make_unique<forms::CajaTextoMultilinea>(*mensaje));
    txtfields->operator()(3).setDataField("Mensaje");
    // The browser lies over the message box; CargarCuentaCorreo shows and widens it and shortens
    // the message box when the sending has a page.
    WebBrowser1 = ubicar(new QTextBrowser(Frame3), "WebBrowser1", 10, 680, 11300, 4000);
    WebBrowser1->setAcceptDrops(false);
    WebBrowser1->hide();
    txtAttach = ubicar(new QLineEdit(Frame3), "txtAttach", 120, 5580, 8400, 375);
    // txtAttach is not in the array: only this property names its field, and its own change signal
    // is connected separately in ventana().
    txtAttach->setProperty("DataField", "Adjunto");
    cmdBrowse = ubicar(new QPushButton(Frame3), "cmdBrowse", 8600, 5580, 1300, 400, "Agregar");
    cmdBrowse->setToolTip(q("Buscar"));
    CmdAbrir = ubicar(new QPushButton(Frame3), "CmdAbrir", 10000, 5580, 1300, 400, "Abrir");
    // Slot 4 lives on the WhatsApp page although it is created here; its edits are written back
    // like those of the e-mail boxes, since it too is named txtfields.
    auto *elemento4 = cajaLibre(*txtfields, *frameWhatsapp, 4, "RutaImagen");
    elemento4->setGeometry(RectTwips(120, 6480, 5800, 375));
    // The WhatsApp page covers the method frame's place: on top, its message
    // box is whole, and the bar's "Email" item leads back to e-mail.
    frameWhatsapp->raise();

    QObject::connect(cmdExit, &QPushButton::clicked, this, [this] { dueno_.cmdExit_Click(); });
    // The send button takes the F2 path through Form_KeyDown, so it sends by the chosen method and
    // does nothing while the window waits for its companion.
    QObject::connect(cmdSend, &QPushButton::clicked, this, [this] { dueno_.Form_KeyDown(113, 0); });
    QObject::connect(CmdConsultar, &QPushButton::clicked, this, [this] { dueno_.CmdConsultar_Click(); });
    QObject::connect(cmdConsultarContacto, &QPushButton::clicked, this,
                     [this] { dueno_.cmdConsultarContacto_Click(); });
    QObject::connect(cmdBrowse, &QPushButton::clicked, this, [this] { dueno_.cmdBrowse_Click(); });
    QObject::connect(CmdAbrir, &QPushButton::clicked, this, [this] { dueno_.CmdAbrir_Click(); });
    QObject::connect(cmdEnviarWhatsapp, &QPushButton::clicked, this, [this] { dueno_.cmdEnviarWhatsapp_Click(); });
    QObject::connect(CmdCopiar, &QPushButton::clicked, this, [this] { dueno_.CmdCopiar_Click(); });
    QObject::connect(cmdSalir, &QPushButton::clicked, this, [this] { dueno_.cmdSalir_Click(); });
    QObject::connect(CmdBuscar, &QPushButton::clicked, this, [this] { dueno_.CmdBuscar_Click(); });
    QObject::connect(cmdPegar, &QPushButton::clicked, this, [this] { dueno_.cmdPegar_Click(); });
    QObject::connect(cmdAbrirImg, &QPushButton::clicked, this, [this] { dueno_.cmdAbrirImg_Click(); });
    TxtNombre->setToolTip(q("Nombre del contacto"));
    TxtCargo->setToolTip(q("Cargo"));
    TxtTelefono->setToolTip(q("Telefono"));
    QObject::connect(optMetodoEnvio[0], &QRadioButton::clicked, this, [this] { dueno_.optMetodoEnvio_Click(0); });
    QObject::connect(optMetodoEnvio[1], &QRadioButton::clicked, this, [this] { dueno_.optMetodoEnvio_Click(1); });
    // The bar reports an item by its tag text, which UtilKorvel1_click compares upper-cased.
    UtilKorvel1->click = [this](const std::string &tag) { dueno_.UtilKorvel1_click(tag); };

    // Tab runs down the e-mail page as it reads: sender, recipient, the
    // recipient's contact, subject, message, attachments, then the buttons.
    const std::vector<QWidget *> orden = {
        de,           para,      TxtNombre,     TxtCargo,          TxtTelefono,      asunto,
        mensaje,      txtAttach, cmdBrowse,     CmdAbrir,          cmdSend,          cmdExit,
        CmdConsultar, txtServer, ChkAutomatico, optMetodoEnvio[0], optMetodoEnvio[1]};
    // Each widget is chained to the next one, so the order of the list is the Tab order.
    for (std::size_t i = 1; i < orden.size(); ++i)
        QWidget::setTabOrder(orden[i - 1], orden[i]);

    // Key preview: the window sees every key before the control with the focus.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // Only the children that exist now get the filter; the window gets it as well, for keys that
    // arrive while no child has the focus.
    installEventFilter(this);
}

VentanaEnviar::~VentanaEnviar() = default;

int VentanaEnviar::execModal()
{
    return exec();
}

bool VentanaEnviar::eventFilter(QObject *objeto, QEvent *evento)
{
    // Focus events are only watched: after the contact boxes and the recipient box have been
    // handled, the event still goes to the base filter and reaches the widget.
    if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
        const bool entra = evento->type() == QEvent::FocusIn;
        for (QLineEdit *c : {TxtNombre, TxtCargo, TxtTelefono})
            if (objeto == c)
                entra ? dueno_.ContactoGotFocus(*c) : dueno_.ContactoLostFocus(*c);
        // Leaving the recipient box runs its lost-focus handler with the box's array index, 1.
        if (!entra && objeto == txtPara)
            dueno_.txtfields_LostFocus(1);
        return QDialog::eventFilter(objeto, evento);
    }
    // The two method pictures act when the mouse button is released, as a click would, and the
    // event is consumed; by their tooltips Image1 is WhatsApp and Image2 is e-mail.
    if (evento->type() == QEvent::MouseButtonRelease && (objeto == Image1 || objeto == Image2)) {
        objeto == Image1 ? dueno_.Image1_Click() : dueno_.Image2_Click();
        return true;
    }
    if (evento->type() == QEvent::MouseButtonDblClick && objeto == imglogo) {
        dueno_.imglogo_DblClick();
        return true;
    }
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    // Up in the job-title or phone box goes to that box's handler and then carries on to the
    // checks below, so the box still gets the key unless its code is one of the window's keys.
    if (static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Up) {
        if (objeto == TxtCargo)
            dueno_.TxtCargo_KeyDown(38, 0);
        else if (objeto == TxtTelefono)
            dueno_.TxtTelefono_KeyDown(38, 0);
    }
    const auto *tecla = static_cast<QKeyEvent *>(evento);
    const int codigo = bars::codigoTeclaClasico(tecla->key());
    // Only Esc (27), F2 (113) and F5 (116), in the classic codes that codigoTeclaClasico gives,
    // belong to the window. They go to Form_KeyDown and are consumed, so the focused control never
    // sees them; every other key passes on.
    if (codigo != 27 && codigo != 113 && codigo != 116)
        return QDialog::eventFilter(objeto, evento);
    dueno_.Form_KeyDown(codigo, 0);
    return true;
}

void VentanaEnviar::closeEvent(QCloseEvent *evento)
{
    // While a sending waits for its server or companion the window stays:
    // the notice's "Cancelar" ends the wait.
    if (dueno_.Esperando()) {
        evento->ignore();
        return;
    }
    evento->accept();
    if (dueno_.cargada())
        dueno_.Form_Unload();
}

// Esc is the window's key handler's business, never a silent close.
void VentanaEnviar::reject() {}

// ---------------------------------------------------------------- object

FrmEnviar &FrmEnviar::instancia()
{
    // Created on the first call and kept for the life of the program, so the Envio and the flags
    // it holds carry over from one window to the next.
    static FrmEnviar *objeto = new FrmEnviar();
    return *objeto;
}

VentanaEnviar &FrmEnviar::ventana()
{
    if (!ventana_) {
        // mostrarEnvio fills the fields before the change signals are connected, so filling them
        // writes nothing back into the sending being read.
        ventana_ = new VentanaEnviar(*this);
        mostrarEnvio();
        // From here on every edit of a field is written into the sending.
        for (QLineEdit *caja : ventana_->findChildren<QLineEdit *>("txtfields"))
            QObject::connect(caja, &QLineEdit::textChanged, ventana_, [this] { camposEditados(); });
        for (QPlainTextEdit *caja : ventana_->findChildren<QPlainTextEdit *>("txtfields"))
            QObject::connect(caja, &QPlainTextEdit::textChanged, ventana_, [this] { camposEditados(); });
        QObject::connect(ventana_->txtAttach, &QLineEdit::textChanged, ventana_, [this] { camposEditados(); });
        // Form_Load runs after the connections, so its own edits (the converted PDF's path, the
        // default sender and the default text) reach the Envio.
        Form_Load();
    }
    return *ventana_;
}

forms::MatrizTextos &FrmEnviar::txtfields()
{
    return *ventana().txtfields;
}

// Resolves a field name such as "De" to its array slot through Dll_Texto. The call goes through
// ventana(), so it builds and loads the window when there is none.
forms::CajaTexto &FrmEnviar::campo(const std::string &nombre)
{
    forms::MatrizTextos &textos = txtfields();
    return textos(Dll_Texto::shared().ClsID(nombre, textos));
}

bars::UtilKorvel &FrmEnviar::UtilKorvel1()
{
    return *ventana().UtilKorvel1;
}

// ventana() builds and loads the window on first use, so Show needs no separate load.
int FrmEnviar::Show()
{
    return ui::dialogs().showModal(ventana());
}

void FrmEnviar::Unload()
{
    // With no window there is nothing to unload, so a second call does nothing.
    if (!ventana_)
        return;
    Form_Unload();
}

void FrmEnviar::Form_Load()
{
    VentanaEnviar &v = *ventana_;
    // Both flags are cleared on each load, so a new window starts with nothing sent and nothing
    // tried.
    seEnvio = false;
    intentoEnvio_ = false;
    rt::StepRunner run = pasosSilenciosos();
    run([&] {
        // A silent sending still builds the window, but minimised.
        if (pSilencioso)
            v.setWindowState(Qt::WindowMinimized);
    });
    run([&] {
        // Applies when ".RPT" appears anywhere in the joined attachment text, in any case. The
        // report is converted to PDF, and writing the PDF's path into txtAttach replaces the
        // attachment in the Envio through camposEditados.
        const std::string adjunto = TextoAdjuntos(envio_.mensaje.adjuntos);
        if (rt::InStr(rt::UCase(adjunto), ".RPT") == 0)
            return;
        // Named by the time, in a folder of this window's own: in the shared
        // temporary folder a report converted in the same second by another
        // program (two workstations with one TMP) replaced this one's PDF.
        const std::string pdf = eMailAux::CarpetaEnvio::Nueva() + eMailAux::NombreArchivoEnvio() + ".PDF";
        eMailAux::ConvertirReporte(adjunto, pdf, report::exportcode::Pdf);
        v.txtAttach->setText(q(pdf));
    });
    // The notice shows only when the eMail_Outlook setting, trimmed, reads SI in any case.
    run([&] { v.lblinfo2->setVisible(rt::SameText(rt::Trim(ModGlobal::Cfg("eMail_Outlook")), "SI")); });
    run([&] {
        v.frameWhatsapp->move(forms::Px(120), forms::Px(1320));
        v.frmEspera->move(forms::Px(120), forms::Px(1920));
    });
    run([&] { usaLinkPresupuesto_ = ModGlobal::Cfg("GeneralinkPrespuesto"); });
    // The account is loaded before the sender is checked, because an empty De box is filled with
    // the account's sender address.
    run([&] { CargarCuentaCorreo(); });
    run([&] { CargaMensaje(); });
    run([&] {
        forms::CajaTexto &de = campo("De");
        if (rt::Trim(de.Text()).empty())
            de.setText(cuenta_.DireccionRemitente);
    });
    run([&] { v.Frame3->findChild<QPlainTextEdit *>("txtfields")->show(); });
    run([&] { VerificarContacto(); });
    run([&] {
        if (esPrograma(kProgramasCrm)) {
            v.optMetodoEnvio[1]->setChecked(false);
            v.optMetodoEnvio[1]->setEnabled(false);
            v.Image1->setEnabled(false);
        }
    });
    run([&] {
        // The bar keeps only this window's items: its standard buttons are hidden, and its items
        // are cleared and rebuilt, ending with Email and Whatsapp; Email is checked to match the
        // e-mail option set in the constructor.
        bars::UtilKorvel &bar = *v.UtilKorvel1;
        for (const char *p : {"NuevoVisible", "BorrarVisible", "ReporteVisible", "CancelarVisible", "GrabarVisible"})
            bar.SetPropiedadBoton(p, rt::Variant(false));
        bar.ClearItems();
        bar.LoadIconsFromFolder(Dll_Funciones().BarraFinal(platform::programFolder()) + "img_menu/");
        bar.AddItem("ENVIAR", "Enviar", "Enviar");
        bar.AddItem("CONSULTAR_50", "Consultar", "Consultar");
        bar.AddItem("SALIR_50", "Cerrar", "Cerrar");
        bar.AddItem("Email", "Email", "Email", true);
        bar.AddItem("Whatsapp", "Whatsapp", "Whatsapp", true);
        bar.SetItemChecked("Email", true);
        bar.SetTopOffset(90);
    });
    run([&] {
        // The style comes from the section "<USER>_<DBNAME>Styles" of zo000do.ini, with "1" as the
        // default, and is set one higher: a stored 1 gives style 2.
        const std::string seccion =
            rt::UCase(Dll_Equipo().NombreUsuario()) + "_" + rt::UCase(DB_Dll::shared().gDBName) + "Styles";
        const std::string estilo = Dll_Ini().LeeIni("zo000do.ini", seccion, "Styles", "1");
        v.UtilKorvel1->SetEstilo(static_cast<std::int16_t>(rt::Val(rt::Variant(estilo)) + 1));
    });
    run([&] { ui::formStyler().AplicarEstiloFormulario(v, true, -1); });
}

void FrmEnviar::CargarCuentaCorreo()
{
    VentanaEnviar &v = *ventana_;
    // Loads the logged user's mail account into cuenta_ and forgets addresses that an earlier
    // window chose.
    envios::CargarCuentaCorreo(data::loginValues().gUsuarioLogeado, cuenta_);
    Dll_Funciones().AsignaFormulario(&v, false);
    envio_.elegidos.clear();
    v.WebBrowser1->setAcceptDrops(false);
    QPlainTextEdit *mensaje = v.Frame3->findChild<QPlainTextEdit *>("txtfields");
    const std::string &pagina = envio_.paginaWeb;
    // The page is shown only for a sending that has one and is not automatic. It is stretched to
    // the window's width less 260 twips and loaded from the local path.
    if (!pagina.empty() && !envio_.automatico) {
        v.WebBrowser1->show();
        v.WebBrowser1->setGeometry(forms::Px(10), v.WebBrowser1->y(), v.width() - forms::Px(260),
                                   v.WebBrowser1->height());
        v.WebBrowser1->setSource(QUrl::fromLocalFile(q(platform::toLocalPath(pagina))));
    }
    // With a page and EnvioManual both set, the browser shown just above is hidden again at once.
    if (pagina.empty() || EnvioManual)
        v.WebBrowser1->hide();
    mensaje->show();
    if (esPrograma(kProgramasTimerTareas)) {
        v.WebBrowser1->setGeometry(v.WebBrowser1->x(), mensaje->y(), v.WebBrowser1->width(),
                                   forms::Px(VentanaEnviar::AltoMensaje));
        return;
    }
    // Gives the message box a shorter height when the browser is visible and its full height
    // otherwise. isVisibleTo is used because the window itself may not be on screen yet.
    mensaje->resize(mensaje->width(), forms::Px(v.WebBrowser1->isVisibleTo(&v) ? VentanaEnviar::AltoMensajeConPagina
                                                                               : VentanaEnviar::AltoMensaje));
}

void FrmEnviar::CargaMensaje()
{
    forms::CajaTexto &mensaje = campo("Mensaje");
    // Only an empty message is filled, with the text stored for this user and program under "UM_"
    // followed by the trimmed user and executable names. A stored text that contains "http:" in
    // any case is dropped.
    if (rt::Trim(mensaje.Text()).empty()) {
        std::string texto;
        if (!esPrograma(kProgramasFacturacionAutomatica)) {
            std::string aux;
            ModGlobal::Cfg("UM_" + rt::Trim(data::loginValues().gUsuarioLogeado) + rt::Trim(data::executableName()),
                           aux, "DATOS");
            texto = aux;
            if (rt::InStr(rt::UCase(texto), "HTTP:") > 0)
                texto.clear();
        }
        mensaje.setText(texto);
    }
    // If the text is still blank after LimpiaTexto cleans it, it becomes two line breaks followed
    // by the trimmed Nombre setting.
    if (rt::Trim(Dll_Funciones().LimpiaTexto(mensaje.Text())).empty())
        mensaje.setText("\r\n\r\n" + rt::Trim(ModGlobal::Cfg("Nombre")));
}

bool FrmEnviar::metodoEmail()
{
    return ventana().optMetodoEnvio[0]->isChecked();
}

void FrmEnviar::correr(const std::function<void(FrmEnviar &)> &accion)
{
    if (accion)
        accion(*this);
}

void FrmEnviar::accionEnviar()
{
    if (esperandoCompanero_)
        return;
    // A send replacement in acciones takes over when one is set; otherwise the window's own
    // cmdSend_Click runs.
    if (acciones.cmdSend_Click)
        acciones.cmdSend_Click(*this);
    else
        cmdSend_Click();
}

void FrmEnviar::Form_KeyDown(int KeyCode, int)
{
    // No key reaches a sending that waits for its server (see closeEvent).
    if (esperandoCompanero_)
        return;
    const bool email = metodoEmail();
    // One key does the same job on either page, picked by the method option: F2 sends, F5 looks up
    // and Esc exits.
    switch (KeyCode) {
    case 113:
        if (email)
            accionEnviar();
        else
            cmdEnviarWhatsapp_Click();
        break;
    case 116:
        if (email)
            CmdConsultar_Click();
        else
            cmdConsultarContacto_Click();
        break;
    case 27:
        // Both pages say "[ESC] Salir" on their exit button.
        if (email)
            cmdExit_Click();
        else
            cmdSalir_Click();
        break;
    default:
        break;
    }
}

void FrmEnviar::UtilKorvel1_click(const std::string &Texto)
{
    if (esperandoCompanero_)
        return;
    const std::string nombre = rt::UCase(Texto);
    // The page is judged by whether frameWhatsapp is visible, not by the method option that
    // Form_KeyDown reads.
    const bool whatsapp = ventana().frameWhatsapp->isVisibleTo(ventana_);
    if (nombre == "ENVIAR") {
        if (whatsapp)
            cmdEnviarWhatsapp_Click();
        else
            accionEnviar();
    } else if (nombre == "CONSULTAR_50")
        whatsapp ? cmdConsultarContacto_Click() : CmdConsultar_Click();
    else if (nombre == "SALIR_50") {
        if (whatsapp)
            cmdSalir_Click();
        else
            cmdExit_Click();
    }
    if (!ventana_)
        return; // the exit closed the window
    // The tags are compared upper-cased, so the bar's "Email" and "Whatsapp" items match; each
    // switches the page through the same handler as the matching method picture.
    if (nombre == "EMAIL") {
        ventana_->UtilKorvel1->SetItemChecked("Whatsapp", false);
        Image2_Click();
    } else if (nombre == "WHATSAPP") {
        ventana_->UtilKorvel1->SetItemChecked("EMAIL", false);
        Image1_Click();
    }
}

void FrmEnviar::AccionBarraWhatsapp(const std::string &Nombre)
{
    // Names are compared upper-cased; a name not listed does nothing.
    const std::string n = rt::UCase(Nombre);
    if (n == "ENVIAR")
        cmdEnviarWhatsapp_Click();
    else if (n == "CONSULTAR")
        cmdConsultarContacto_Click();
    else if (n == "CERRAR")
        cmdSalir_Click();
}

void FrmEnviar::cmdExit_Click()
{
    // envioAutomatico_ becomes 2, which Form_Unload's test for 1 then leaves as it is; the flags
    // are set before Unload so its steps see them.
    envioAutomatico_ = 2;
    EnvioManual = false;
    pSalir = true;
    Unload();
}

void FrmEnviar::Rtf_Html_EliminarTemp(const std::string &) {}

void FrmEnviar::Form_Unload()
{
    if (!ventana_)
        return;
    rt::StepRunner run = pasosSilenciosos();
    // The message is built from the fields first, while the window still exists, and kept in
    // alCerrar_.
    run([&] { alCerrar_ = ArmarMensaje(); });
    run([&] { pSalir = true; });
    // An automatic sending that the user switched off stays off, whichever
    // way the window closes: the next report must be shown to him first.
    run([&] {
        if (envioAutomatico_ == 1 && ventana_->ChkAutomatico->checkState() == Qt::Unchecked)
            envioAutomatico_ = 0;
    });
    run([&] {
        // Unless the close came from the WhatsApp page, the page path goes to
        // Rtf_Html_EliminarTemp and manual sending ends.
        if (!cerradoDesdeWhatsapp_) {
            Rtf_Html_EliminarTemp(envio_.paginaWeb);
            EnvioManual = false;
        }
    });
    VentanaEnviar *v = ventana_;
    // ventana_ is cleared before the dialog closes, so a call made during the close finds no
    // window: Unload and Form_Unload return at once, and ventana() would build a new one.
    ventana_ = nullptr;
    // The texts, files and chosen addresses were this window's: the next
    // load starts with blank fields, and an attachment of this window must
    // not be converted by it. The voucher and its account, the page and the
    // flag stay with the window until a producer hands another sending.
    Envio siguiente;
    // For example, a voucher sending with a footer page keeps its voucher, account, page and
    // automatic flag for the next window, while its subject, text, files and chosen addresses are
    // dropped.
    siguiente.mensaje.comprobante = envio_.mensaje.comprobante;
    siguiente.mensaje.cuentaCliente = envio_.mensaje.cuentaCliente;
    siguiente.paginaWeb = envio_.paginaWeb;
    siguiente.automatico = envio_.automatico;
    envio_ = siguiente;
    v->hide();
    v->done(QDialog::Rejected);
    // The window is deleted later by the event loop, not here, because this can run inside one of
    // the window's own button handlers.
    v->deleteLater();
}

// ---------------------------------------------------------------- outcomes

void FrmEnviar::RegistrarEnvio(bool HayError, std::string &TextoError, const std::string &CodigoActivador,
                               bool esWhatsapp)
{
    // Builds the message as e-mail or WhatsApp, pairs it with the rejected addresses through
    // DatosDe and logs it with the given error state and code.
    envios::RegistrarEnvio(DatosDe(ArmarMensaje(esWhatsapp), rechazados_), HayError, TextoError, CodigoActivador,
                           esWhatsapp);
}

void FrmEnviar::MensajeEnviado()
{
    mensajeEnviado(ArmarMensaje(), Desenlace{Desenlace::Estado::Enviado, {}, false, rechazados_});
}

void FrmEnviar::mensajeEnviado(const Mensaje &mensaje, const Desenlace &desenlace)
{
    // seEnvio is set before the log step, so a log step that fails still leaves the sending
    // counted as sent.
    seEnvio = true;
    rt::StepRunner run = pasosSilenciosos();
    run([&] { envios::RegistrarEnvio(mensaje, desenlace); });
    // A sending for an event (IdEvento set) hides the window without any notice.
    if (!IdEvento.empty()) {
        run([&] { ventana().lblProgress->clear(); });
        run([&] { ventana().hide(); });
        return;
    }
    // With two or more chosen addresses no notice is shown for each message; only the progress is
    // cleared.
    if (envio_.elegidos.size() >= 2) {
        run([&] { ventana().lblProgress->clear(); });
        return;
    }
    run([&] {
        if (!pSilencioso)
            MsgBoxTemporal::MostrarMensajeTemporal("Mensaje Enviado correctamente", 0, "Aviso del mail", 2);
    });
    run([&] { ventana().lblProgress->clear(); });
}

void FrmEnviar::MensajeNoEnviado()
{
    EnvioFallido(NoEnviado);
}

void FrmEnviar::EnvioFallido(const std::string &Texto)
{
    envioFallido(ArmarMensaje(), Texto);
}

void FrmEnviar::envioFallido(const Mensaje &mensaje, const std::string &Texto)
{
    // The box shows only for a sending that is neither automatic nor silent. Everything after it
    // runs in every case: the progress is cleared, the override cursor restored, the send button
    // enabled again and the failure logged with its text.
    if (!envio_.automatico && !pSilencioso)
        ui::dialogs().msgBox("El envío del Email falló por las posibles razones:: \r\n" + Texto, vb::OKOnly,
                             data::executableName());
    VentanaEnviar &v = ventana();
    v.lblProgress->clear();
    QApplication::restoreOverrideCursor();
    v.cmdSend->setEnabled(true);
    envios::RegistrarEnvio(mensaje, Desenlace{Desenlace::Estado::Fallido, Texto, false, {}});
}

void FrmEnviar::MostrarProgreso(long Porcentaje)
{
    // The number is shown as given, so 45 reads "45%"; no range is enforced.
    ventana().lblProgress->setText(q(std::to_string(Porcentaje) + "%"));
}

void FrmEnviar::AgregarEstado(const std::string &Texto)
{
    QListWidget &lista = *ventana().lstStatus;
    lista.addItem(q(Texto));
    // The new line is made current and scrolled into view, then the selection is cleared so no
    // line stays highlighted.
    lista.setCurrentRow(lista.count() - 1);
    lista.scrollToItem(lista.item(lista.count() - 1));
    lista.clearSelection();
}

} // namespace envios
