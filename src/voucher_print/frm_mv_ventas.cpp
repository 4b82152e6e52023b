/*
 * Wraps a serial port behind the MSComm interface. setPortOpen opens the device that CommPort
 * names, looked up in the ini file, and Output writes text converted to Windows-1252. Each failure
 * is raised as an rt::Error carrying one of the class's numbers. frmMvVentas hands out the single
 * window that owns the port.
 */
#include "voucher_print/frm_mv_ventas.h"

#include "platform/errors/error.h"
#include "platform/utility/dll_ini.h"
#include "platform/utility/text_encoding.h"

void MSComm::setPortOpen(bool abierto)
{
    if (!abierto) {
        port_.close();
        return;
    }
    switch (port_.open(Dispositivo(CommPort))) {
    case platform::SerialPort::OpenResult::Opened:
        return;
    case platform::SerialPort::OpenResult::CannotOpen:
        throw rt::Error(ErrorPuerto, "Invalid port number", "MSComm");
    case platform::SerialPort::OpenResult::NotATerminal:
        throw rt::Error(ErrorObjeto, "ActiveX component can't create object", "MSComm");
    }
}

void MSComm::Output(const std::string &texto)
{
    if (!port_.write(platform::utf8ToWindows1252(texto)))
        throw rt::Error(ErrorEscritura, "Error writing to the port", "MSComm");
}

std::string MSComm::Dispositivo(std::int16_t numero)
{
    const std::string clave = "COM" + std::to_string(numero);
    // The default is the number minus one, so COM1 with no setting gives /dev/ttyS0.
    return Dll_Ini().LeeIni("zo000do.ini", "Comanderas", clave, "/dev/ttyS" + std::to_string(numero - 1));
}

FrmMvVentas &frmMvVentas()
{
    static FrmMvVentas ventana;
    return ventana;
}
