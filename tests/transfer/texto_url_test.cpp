// The URL text routines of the send window: encoding a query value and
// decoding a URL-encoded name into a file name, in the Western code page.
#include "platform/errors/error.h"
#include "platform/runtime/runtime_fixture.h"
#include "transfer/texto_url.h"

#include <gtest/gtest.h>

namespace {

using rt::test::errorOf;

TEST(URLEncode, KeepsLettersDigitsAndFourSignsAndEncodesTheRest)
{
    const std::pair<const char *, const char *> casos[] = {
        {"a b/c", "a+b%2Fc"},
        {"50%", "50%25"},
        {"ñandú", "ñandú"},
        {"ÀÉÖØßàÿ", "ÀÉÖØßàÿ"},
        {"2×3÷1", "2%D73%F71"},
        // The accented letters below "À" sort between "a" and "z" too; "ž" sorts after "z".
        {"ŠšŸ", "ŠšŸ"},
        {"Žž", "%8E%9E"},
        {"Az09-_.!", "Az09-_.!"},
        {"a&b=c?d", "a%26b%3Dc%3Fd"},
        {"\t\x01", "%09%01"},
        {"~'()*", "%7E%27%28%29%2A"},
        {"€", "%80"},
        {"ª", "%AA"},
        {"Ω", "%3F"},
        // An overlong slash is two bytes that are no character, each its own
        // value ("À" and "¯"), never a "/" to keep or encode as "%2F".
        {"a\xC0\xAF"
         "b",
         "a\xC3\x80%AFb"},
        {"", ""},
    };
    for (const auto &[texto, esperado] : casos)
        EXPECT_EQ(FrmEnviarURL::URLEncode(texto), esperado) << texto;
}

TEST(GetStringFile, DecodesInThePageAndLeavesTheSeparatedTextInTheArgument)
{
    struct Caso
    {
        const char *texto;
        bool force;
        const char *resultado;
        const char *argumento;
    };
    const Caso casos[] = {
        {"Informe%20Final.pdf", false, "Informe_Final.pdf", "Informe Final.pdf"},
        {"a+b", true, "a_b", "a b"},
        {"a+b", false, "a+b", "a+b"},
        {"100%25", false, "100%", "100%"},
        {"%2541", false, "%41", "%41"},
        {"x%2fy", false, "x\\y", "x\\y"},
        {"a/b c", false, "a\\b_c", "a\\b c"},
        {"%F1and%FA", false, "ñandú", "ñandú"},
        {"%e9%E9", false, "éé", "éé"},
        {"%80", false, "€", "€"},
        {"fin%A", false, "fin\n", "fin\n"}, // one digit at the very end is a number of its own
        {"%00", false, "%", "%"},
    };
    for (const Caso &caso : casos) {
        std::string valor = caso.texto;
        EXPECT_EQ(FrmEnviarURL::GetStringFile(valor, caso.force), caso.resultado) << caso.texto;
        EXPECT_EQ(valor, caso.argumento) << caso.texto;
    }
}

TEST(GetStringFile, APercentWithoutAHexNumberIsATypeMismatchForTheCaller)
{
    for (const char *texto : {"100%", "a%zz", "%g1", "%%41", "%4 "}) {
        std::string valor = texto;
        EXPECT_EQ(errorOf([&] { FrmEnviarURL::GetStringFile(valor, false); }), rt::errnum::TypeMismatch) << texto;
        EXPECT_EQ(valor, texto) << "the argument stays as it was";
    }
}

TEST(NombreArchivoDeURL, TheDecodedLastPartOrEmpty)
{
    EXPECT_EQ(FrmEnviarURL::NombreArchivoDeURL("https://h/docs/Informe%20Final.pdf").toString(), "Informe_Final.pdf");
    EXPECT_EQ(FrmEnviarURL::NombreArchivoDeURL("https://h/a%2Fb+c.pdf").toString(), "a\\b_c.pdf");
    const rt::Variant carpeta = FrmEnviarURL::NombreArchivoDeURL("https://h/docs/");
    EXPECT_TRUE(carpeta.isString());
    EXPECT_EQ(carpeta.toString(), "");
    EXPECT_TRUE(FrmEnviarURL::NombreArchivoDeURL("sin-barra.pdf").isEmpty());
    EXPECT_TRUE(FrmEnviarURL::NombreArchivoDeURL("").isEmpty());
}

} // namespace
