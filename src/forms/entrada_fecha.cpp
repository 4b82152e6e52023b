#include "forms/entrada_fecha.h"

#include "forms/caja_texto.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"
#include "platform/runtime/variant.h"
#include "services/estado_fecha.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <utility>

namespace forms {

namespace {

constexpr int kLargo = 10;
constexpr int kEnter = 13;
constexpr int kRetroceso = 8;

bool esDigito(int codigo)
{
    return codigo >= '0' && codigo <= '9';
}

// Positions count from 1, as the mask counts them.
bool esBarra(int posicion)
{
    return posicion == 3 || posicion == 6;
}

// Positions below are characters; a date field holds none but ASCII unless
// something was pasted into it, which is left to the mask as it stands.
bool soloAscii(const std::string &texto)
{
    return std::all_of(texto.begin(), texto.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void aDiezPosiciones(CajaTexto &caja)
{
    const std::string texto = caja.Text();
    if (texto.size() == kLargo || ModGlobal::EstadoDeFecha(texto) != ModGlobal::EstadoFecha::Entera)
        return;
    const int inicio = caja.SelStart();
    const int largo = static_cast<int>(texto.size());
    const bool todo = inicio == 0 && caja.SelLength() >= largo;
    caja.setText(rt::formatDate(rt::CDate(rt::Variant(texto)), "dd/mm/yyyy"));
    // A caret at the end stays at the end.
    caja.setSelStart(inicio >= largo ? kLargo : std::min(inicio, kLargo));
    if (todo)
        caja.setSelLength(kLargo);
}

// The selection deleted as a whole: the field is empty when no digit is
// left outside it, otherwise the digits in it are blanked. The caret then
// stands where the mask writes the first of them.
bool borrarSeleccion(CajaTexto &caja)
{
    const int largo = caja.SelLength();
    std::string t = caja.Text();
    if (largo <= 0 || !soloAscii(t))
        return false;
    const int desde = caja.SelStart();
    const int hasta = desde + largo;
    bool quedan = false;
    for (int i = 0; i < static_cast<int>(t.size()); ++i)
        quedan = quedan || ((i < desde || i >= hasta) && esDigito(t[static_cast<std::size_t>(i)]));
    if (!quedan) {
        caja.setText("");
        return true;
    }
    if (t.size() < kLargo)
        t.resize(kLargo, ' ');
    for (int i = desde; i < hasta && i < static_cast<int>(t.size()); ++i)
        if (!esBarra(i + 1))
            t[static_cast<std::size_t>(i)] = ' ';
    caja.setText(t);
    caja.setSelStart(desde + 1);
    return true;
}

// A pasted text read as a date: day, month and year in the field's order
// with one kind of separator, year first as in "2026-05-31", or eight
// digits as typed. The year has four digits, from 100 on (the runtime reads
// no earlier one), and the day exists.
std::optional<std::string> fechaPegada(const std::string &pegado)
{
    const std::size_t desde = pegado.find_first_not_of(" \t\r\n");
    if (desde == std::string::npos)
        return std::nullopt;
    const std::string texto = pegado.substr(desde, pegado.find_last_not_of(" \t\r\n") - desde + 1);
    static const std::regex diaPrimero(R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{4})$)");
    static const std::regex anioPrimero(R"(^(\d{4})([/.-])(\d{1,2})\2(\d{1,2})$)");
    static const std::regex ochoDigitos(R"(^(\d{2})(\d{2})(\d{4})$)");
    std::smatch m;
    int dia = 0, mes = 0, anio = 0;
    if (std::regex_match(texto, m, diaPrimero)) {
        dia = std::stoi(m[1]), mes = std::stoi(m[3]), anio = std::stoi(m[4]);
    } else if (std::regex_match(texto, m, anioPrimero)) {
        anio = std::stoi(m[1]), mes = std::stoi(m[3]), dia = std::stoi(m[4]);
    } else if (std::regex_match(texto, m, ochoDigitos)) {
        dia = std::stoi(m[1]), mes = std::stoi(m[2]), anio = std::stoi(m[3]);
    } else {
        return std::nullopt;
    }
    const auto dos = [](int n) {
        return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    };
    const std::string cuatro = std::to_string(anio); // four digits at most: the patterns above
    const std::string fecha = dos(dia) + "/" + dos(mes) + "/" + std::string(4 - cuatro.size(), '0') + cuatro;
    // Whether the day exists is the field's own check, not a second copy of it.
    if (ModGlobal::EstadoDeFecha(fecha) != ModGlobal::EstadoFecha::Entera)
        return std::nullopt;
    return fecha;
}

} // namespace

EntradaFecha::EntradaFecha(Mascara mascara) : mascara_(std::move(mascara)) {}

bool EntradaFecha::continuaFila(const CajaTexto &caja) const
{
    return caja.SelLength() == 0 && caja.SelStart() == caretDejado_ && caja.Text() == textoDejado_;
}

void EntradaFecha::Tecla(CajaTexto &caja, int &keyAscii)
{
    aDiezPosiciones(caja);
    if (keyAscii == kEnter) {
        caretDejado_ = -1;
        if (ModGlobal::EstadoDeFecha(caja.Text()) == ModGlobal::EstadoFecha::Parcial)
            keyAscii = 0;
        else
            mascara_(caja, keyAscii);
        return;
    }
    if ((esDigito(keyAscii) || keyAscii == kRetroceso) && borrarSeleccion(caja)) {
        caretDejado_ = -1;
        if (keyAscii == kRetroceso) {
            keyAscii = 0;
            return;
        }
    }
    tipear(caja, keyAscii);
    textoDejado_ = caja.Text();
    caretDejado_ = caja.SelStart();
}

void EntradaFecha::tipear(CajaTexto &caja, int &keyAscii)
{
    const int tecla = keyAscii;
    if (!continuaFila(caja) || (!esDigito(tecla) && tecla != '/'))
        digitos_.clear();
    mascara_(caja, keyAscii);
    if (!esDigito(tecla))
        return;
    digitos_.push_back(static_cast<char>(tecla));
    if (digitos_.size() < 8)
        return;
    // Eight digits in a row: the date typed, laid out as the mask lays out
    // a date typed from the start, which leaves the caret at 0.
    const std::string d = std::exchange(digitos_, std::string());
    caja.setText(d.substr(0, 2) + "/" + d.substr(2, 2) + "/" + d.substr(4, 4));
    caja.setSelStart(0);
}

bool EntradaFecha::Pegar(CajaTexto &caja, const std::string &texto)
{
    NuevaFila();
    const std::optional<std::string> fecha = fechaPegada(texto);
    if (!fecha)
        return false;
    caja.setText(*fecha);
    caja.setSelStart(0);
    return true;
}

void EntradaFecha::NuevaFila()
{
    digitos_.clear();
    caretDejado_ = -1;
}

void EntradaFecha::Suprimir(CajaTexto &caja)
{
    caretDejado_ = -1;
    aDiezPosiciones(caja);
    if (borrarSeleccion(caja))
        return;
    std::string t = caja.Text();
    int i = caja.SelStart(); // the character after the caret
    if (esBarra(i + 1))
        ++i;
    if (!soloAscii(t) || i >= static_cast<int>(t.size()))
        return;
    t[static_cast<std::size_t>(i)] = ' ';
    caja.setText(t);
    // The next digit typed goes where the deleted one was.
    caja.setSelStart(i + 1);
}

} // namespace forms
