/*
 * Installs a date screen through setPantallaFecha. It is a modal calendar over the active window,
 * starting on datos.Inicial as dd/MM/yyyy. On acceptance it writes the selected date back to
 * datos.Elegida in the same format, and it returns the dialog's result code.
 */
#include "platform/ui/qt/calendario_qt.h"

#include "platform/ui/elegir_fecha.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

void InstalarCalendarioQt()
{
    setPantallaFecha([](VentanaFecha &datos) {
        QDialog ventana(QApplication::activeWindow());
        ventana.setObjectName("frmCalendario");
        ventana.setWindowTitle(QString::fromUtf8("Fecha"));
        auto *capa = new QVBoxLayout(&ventana);
        auto *calendario = new QCalendarWidget(&ventana);
        // An empty or unparsable Inicial gives an invalid date, and the widget keeps its default
        // selection.
        const QDate inicial = QDate::fromString(QString::fromStdString(datos.Inicial), "dd/MM/yyyy");
        if (inicial.isValid())
            calendario->setSelectedDate(inicial);
        auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ventana);
        botones->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("Aceptar"));
        botones->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Cancelar"));
        capa->addWidget(calendario);
        capa->addWidget(botones);
        // A double click or Enter on a day accepts as well.
        QObject::connect(calendario, &QCalendarWidget::activated, &ventana, &QDialog::accept);
        QObject::connect(botones, &QDialogButtonBox::accepted, &ventana, &QDialog::accept);
        QObject::connect(botones, &QDialogButtonBox::rejected, &ventana, &QDialog::reject);
        const int resultado = ventana.exec();
        // On rejection Elegida is left as it was.
        if (resultado == QDialog::Accepted)
            datos.Elegida = calendario->selectedDate().toString("dd/MM/yyyy").toStdString();
        return resultado;
    });
}

} // namespace platform
