/*
 * Builds the reconnection window in code and maps each FrmReconectar call onto Qt widgets. The
 * series shows it with execModal, updates it through the setters and Refresh, and calls DoEvents
 * so that clicks reach CmdReintentar_Click and cmdCancelar_Click. Unload only hides it, and the
 * user cannot close it.
 */
#include "data/qt/frm_reconectar_qt.h"

#include "platform/ui/form_styler.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace data {

QtFrmReconectar::QtFrmReconectar(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmReconectar");
    setWindowTitle(QString::fromUtf8("Intentando reconectar con el servidor\u2026"));
    // Non-modal because execModal must return at once while the series keeps working.
    setModal(false);

    lblMensaje = new QLabel(this);
    lblMensaje->setObjectName("lblMensaje");
    lblMensaje->setFont(QFont("Segoe UI", 10));
    lblMensaje->setWordWrap(true);
    lblMensaje->setMinimumWidth(360);

    prgIntentos = new QProgressBar(this);
    prgIntentos->setObjectName("prgIntentos");
    prgIntentos->setRange(0, 100);

    CmdReintentar = new QPushButton("Reintentar", this);
    CmdReintentar->setObjectName("CmdReintentar");
    // Stays disabled until the series enables it through setCmdReintentarEnabled.
    CmdReintentar->setEnabled(false);
    // With autoDefault off, Enter presses neither button.
    CmdReintentar->setAutoDefault(false);
    cmdCancelar = new QPushButton("Cerrar Sistema", this);
    cmdCancelar->setObjectName("cmdCancelar");
    cmdCancelar->setAutoDefault(false);
    // The buttons only set flags; the series reads them before each attempt.
    connect(CmdReintentar, &QPushButton::clicked, this, [this] { CmdReintentar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdReintentar);
    botones->addWidget(cmdCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMensaje);
    layout->addWidget(prgIntentos);
    layout->addLayout(botones);

    // Runs last, so adjustSize measures the finished layout.
    Form_Load();
}

void QtFrmReconectar::Form_Load()
{
    Cancelar = false;
    prgIntentos->setValue(0);
    ui::formStyler().AplicarEstiloFormulario(*this, true, -1);
    adjustSize();
    if (const QScreen *pantalla = QGuiApplication::primaryScreen()) {
        const QRect area = pantalla->geometry();
        // Centred on the primary screen: a 400-pixel-wide window on a 1920-pixel screen at x 0 is
        // placed at x 760.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

int QtFrmReconectar::execModal()
{
    show();
    raise();
    return 0;
}

void QtFrmReconectar::setLblMensaje(const std::string &text)
{
    lblMensaje->setText(QString::fromStdString(text));
}

void QtFrmReconectar::setPrgIntentos(int value)
{
    prgIntentos->setValue(value);
}

void QtFrmReconectar::setCmdReintentarEnabled(bool enabled)
{
    CmdReintentar->setEnabled(enabled);
}

void QtFrmReconectar::Refresh()
{
    // repaint paints at once, so the new text shows even while the series is busy.
    repaint();
}

void QtFrmReconectar::DoEvents()
{
    QCoreApplication::processEvents();
}

void QtFrmReconectar::Unload()
{
    hide();
}

void QtFrmReconectar::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open when the title-bar close is used.
    event->ignore();
}

void installQtFrmReconectar()
{
    // Each call of the factory creates a new parentless window owned by the returned pointer.
    setFrmReconectarFactory([] { return std::make_unique<QtFrmReconectar>(); });
}

} // namespace data
