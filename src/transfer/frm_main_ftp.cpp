/*
 * Keeps one shared manual FTP window, created as the plain base window on first use unless another
 * was installed beforehand.
 */
#include "transfer/frm_main_ftp.h"

namespace {
std::unique_ptr<VentanaFtpManual> &instalada()
{
    static std::unique_ptr<VentanaFtpManual> ventana;
    return ventana;
}
} // namespace

VentanaFtpManual &frmMainFTP()
{
    if (!instalada())
        instalada() = std::make_unique<VentanaFtpManual>();
    return *instalada();
}

void InstalarFrmMainFTP(std::unique_ptr<VentanaFtpManual> ventana)
{
    instalada() = std::move(ventana);
}
