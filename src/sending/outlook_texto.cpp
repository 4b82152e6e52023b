/*
 * Turns a message's HTML and attachment list into what the Outlook companion receives.
 * ArmarHtmlConEstilo embeds the first existing .css attachment into the page. EstilosEnLinea turns
 * known class attributes into inline style attributes and completes bare "&nbsp" entities.
 * AdjuntosParaCompanero drops page and style-sheet attachments from the list handed over. Each
 * attachment is further split at "," by piezas, matching how the companion reads the list.
 */
#include "sending/outlook_texto.h"

#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "sending/mensaje.h"
#include "sending/outlook_archivos.h"
#include "services/file_services.h"

#include <array>
#include <utility>

namespace envios {

// Lower-cases everything and then upper-cases the first character, so "FACTURA Nro 12" becomes
// "Factura nro 12".
std::string capitalizado(const std::string &texto)
{
    const std::string minusculas = rt::LCase(texto);
    return rt::UCase(rt::Left(minusculas, 1)) + rt::Mid(minusculas, 2);
}

} // namespace envios

namespace envios::outlook {

namespace {

using rt::CompareMode;

std::string reemplazarSinCaso(const std::string &texto, const std::string &buscado, const std::string &nuevo)
{
    // Text mode makes the match case-insensitive; the search starts at position 1 and -1 replaces
    // every occurrence.
    return rt::Replace(texto, buscado, nuevo, 1, -1, CompareMode::Text);
}

bool contieneSinCaso(const std::string &texto, const std::string &buscado)
{
    return rt::InStr(1, texto, buscado, CompareMode::Text) > 0;
}

bool terminaSinCaso(const std::string &texto, const std::string &fin)
{
    // The length check comes first, so a name shorter than the ending never matches.
    return rt::Len(texto) >= rt::Len(fin) && rt::SameText(rt::Right(texto, rt::Len(fin)), fin);
}

// The pieces of an attachment list, each trimmed: the companion takes a
// "," inside one attachment as a separator too.
std::vector<std::string> piezas(const std::vector<std::string> &adjuntos)
{
    std::vector<std::string> salida;
    for (const std::string &adjunto : adjuntos)
        for (const std::string &pieza : rt::Split(adjunto, ","))
            salida.push_back(rt::Trim(pieza));
    return salida;
}

// A class name that begins another one comes after it, so that the longer
// name is never split by the shorter one's replacement.
const std::array<std::pair<const char *, const char *>, 14> EstilosDeClase = {{
    {"class=TableTituloPrincipal",
     "background:#FF3300;font-size:12px;font-family:Verdana;color:#FFFFFF;font-weight:bold;"},
    {"class=TableTitulo", "background:#000066;font-size:11px;font-family:Verdana;color:#FFFFFF;font-weight:bold;"},
    {"class=TableCaption", "background:#3333FF;font-size:10px;font-family:Verdana;color:#FFFFFF;"},
    {"class=TableSubcaption", "background:#003366;font-size:12px;font-family:Verdana;color:#FFFFFF;font-weight:bold;"},
    {"class=TableRowTotal", "background:#CCCCFF;font-size:10px;font-family:Verdana;color:#000000;font-weight:bold;"},
    {"class=TableRowPar", "background:#E6E6E6;font-size:10px;font-family:Verdana;color:#000000;"},
    {"class=TableRowImpar", "background:#FFFFFF;font-size:10px;font-family:Verdana;color:#000000;"},
    {"class=TableRowOtrosNegativo",
     "background:#CCCCFF;font-size:11px;font-family:Verdana;color:#FF0000;font-weight:bold;"},
    {"class=TableRowOtros", "background:#CCCCFF;font-size:11px;font-family:Verdana;color:#000000;font-weight:bold;"},
    {"class=TableRowDetalle", "font-size:10px;font-family:Verdana;color:#000000;font-style:italic;"},
    {"class=TableRow", "background:#CCCCCC;font-size:10px;font-family:Verdana;color:#000000;"},
    {"class=TableCABDetalle", "font-size:10px;font-family:Verdana;color:#000000;font-weight:bold;"},
    {"class=TableCabeceraCaption", "font-size:11px;font-family:Arial;color:#000000;font-weight:bold;"},
    {"class=TableCabeceraValor", "font-size:10px;font-family:Arial;color:#000000;font-weight:bold;"},
}};

} // namespace

std::string EntrecomillarArgumento(const std::string &valor)
{
    // Inner quotes are doubled and the whole value is wrapped in quotes, so a"b becomes "a""b".
    return "\"" + rt::Replace(valor, "\"", "\"\"") + "\"";
}

std::string ArmarHtmlConEstilo(const std::string &html, const std::vector<std::string> &adjuntos)
{
    for (const std::string &pieza : piezas(adjuntos)) {
        // Only an existing file ending in ".css", in any case, is used; other pieces are skipped.
        if (!terminaSinCaso(pieza, ".css") || !ModGlobal::ExisteArchivoSinComillas(pieza))
            continue;
        // Quotes around the path are removed before the sheet is read.
        const std::string hoja = LeerUtf8(Dll_Funciones().QuitaCaracter(pieza, "\""));
        // The function returns on the first usable sheet, so any later sheets are ignored. With a
        // "</head>" in the page, the style block goes just before it.
        if (contieneSinCaso(html, "</head>"))
            return reemplazarSinCaso(html, "</head>",
                                     "<style type=\"text/css\">\r\n" + hoja + "\r\n</style>\r\n</head>");
        // A fragment without "<html" is wrapped in a full page with the sheet in its head.
        if (!contieneSinCaso(html, "<html"))
            return "<html><head><style type=\"text/css\">" + hoja + "</style></head><body>" + html + "</body></html>";
        // A page with "<html" but no "</head>" gets a head before "<body"; if it has no "<body"
        // either, it comes back unchanged.
        return reemplazarSinCaso(html, "<body",
                                 "<head><style type=\"text/css\">\r\n" + hoja + "\r\n</style></head><body");
    }
    // Without a usable sheet, the HTML is returned as given.
    return html;
}

std::string EstilosEnLinea(const std::string &html)
{
    std::string salida = html;
    // Only unquoted attributes of the exact form class=Name match. Because the longer names come
    // first, "class=TableRowPar" is already gone when "class=TableRow" is searched for.
    for (const auto &[clase, estilo] : EstilosDeClase)
        salida = reemplazarSinCaso(salida, clase, std::string("style=\"") + estilo + "\"");
    // A "&nbsp" without its ";" is completed only when a space, a CR LF or a "<" follows it.
    salida = reemplazarSinCaso(salida, "&nbsp ", "&nbsp; ");
    salida = reemplazarSinCaso(salida, "&nbsp\r\n", "&nbsp;\r\n");
    return reemplazarSinCaso(salida, "&nbsp<", "&nbsp;<");
}

std::string AsuntoParaCompanero(const std::string &asunto)
{
    // The subject is capitalized and then trimmed.
    return rt::Trim(capitalizado(asunto));
}

std::string AdjuntosParaCompanero(const std::vector<std::string> &adjuntos)
{
    std::vector<std::string> quedan;
    // quitada records whether any page or sheet was removed. Only then does the filtered,
    // comma-split list replace the original one.
    bool quitada = false;
    for (const std::string &pieza : piezas(adjuntos)) {
        // Empty pieces, such as those left by a trailing ",", are dropped.
        if (pieza.empty())
            continue;
        // The page and the sheet are removed here because their contents travel inside the body.
        // For example, "a.pdf,b.htm" leaves "a.pdf", while "a.pdf,b.pdf" goes on as typed.
        if (terminaSinCaso(pieza, ".html") || terminaSinCaso(pieza, ".htm") || terminaSinCaso(pieza, ".css")) {
            quitada = true;
            continue;
        }
        quedan.push_back(pieza);
    }
    // A list with no page or sheet in it goes to the companion as typed.
    return rt::Trim(TextoAdjuntos(quitada ? quedan : adjuntos));
}

} // namespace envios::outlook
