/*
 * Checks the Dll_Funciones helpers case by case: padding, code normalising, text replacement and
 * word counts, currency and field values, reversible password encoding, folder separators, list
 * membership and control arrays. Error handling is run through the scripted dialog service, and
 * the wait pointer through the busy-pointer service. Two tests change state shared by every
 * instance, the static encoding key and the installed busy pointer, and each sets it back at its
 * end so later tests see the defaults.
 */
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/qt/busy_pointer_qt.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/utility/dll_funciones.h"
#include "qt_application.h"

#include <QCursor>
#include <QGuiApplication>
#include <QObject>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Both functions cut a longer text to the width. Width counts characters, so "Año" (three
// characters) gets two spaces.
struct PadCase
{
    std::string text;
    int width;
    std::string right; // CompletaDerecha
    std::string left;  // CompletaIzquierda
};

TEST(DllFunciones, PaddingToAnExactWidth)
{
    Dll_Funciones f;
    const PadCase cases[] = {
        {"abc", 5, "abc  ", "  abc"},
        {"abcdef", 3, "abc", "abc"},
        {"", 2, "  ", "  "},
        {"Año", 5, "Año  ", "  Año"}, // characters, not bytes
        {"12", 25, "12" + std::string(23, ' '), std::string(23, ' ') + "12"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(f.CompletaDerecha(c.text, c.width), c.right) << c.text;
        EXPECT_EQ(f.CompletaIzquierda(c.text, c.width), c.left) << c.text;
    }
}

TEST(DllFunciones, NormalizaCodigo)
{
    Dll_Funciones f;
    // With width 4, an all-digit code is trimmed and right-aligned ("1" gives "   1"), and a
    // longer one stays as is. Other codes are only trimmed, and a blank code becomes empty.
    const std::pair<std::string, std::string> cases[] = {
        {"1", "   1"}, {" 12 ", "  12"}, {"1234", "1234"}, {"12345", "12345"},
        {"FC", "FC"},  {" A1 ", "A1"},   {"", ""},         {"   ", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(f.NormalizaCodigo(in, 4), out) << "'" << in << "'";
}

TEST(DllFunciones, TextReplacementAndWords)
{
    Dll_Funciones f;
    EXPECT_EQ(f.QuitaCaracter("a-b-c", "-"), "abc");
    EXPECT_EQ(f.QuitaCaracter("1,234,5", ","), "12345");
    EXPECT_EQ(f.ReemplazaTexto("12,50", ",", "."), "12.50");
    // Each "a" becomes "aa" once, giving six letters; the inserted text is not searched again.
    EXPECT_EQ(f.ReemplazaTexto("aaa", "a", "aa"), "aaaaaa"); // replacement is not searched again
    EXPECT_EQ(f.CuentaPalabras("LEN"), 1);
    EXPECT_EQ(f.CuentaPalabras("  "), 0);
    // Spaces, tabs and newlines all separate words, and a run of them counts once.
    EXPECT_EQ(f.CuentaPalabras("SELECT  a\tFROM\nb"), 4);
}

TEST(DllFunciones, ValorMonedaReadsRegionalAndPlainTexts)
{
    Dll_Funciones f;
    EXPECT_EQ(f.ValorMoneda(""), rt::Currency());
    EXPECT_EQ(f.ValorMoneda("   "), rt::Currency());
    // A comma is read as the decimal mark, and raw values are ten-thousandths: "12,5" gives 125000
    // and "-0,0001" gives -1.
    EXPECT_EQ(f.ValorMoneda("12,5"), rt::Currency::fromRaw(125000));
    EXPECT_EQ(f.ValorMoneda("1433"), rt::Currency::fromInt(1433));
    EXPECT_EQ(f.ValorMoneda("-0,0001"), rt::Currency::fromRaw(-1));
    EXPECT_THROW(f.ValorMoneda("abc"), rt::Error);
}

TEST(DllFunciones, ValorCampoTurnsNullIntoEmpty)
{
    Dll_Funciones f;
    // Both a Variant and any object with a Value() method are accepted, and null turns into an
    // empty value.
    EXPECT_TRUE(f.ValorCampo(rt::Variant::null()).isEmpty());
    EXPECT_EQ(f.ValorCampo(rt::Variant("x")).toString(), "x");
    struct Field
    {
        rt::Variant Value() const { return rt::Variant::null(); }
    };
    EXPECT_TRUE(f.ValorCampo(Field{}).isEmpty());
}

TEST(DllFunciones, PasswordEncodingIsReversibleAndSafeToStore)
{
    Dll_Funciones f;
    const std::string texts[] = {"",
                                 "clave",
                                 "a,b",
                                 "dice \"hola\"",
                                 "Contraseña ñandú",
                                 "línea\nnueva\r\n",
                                 "ABCDEF0123",
                                 std::string("\x01\xff", 2)};
    for (const auto &t : texts) {
        std::string stored = f.CodificaClave(t);
        // The stored form must fit a comma-separated, quoted line, and must still decode exactly,
        // including the empty text and non-ASCII bytes.
        EXPECT_EQ(stored.find_first_of(",\"\r\n"), std::string::npos) << t;
        // No accented letter either: every stored byte is printable ASCII.
        for (unsigned char ch : stored)
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << t;
        EXPECT_EQ(f.DecodificaClave(stored), t) << t;
    }
    EXPECT_NE(f.CodificaClave("clave"), "clave");
}

TEST(DllFunciones, EncodingFollowsTheConfiguredKey)
{
    Dll_Funciones f;
    std::string withDefault = f.CodificaClave("secreto");
    // The key is static, so this changes the encoding of every instance; setting an empty key
    // afterwards gives the first encoding again.
    Dll_Funciones::setClaveCodificacion("otra clave");
    std::string withOther = f.CodificaClave("secreto");
    EXPECT_NE(withDefault, withOther);
    EXPECT_EQ(f.DecodificaClave(withOther), "secreto");
    Dll_Funciones::setClaveCodificacion("");
    EXPECT_EQ(f.CodificaClave("secreto"), withDefault);
}

TEST(DllFunciones, BarraFinalEndsInExactlyOneSeparator)
{
    Dll_Funciones f;
    EXPECT_EQ(f.BarraFinal("/tmp"), "/tmp/");
    EXPECT_EQ(f.BarraFinal("/tmp/"), "/tmp/");
    // Trailing separators of either kind collapse into one "/", while inner backslashes stay.
    EXPECT_EQ(f.BarraFinal("C:\\Sistema\\"), "C:\\Sistema/");
    EXPECT_EQ(f.BarraFinal("/tmp//"), "/tmp/");
}

TEST(DllFunciones, ListsAndControlArrays)
{
    Dll_Funciones f;
    std::vector<rt::Variant> list{rt::Variant("FC"), rt::Variant(std::int32_t(3))};
    EXPECT_TRUE(f.EstaEnLista(rt::Variant("FC"), list));
    // Comparison is by value across types, so 3.0 matches the stored int 3; null matches nothing.
    EXPECT_TRUE(f.EstaEnLista(rt::Variant(3.0), list));
    EXPECT_FALSE(f.EstaEnLista(rt::Variant("NC"), list));
    EXPECT_FALSE(f.EstaEnLista(rt::Variant::null(), list));
    QObject element, single;
    // An object counts as a control array member when it carries an "Index" property.
    element.setProperty("Index", 3);
    EXPECT_TRUE(f.EsMatrizControl(&element));
    EXPECT_FALSE(f.EsMatrizControl(&single));
}

TEST(DllFunciones, TrataErrorAsksThroughTheDialogService)
{
    ui::ScopedScriptedDialogs dialogs;
    dialogs->answer(vb::Retry);
    Dll_Funciones f;
    int answer = 0;
    // The prompt holds the error number and description, and the title holds the place. The box
    // uses AbortRetryIgnore with Critical, and the chosen button is written to answer.
    f.TrataError(rt::Error(3021, "No hay registro actual", "ADODB.Recordset"), -1, "Form Load", answer);
    EXPECT_EQ(answer, vb::Retry);
    EXPECT_EQ(dialogs->last().prompt, "Ha ocurrido el Siguiente Error (3021) No hay registro actual");
    EXPECT_NE(dialogs->last().title.find("Form Load"), std::string::npos);
    EXPECT_EQ(dialogs->last().style, vb::AbortRetryIgnore + vb::Critical);
    // Error 0 shows nothing.
    f.TrataError(rt::Error(0, ""), -1, "x", answer);
    // answer held Retry before, so error 0 resets it to 0 and shows no box.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(dialogs->shown().size(), 1u);
}

} // namespace

namespace {

// The wait pointer is one switch: a second "on" adds nothing, one "off" restores the normal pointer.
TEST(DllFunciones, WaitPointerIsOneSwitch)
{
    testsupport::qtApplication();
    Dll_Funciones f;
    EXPECT_EQ(ui::busyPointer(), nullptr) << "a pointer without the screen services";
    // With no busy pointer installed, these calls simply return.
    f.PunteroEspera(true);
    f.PunteroEspera(false);
    ui::setBusyPointer(std::make_unique<ui::QtBusyPointer>());
    f.PunteroEspera(true);
    // A second "on" does not stack: the single "off" below leaves no override cursor.
    f.PunteroEspera(true);
    EXPECT_TRUE(Dll_Funciones::PunteroEnEspera());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    f.PunteroEspera(false);
    EXPECT_FALSE(Dll_Funciones::PunteroEnEspera());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    f.PunteroEspera(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Removing the pointer again keeps later tests free of the Qt cursor service.
    ui::setBusyPointer(nullptr);
}

} // namespace

TEST(DllFunciones, LimpiaCampoFijoDropsTrailingBlanksAndNuls)
{
    Dll_Funciones f;
    // Trailing blanks and NULs are dropped in any mix, while leading blanks and a NUL inside the
    // text stay.
    const std::pair<std::string, std::string> cases[] = {
        {"PC1|juan   ", "PC1|juan"},
        {std::string("COM3\0\0", 6), "COM3"},
        {std::string("A \0 \0", 5), "A"},
        {std::string("\0\0\0", 3), ""},
        {"    ", ""},
        {"  lead", "  lead"},
        {std::string("in\0side ", 8), std::string("in\0side", 7)},
    };
    for (const auto &[stored, clean] : cases)
        EXPECT_EQ(f.LimpiaCampoFijo(stored), clean);
}
