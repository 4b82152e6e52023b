#include "sending/ajustes_envios.h"

#include "platform/utility/dll_funciones.h"
#include "platform/utility/dll_ini.h"
#include "platform/utility/program_folder.h"

#include <QProcess>
#include <QString>

namespace envios {

namespace {

// Kept out of the code path that reads a configured password: only a
// missing key falls back to it.
constexpr const char *ClaveProveedorPorDefecto = "Tb4/NcUe7q";
constexpr const char *SinValor = "\x01";
constexpr const char *WhatsappWebPorDefecto = "https://web.whatsapp.com";

} // namespace

AjustesEnvios LeerAjustesEnvios()
{
    const Dll_Ini ini;
    AjustesEnvios a;
    a.SmtpProveedor = ini.LeeIni(ArchivoIni, SeccionEnvios, "SmtpProveedor");
    a.RemitenteProveedor1 = ini.LeeIni(ArchivoIni, SeccionEnvios, "RemitenteProveedor1");
    a.RemitenteProveedor2 = ini.LeeIni(ArchivoIni, SeccionEnvios, "RemitenteProveedor2");
    a.HostProveedor = ini.LeeIni(ArchivoIni, SeccionEnvios, "HostProveedor");
    const std::string clave = ini.LeeIni(ArchivoIni, SeccionEnvios, "ClaveProveedor", SinValor);
    a.ClaveProveedor = clave == SinValor ? ClaveProveedorPorDefecto : Dll_Funciones().DecodificaClave(clave);
    a.SmtpHotmail = ini.LeeIni(ArchivoIni, SeccionEnvios, "SmtpHotmail", "smtp-mail.outlook.com");
    a.SmtpGmail = ini.LeeIni(ArchivoIni, SeccionEnvios, "SmtpGmail", "smtp.gmail.com");
    a.CertificadosCA = ini.LeeIni(ArchivoIni, SeccionEnvios, "CertificadosCA");
    if (const long long espera =
            Dll_Funciones().ValorEntero(ini.LeeIni(ArchivoIni, SeccionEnvios, "EsperaRespuestaSmtp"));
        espera > 0 && espera <= 24 * 3600)
        a.EsperaRespuestaSmtp = static_cast<int>(espera);
    a.WhatsappWeb = ini.LeeIni(ArchivoIni, SeccionEnvios, "WhatsappWeb", WhatsappWebPorDefecto);
    a.SitioWeb = ini.LeeIni(ArchivoIni, SeccionEnvios, "SitioWeb");
    for (const QString &palabra :
         QProcess::splitCommand(QString::fromStdString(ini.LeeIni(ArchivoIni, SeccionEnvios, "ProgramaOutlook"))))
        a.ProgramaOutlook.push_back(palabra.toStdString());
    // The default is one word whatever blanks the program folder holds.
    if (a.ProgramaOutlook.empty())
        a.ProgramaOutlook = {Dll_Funciones().BarraFinal(platform::programFolder()) + "enviar_pdf_outlook"};
    return a;
}

} // namespace envios
