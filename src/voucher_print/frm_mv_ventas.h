// The hidden sales window of the original kept only for its serial-port
// control: here a plain object, made on first use and kept for the run.
#pragma once

#include "platform/serial/serial_port.h"

#include <cstdint>
#include <string>

// The serial-port control. "COMn" is the device named by the setting
// "COM<n>" of section "Comanderas" in "zo000do.ini" ("/dev/ttyS<n-1>" when
// absent). Opening raises 8002 when the device does not open and 429 when it
// is not a serial line; a failed write raises 8020.
class MSComm
{
public:
    static constexpr std::int32_t ErrorPuerto = 8002;
    static constexpr std::int32_t ErrorObjeto = 429;
    static constexpr std::int32_t ErrorEscritura = 8020;

    std::int16_t CommPort = 1;

    bool PortOpen() const { return port_.isOpen(); }
    void setPortOpen(bool abierto);
    // The UTF-8 text as Windows-1252 bytes, "?" for a character it lacks.
    void Output(const std::string &texto);

    // The device that "COM<n>" names.
    static std::string Dispositivo(std::int16_t numero);

private:
    platform::SerialPort port_;
};

class FrmMvVentas
{
public:
    MSComm MSComm1;

    // Entry points the other modules call on the window; nothing to do here.
    void AgregoRegargo() {}
    void AnulacionCompleta() {}
    void ObtieneBorrador() {}
    void MSComm1_OnComm() {}
};

// The one window, made on first use.
FrmMvVentas &frmMvVentas();
