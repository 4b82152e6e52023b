// Dll_Texto::ClsDatosOk: the input masks, applied key by key from a field's
// KeyPress. Each mask works on the field's text fitted to the mask's width,
// with positions counted from 1 while the caret (SelStart) counts from 0;
// writing Text puts the caret at 0, and the arithmetic below relies on both:
// after the last position of a mask the caret lands at 0, ready for the
// next entry.
#include "forms/dll_texto.h"

#include "forms/caja_texto.h"
#include "platform/errors/error.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/utf8.h"
#include "platform/utility/dll_funciones.h"

#include <algorithm>

namespace {

constexpr int kEnter = 13;
constexpr int kRetroceso = 8;

bool esDigito(int codigo)
{
    return codigo >= '0' && codigo <= '9';
}
bool esDigito(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

bool mismoTag(const std::string &tag, const char *nombre)
{
    return rt::StrComp(tag, nombre, rt::CompareMode::Text) == 0;
}

// The working text, one element per character.
class Trabajo
{
public:
    explicit Trabajo(const std::string &texto)
    {
        for (std::size_t i = 0; i < texto.size(); i += rt::utf8::charLength(texto, i))
            c_.push_back(rt::utf8::decode(texto, i));
    }

    // The character at a 1-based position; as the runtime's Mid statement,
    // a position outside the text is error 5 (a caret beyond the mask's width
    // when MaxLength does not match it).
    char32_t &en(int posicion)
    {
        if (posicion < 1 || posicion > static_cast<int>(c_.size()))
            throw rt::Error::runtime(rt::errnum::InvalidProcedureCall);
        return c_[static_cast<std::size_t>(posicion - 1)];
    }
    int largo() const { return static_cast<int>(c_.size()); }
    void vaciar() { c_.clear(); }
    // Blanks every character that is not a digit in positions desde..hasta,
    // except the separators' positions.
    void soloDigitos(int desde, int hasta, std::initializer_list<int> separadores)
    {
        for (int p = desde; p <= std::min(hasta, largo()); ++p) {
            if (std::find(separadores.begin(), separadores.end(), p) != separadores.end())
                continue;
            if (!esDigito(en(p)))
                en(p) = U' ';
        }
    }
    std::string texto() const
    {
        std::string s;
        for (char32_t c : c_)
            rt::utf8::append(s, c);
        return s;
    }

private:
    std::u32string c_;
};

// The first position the mask writes: the caret, or 1 when it stands at 0.
int posicionInicial(const forms::CajaTexto &caja)
{
    const int p = caja.SelStart();
    return p == 0 ? 1 : p;
}

// After writing at `posicion`: the next position, or, at the end of the
// field, wherever the caret stands now (0 once Text has been written).
int avanzar(const forms::CajaTexto &caja, int posicion)
{
    return posicion < caja.MaxLength() ? posicion + 1 : caja.SelStart();
}

int retroceder(const forms::CajaTexto &caja, int posicion)
{
    return posicion > 1 ? posicion - 1 : caja.SelStart();
}

char32_t caracterDe(int codigo)
{
    const std::string s = rt::Chr(codigo);
    return s.empty() ? U'\0' : rt::utf8::decode(s, 0);
}

} // namespace

void Dll_Texto::ClsDatosOk(forms::CajaTexto &Textos, int &KeyAscii)
{
    const std::string tag = Textos.Tag();
    if (mismoTag(tag, "FECHA")) {
        mascaraFecha(Textos, KeyAscii);
        return;
    }
    if (Textos.MaxLength() == 0 && !mismoTag(tag, "FMTPATENTE"))
        reglaNumerica(Textos, KeyAscii);
    if (mismoTag(tag, "FMTHORA"))
        mascaraHora(Textos, KeyAscii);
    else if (mismoTag(tag, "FMTPATENTE"))
        mascaraPatente(Textos, KeyAscii);
    else if (KeyAscii == kEnter)
        KeyAscii = 0;
}

void Dll_Texto::mascaraFecha(forms::CajaTexto &Textos, int &KeyAscii)
{
    const int tecla = KeyAscii;
    Trabajo t(Funciones().CompletaDerecha(Textos.Text(), 10));
    int posicion = posicionInicial(Textos);
    t.en(3) = U'/';
    t.en(6) = U'/';

    if (esDigito(tecla)) {
        // The slashes are stepped over forwards...
        if (posicion == 3 || posicion == 6)
            ++posicion;
        t.en(posicion) = caracterDe(tecla);
        Textos.setText(t.texto());
        posicion = avanzar(Textos, posicion);
        Textos.setSelStart(posicion);
    } else if (tecla == kRetroceso) {
        // ...and backwards, so that a backspace never blanks one.
        if (posicion == 3 || posicion == 6)
            --posicion;
        t.en(posicion) = U' ';
        Textos.setText(t.texto());
        posicion = retroceder(Textos, posicion);
        Textos.setSelStart(posicion);
    } else if (tecla == kEnter) {
        // The year test of the original compared the current year's digits
        // and could never clear anything; the permissive date test decides.
        if (!rt::IsDate(rt::Variant(Textos.Text()))) {
            Textos.setText("");
            t.vaciar();
        }
    }

    t.soloDigitos(1, 10, {3, 6});
    Textos.setText(t.texto());
    Textos.setSelStart(posicion);
    // The mask has written everything itself: the box gets no key.
    KeyAscii = 0;
}

void Dll_Texto::reglaNumerica(forms::CajaTexto &Textos, int &KeyAscii)
{
    const int tecla = KeyAscii;
    if (tecla == ',' || tecla == '.') {
        // Either mark types the workstation's one, and only once.
        KeyAscii = static_cast<int>(rt::Asc(SimboloDec()));
        if (rt::InStr(Textos.Text(), rt::Chr(KeyAscii)) > 0)
            KeyAscii = 0;
    } else if (!esDigito(tecla) && tecla != '-' && tecla != kRetroceso) {
        KeyAscii = 0;
    }
}

void Dll_Texto::mascaraHora(forms::CajaTexto &Textos, int &KeyAscii)
{
    Trabajo t(Funciones().CompletaDerecha(Textos.Text(), 5));
    int posicion = posicionInicial(Textos);
    t.en(3) = U':';

    if (esDigito(KeyAscii)) {
        if (posicion == 3)
            posicion = 4;
        t.en(posicion) = caracterDe(KeyAscii);
        Textos.setText(t.texto());
        posicion = avanzar(Textos, posicion);
        Textos.setSelStart(posicion);
    } else if (KeyAscii == kRetroceso) {
        if (posicion == 3)
            posicion = 2;
        t.en(posicion) = U' ';
        Textos.setText(t.texto());
        posicion = retroceder(Textos, posicion);
        Textos.setSelStart(posicion);
    } else if (KeyAscii == kEnter) {
        if (!rt::IsDate(rt::Variant(Textos.Text()))) {
            Textos.setText("");
            t.vaciar();
        }
    } else {
        KeyAscii = 0;
    }

    t.soloDigitos(1, 5, {3});
    Textos.setText(t.texto());
    Textos.setSelStart(posicion);
    if (KeyAscii == kEnter)
        KeyAscii = 0;
}

void Dll_Texto::mascaraPatente(forms::CajaTexto &Textos, int &KeyAscii)
{
    Trabajo t(Funciones().CompletaDerecha(Textos.Text(), 7));
    int posicion = std::min(posicionInicial(Textos), 7);
    t.en(4) = U' ';

    if (KeyAscii == kRetroceso) {
        if (posicion == 4)
            posicion = 3;
        t.en(posicion) = U' ';
        Textos.setText(t.texto());
        posicion = retroceder(Textos, posicion);
        Textos.setSelStart(posicion);
    } else if (KeyAscii != kEnter) {
        if (posicion == 4)
            posicion = 5;
        t.en(posicion) = caracterDe(KeyAscii);
        // At the end of the field the caret stays where it stood: it is read
        // before Text is written.
        posicion = avanzar(Textos, posicion);
        Textos.setText(t.texto());
        Textos.setSelStart(posicion);
    }

    t.soloDigitos(5, 7, {});
    for (int p = 1; p <= 3; ++p) {
        char32_t &c = t.en(p);
        if (c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
        else if (c < U'A' || c > U'Z')
            c = U' ';
    }
    // A plate whose letters are not all there is no plate.
    if (KeyAscii == kEnter && t.en(3) == U' ')
        t.vaciar();

    Textos.setText(t.texto());
    Textos.setSelStart(posicion);
    if (KeyAscii == kEnter)
        KeyAscii = 0;
}
