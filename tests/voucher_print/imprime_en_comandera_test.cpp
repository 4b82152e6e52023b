/*
 * Tests sending orders and priced tickets from a PE voucher to a serial kitchen printer. A pseudo
 * terminal stands at the far end of the line, so the exact bytes received and the line settings
 * can be checked. The fixture writes the ini that maps COM port names to the terminal's device,
 * fixes the clock, and inserts a seller and the voucher header. Each test adds articles with
 * item(), then calls imprime(), which writes the printer's configuration record and calls
 * ImprimeEnComandera with the destination text and the cocina and barra flags. lineas() and
 * itemsDelPedido() split what the terminal received so single lines can be compared.
 */
#include "comanderas_cfg.h"
#include "platform/serial/pseudo_terminal.h"
#include "print_data/print_fixture.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/datetime.h"
#include "voucher_print/imprime_en_comandera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <termios.h>

using comandertest::Comandera;

namespace {

// The voucher number shared by the header and every article row, and expected on the "PE " line.
constexpr const char *Numero = "000100000099X";

// What a kitchen printer on the other end of the line receives.
class ComanderaTest : public printtest::PrintDataTest
{
protected:
    void SetUp() override
    {
        PrintDataTest::SetUp();
        pty_ = std::make_unique<serialtest::PseudoTerminal>();
        // An empty device name means no pseudo terminal was opened; the assertion stops SetUp
        // there.
        ASSERT_FALSE(pty_->device().empty());
        // COM3 and COM12 both lead to the same terminal, so a printer set on either port reaches
        // it.
        puertos({{"COM3", pty_->device()}, {"COM12", pty_->device()}});
        // The fixed clock is the serial day of 2026-12-12 plus (13*60+10)/1440, that is 790
        // minutes, which prints as "12/12/26 13:10".
        ModImprimeEnComandera::setReloj(
            [] { return rt::DateTime(rt::DateTime::fromYmd(2026, 12, 12).serial() + (13 * 60 + 10) / 1440.0); });

        // The header's transporte ' 5 ' prints as "MESA:5", seller J1 prints as "Mozo:JUAN", and
        // IMPORTE 6.84 is the TOTAL of the priced ticket.
        sql().exec("INSERT INTO TA_VENDEDORES (IDVENDEDOR, DESCRIPCION) VALUES ('J1', 'JUAN');"
                   "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, ORIGEN, CUENTA, FECHA, UNEGOCIO, Moneda, IMPORTE, "
                   "IDVENDEDOR, transporte, NOMBRE) VALUES ('PE', '" +
                   std::string(Numero) +
                   "', 'V', '110301001', '2026-12-12', '   1', '1', 6.84, 'J1', ' 5 ', 'Mesa del fondo')");
    }
    void TearDown() override
    {
        // The fixed clock is dropped and the terminal closed before the base fixture tears down.
        ModImprimeEnComandera::setReloj({});
        pty_.reset();
        PrintDataTest::TearDown();
    }
    void puertos(const std::vector<std::pair<std::string, std::string>> &mapa)
    {
        // Opening the file truncates it, so each call replaces every earlier COM mapping with the
        // given pairs.
        std::ofstream ini(folder_ + "/zo000do.ini");
        ini << "[Comanderas]\n";
        for (const auto &[com, dispositivo] : mapa)
            ini << com << "=" << dispositivo << "\n";
    }
    // An article of the order: code, description, quantity, prepared,
    // to invoice, unit price, talledefault, weighed.
    void item(const std::string &codigo, const std::string &descripcion, const std::string &cantidad,
              const std::string &preparada, const std::string &aFacturar, const std::string &precio,
              const std::string &talle, int pesable = 0)
    {
        // Numbers go into the SQL without quotes, so quantity, prepared, to-invoice and price must
        // be SQL numeric literals such as "1.5". IMPORTE is computed by the database as quantity
        // times price. RENGLON counts up from 1 for each new row.
        sql().exec("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PRECIO, Pesable, talledefault) VALUES ('" +
                   codigo + "', '" + descripcion + "', " + precio + ", " + std::to_string(pesable) + ", '" + talle +
                   "');"
                   "INSERT INTO MV_CPTE_ARTICULOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, CANTIDAD, "
                   "PRECIO, IMPORTE, Cantidadpreparada, CANTIDADAFACTURAR) VALUES ('PE', '" +
                   std::string(Numero) + "', " + std::to_string(++renglon_) + ", '" + codigo + "', '" + descripcion +
                   "', " + cantidad + ", " + precio + ", " + cantidad + " * " + precio + ", " + preparada + ", " +
                   aFacturar + ")");
    }
    void imprime(const Comandera &c, const std::string &destino, std::int16_t cocina, std::int16_t barra)
    {
        // The configuration record is rewritten on every call, so changes to c made between prints
        // take effect.
        comandertest::escribe(folder_, comandertest::registro(c));
        stuff3::ImprimeEnComandera("PE", Numero, destino, cocina, barra);
    }
    std::string recibido() const { return pty_->received(); }
    // The lines received, mode sequences left in place.
    std::vector<std::string> lineas() const
    {
        std::vector<std::string> v;
        std::string r = recibido();
        std::size_t inicio = 0;
        // The text is split on '\n'. '\r' and mode sequences stay inside the lines, and anything
        // after the last '\n' is left out.
        for (std::size_t fin; (fin = r.find('\n', inicio)) != std::string::npos; inicio = fin + 1)
            v.push_back(r.substr(inicio, fin - inicio));
        return v;
    }
    // The item lines of an order: between the voucher line and the closing blank lines.
    std::vector<std::string> itemsDelPedido() const
    {
        std::vector<std::string> v = lineas();
        // The first line containing "PE " is the voucher line. Items are the lines after it up to
        // the first empty line. Without a voucher line there are no items.
        auto desde =
            std::find_if(v.begin(), v.end(), [](const std::string &l) { return l.find("PE ") != std::string::npos; });
        if (desde == v.end())
            return {};
        std::vector<std::string> items;
        for (auto it = desde + 1; it != v.end() && !it->empty(); ++it)
            items.push_back(*it);
        return items;
    }

    std::unique_ptr<serialtest::PseudoTerminal> pty_;
    int renglon_ = 0;
};

Comandera parrilla()
{
    Comandera c;
    c.puesto = "PC-CAJA1|OPERADOR";
    c.imprimeTitulo = "S";
    c.titulo = "PARRILLA";
    // The lowercase "s" still prints the voucher line, as the expected bytes show.
    c.imprimeComprobante = "s";
    return c;
}

// Each mode sequence in the expected output starts with these two bytes.
const std::string M = "\x1b!";

TEST_F(ComanderaTest, KitchenOrderBytesAndLineSettings)
{
    item("BIFE", "Bife de chorizo", "2", "0", "0", "1500", "C");
    imprime(parrilla(), "Comandera : Parrilla", -1, 0);

    // Parts holding a NUL byte are built with an explicit length, because a plain literal would
    // end at the NUL.
    const std::string esperado = M +
                                 " \r\x1b"
                                 "a\x01"
                                 "PARRILLA\n" +
                                 M +
                                 std::string("\0\r\x1b"
                                             "a\x02",
                                             5) +
                                 "\n" +
                                 "12/12/26 13:10\n"
                                 "MESA:5  Mozo:JUAN\n" +
                                 M +
                                 std::string("\0\r\x1b"
                                             "a\x02",
                                             5) +
                                 "PE " + Numero +
                                 "\n"
                                 "2,00  Bife de chorizo\n"
                                 "\n\n" +
                                 M +
                                 " \r\x1b"
                                 "a\x02" +
                                 "\n" +
                                 "\n"
                                 "** COCINA **\n"
                                 "\n\n"
                                 "\n\n\n" +
                                 std::string("\x1dV\0", 3);
    EXPECT_EQ(recibido(), esperado);

    // These are the line settings the printing leaves on the terminal: 9600 baud, 8 data bits, no
    // parity. Output processing is off, so '\n' is not turned into "\r\n" and the bytes arrive as
    // sent.
    termios t{};
    ASSERT_EQ(::tcgetattr(pty_->slave(), &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & PARENB, 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(ComanderaTest, OrderItemsAreWrappedAndFiltered)
{
    const std::string d27(27, 'a');
    const std::string d28 = std::string(27, 'b') + "Z";
    std::string d90;
    for (int i = 0; i < 90; ++i)
        d90 += static_cast<char>('0' + i % 10);
    item("A27", d27, "1", "0", "0", "10", "C");
    // Quantity 3 with 1 prepared prints 2,00 on the kitchen order. The lowercase "cb" still marks
    // the article for both kitchen and bar.
    item("A28", d28, "3", "1", "0", "10", "cb");
    item("A90", d90, "1", "0", "0", "10", "C");
    item("BEB", "Cerveza", "2", "0", "0", "10", "B");                // bar only
    item("LISTO", "Flan", "2", "2", "0", "10", "C");                 // already prepared
    item("PESA", "Vacio al peso", "1.5", "0", "1.5", "10", "CB", 1); // weighed
    imprime(parrilla(), "comandera :", -1, 0);
    // Descriptions wrap at 27 characters after the 6-character quantity column, and continuation
    // lines are indented 6 spaces. The 28-character text gives 27 + 1. The 90-character text
    // prints as three lines of 27, and its last 9 characters do not appear. The fully prepared
    // Flan and the bar-only Cerveza are left out.
    const std::vector<std::string> esperado = {
        "1,00  " + d27,
        "2,00  " + std::string(27, 'b'),
        "      Z",
        "1,00  " + d90.substr(0, 27),
        "      " + d90.substr(27, 27),
        "      " + d90.substr(54, 27),
        "1,50  Vacio al peso",
    };
    EXPECT_EQ(itemsDelPedido(), esperado);

    // The bar counts what is left to invoice and takes only bar articles.
    imprime(parrilla(), "comandera :", 0, -1);
    const std::vector<std::string> barra = {"3,00  " + std::string(27, 'b'), "      Z", "2,00  Cerveza"};
    EXPECT_EQ(itemsDelPedido(), barra);
}

TEST_F(ComanderaTest, AnOrderWithEverythingPreparedPrintsNoItems)
{
    item("LISTO", "Flan", "2", "2", "0", "10", "C");
    imprime(parrilla(), "Comandera :", -1, 0);
    const std::vector<std::string> v = lineas();
    // Header, voucher line, blank line and the closing block, with no item line in between: the
    // blank line follows the voucher line at index 5.
    ASSERT_EQ(v.size(), 15u);
    EXPECT_EQ(v[4], M +
                        std::string("\0\r\x1b"
                                    "a\x02",
                                    5) +
                        "PE " + Numero);
    EXPECT_EQ(v[5], "");
    EXPECT_EQ(v[9], "** COCINA **");
}

TEST_F(ComanderaTest, PricedTicket)
{
    item("PAN", "Pan de campo", "3", "3", "3", "1.5", "B");
    item("AGUA", "Agua", "1", "0", "0", "2.345", "");
    item("PESA", "Vacio al peso", "1.5", "0", "0", "2", "C", 1);
    Comandera c = parrilla();
    c.imprimePie = "S";
    c.pie = "Gracias";
    imprime(c, "Parrilla", 0, 0);
    const std::vector<std::string> v = lineas();
    // The three item lines come right after the header and voucher lines.
    const std::vector<std::string> items(v.begin() + 5, v.begin() + 8);
    // A priced ticket lists every article, prepared ones included, cuts the description to 8
    // characters and fits each line into 33. TOTAL $ 6,84 is the header's IMPORTE, not the sum of
    // these lines (9,84).
    const std::vector<std::string> esperado = {
        "[3,00 X $ 1,50] Pan de c$    4,50",
        "[1,00 X $ 2,35] Agua    $    2,34",
        "[1,50 X $ 2,00] Vacio al$    3,00",
    };
    EXPECT_EQ(items, esperado);
    for (const std::string &l : items)
        EXPECT_EQ(l.size(), 33u);
    EXPECT_NE(std::find(v.begin(), v.end(),
                        M + " \r\x1b"
                            "a\x02"
                            "TOTAL $     6,84"),
              v.end());
    EXPECT_NE(std::find(v.begin(), v.end(),
                        M +
                            std::string("\0\r\x1b"
                                        "a\x01",
                                        5) +
                            "Gracias"),
              v.end());

    // On two lines the description keeps its own line; the footer never
    // prints on an order.
    c.detalleEnDosLineas = "S";
    imprime(c, "Parrilla", 0, 0);
    const std::vector<std::string> dos = lineas();
    EXPECT_NE(std::find(dos.begin(), dos.end(),
                        M +
                            std::string("\0\r\x1b"
                                        "a\0",
                                        5) +
                            "[1,00 X $ 2,35]"),
              dos.end());
    EXPECT_NE(std::find(dos.begin(), dos.end(), "Agua" + std::string(20, ' ') + "$    2,34"), dos.end());
    // Printed as a kitchen order, the same printer leaves out both the footer and the total.
    imprime(c, "Parrilla", -1, 0);
    const std::string pedido = recibido();
    EXPECT_EQ(pedido.find("Gracias"), std::string::npos);
    EXPECT_EQ(pedido.find("TOTAL"), std::string::npos);
}

TEST_F(ComanderaTest, AmountsWiderThanTheirColumnArePrintedWhole)
{
    EXPECT_EQ(ModImprimeEnComandera::FormatoImporte("Pan", rt::Currency::fromDouble(4.5), 33),
              "Pan" + std::string(21, ' ') + "$    4,50");
    EXPECT_EQ(ModImprimeEnComandera::FormatoImporte("x", rt::Currency::fromInt(1234567), 33),
              "x" + std::string(23, ' ') + "$ 1234567,00");
    item("AUTO", "Auto", "1", "0", "0", "123456789", "");
    sql().exec("UPDATE MV_CPTE SET IMPORTE = 123456789 WHERE TC = 'PE'");
    imprime(parrilla(), "Parrilla", 0, 0);
    const std::vector<std::string> v = lineas();
    EXPECT_NE(std::find(v.begin(), v.end(),
                        M + " \r\x1b"
                            "a\x02"
                            "TOTAL $123456789,00"),
              v.end());
    // The bracket and the amount are not cut either, so this line is longer than 33.
    EXPECT_NE(std::find(v.begin(), v.end(), "[1,00 X $ 123456789,00] $ 123456789,00"), v.end());
}

TEST_F(ComanderaTest, PortsAndMessages)
{
    item("BIFE", "Bife de chorizo", "2", "0", "0", "1500", "C");
    Comandera c = parrilla();
    // The port is matched against the ini in either letter case; "com12" reaches the terminal.
    c.puerto = "com12";
    imprime(c, "Comandera : parrilla", -1, 0);
    EXPECT_NE(recibido().find("Bife de chorizo"), std::string::npos);

    // From here on every box is answered OK.
    dialogs_->alwaysAnswerFor("", vb::OK);
    // This destination finds no kitchen printer for this workstation and gives the first box.
    imprime(c, "Comandera : Barra", -1, 0);
    // The trailing space is kept and shows in the message. The port leads first to a path that
    // does not exist (second box), then to a regular file (third box).
    c.puerto = "COM9 ";
    puertos({{"COM9", folder_ + "/no-existe"}});
    imprime(c, "Comandera : Parrilla", -1, 0);
    const std::string archivo = folder_ + "/archivo-comun";
    std::ofstream(archivo) << "x";
    puertos({{"COM9", archivo}});
    imprime(c, "Comandera : Parrilla", -1, 0);

    const std::vector<ui::ShownBox> &shown = dialogs_->shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].prompt,
              "No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!");
    EXPECT_EQ(shown[0].title, "Aviso al operador!!! - 7");
    EXPECT_EQ(shown[1].prompt, "Error de Comunicacion con el Puerto seleccionado (COM9 ) verifiquelo y vuelva a "
                               "intentarlo. EL COMPROBANTE NO SE HA IMPRESO");
    EXPECT_EQ(shown[1].title, "Aviso al operador!!");
    EXPECT_EQ(shown[2].prompt,
              "No se pudo crear el objeto MSCOMM o la version que tiene no es compatible con el "
              "sistema, por favor, verifiquelo y vuelva a intentarlo, EL COMPROBANTE NO SE HA IMPRESO");
    EXPECT_EQ(shown[2].title, "Aviso al operador!!");
    for (const ui::ShownBox &b : shown)
        EXPECT_EQ(b.icon(), vb::Critical);
    // None of the three failures sends any byte, and the regular file keeps its content.
    EXPECT_EQ(recibido(), "");
    std::ifstream leido(archivo);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(leido), {}), "x");
}

TEST_F(ComanderaTest, OtherErrorsGoToTheCommonDialog)
{
    // A port text that is not a number: leaving closes nothing that was
    // opened and sends nothing.
    Comandera c = parrilla();
    c.puerto = "COMX";
    // The common error dialog, whose title names the routine, is answered Abort.
    dialogs_->alwaysAnswerFor("", vb::Abort);
    imprime(c, "Comandera :", -1, 0);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_NE(dialogs_->shown()[0].title.find("ImprimeEnComandera"), std::string::npos);
    EXPECT_EQ(recibido(), "");
}

} // namespace

namespace {

TEST_F(ComanderaTest, TheDemoTableOrderSplitsBetweenKitchenAndBar)
{
    comandertest::escribe(folder_, comandertest::registro(parrilla()));
    const std::string demo = "000100000001X";
    // The lambda keeps only item lines whose characters 1 to 5 are ",00  ", that is, single-digit
    // whole quantities.
    auto items = [this] {
        std::vector<std::string> v = lineas();
        std::vector<std::string> out;
        for (const std::string &l : v)
            if (l.size() > 6 && l.substr(1, 5) == ",00  ")
                out.push_back(l);
        return out;
    };
    stuff3::ImprimeEnComandera("PE", demo, "Comandera :", -1, 0);
    // The demo order's flan is marked for both places, so it prints on the kitchen order and on
    // the bar order.
    EXPECT_EQ(items(), (std::vector<std::string>{"1,00  Bife de chorizo", "1,00  Papas fritas",
                                                 "1,00  Flan con dulce de leche"}));
    stuff3::ImprimeEnComandera("PE", demo, "Comandera :", 0, -1);
    EXPECT_EQ(items(), (std::vector<std::string>{"1,00  Cerveza tirada", "1,00  Flan con dulce de leche"}));
}

} // namespace
