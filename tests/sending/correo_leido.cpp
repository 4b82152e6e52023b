/*
 * Turns a received mail, given as a JSON object, and fetched database rows into indented plain
 * text, so a test can compare them as one string and print them on failure. reemplazar edits such
 * text before it is compared.
 */
#include "correo_leido.h"

#include <QFile>
#include <QJsonArray>

#include <sstream>

namespace sendingtest {

// Fixed headers come first, a missing key printing empty. The texts follow in the JSON object's
// key order, then each attachment with its file's content, or "?" when the file cannot be opened.
std::string correoLeido(const QJsonObject &m)
{
    std::ostringstream out;
    for (const char *clave : {"mail_from", "from", "reply_to", "to", "subject", "top_type"})
        out << "  " << clave << ": " << m[clave].toString().toStdString() << "\n";
    out << "  rcpt_tos:";
    for (const auto &r : m["rcpt_tos"].toArray())
        out << " " << r.toString().toStdString();
    out << "\n";
    const QJsonObject textos = m["texts"].toObject();
    for (const QString &tipo : textos.keys())
        out << "  " << tipo.toStdString() << ": [" << textos[tipo].toString().toStdString() << "]\n";
    for (const auto &a : m["attachments"].toArray()) {
        const QJsonObject adjunto = a.toObject();
        QFile archivo(adjunto["path"].toString());
        const bool abierto = archivo.open(QIODevice::ReadOnly);
        out << "  adjunto: " << adjunto["filename"].toString().toStdString() << " "
            << adjunto["type"].toString().toStdString() << " ["
            << (abierto ? archivo.readAll().toStdString() : std::string("?")) << "]\n";
    }
    return out.str();
}

// One line per row. A NULL prints as [NULL], so it stays distinct from an empty value's [].
std::string filasLeidas(const std::vector<std::vector<std::optional<std::string>>> &filas)
{
    std::ostringstream out;
    for (const auto &fila : filas) {
        out << "  fila:";
        for (const auto &valor : fila)
            out << " [" << (valor ? *valor : std::string("NULL")) << "]";
        out << "\n";
    }
    return out.str();
}

// Replaces every occurrence from left to right, resuming after the inserted text so a por
// containing de cannot loop. An empty de returns the text unchanged.
std::string reemplazar(std::string texto, const std::string &de, const std::string &por)
{
    for (std::size_t p = 0; !de.empty() && (p = texto.find(de, p)) != std::string::npos; p += por.size())
        texto.replace(p, de.size(), por);
    return texto;
}

} // namespace sendingtest
