// The send window's side of the Outlook companion route (ruta_outlook.h):
// the route run by the window, and the file routines of the route that the
// window offers to its callers.
#include "sending/frm_enviar.h"

#include "sending/mensaje.h"
#include "sending/outlook_archivos.h"
#include "sending/ruta_outlook.h"

namespace envios {

void FrmEnviar::setEsperaOutlook(long milisegundos)
{
    RutaOutlook::setEspera(milisegundos);
}

std::string FrmEnviar::GetWindowsTempFolder()
{
    return outlook::GetWindowsTempFolder();
}

std::string FrmEnviar::TempFilePath(const std::string &prefix, const std::string &Ext)
{
    return outlook::TempFilePath(prefix, Ext);
}

void FrmEnviar::SaveUtf8(const std::string &FilePath, const std::string &txt)
{
    outlook::SaveUtf8(FilePath, txt);
}

void FrmEnviar::AppendLogFile(const std::string &logPath, const std::string &s)
{
    outlook::AppendLogFile(logPath, s);
}

void FrmEnviar::EnviarDesdeOutLook()
{
    RutaOutlook ruta(&esperandoCompanero_);
    enviarPor(ruta, ArmarMensaje());
}

} // namespace envios
