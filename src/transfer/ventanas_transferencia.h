// What the FTP client and the scripted job write on the transfer windows:
// the status window's second line and the notification window's caption,
// labels, progress bar and placement. The Qt windows implement it
// (ventanas_transferencia_qt.h); tests record the calls. Touching a member
// loads its window without showing it.
#pragma once

#include <string>

class VentanasTransferencia
{
public:
    virtual ~VentanasTransferencia() = default;

    // FrmMsg.lblArchivo, repainted at once.
    virtual void FrmMsgLblArchivo(const std::string &texto) = 0;

    // FrmNotificacionRecepcioon.
    virtual void Caption(const std::string &texto) = 0;
    virtual void LblTitulo(const std::string &texto) = 0; // refreshed at once
    virtual void LblInfo(const std::string &texto) = 0;   // refreshed at once
    virtual void LblProgreso(const std::string &texto) = 0;
    virtual void PbMax(float valor) = 0;
    virtual void PbMin(float valor) = 0;
    virtual void PbValue(float valor) = 0;
    // ModNotificacion.UbicarNotificacion on the notification window.
    virtual void UbicarNotificacion(long cerrar, int opacidad, int paso, int ancho, int alto) = 0;
};
