// The WhatsApp texts worked out without the window: phone, link encoding,
// the message built from the e-mail texts, and the stamps of file names.
#include "platform/runtime/datetime.h"
#include "sending/mensaje_whatsapp.h"

#include <gtest/gtest.h>

namespace {

using namespace envios;

TEST(TelefonoWhatsapp, SeparatorsGoAndTheCountryPrefixIsPutOnlyWhenMissing)
{
    struct Caso
    {
        const char *tecleado, *esperado;
    };
    // Every non-digit is dropped. "+549" goes in front unless the digits already start with 549,
    // in which case only "+" is added: "11 4567-8901" gives +5491145678901.
    const Caso casos[] = {
        {"11 4567-8901", "+5491145678901"},
        {"+54 9 11 4567 8901", "+5491145678901"},
        {"011 15 4567/8901", "+5490111545678901"}, // trunk zero and local prefix kept
        {"(11) 4567.8901", "+5491145678901"},      // any other character is a separator too
        {"549", "+549"},
        // Without the mobile 9 the number does not start with "549": the
        // prefix goes in front of everything typed, as it always did.
        {"+54 11 4567 8901", "+549541145678901"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TelefonoWhatsapp(c.tecleado), c.esperado) << c.tecleado;
}

TEST(CodificarMensajeWhatsapp, EverythingButUnreservedCharactersIsEncodedAsUtf8)
{
    struct Caso
    {
        const char *mensaje, *esperado;
    };
    // Each CR LF pair, lone CR and lone LF becomes one %0A, so "\r\n\r\n" gives two. Letters,
    // digits and "-._~" stay as they are, and é is sent as its UTF-8 bytes %C3%A9.
    const Caso casos[] = {
        {"a b\r\nc&d#é+", "a%20b%0Ac%26d%23%C3%A9%2B"},
        {"x\ry\nz\r\n\r\nw", "x%0Ay%0Az%0A%0Aw"},
        {"Az09-._~", "Az09-._~"},
        {"?=/%'", "%3F%3D%2F%25%27"},
        {"", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(CodificarMensajeWhatsapp(c.mensaje), c.esperado) << c.mensaje;
    // The link is the base, "/send?phone=", the cleaned phone, "&text=" and the encoded text.
    EXPECT_EQ(LinkWhatsapp("https://wa.test", "11 4567-8901", "a b"),
              "https://wa.test/send?phone=+5491145678901&text=a%20b");
}

TEST(ArmarMensajeWhatsapp, TheMessageIsTheMailTextWithoutMarkupTheSubjectAndTheLink)
{
    struct Caso
    {
        const char *nombre, *mensaje, *asunto, *link, *esperado;
    };
    // The shape is the text, CRLF, a space, two CRLFs, the trimmed subject and CRLF, then the link
    // line if there is a link. A blank text, or one holding the cash-balance phrase in any case,
    // drops everything before the subject. An anchor becomes its href followed by its unquoted
    // link text, and the "." after the closing tag is gone. A CRLF is put before the proposal
    // phrase, and the link is used as given.
    const Caso casos[] = {
        {"plain", "Hola", " Factura 1 ", "https://s.test/a.pdf",
         "Hola\r\n \r\n\r\nFactura 1\r\n\r\nLink del documento : https://s.test/a.pdf\r\n"},
        {"no link", "Hola", "Asunto", "", "Hola\r\n \r\n\r\nAsunto\r\n"},
        {"blank mail", "   ", "Asunto", "", "\r\nAsunto\r\n"},
        {"cash balance", "Ver SALDO CONSOLIDADO DE CAJA al dia", "Caja", "L",
         "\r\nCaja\r\n\r\nLink del documento : L\r\n"},
        {"cash balance in small letters", "saldo consolidado de caja x", "Caja", "", "\r\nCaja\r\n"},
        {"anchor", "Ver <a href='https://s.test/p'> 'Presupuesto' </a>.", "P", "",
         "Ver https://s.test/pPresupuesto\r\n \r\n\r\nP\r\n"},
        {"anchor in capitals", "<A HREF='u'>c</A>.", "P", "", "uc\r\n \r\n\r\nP\r\n"},
        {"proposal line", "Hola LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI", "P", "",
         "Hola \r\nLINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI\r\n \r\n\r\nP\r\n"},
        {"several links", "", "S", "\r\nL1\r\nL0\r\n\r\n",
         "\r\nS\r\n\r\nLink del documento : \r\nL1\r\nL0\r\n\r\n\r\n"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ArmarMensajeWhatsapp(c.mensaje, c.asunto, c.link), c.esperado) << c.nombre;
}

TEST(Sellos, EveryPartAfterTheYearHasTwoDigitsAndThePastedStampHasNoDay)
{
    const auto fecha = [](int y, int m, int d, int h, int n, int s) {
        return rt::DateTime::fromParts(rt::DateParts{y, m, d, h, n, s});
    };
    // With true the stamp is yyyymmddhhnnss; with false the day is left out, giving 202603090704.
    EXPECT_EQ(SelloImagen(fecha(2026, 3, 5, 9, 7, 4), true), "20260305090704");
    EXPECT_EQ(SelloImagen(fecha(2026, 3, 5, 9, 7, 4), false), "202603090704");
    // 1 November and 11 January no longer meet.
    EXPECT_NE(SelloImagen(fecha(2026, 11, 1, 10, 0, 0), true), SelloImagen(fecha(2026, 1, 11, 10, 0, 0), true));
    // SelloFecha keeps only the date, zero-padded.
    EXPECT_EQ(SelloFecha(fecha(2026, 1, 2, 23, 59, 59)), "20260102");
}

} // namespace
