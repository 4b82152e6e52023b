#include "sending/mensaje_whatsapp.h"

#include "platform/runtime/dates.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cctype>
#include <cstdio>

namespace envios {

namespace {

constexpr const char *CrLf = "\r\n";

std::string quitarSinMayusculas(const std::string &texto, const std::string &pieza)
{
    return rt::Replace(texto, pieza, "", 1, -1, rt::CompareMode::Text);
}

std::string dosDigitos(int n)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

} // namespace

std::string ArmarMensajeWhatsapp(const std::string &MensajeEmail, const std::string &Asunto,
                                 const std::string &LinkDocumento)
{
    std::string texto = rt::Trim(MensajeEmail).empty() ? std::string() : MensajeEmail + CrLf;
    // A cash balance is for the mail only: over WhatsApp the subject and
    // the link say enough.
    if (rt::InStr(rt::UCase(texto), "SALDO CONSOLIDADO DE CAJA ") > 0)
        texto.clear();
    // The link anchor of the mail leaves its address and caption as text;
    // "'> '" must go before "'>" or its quote and blank would stay.
    for (const char *pieza : {"<a href='", "'> '", "'>", "' </a>.", "' </a>.", "</a>."})
        texto = quitarSinMayusculas(texto, pieza);
    texto = rt::Replace(texto, "LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI",
                        std::string(CrLf) + "LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI");
    if (!rt::Trim(texto).empty())
        texto += std::string(" ") + CrLf;
    texto += CrLf + rt::Trim(Asunto);
    if (!LinkDocumento.empty())
        texto += std::string(CrLf) + CrLf + "Link del documento : " + rt::Trim(LinkDocumento);
    return texto + CrLf;
}

std::string TelefonoWhatsapp(const std::string &Telefono)
{
    std::string numero = Telefono;
    for (const char *separador : {" ", "-", "/", "+"})
        numero = rt::Replace(numero, separador, "");
    numero = Dll_Funciones().LimpiaTexto(numero);
    // Dots, brackets or letters typed with the number are separators too:
    // the link carries digits only.
    std::string digitos;
    for (char c : numero)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digitos += c;
    if (rt::Left(digitos, 3) != "549")
        digitos = "549" + digitos;
    return "+" + digitos;
}

std::string CodificarMensajeWhatsapp(const std::string &Mensaje)
{
    std::string unaLinea = rt::Replace(Mensaje, CrLf, "\n");
    unaLinea = rt::Replace(unaLinea, "\r", "\n");
    return QUrl::toPercentEncoding(QString::fromStdString(unaLinea)).toStdString();
}

std::string LinkWhatsapp(const std::string &Endpoint, const std::string &Telefono, const std::string &Mensaje)
{
    return Endpoint + "/send?phone=" + TelefonoWhatsapp(Telefono) + "&text=" + CodificarMensajeWhatsapp(Mensaje);
}

std::string SelloFecha(rt::DateTime fecha)
{
    return std::to_string(rt::Year(fecha)) + dosDigitos(rt::Month(fecha)) + dosDigitos(rt::Day(fecha));
}

std::string SelloImagen(rt::DateTime fecha, bool conDia)
{
    // Two digits per part: without them 1 November and 11 January made the
    // same name and a later picture overwrote the kept copy and thumbnail.
    std::string sello = std::to_string(rt::Year(fecha)) + dosDigitos(rt::Month(fecha));
    if (conDia)
        sello += dosDigitos(rt::Day(fecha));
    return sello + dosDigitos(rt::Hour(fecha)) + dosDigitos(rt::Minute(fecha)) + dosDigitos(rt::Second(fecha));
}

} // namespace envios
