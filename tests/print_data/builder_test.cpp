// The frame of the voucher print data builder and its task and heading rows,
// on the demo database and on small vouchers added by each test.
#include "print_fixture.h"

#include "print_data/textos_rtf.h"

#include <string>
#include <vector>

namespace printtest {
namespace {

using Tipos = std::vector<std::string>;
const std::string Quote = "000100000001X"; // the demo quote and work order

TEST_F(PrintDataTest, WorkTableColumnsStandInTheOrderTheReceiptCopyRelies)
{
    std::vector<std::string> columnas;
    for (const demotest::Row &r : sql().rows("SELECT name FROM pragma_table_info('AUX_MV_CPTE') ORDER BY cid"))
        columnas.push_back(r[0].text);
    const std::vector<std::string> esperadas = {"ID",
                                                "TC",
                                                "USUARIO",
                                                "TIPO",
                                                "SECCION",
                                                "IDCOMPROBANTE",
                                                "IDCOMPLEMENTO",
                                                "COLUMNA1",
                                                "COLUMNA2",
                                                "COLUMNA3",
                                                "COLUMNA4",
                                                "COLUMNA5",
                                                "COLUMNA6",
                                                "COLUMNA7",
                                                "COLUMNA8",
                                                "ENCABEZADO",
                                                "PIEDEPAGINA",
                                                "COLUMNA9",
                                                "COLUMNA10",
                                                "COLUMNA11",
                                                "COLUMNA12",
                                                "COLUMNA13",
                                                "COLUMNA14",
                                                "COLUMNA15",
                                                "COLUMNA16",
                                                "COLUMNA17",
                                                "FORMADEPAGO",
                                                "IDARTICULO",
                                                "CANTIDAD_ORIGEN",
                                                "IMPORTEENLETRAS"};
    EXPECT_EQ(columnas, esperadas);

    // An image keeps every byte, the zero bytes included.
    sql().exec("INSERT INTO AUX_MV_CPTEQR (Usuario, TC, idcomprobante, muestra_logo, QR_AFIP, IMG_AFIP, LOGO_EMPRESA) "
               "VALUES ('P', 'FC', '000100000001A', 'NO', x'89504E470D0A1A0A00FF00', x'', NULL)");
    EXPECT_EQ(sql().scalar("SELECT hex(QR_AFIP) FROM AUX_MV_CPTEQR").text, "89504E470D0A1A0A00FF00");
}

TEST_F(PrintDataTest, TypeComesBackTrimmedAndBuildsThatQuote)
{
    Pedido p = unComprobante(" pr ", Quote);
    EXPECT_EQ(genera(p), "pr");
    // Header, tasks, the demo's other concept, footer.
    EXPECT_EQ(tipos(), (Tipos{"", "3", "M", "3", "TA", "TA", "TA", "3", "M", "3", "OC", ""}));
    // The demo quote's second line carries an RTF description whose lost escape reads as a vowel.
    const std::vector<Fila> f = filas();
    EXPECT_EQ(f[6].columnas[1], "{\\rtf1\\ansi Cableado y configuracion del equipo}");
}

TEST_F(PrintDataTest, QuoteWithTaskLinesGivesHeadingLinesAndTheRtfRowBehindItsLine)
{
    const std::string idc = "000200000005A";
    comprobante("PR", idc);
    tarea("PR", idc, "'T1', ' Relevamiento ', 60, 1210, 1210, 1000, NULL");
    tarea("PR", idc, "'T2', 'Cableado', 90, 2420.5, 3630.75, 2000, '{\\RTF1\\ANSI Detalle en n\\f3mina}'");
    genera(unComprobante("PR", idc));

    const std::vector<Fila> f = filas();
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(tipos(), (Tipos{"", "3", "M", "3", "TA", "TA", "TA"}));
    EXPECT_EQ(f[2].seccion, "Detalles de Tareas a Realizar");
    EXPECT_EQ(f[4].columnas,
              (std::vector<std::string>{"T1", "Relevamiento", " ", "01:00", "1210,00", "1210,00", "1000,00"}));
    EXPECT_EQ(f[5].columnas,
              (std::vector<std::string>{"T2", "Cableado", " ", "01:30", "2420,50", "3630,75", "2000,00"}));
    EXPECT_EQ(f[6].columnas,
              (std::vector<std::string>{"T2", "{\\RTF1\\ANSI Detalle en nomina}", "", "0", "0", "0", "0"}));
    for (const Fila &r : f) {
        EXPECT_EQ(r.usuario, Puesto);
        EXPECT_EQ(r.tc, "PR");
        EXPECT_EQ(r.idComprobante, idc);
        EXPECT_EQ(r.complemento, "0");
    }
}

TEST_F(PrintDataTest, WorkOrderHidesHoursButKeepsAmountsAndTextWithApostrophe)
{
    cfg("NoMostrarImportesEnOT", "SI");
    genera(unComprobante("OT", Quote));
    const std::vector<Fila> f = filas();
    ASSERT_EQ(tipos(), (Tipos{"", "3", "M", "3", "TA"}));
    EXPECT_EQ(f[2].seccion, "Detalles de Tareas a Realizar");
    EXPECT_EQ(f[4].columnas,
              (std::vector<std::string>{"T1", "Mano d'obra", " ", "      ", "1512,50", "3025,00", "1250,00"}));

    // Without the setting the hours show.
    cfg("NoMostrarImportesEnOT", "NO");
    genera(unComprobante("OT", Quote));
    EXPECT_EQ(filas()[4].columnas[3], "02:00");
}

TEST_F(PrintDataTest, TaskFilterChoosesLinesOrTheTasksDiary)
{
    // A task the quote has a line of: that line alone, no diary.
    Pedido conLinea = unComprobante("PR", Quote);
    conLinea.IdTarea = "T1";
    genera(conLinea);
    EXPECT_EQ(tipos(), (Tipos{"3", "M", "3", "TA"}));
    EXPECT_EQ(filas()[3].columnas[1], "Relevamiento");

    // A task without lines: one row per diary entry, the apostrophe entry with its whole text.
    Pedido diario = unComprobante("PR", Quote);
    diario.IdTarea = "T9";
    genera(diario);
    const std::vector<Fila> f = filas();
    ASSERT_EQ(tipos(), (Tipos{"3", "M", "3", "TA", "TA"}));
    EXPECT_EQ(f[3].columnas,
              (std::vector<std::string>{"T9", "{\\rtf1\\ansi Visita\r\n {\\rtf1\\ansi Se midio el local}", " ", "00:45",
                                        "0", "0", "0"}));
    EXPECT_EQ(f[4].columnas[1], "{\\rtf1\\ansi Prueba\r\n {\\rtf1\\ansi Cliente: 'listo'}");
    EXPECT_EQ(f[4].columnas[3], "00:30");

    // A blank observation gives the plain description; no diary entry, no rows.
    sql().exec("INSERT INTO MV_DIARIOS (TC, IDCOMPROBANTE, IDTAREA, Descripcion, Observaciones, Minutos) "
               "VALUES ('PR', '" +
               Quote + "', 'T8', ' Limpieza ', '  ', 15)");
    diario.IdTarea = "T8";
    genera(diario);
    EXPECT_EQ(filas()[3].columnas[1], "Limpieza");
    diario.IdTarea = "T7";
    genera(diario);
    EXPECT_TRUE(filas().empty());
}

TEST_F(PrintDataTest, FreshRowsReplaceOnlyOurOwnAndKeptRowsStayInFront)
{
    sql().exec("INSERT INTO AUX_MV_CPTE (USUARIO, TC, TIPO) VALUES ('" + std::string(OtroPuesto) +
               "', 'FC', 'IN'), ('" + std::string(Puesto) + "', 'FC', 'VIEJA')");
    genera(unComprobante("OT", Quote));
    EXPECT_EQ(tipos(), (Tipos{"", "3", "M", "3", "TA"}));
    EXPECT_EQ(sql().scalar("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = '" + std::string(OtroPuesto) + "'").number,
              1);

    Pedido p = unComprobante("OT", Quote);
    p.ConservarFilas = true;
    genera(p);
    EXPECT_EQ(tipos(), (Tipos{"", "3", "M", "3", "TA", "", "3", "M", "3", "TA"}));
}

TEST_F(PrintDataTest, SelectionByRangeListAndAnyType)
{
    for (const char *idc : {"000300000001A", "000300000002A", "000300000003A"}) {
        comprobante("PR", idc);
        tarea("PR", idc, "'T1', 'Tarea', 60, 1, 1, 1, NULL");
    }
    sql().exec("UPDATE MV_CPTE SET IDCOMPLEMENTO = 1 WHERE IDCOMPROBANTE = '000300000003A'");
    sql().exec("UPDATE MV_CPTETAREAS SET IDCOMPLEMENTO = 1 WHERE IDCOMPROBANTE = '000300000003A'");
    auto vouchers = [&] {
        std::vector<std::string> out;
        for (const demotest::Row &r : sql().rows("SELECT IDCOMPROBANTE FROM AUX_MV_CPTE WHERE USUARIO = '" +
                                                 std::string(Puesto) + "' AND TIPO = 'TA' ORDER BY ID"))
            out.push_back(r[0].text);
        return out;
    };

    // Both ends empty: every voucher of the type with a complement from ComplementoDesde on.
    Pedido todos;
    todos.TC = "PR";
    todos.ComplementoDesde = "1";
    genera(todos);
    EXPECT_EQ(vouchers(), (std::vector<std::string>{"000300000003A"}));

    // A range of two.
    Pedido rango = unComprobante("PR", "000300000001A");
    rango.SucursalHasta = "0003";
    rango.NumeroHasta = "00000002";
    rango.LetraHasta = "A";
    rango.ComplementoHasta = "0";
    genera(rango);
    EXPECT_EQ(vouchers(), (std::vector<std::string>{"000300000001A", "000300000002A"}));

    // The list of numbers wins over the IDs and the range.
    Pedido lista = rango;
    lista.ListaID = std::to_string(idDe("PR", "000300000001A"));
    lista.ListaIdComprobante = "'000300000002A'";
    genera(lista);
    EXPECT_EQ(vouchers(), (std::vector<std::string>{"000300000002A"}));

    // IDs of one type.
    Pedido ids;
    ids.TC = "PR";
    ids.ListaID = std::to_string(idDe("PR", "000300000001A"));
    genera(ids);
    EXPECT_EQ(vouchers(), (std::vector<std::string>{"000300000001A"}));
}

TEST_F(PrintDataTest, AnyTypeListGivesEachVoucherItsOwnType)
{
    Pedido uno;
    uno.TC = "Todo";
    uno.ListaID = std::to_string(idDe("OT", Quote));
    EXPECT_EQ(genera(uno), "OT");
    EXPECT_EQ(tipos(), (Tipos{"", "3", "M", "3", "TA"}));

    Pedido dos;
    dos.TC = "todo";
    dos.ListaID = std::to_string(idDe("PR", Quote)) + "," + std::to_string(idDe("OT", Quote));
    const std::string tc = genera(dos);
    EXPECT_TRUE(tc == "PR" || tc == "OT") << tc;
    EXPECT_EQ(sql()
                  .scalar("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = '" + std::string(Puesto) +
                          "' AND TC = 'PR' AND TIPO = 'TA'")
                  .number,
              3);
    EXPECT_EQ(sql()
                  .scalar("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = '" + std::string(Puesto) +
                          "' AND TC = 'OT' AND TIPO = 'TA' AND COLUMNA2 = 'Mano d''obra'")
                  .number,
              1);
}

TEST_F(PrintDataTest, HeadingBlockSizes)
{
    const struct
    {
        std::int16_t filas;
        Tipos bloque;
    } casos[] = {{4, {"3", "3", "M", "3"}}, {3, {"3", "M", "3"}}, {2, {"3", "M"}}, {1, {"M"}}, {0, {"M"}}};
    for (const auto &c : casos) {
        Pedido p = unComprobante("OT", Quote);
        p.FilasTitulo = c.filas;
        genera(p);
        Tipos esperados = {""};
        esperados.insert(esperados.end(), c.bloque.begin(), c.bloque.end());
        esperados.push_back("TA");
        EXPECT_EQ(tipos(), esperados) << c.filas;
    }
}

TEST_F(PrintDataTest, VoucherWithoutTasksWritesNoHeading)
{
    comprobante("FC", "000400000001A");
    genera(unComprobante("FC", "000400000001A"));
    EXPECT_EQ(tipos(), (Tipos{""})); // its header observation row alone
}

TEST(QuitaAcentosRtf, LostEscapesBecomeVowelsAndWholeOnesStay)
{
    const struct
    {
        const char *entrada;
        const char *salida;
    } casos[] = {{"pr\\f3logo", "prologo"},
                 {"\\E9", "e"},
                 {"\\'e9", "\\'e9"},
                 {"\\e1\\ED\\Fa", "aiu"},
                 {"sin escapes", "sin escapes"}};
    for (const auto &c : casos) {
        std::string texto = c.entrada;
        EXPECT_EQ(ModGlobal::QuitaAcentosRtf(texto), c.salida) << c.entrada;
        EXPECT_EQ(texto, c.salida) << "the argument changes too";
    }
    EXPECT_TRUE(ModGlobal::TieneApostrofo("d'obra"));
    EXPECT_FALSE(ModGlobal::TieneApostrofo("obra"));
}

} // namespace
} // namespace printtest
