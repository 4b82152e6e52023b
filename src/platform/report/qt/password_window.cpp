/*
 * Gives libcups the program's own print password window. The no-argument
 * readyThisThreadForQtPrinting passes a start routine that lists Qt's printers, so Qt's print
 * support is started aside, on a thread of its own. installPrintPasswordWindow readies the calling
 * thread that way first. It then hands setPantallaClave a function that builds a modal dialog from
 * the VentanaClaveImpresion it receives, runs it and writes the operator's answer back into the
 * same object.
 */
#include "platform/report/qt/password_window.h"

#include "platform/report/print_password.h"
#include "platform/report/print_system.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace report {

void readyThisThreadForQtPrinting()
{
    // Listing the printer names is enough to start Qt's print support; the overload that takes it
    // runs it once, on a thread whose libcups reaches no server.
    readyThisThreadForQtPrinting([] { QPrinterInfo::availablePrinterNames(); });
}

void installPrintPasswordWindow()
{
    // Qt's print dialog asks libcups for the printers on this thread.
    readyThisThreadForQtPrinting();
    // The function runs each time a password is asked. It returns the dialog's exec result and
    // always sets datos.Aceptar; datos.Usuario and datos.Clave change only when the operator
    // accepts.
    setPantallaClave([](VentanaClaveImpresion &datos) {
        // Parented to the active window so it comes up over it; with no active window it has no
        // parent.
        QDialog ventana(QApplication::activeWindow());
        ventana.setObjectName("frmClaveImpresion");
        ventana.setWindowTitle(QString::fromUtf8("Impresión"));
        auto *capa = new QVBoxLayout(&ventana);
        auto *pedido = new QLabel(QString::fromUtf8("El servidor de impresión %1 pide usuario y contraseña para "
                                                    "imprimir.")
                                      .arg(QString::fromStdString(datos.Servidor)),
                                  &ventana);
        pedido->setWordWrap(true);
        capa->addWidget(pedido);
        // The line in dark red appears only when datos.Aviso has text.
        if (!datos.Aviso.empty()) {
            auto *aviso = new QLabel(QString::fromStdString(datos.Aviso), &ventana);
            aviso->setObjectName("lblAviso");
            aviso->setWordWrap(true);
            aviso->setStyleSheet("color: #b00000");
            capa->addWidget(aviso);
        }
        auto *campos = new QFormLayout;
        // The user box starts with datos.Usuario, selected below, so typing replaces it.
        auto *usuario = new QLineEdit(QString::fromStdString(datos.Usuario), &ventana);
        usuario->setObjectName("txtUsuario");
        auto *clave = new QLineEdit(&ventana);
        clave->setObjectName("txtClave");
        clave->setEchoMode(QLineEdit::Password);
        campos->addRow(QString::fromUtf8("Usuario:"), usuario);
        campos->addRow(QString::fromUtf8("Contraseña:"), clave);
        capa->addLayout(campos);
        auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ventana);
        botones->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("Aceptar"));
        botones->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Cancelar"));
        capa->addWidget(botones);
        QObject::connect(botones, &QDialogButtonBox::accepted, &ventana, &QDialog::accept);
        QObject::connect(botones, &QDialogButtonBox::rejected, &ventana, &QDialog::reject);
        // The operator types the user over the one offered, Tab, the
        // password and Return; or Tab at once to keep the user offered.
        usuario->setFocus(Qt::TabFocusReason);
        usuario->selectAll();
        QTimer espera;
        // When datos.Sigue is set, it is polled every 50 ms while the dialog is visible; once it
        // returns false the dialog rejects itself, exactly as Cancelar does.
        if (datos.Sigue) {
            QObject::connect(&espera, &QTimer::timeout, &ventana, [&] {
                if (ventana.isVisible() && !datos.Sigue())
                    ventana.reject();
            });
            espera.start(50);
        }
        const int resultado = ventana.exec();
        espera.stop();
        datos.Aceptar = resultado == QDialog::Accepted;
        if (datos.Aceptar) {
            // The user is trimmed of blanks; the password is taken exactly as typed.
            datos.Usuario = usuario->text().trimmed().toStdString();
            datos.Clave = clave->text().toStdString();
        }
        // The typed password leaves no copy in the window's memory.
        clave->setText(QString(clave->text().size(), QChar(u'\0')));
        clave->clear();
        return resultado;
    });
}

} // namespace report
