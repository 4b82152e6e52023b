/*
 * Builds the manual FTP dialog from twip positions and drives it from the MainFTP logic object it
 * owns. Each button, option click, list double click and Return in the folder box goes through
 * evento, which copies the server, user, password and folder boxes into the logic, runs the
 * logic's handler, then copies the logic's caption, boxes, rows and progress back into the
 * controls. The logic can also call mostrarProgreso by itself while it works. VentanaFtpManualQt
 * creates the dialog on demand and, since the dialog deletes itself on close, builds a fresh one
 * the next time it is shown.
 */
#include "transfer/frm_main_ftp_qt.h"

#include "forms/estilo_formulario.h"
#include "forms/eventos_pendientes.h"
#include "forms/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Creates a captioned control owned by its Qt parent, named and placed in pixels, so nothing built
// here needs deleting by hand.
template <typename T> T *control(QWidget *padre, const char *nombre, const QString &texto, QRect lugar)
{
    auto *c = new T(texto, padre);
    c->setObjectName(nombre);
    c->setGeometry(lugar);
    return c;
}

// A plain button, so that Return in a box presses nothing: a dialog's
// buttons are auto-default unless told, and a dialog shown makes the first
// of them its default button, which Return in any line edit presses.
QPushButton *botonPlano(QWidget *padre, const char *nombre, const QString &texto, QRect lugar)
{
    auto *b = control<QPushButton>(padre, nombre, texto, lugar);
    b->setAutoDefault(false);
    return b;
}

// A line edit with no text; clave hides what is typed.
QLineEdit *caja(QWidget *padre, const char *nombre, QRect lugar, bool clave = false)
{
    auto *c = new QLineEdit(padre);
    c->setObjectName(nombre);
    c->setGeometry(lugar);
    if (clave)
        c->setEchoMode(QLineEdit::Password);
    return c;
}

} // namespace

// ventanas_ is declared before logica_, so it is built first and can be handed to the logic; the
// third callback lets the logic repaint the progress bar while it works.
FrmMainFTP::FrmMainFTP()
    : ventanas_(ModGlobal::ServirEventosPendientes),
      logica_(ventanas_, ModGlobal::ServirEventosPendientes, [this] { mostrarProgreso(); })
{
    setObjectName("frmMainFTP");
    // The dialog deletes itself when closed; the QPointer in VentanaFtpManualQt then reads null,
    // so the next show builds a new window and runs Form_Load again.
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed dialog, out of the task bar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(forms::Px(8925), forms::Px(7185));
    setWindowTitle("No Conectado");
    construir();

    // Form_Load runs after the controls exist and before mostrar, so the first paint shows the
    // values the logic loaded rather than empty boxes.
    logica_.Form_Load();
    ModGlobal::AplicarEstiloFormulario(*this, true, -1);
    mostrar();
}

void FrmMainFTP::construir()
{
    using forms::RectTwips;
    // As designed, but for the boxes of the user and password (aligned with
    // the proxy boxes), their captions and the two option frames, which are
    // a little wider so that the captions fit the workstation's font whole;
    // the first column of buttons is wider for the same reason.
    Frame1 = control<QGroupBox>(this, "Frame1", "Propiedades de Conexion", RectTwips(120, 0, 8655, 2655));
    txtServer = caja(Frame1, "txtServer", RectTwips(1200, 360, 2295, 285));
    txtUser = caja(Frame1, "txtUser", RectTwips(4680, 360, 1815, 285));
    txtPassword = caja(Frame1, "txtPassword", RectTwips(4680, 720, 1815, 285), true);
    Label1 = control<QLabel>(Frame1, "Label1", "Server:", RectTwips(120, 360, 1000, 255));
    Label2 = control<QLabel>(Frame1, "Label2", "Usuario:", RectTwips(3720, 360, 960, 255));
    Label3 = control<QLabel>(Frame1, "Label3", "Password:", RectTwips(3720, 720, 960, 255));
    TxtProxy = caja(Frame1, "TxtProxy", RectTwips(4680, 1680, 1815, 285), true);
    TxtProxyPass = caja(Frame1, "TxtProxyPass", RectTwips(4680, 2040, 1815, 285), true);
    Label4 = control<QLabel>(Frame1, "Label4", "Proxy:", RectTwips(3720, 1680, 960, 255));
    Label5 = control<QLabel>(Frame1, "Label5", "Password:", RectTwips(3720, 2040, 960, 255));

    Frame2 = control<QGroupBox>(Frame1, "Frame2", "Modo de Transferecia de archivos", RectTwips(240, 840, 3480, 855));
    optBin =
        control<QRadioButton>(Frame2, "optBin", "Transferencia de archivos binarios", RectTwips(60, 240, 3390, 255));
    optAscii =
        control<QRadioButton>(Frame2, "optAscii", "Transferencia de archivos ASCII", RectTwips(60, 520, 3390, 255));
    // Set before any click connection exists; setChecked does not emit clicked anyway, so no logic
    // handler runs during construction.
    optBin->setChecked(true);
    Frame3 = control<QGroupBox>(Frame1, "Frame3", "Modo de conexion", RectTwips(240, 1680, 3480, 855));
    optActive = control<QRadioButton>(Frame3, "optActive", "Conexion Activa", RectTwips(60, 240, 3390, 255));
    optPassive = control<QRadioButton>(Frame3, "optPassive", "Conexion Pasiva", RectTwips(60, 520, 3390, 255));
    optActive->setChecked(true);

    cmdConnect = botonPlano(Frame1, "cmdConnect", "&Conectar", RectTwips(7080, 960, 1455, 375));
    cmdDisconnect = botonPlano(Frame1, "cmdDisconnect", "&Desconectar", RectTwips(7080, 1440, 1455, 375));

    TxtDir = caja(this, "TxtDir", RectTwips(120, 2760, 8655, 285));
    lv = new QTreeWidget(this);
    lv->setObjectName("lv");
    lv->setGeometry(RectTwips(120, 3000, 8655, 2775));
    lv->setHeaderLabels({"Name", "Size", "Last Accessed", "Attributes"});
    lv->setRootIsDecorated(false);
    lv->setIconSize(QSize(16, 16));
    // Double clicks land on the list's viewport, not on the tree widget itself, so the filter is
    // installed there.
    lv->viewport()->installEventFilter(this);

    pb = new QProgressBar(this);
    pb->setObjectName("pb");
    pb->setGeometry(RectTwips(120, 6840, 8655, 375));
    pb->setVisible(false);

    cmdDownload = botonPlano(this, "cmdDownload", "Bajar Archivo del Servidor", RectTwips(120, 5880, 2385, 375));
    cmdDelete = botonPlano(this, "cmdDelete", "Eliminar Item", RectTwips(2580, 5880, 1935, 375));
    cmdRefresh = botonPlano(this, "cmdRefresh", "Refrescar Lista", RectTwips(6600, 5880, 2175, 375));
    cmdUpload = botonPlano(this, "cmdUpload", "Subir Archivo al Server", RectTwips(120, 6360, 2385, 375));
    cmdRename = botonPlano(this, "cmdRename", "Renombrar Archivo", RectTwips(2580, 6360, 1935, 375));
    cmdCreateDir = botonPlano(this, "cmdCreateDir", "Crear un Directorio", RectTwips(6600, 6360, 2175, 375));

    // Every control's click goes through evento; the selected row is read inside each lambda at
    // click time, not when connecting.
    auto boton = [this](QAbstractButton *b, std::function<void()> trabajo) {
        connect(b, &QAbstractButton::clicked, this, [this, trabajo] { evento(trabajo); });
    };
    boton(cmdConnect, [this] { logica_.cmdConnect_Click(); });
    boton(cmdDisconnect, [this] { logica_.cmdDisconnect_Click(); });
    boton(cmdCreateDir, [this] { logica_.cmdCreateDir_Click(); });
    boton(cmdDelete, [this] { logica_.cmdDelete_Click(filaElegida()); });
    boton(cmdDownload, [this] { logica_.cmdDownload_Click(filaElegida()); });
    boton(cmdUpload, [this] { logica_.cmdUpload_Click(); });
    boton(cmdRename, [this] { logica_.cmdRename_Click(filaElegida()); });
    boton(cmdRefresh, [this] { logica_.cmdRefresh_Click(); });
    boton(optActive, [this] { logica_.optActive_Click(); });
    boton(optPassive, [this] { logica_.optPassive_Click(); });
    boton(optAscii, [this] { logica_.optAscii_Click(); });
    boton(optBin, [this] { logica_.optBin_Click(); });
    // Filtered so that Return in the folder box reaches the logic instead of the dialog.
    TxtDir->installEventFilter(this);
}

int FrmMainFTP::filaElegida() const
{
    QTreeWidgetItem *fila = lv->currentItem();
    // A current item that is not selected counts as no row, so commands do not act on a row the
    // user does not see highlighted.
    if (!fila || !fila->isSelected())
        return -1;
    return lv->indexOfTopLevelItem(fila);
}

void FrmMainFTP::evento(const std::function<void()> &trabajo)
{
    // Only these four boxes are copied in; the handler sees what the user typed, and mostrar
    // afterwards writes back whatever it changed.
    logica_.txtServer = txtServer->text().toStdString();
    logica_.txtUser = txtUser->text().toStdString();
    logica_.txtPassword = txtPassword->text().toStdString();
    logica_.TxtDir = TxtDir->text().toStdString();
    trabajo();
    mostrar();
}

void FrmMainFTP::mostrar()
{
    setWindowTitle(QString::fromStdString(logica_.Caption));
    txtServer->setText(QString::fromStdString(logica_.txtServer));
    txtUser->setText(QString::fromStdString(logica_.txtUser));
    txtPassword->setText(QString::fromStdString(logica_.txtPassword));
    TxtDir->setText(QString::fromStdString(logica_.TxtDir));

    // Rebuilt only when the rows changed, so that a selection survives an
    // event that did not touch the list.
    bool igual = lv->topLevelItemCount() == static_cast<int>(logica_.lv.size());
    for (int i = 0; igual && i < lv->topLevelItemCount(); ++i) {
        const MainFTP::Fila &f = logica_.lv[i];
        const QTreeWidgetItem *item = lv->topLevelItem(i);
        igual = item->text(0).toStdString() == f.texto && item->text(1).toStdString() == f.tamano &&
                item->text(2).toStdString() == f.fecha && item->text(3).toStdString() == f.atributos;
    }
    if (!igual) {
        lv->clear();
        const QIcon carpeta = style()->standardIcon(QStyle::SP_DirIcon);
        const QIcon archivo = style()->standardIcon(QStyle::SP_FileIcon);
        for (const MainFTP::Fila &f : logica_.lv) {
            auto *item =
                new QTreeWidgetItem(lv, {QString::fromStdString(f.texto), QString::fromStdString(f.tamano),
                                         QString::fromStdString(f.fecha), QString::fromStdString(f.atributos)});
            // Rows whose imagen is 1 get the folder icon; every other value gets the file icon.
            item->setIcon(0, f.imagen == 1 ? carpeta : archivo);
        }
    }
    mostrarProgreso();
}

void FrmMainFTP::mostrarProgreso()
{
    // Read from the logic on each call, so it serves both after an event and when the logic calls
    // it in the middle of a transfer.
    pb->setRange(logica_.pbMin, logica_.pbMax);
    pb->setValue(logica_.pbValue);
    pb->setVisible(logica_.pbVisible);
}

bool FrmMainFTP::eventFilter(QObject *objeto, QEvent *e)
{
    // Not consumed: after the logic has handled it, the double click still goes on to the list.
    if (objeto == lv->viewport() && e->type() == QEvent::MouseButtonDblClick)
        evento([this] { logica_.lv_DblClick(filaElegida()); });
    if (objeto == TxtDir && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // The folder box's own key, taken here whole: a line edit hands
            // Return on to its dialog.
            evento([this] { logica_.TxtDir_KeyPress(13); });
            // Returning true stops the key here, so Return neither reaches the line edit nor
            // presses a dialog button.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, e);
}

void FrmMainFTP::closeEvent(QCloseEvent *e)
{
    // The logic is unloaded before the close proceeds; with WA_DeleteOnClose the dialog is then
    // deleted.
    logica_.Form_Unload();
    QDialog::closeEvent(e);
}

FrmMainFTP &VentanaFtpManualQt::cargar()
{
    // Null both before the first show and after a close has deleted the dialog.
    if (!ventana_)
        ventana_ = new FrmMainFTP;
    return *ventana_;
}

int VentanaFtpManualQt::execModal()
{
    // Blocks in the dialog's own event loop until it closes, then returns its result code.
    return cargar().exec();
}

void VentanaFtpManualQt::showModeless()
{
    cargar().show();
}

void VentanaFtpManualQt::Unload()
{
    // close() runs closeEvent, so the logic's Form_Unload runs and the dialog deletes itself;
    // nothing happens when no window is loaded.
    if (ventana_)
        ventana_->close();
}

void InstalarFrmMainFTPQt()
{
    // Replaces the shared window object and destroys the previous one, so this belongs before
    // anything holds a reference obtained from frmMainFTP().
    InstalarFrmMainFTP(std::make_unique<VentanaFtpManualQt>());
}
