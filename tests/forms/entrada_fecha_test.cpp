// A date typed around the date mask, key by key into the headless box: a
// selection goes whole, eight digits in a row are the date typed wherever
// the caret stood, fewer mend the date at the caret, Delete keeps the
// slashes, Enter keeps part of a date for the host to refuse.
#include "case_name.h"
#include "textos_fixture.h"

#include "forms/caja_texto.h"
#include "forms/dll_texto.h"
#include "forms/entrada_fecha.h"

namespace {

constexpr char kSuprimir = '\x7f'; // the Delete key in the tables below

struct Entrada
{
    const char *caso;
    const char *inicial;
    int caret;
    int seleccion;
    const char *teclas;
    const char *texto;
};

void PrintTo(const Entrada &e, std::ostream *os)
{
    *os << e.caso;
}

class EntradaDeFecha : public EntornoTextos, public ::testing::WithParamInterface<Entrada>
{
};

TEST_P(EntradaDeFecha, GivesTheDateTyped)
{
    const Entrada &e = GetParam();
    forms::CajaTextoModelo caja;
    caja.setTag("FECHA");
    caja.setMaxLength(10);
    caja.setText(e.inicial);
    caja.setSelStart(e.caret);
    caja.setSelLength(e.seleccion);
    forms::EntradaFecha entrada([](forms::CajaTexto &c, int &k) { Dll_Texto::shared().ClsDatosOk(c, k); });
    for (const char *t = e.teclas; *t; ++t) {
        if (*t == kSuprimir) {
            entrada.Suprimir(caja);
            continue;
        }
        int codigo = static_cast<unsigned char>(*t);
        entrada.Tecla(caja, codigo);
        EXPECT_EQ(codigo, 0) << "the date field's keys are all spent";
    }
    EXPECT_EQ(caja.Text(), e.texto);
}

const Entrada kEntradas[] = {
    {"eight digits into an empty field", "", 0, 0, "12052024", "12/05/2024"},
    {"a date with its slashes", "", 0, 0, "12/05/2024", "12/05/2024"},
    {"a whole date from the caret inside the month", "31/03/2026", 5, 0, "31/05/2026", "31/05/2026"},
    {"a whole date from the end of the field", "31/03/2026", 10, 0, "15082026", "15/08/2026"},
    {"a whole date after a half typed one", "31/03/2026", 0, 10, "3105\b\b\b\b15082026", "15/08/2026"},
    {"one digit mends the date where the caret stands", "31/03/2026", 10, 0, "7", "31/03/2027"},
    {"a digit over the selected date starts it again", "31/03/2026", 0, 10, "0", "0 /  /    "},
    {"Backspace over the selected date empties it", "31/03/2026", 0, 11, "\b", ""},
    {"Delete over the selected date empties it", "31/03/2026", 0, 10, "\x7f", ""},
    {"the selected year deleted keeps day and month", "31/03/2026", 6, 4, "\b", "31/03/    "},
    {"the selected year typed over", "31/03/2026", 6, 4, "2027", "31/03/2027"},
    {"Delete steps over a slash", "31/03/2026", 2, 0, "\x7f", "31/ 3/2026"},
    {"Delete at the end changes nothing", "31/03/2026", 10, 0, "\x7f", "31/03/2026"},
    {"a calendar's short date is written whole before a mend", "15/3/2026", 10, 0, "7", "15/03/2027"},
    {"Enter keeps part of a date", "31/05/    ", 6, 0, "\r", "31/05/    "},
    {"Enter keeps a day that does not exist", "31/02/2026", 0, 0, "\r", "31/02/2026"},
    {"Enter on the mask's blanks empties the field", "  /  /    ", 0, 0, "\r", ""},
    {"letters are swallowed", "31/03/2026", 0, 0, "ab", "31/03/2026"},
};

INSTANTIATE_TEST_SUITE_P(Tabla, EntradaDeFecha, ::testing::ValuesIn(kEntradas),
                         [](const auto &info) { return testsupport::caseName(info.param.caso); });

} // namespace
