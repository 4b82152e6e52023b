#include "transfer/texto_url.h"

#include "platform/errors/error.h"
#include "platform/runtime/code_page.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/utf8.h"

namespace FrmEnviarURL {

namespace {

// The workstation compared case-blind against "a" and "z", so the accented
// letters of its code page fell inside the range; the two signs among them
// sort as symbols and did not. Of the accented letters below "À", "Š", "š"
// and "Ÿ" fall inside as well; "Ž" and "ž" sort after "z".
bool letraDeLaPagina(int byte)
{
    if (byte == 0x8A || byte == 0x9A || byte == 0x9F)
        return true;
    return byte >= 0xC0 && byte <= 0xFF && byte != 0xD7 && byte != 0xF7;
}

bool sinCodificar(char32_t c)
{
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'))
        return true;
    if (c == U'-' || c == U'_' || c == U'.' || c == U'!')
        return true;
    return letraDeLaPagina(rt::cp1252::fromUnicode(c));
}

int digitoHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string URLEncode(const std::string &str)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < str.size(); i += rt::utf8::charLength(str, i)) {
        const char32_t c = rt::utf8::decode(str, i);
        if (sinCodificar(c)) {
            rt::utf8::append(out, c);
            continue;
        }
        if (c == U' ') {
            out += '+';
            continue;
        }
        int byte = rt::cp1252::fromUnicode(c);
        if (byte < 0)
            byte = '?';
        out += '%';
        out += hex[byte >> 4];
        out += hex[byte & 0x0F];
    }
    return out;
}

std::string GetStringFile(std::string &Value, bool Force)
{
    std::string texto = Value;
    if (Force)
        texto = rt::Replace(texto, "+", " ");
    // An encoded percent sign waits as NUL, so that it is not read as the
    // start of another code.
    texto = rt::Replace(texto, "%25", std::string(1, '\0'), 1, -1, rt::CompareMode::Text);
    for (std::size_t p = texto.find('%'); p != std::string::npos; p = texto.find('%')) {
        const std::string cifras = texto.substr(p + 1, 2);
        int codigo = 0;
        for (char c : cifras) {
            const int d = digitoHex(c);
            if (d < 0)
                throw rt::Error::runtime(rt::errnum::TypeMismatch);
            codigo = codigo * 16 + d;
        }
        if (cifras.empty())
            throw rt::Error::runtime(rt::errnum::TypeMismatch);
        texto = rt::Replace(texto, "%" + cifras, rt::Chr(codigo), 1, -1, rt::CompareMode::Text);
    }
    texto = rt::Replace(texto, std::string(1, '\0'), "%");
    texto = rt::Replace(texto, "/", "\\");
    Value = texto;
    return rt::Replace(texto, " ", "_");
}

rt::Variant NombreArchivoDeURL(const std::string &direccion)
{
    const long barra = rt::InStrRev(direccion, "/");
    if (barra == 0)
        return {};
    std::string nombre = rt::Mid(direccion, barra + 1);
    return rt::Variant(GetStringFile(nombre, true));
}

} // namespace FrmEnviarURL
