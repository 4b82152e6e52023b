// The texts of the Outlook companion route: the body's style sheet and
// inline styles (mail readers drop a page's classes, so the program's table
// classes travel as style attributes), the quoting of the logged command
// line, and the values handed to the companion program.
#pragma once

#include <string>
#include <vector>

namespace envios {

// The subject rule of both mail routes: lower-cased, its first character
// upper-cased.
std::string capitalizado(const std::string &texto);

} // namespace envios

namespace envios::outlook {

// A double quote, the value with every double quote doubled, a double quote.
// Only for the log: the companion is started with an argument vector.
std::string EntrecomillarArgumento(const std::string &valor);

// `html` with the first existing ".css" file of the attachments (a ","
// inside one separates pieces too) embedded in a <style> element; unchanged
// when none qualifies.
std::string ArmarHtmlConEstilo(const std::string &html, const std::vector<std::string> &adjuntos);

// The program's table classes as inline styles, longer class names first,
// then "&nbsp" entities written without their ";" completed.
std::string EstilosEnLinea(const std::string &html);

// The subject as the companion gets it: lower-cased, its first character
// upper-cased, then trimmed.
std::string AsuntoParaCompanero(const std::string &asunto);

// The attachments as the companion takes them: without the pieces that are
// pages or style sheets (".html", ".htm", ".css"), which travel inside the
// body, the other pieces trimmed; a list with none of them as it was
// written. Joined (TextoAdjuntos) and trimmed.
std::string AdjuntosParaCompanero(const std::vector<std::string> &adjuntos);

} // namespace envios::outlook
