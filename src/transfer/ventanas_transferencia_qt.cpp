/*
 * Forwards each call of the transfer-window interface to the FrmMsg or FrmNotificacionRecepcioon
 * instance, turning UTF-8 text into QString and float progress values into int. The title and info
 * labels, and FrmMsg's file label, are repainted at once with repaint() instead of waiting for the
 * event loop; the progress label and bar are not. Placement passes the stored ceder_ callback to
 * ModNotificacion, which runs it between slide rounds.
 */
#include "transfer/ventanas_transferencia_qt.h"

#include "transfer/frm_msg.h"
#include "transfer/frm_notificacion_recepcioon.h"
#include "transfer/mod_notificacion.h"

#include <QLabel>
#include <QProgressBar>

namespace {
QString qt(const std::string &texto)
{
    return QString::fromStdString(texto);
}
} // namespace

VentanasTransferenciaQt::VentanasTransferenciaQt(std::function<void()> ceder) : ceder_(std::move(ceder)) {}

void VentanasTransferenciaQt::FrmMsgLblArchivo(const std::string &texto)
{
    FrmMsg::instancia().lblArchivo->setText(qt(texto));
    FrmMsg::instancia().lblArchivo->repaint();
}

void VentanasTransferenciaQt::Caption(const std::string &texto)
{
    FrmNotificacionRecepcioon::instancia().setWindowTitle(qt(texto));
}

void VentanasTransferenciaQt::LblTitulo(const std::string &texto)
{
    FrmNotificacionRecepcioon::instancia().LblTitulo->setText(qt(texto));
    FrmNotificacionRecepcioon::instancia().LblTitulo->repaint();
}

void VentanasTransferenciaQt::LblInfo(const std::string &texto)
{
    FrmNotificacionRecepcioon::instancia().LblInfo->setText(qt(texto));
    FrmNotificacionRecepcioon::instancia().LblInfo->repaint();
}

void VentanasTransferenciaQt::LblProgreso(const std::string &texto)
{
    FrmNotificacionRecepcioon::instancia().LblProgreso->setText(qt(texto));
}

void VentanasTransferenciaQt::PbMax(float valor)
{
    // The float is cut toward zero, so 99.9 sets 99; the same holds for the minimum and the value.
    FrmNotificacionRecepcioon::instancia().pb->setMaximum(static_cast<int>(valor));
}

void VentanasTransferenciaQt::PbMin(float valor)
{
    FrmNotificacionRecepcioon::instancia().pb->setMinimum(static_cast<int>(valor));
}

void VentanasTransferenciaQt::PbValue(float valor)
{
    FrmNotificacionRecepcioon::instancia().pb->setValue(static_cast<int>(valor));
}

void VentanasTransferenciaQt::UbicarNotificacion(long cerrar, int opacidad, int paso, int ancho, int alto)
{
    // The narrowing casts keep only what fits in the smaller types; opacity, for instance, is
    // taken modulo 256, so 300 becomes 44.
    ModNotificacion::UbicarNotificacion(FrmNotificacionRecepcioon::instancia(), cerrar,
                                        static_cast<std::uint8_t>(opacidad), static_cast<std::int16_t>(paso),
                                        static_cast<std::int16_t>(ancho), static_cast<std::int16_t>(alto), ceder_);
}
