// The text routines of HTML mail: line breaks into <BR> and colour numbers
// into HTML colours.
#include "platform/errors/error.h"
#include "sending/email_aux.h"

#include <gtest/gtest.h>

namespace {

// TextoAHtml takes the caller's string and rewrites it in place, so each round passes a copy. The
// cases show "\r\n" turning into "<BR>\n", a lone "\r" into "<BR>", and a bare "\n" left alone.
// The returned text wraps the rewritten text in HTML and BODY tags, and empty text gives the bare
// tags.
TEST(TextoAHtml, CarriageReturnsBecomeBreaksInTheResultAndInTheCallersText)
{
    struct Caso
    {
        std::string texto, devuelto, queda;
    };
    const Caso casos[] = {
        {"a\r\nb", "<HTML><BODY>a<BR>\nb</BODY></HTML>", "a<BR>\nb"},
        {"a\nb", "<HTML><BODY>a\nb</BODY></HTML>", "a\nb"},
        {"\r\r", "<HTML><BODY><BR><BR></BODY></HTML>", "<BR><BR>"},
        {"", "<HTML><BODY></BODY></HTML>", ""},
    };
    for (const Caso &c : casos) {
        std::string texto = c.texto;
        EXPECT_EQ(eMailAux::TextoAHtml(texto), c.devuelto);
        EXPECT_EQ(texto, c.queda);
    }
}

// The number's lowest byte comes out first, as red: 65280 (0xFF00) gives green, and 1193046
// (0x123456) gives "#563412", bytes reversed. Surrounding spaces are accepted.
TEST(ColorHex, TheColourNumbersBytesComeOutRedGreenBlue)
{
    const std::pair<const char *, const char *> casos[] = {
        {"255", "#FF0000"},   {"16711680", "#0000FF"}, {"0", "#000000"},
        {"65280", "#00FF00"}, {"1193046", "#563412"},  {" 255 ", "#FF0000"},
    };
    for (const auto &[color, html] : casos)
        EXPECT_EQ(eMailAux::ColorHex(color), html) << color;
}

TEST(ColorHex, AColourThatIsNoNumberRaises)
{
    // Text that does not parse as a number raises rt::Error rather than giving a colour.
    EXPECT_THROW(eMailAux::ColorHex("rojo"), rt::Error);
}

} // namespace
