/*
 * Turns amounts into Spanish words. NumeroEnLetras reads a whole number and splits its
 * twelve-digit form into four groups of three. It spells each group with palabrasGrupo from the
 * tables InicializaLetras fills, joins the groups with mil and millon(es), and unBlanco squeezes
 * the blanks. ImporteEnLetras splits the amount at the regional separator, spells the whole part,
 * then adds the currency, the cents as n/100 and the width fit.
 */
#include "voucher_print/importe_en_letras.h"

#include "platform/errors/error.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "services/separador_decimal.h"

#include <array>
#include <cmath>

namespace ModGlobal {
namespace {

// Index 0 is always the empty word.
std::array<std::string, 10> Unidades;
std::array<std::string, 10> Decenas;
std::array<std::string, 11> Centenas;
std::array<std::string, 10> DecenasCompuestas;
std::array<std::string, 16> Especiales;

int digito(const std::string &grupo, std::size_t i)
{
    return grupo[i] - '0';
}

// The words of three digits "htu".
std::string palabrasGrupo(const std::string &grupo)
{
    const int h = digito(grupo, 0);
    const int t = digito(grupo, 1);
    const int u = digito(grupo, 2);
    // r is the two-digit tail: for "121", h=1, t=2, u=1 and r=21, giving "ciento " + "veinti" +
    // "un" = "ciento veintiun".
    const int r = t * 10 + u;
    std::string decenas;
    std::string unidades;
    // A round ten takes the plain tens word ("diez", "veinte") and 11 to 15 have their own words.
    // Every other tail is a compound prefix plus the unit, with an empty prefix when t is 0.
    if (u == 0) {
        decenas = Decenas[t];
    } else if (r >= 11 && r <= 15) {
        decenas = Especiales[r];
    } else {
        unidades = Unidades[u];
        decenas = DecenasCompuestas[t]; // runs straight into the units: "veinti" "un"
    }
    // Exactly 100 is "cien", while 101 to 199 take "ciento". The blank added here means an
    // all-zero group leaves only spaces, which unBlanco removes.
    const std::string centenas = (grupo == "100" ? Centenas[10] : Centenas[h]) + " ";
    return centenas + decenas + unidades;
}

// Trims, then keeps only the first blank of each run, so the doubled spaces left by the joining
// become single ones.
std::string unBlanco(const std::string &texto)
{
    std::string out;
    for (char c : rt::Trim(texto))
        if (c != ' ' || out.empty() || out.back() != ' ')
            out += c;
    return out;
}

} // namespace

void InicializaLetras()
{
    Unidades = {"", "un", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};
    Decenas = {"", "diez", "veinte", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
    Centenas = {"",           "ciento",      "doscientos",  "trescientos", "cuatrocientos",
                "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos",
                "cien"};
    DecenasCompuestas = {"",           "dieci",      "veinti",     "treinta y ", "cuarenta y ", "cincuenta y ",
                         "sesenta y ", "setenta y ", "ochenta y ", "noventa y "};
    Especiales = {"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "once", "doce", "trece", "catorce", "quince"};
}

std::string NumeroEnLetras(const std::string &numero)
{
    // The tables are refilled on every call, so palabrasGrupo never finds them empty when reached
    // from here.
    InicializaLetras();
    // An unreadable text counts as 0.
    double valor = 0;
    try {
        valor = rt::CDbl(rt::Variant(numero));
    } catch (const rt::Error &) {
        valor = 0;
    }
    const double magnitud = std::fabs(valor);
    // -5 gives magnitud 5 and negativo true.
    const bool negativo = valor != magnitud;
    // 0.7 and -0.7 both give "cero": nothing below one is spelled.
    if (magnitud < 1)
        return "cero";
    if (magnitud >= 1e12)
        throw rt::Error::runtime(6); // only twelve digits have words

    const std::string digitos = rt::Format(rt::Variant(magnitud), "000000000000");
    // Groups of three digits from the right: units, thousands, millions, thousands of millions.
    std::array<std::string, 5> g;
    // Each group is a substring at 12-3k: k=1 takes characters 9 to 11 ("567" for 1234567), and
    // k=4 takes the first three.
    for (int k = 1; k <= 4; ++k)
        g[k] = digitos.substr(static_cast<std::size_t>(12 - 3 * k), 3);
    // tope is the highest group that is not all zeros, so leading zero groups add no words. It
    // stays at 1 so the units group is always spelled.
    int tope = 1;
    for (int k = 4; k >= 1; --k)
        if (g[k] != "000") {
            tope = k;
            break;
        }

    // From 1,000,000 to 1,999,999 the millions group would read "un". That group is skipped at
    // k=3, and "un millon" is written at k=2 instead.
    const bool unMillon = magnitud >= 1000000 && magnitud <= 1999999;
    std::string texto;
    // Each pass puts words in front of what is built so far. For 1234567, k=1 gives "quinientos
    // sesenta y siete", with " mil " in front because g[2] is "234". k=2 adds "doscientos treinta
    // y cuatro" and then "un millon " in front. k=3 is skipped.
    for (int k = 1; k <= tope; ++k) {
        if (!(k == 3 && unMillon))
            texto = palabrasGrupo(g[k]) + " " + texto;
        if (k == 1 && g[2] != "000")
            texto = " mil " + texto;
        // For 5,000,000,000 the result is "cinco" + " mil " + " millones ". The millions word
        // comes at k=2 whenever the magnitude passes 999999, even when g[3] is all zeros.
        if (k == 3 && g[4] != "000")
            texto = " mil " + texto;
        if (k == 2 && magnitud > 999999)
            texto = (magnitud > 1999999 ? " millones " : "un millon ") + texto;
    }
    texto = unBlanco(texto);
    if (negativo)
        texto = "menos " + texto;
    return rt::Trim(texto);
}

std::string ImporteEnLetras(const std::string &importe, const std::optional<rt::Variant> &ancho,
                            const std::optional<std::string> &moneda, const std::optional<rt::Variant> &)
{
    // Without a currency, a single blank still separates the words from the cents, and RTrim
    // removes it when no cents follow.
    const std::string parteMoneda = moneda ? " " + rt::Trim(*moneda) + " " : " ";
    const std::string separador = SeparadorDecimal();
    const long anchura = ancho ? rt::CLng(*ancho) : 0;
    if (anchura < 0)
        throw rt::Error::runtime(5);

    const std::string monto = rt::Replace(importe, " ", "");
    const std::size_t posicion = monto.find(separador);
    const bool conSeparador = posicion != std::string::npos;
    std::string texto;
    if (conSeparador) {
        const std::string entero = monto.substr(0, posicion);
        // Cents are padded and then cut, never rounded: ",5" gives "50" and ",567" gives "56".
        // "00" reads as 0 and adds nothing.
        const std::string centavos = rt::Left(monto.substr(posicion + separador.size()) + "000", 2);
        texto = NumeroEnLetras(entero) + parteMoneda;
        if (rt::Val(rt::Variant(centavos)) >= 1)
            texto += "con " + centavos + "/100";
    } else {
        texto = NumeroEnLetras(monto) + parteMoneda;
    }
    texto = rt::RTrim(texto);
    // Padding with anchura blanks and then taking anchura characters makes short text longer and
    // long text shorter, to exactly that width.
    if (anchura != 0)
        texto = rt::Left(texto + std::string(static_cast<std::size_t>(anchura), ' '), anchura);
    // Appended after the fit, so the width never cuts this tail.
    if (!conSeparador)
        texto += " con 00/100";
    return texto;
}

} // namespace ModGlobal
