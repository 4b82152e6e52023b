// The input masks, typed key by key into the headless model and into a real
// QLineEdit through its key filter: both must give the same texts and carets.
#include "case_name.h"
#include "textos_fixture.h"

#include "forms/dll_texto.h"
#include "platform/errors/error.h"

namespace {

class Mascaras : public EntornoTextos, public ::testing::WithParamInterface<Clase>
{
protected:
    std::unique_ptr<Campo> campo_ = crearCampo(GetParam());
    forms::CajaTexto &caja() { return campo_->caja(); }
};

struct Tecleo
{
    const char *tag;
    int maxLength;
    const char *inicial;
    int caret;
    const char *teclas;
    const char *texto;
    int caretFinal;
};

// Keys as readable names: test names must not carry control characters.
std::string legible(const char *teclas)
{
    std::string s;
    for (const char *c = teclas; *c; ++c)
        s += *c == '\b' ? std::string("<BS>") : *c == '\r' ? std::string("<CR>") : std::string(1, *c);
    return s;
}

void PrintTo(const Tecleo &t, std::ostream *os)
{
    *os << t.tag << "/" << t.maxLength << " '" << t.inicial << "'@" << t.caret << " + '" << legible(t.teclas) << "'";
}

class Tecleos : public EntornoTextos, public ::testing::WithParamInterface<std::tuple<Clase, Tecleo>>
{
};

TEST_P(Tecleos, DaElTextoYElCaret)
{
    const auto &[clase, t] = GetParam();
    auto campo = crearCampo(clase);
    campo->preparar(t.tag, t.maxLength, t.inicial, t.caret);
    campo->teclear(t.teclas);
    EXPECT_EQ(campo->caja().Text(), t.texto);
    EXPECT_EQ(campo->caja().SelStart(), t.caretFinal);
}

const Tecleo kTecleos[] = {
    // Dates: the slashes are stepped over and never blanked.
    {"FECHA", 10, "", 0, "1", "1 /  /    ", 2},
    {"FECHA", 10, "", 0, "12052024", "12/05/2024", 0},
    {"fecha", 10, "", 0, "120", "12/0 /    ", 5},
    {"FECHA", 10, "12/05/2024", 4, "x", "12/05/2024", 4},
    {"FECHA", 10, "12/05/2024", 10, "\b\b\b\b", "12/05/    ", 6},
    {"FECHA", 10, "12/05/2024", 10, "\b\b\b\b\b", "12/0 /    ", 4},
    {"FECHA", 10, "12/05/2024", 10, "\b\b\b\b\b\b\b", "1 /  /    ", 1},
    {"FECHA", 10, "12/05/2024", 10, "\b\b\b\b\b\b\b\b\b\b", "  /  /    ", 0},
    {"FECHA", 10, "12/05/2024", 0, "\r", "12/05/2024", 1},
    {"FECHA", 10, "31/02/2024", 0, "\r", "", 0},
    {"FECHA", 10, "", 0, "\r", "", 0},
    // Hours.
    {"FMTHORA", 5, "", 0, "0930", "09:30", 0},
    {"FMTHORA", 5, "", 0, "09a", "09:  ", 3},
    {"FMTHORA", 5, "09:30", 0, "\r", "09:30", 1},
    {"FMTHORA", 5, "  :  ", 0, "\r", "", 0},
    // The mask blanks the last minute and the box, as a box does, deletes
    // the character before the caret as well.
    {"FMTHORA", 5, "09:30", 5, "\b", "09: ", 3},
    // Plates: three letters made capital, a blank, three digits.
    {"FMTPATENTE", 7, "", 0, "abc123", "ABC 123", 7},
    {"FMTPATENTE", 7, "", 0, "1bc", " BC    ", 4},
    {"FMTPATENTE", 7, "", 0, "ABCx12", "ABC  12", 7},
    {"FMTPATENTE", 7, "AB1 123", 0, "\r", "", 0},
    {"FMTPATENTE", 7, "ABC    ", 0, "\r", "ABC    ", 1},
    {"FMTPATENTE", 7, "ABC 123", 7, "\b", "ABC 1 ", 5},
    // Numbers: either mark types the regional one, once; minus anywhere.
    {"", 0, "12", 2, ".", "12,", 3},
    {"", 0, "12", 2, ",5", "12,5", 4},
    {"", 0, "12,5", 4, ".", "12,5", 4},
    {"", 0, "12", 2, "a\r", "12", 2},
    {"", 0, "12", 0, "-", "-12", 1},
    {"", 0, "125", 3, "\b", "12", 2},
    // Free text: anything but Enter, up to MaxLength.
    {"", 5, "", 0, "ab\rc", "abc", 3},
    {"", 3, "abc", 3, "d", "abc", 3},
};

INSTANTIATE_TEST_SUITE_P(Campos, Tecleos,
                         ::testing::Combine(::testing::Values(Clase::Modelo, Clase::LineEdit),
                                            ::testing::ValuesIn(kTecleos)),
                         [](const auto &info) {
                             const Tecleo &t = std::get<1>(info.param);
                             return testsupport::caseName(::testing::PrintToString(std::get<0>(info.param)) + " " +
                                                              t.tag + " " + legible(t.teclas),
                                                          info.index);
                         });

TEST_P(Mascaras, EnterNuncaLlegaALaCaja)
{
    const char *const tags[] = {"FECHA", "FMTHORA", "FMTPATENTE", "", "OTRO"};
    for (const char *tag : tags) {
        for (int maxLength : {0, 10}) {
            campo_->preparar(tag, maxLength, "");
            int tecla = 13;
            Dll_Texto::shared().ClsDatosOk(caja(), tecla);
            EXPECT_EQ(tecla, 0) << tag << " " << maxLength;
        }
    }
}

TEST_P(Mascaras, LaMascaraDeFechaSeTragaTodaTecla)
{
    campo_->preparar("FECHA", 10, "12/05/2024", 3);
    for (int tecla : {int('7'), 8, int('a'), int('.')}) {
        int codigo = tecla;
        Dll_Texto::shared().ClsDatosOk(caja(), codigo);
        EXPECT_EQ(codigo, 0) << tecla;
    }
}

TEST_P(Mascaras, UnCaretMasAllaDelAnchoDeLaMascaraEsUnError)
{
    // MaxLength that does not match the mask's width lets the caret past it.
    campo_->preparar("FECHA", 12, "12/05/202412", 12);
    int tecla = '5';
    try {
        Dll_Texto::shared().ClsDatosOk(caja(), tecla);
        FAIL() << "no error";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), 5);
    }
    // The host's handler ignores it: the key comes to a full box and is refused.
    campo_->teclear("5");
    EXPECT_EQ(caja().Text(), "12/05/202412");
}

TEST_P(Mascaras, ConPuntoDecimalRegionalElPuntoQuedaPunto)
{
    rt::RegionalScope ingles(rt::RegionalSettings::englishUnitedStates());
    EXPECT_EQ(Dll_Texto::shared().SimboloDec(), ".");
    campo_->preparar("", 0, "12", 2);
    campo_->teclear(",");
    EXPECT_EQ(caja().Text(), "12.");
    campo_->teclear(".");
    EXPECT_EQ(caja().Text(), "12.");
}

TEST_P(Mascaras, ClsEnfoqueSeleccionaElTextoRecortadoSoloConSel)
{
    campo_->preparar("", 20, "abc  ", 4);
    Dll_Texto::shared().ClsEnfoque(caja());
    EXPECT_EQ(caja().SelStart(), 4);
    EXPECT_EQ(caja().SelLength(), 0);
    Dll_Texto::shared().ClsEnfoque(caja(), rt::Variant());
    EXPECT_EQ(caja().SelStart(), 0);
    EXPECT_EQ(caja().SelLength(), 3);

    campo_->preparar("", 20, "   ", 2);
    Dll_Texto::shared().ClsEnfoque(caja(), rt::Variant(true));
    EXPECT_EQ(caja().SelStart(), 2);
}

INSTANTIATE_TEST_SUITE_P(Campos, Mascaras, ::testing::Values(Clase::Modelo, Clase::LineEdit), nombreClase);

TEST_F(EntornoTextos, SimboloDecSigueALaConfiguracionRegional)
{
    EXPECT_EQ(Dll_Texto::shared().SimboloDec(), ",");
}

TEST_F(EntornoTextos, ClsValidarAceptaEnterArribaYAbajo)
{
    Dll_Texto &t = Dll_Texto::shared();
    EXPECT_TRUE(t.ClsValidar(13));
    EXPECT_TRUE(t.ClsValidar(38));
    EXPECT_TRUE(t.ClsValidar(40));
    EXPECT_FALSE(t.ClsValidar(37));
    EXPECT_FALSE(t.ClsValidar(9));
}

} // namespace
