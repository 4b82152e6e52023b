// The registered-connections file "BASES.TXT": what the writer puts in it,
// byte for byte, and what the readers of the login dialog make of it,
// including files written by hand and files cut short.
#include "environment.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/lectura_secuencial.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"
#include "platform/utility/text_encoding.h"
#include "scratch_folder.h"
#include "startup/archivo_bases.h"
#include "startup/lbm_common.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Points the program folder, where BASES.TXT lives, at a fresh scratch folder and sets the key
// CodificaClave uses. TEMP and TMP point at the same folder, so the error dialog's log stays
// inside it. TearDown restores all of these and deletes the folder.
class BasesRegistradas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        carpeta_ = testsupport::newScratchFolder("bases-");
        ASSERT_FALSE(carpeta_.empty());
        // The previous program folder is saved so TearDown can restore it for later tests.
        anterior_ = platform::programFolder();
        platform::setProgramFolder(carpeta_.string());
        Dll_Funciones::setClaveCodificacion("clave-de-prueba");
        // The common error dialog writes its log in the folder these name.
        temp_ = testsupport::variable("TEMP");
        // The old values are kept in temp_ and tmp_ for TearDown to restore.
        tmp_ = testsupport::variable("TMP");
        ::setenv("TEMP", carpeta_.c_str(), 1);
        ::setenv("TMP", carpeta_.c_str(), 1);
    }
    void TearDown() override
    {
        platform::setProgramFolder(anterior_);
        Dll_Funciones::setClaveCodificacion({});
        testsupport::restore("TEMP", temp_);
        testsupport::restore("TMP", tmp_);
        fs::remove_all(carpeta_);
    }

    // Names a file in the scratch folder, BASES.TXT unless another name is given, as in the
    // letter-case test.
    fs::path archivo(const char *nombre = "BASES.TXT") const { return carpeta_ / nombre; }
    void escribir(const std::string &bytes, const char *nombre = "BASES.TXT") const
    {
        // The write is binary, so the bytes land exactly as given, with no line-end translation;
        // the temporary stream closes at the end of the statement.
        std::ofstream(archivo(nombre), std::ios::binary) << bytes;
    }
    std::string leer(const char *nombre = "BASES.TXT") const
    {
        std::ifstream f(archivo(nombre), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // The password as the writer stores it, so expected bytes can be built without spelling out
    // the encoding.
    static std::string guardada(const std::string &clave) { return Dll_Funciones().CodificaClave(clave); }

    // A reader whose error dialog answers with `respuesta` and records what it saw.
    ArchivoBases lectorQueResponde(int respuesta)
    {
        // In place of the common dialog, the handler records "number routine" for each error and
        // returns the fixed answer.
        return ArchivoBases([this, respuesta](const rt::Error &e, const std::string &rutina) {
            errores_.push_back(std::to_string(e.number()) + " " + rutina);
            return respuesta;
        });
    }

    fs::path carpeta_;
    std::string anterior_;
    std::optional<std::string> temp_, tmp_;
    std::vector<std::string> errores_;
};

// Passed as the Oracle flag wherever a test means a server that is not Oracle.
const bool sinOracle = false;

} // namespace

TEST_F(BasesRegistradas, TheDialogsRecordIsAppendedByteForByte)
{
    // A record is key, database, user, encoded password and server, joined by commas and ended by
    // CR LF.
    LBM_Common::AgregarBaseRegistrada("GESTION / SRV01", "Gestion", "Gestion", "Gestion", "srv01", "", sinOracle);
    EXPECT_EQ(leer(), "GESTION / SRV01,Gestion,Gestion," + guardada("Gestion") + ",srv01\r\n");

    // Every field is trimmed; a second record follows the first.
    LBM_Common::AgregarBaseRegistrada("  VENTAS / SRV02 ", " Ventas ", " ana ", "x", " srv02 ", "", sinOracle);
    EXPECT_EQ(leer(), "GESTION / SRV01,Gestion,Gestion," + guardada("Gestion") + ",srv01\r\n" +
                          "VENTAS / SRV02,Ventas,ana," + guardada("x") + ",srv02\r\n");
}

TEST_F(BasesRegistradas, ServerFieldCarriesTheOracleMarkAndTheSuffix)
{
    struct Caso
    {
        const char *servidor;
        const char *sufijo;
        bool oracle;
        const char *campo;
    };
    // The Oracle flag puts "#" in front; a non-empty suffix follows a "/" and is closed by ":".
    // The server is trimmed, and its port stays in the field.
    const Caso casos[] = {
        {"srv01", "", true, "#srv01"},
        {"srv01", "x", false, "srv01/x:"},
        {"srv01", "x", true, "#srv01/x:"},
        {" srv01:1433 ", "", false, "srv01:1433"},
    };
    for (const Caso &c : casos) {
        fs::remove(archivo());
        LBM_Common::AgregarBaseRegistrada("K", "D", "U", "", c.servidor, c.sufijo, c.oracle);
        EXPECT_EQ(leer(), std::string("K,D,U,,") + c.campo + "\r\n") << c.servidor << " " << c.sufijo;
    }
}

TEST_F(BasesRegistradas, LastLineWithoutBreakIsEndedByALoneCarriageReturn)
{
    escribir("A / S1,A,A,P,s1");
    LBM_Common::AgregarBaseRegistrada("B / S2", "B", "B", "B", "s2", "", sinOracle);
    // The old last line had no line end, so a lone CR is written before the new record to close
    // it.
    EXPECT_EQ(leer(), "A / S1,A,A,P,s1\rB / S2,B,B," + guardada("B") + ",s2\r\n");

    // The reader takes the lone CR as a line end, so both keys are listed and no error is
    // reported.
    const ArchivoBases::Lista lista = lectorQueResponde(vb::Abort).Claves();
    EXPECT_TRUE(lista.completa);
    EXPECT_EQ(lista.claves, (std::vector<std::string>{"A / S1", "B / S2"}));
    EXPECT_TRUE(errores_.empty());
}

TEST_F(BasesRegistradas, LastLineEndedByALoneLineFeedGetsNoExtraBreak)
{
    // A file edited on this system: an extra CR there would read as an empty
    // field and shift every field of the new record.
    escribir("A / S1,A,A,P,s1\n");
    // A trailing LF already ends the line, so nothing is added before the new record.
    LBM_Common::AgregarBaseRegistrada("B / S2", "B", "B", "B", "s2", "", sinOracle);
    EXPECT_EQ(leer(), "A / S1,A,A,P,s1\nB / S2,B,B," + guardada("B") + ",s2\r\n");
    ArchivoBases lector = lectorQueResponde(vb::Abort);
    EXPECT_EQ(lector.Claves().claves, (std::vector<std::string>{"A / S1", "B / S2"}));
    ASSERT_TRUE(lector.DatosBase("B / S2"));
    EXPECT_EQ(lector.DatosBase("B / S2")->servidor, "s2");
}

// With no file, the list is empty, the look-up fails and no error is reported; the first record
// written then creates the file.
TEST_F(BasesRegistradas, WithoutAFileTheListIsEmptyAndTheFirstRecordCreatesIt)
{
    ArchivoBases lector = lectorQueResponde(vb::Abort);
    const ArchivoBases::Lista lista = lector.Claves();
    EXPECT_TRUE(lista.claves.empty());
    EXPECT_FALSE(lector.DatosBase("GESTION / SRV01"));

    LBM_Common::AgregarBaseRegistrada("GESTION / SRV01", "Gestion", "Gestion", "Gestion", "srv01", "", sinOracle);
    EXPECT_TRUE(fs::exists(archivo("BASES.TXT")));
    // The same reader now lists the new record, so Claves reflects the file as it is at the time
    // of the call.
    EXPECT_EQ(lector.Claves().claves, std::vector<std::string>{"GESTION / SRV01"});
    EXPECT_TRUE(errores_.empty());
}

TEST_F(BasesRegistradas, AFileOfAnyLetterCaseIsReadAndAppendedTo)
{
    escribir("A / S1,A,A,P,s1\r\n", "bases.txt");
    LBM_Common::AgregarBaseRegistrada("B / S2", "B", "B", "B", "s2", "", sinOracle);
    // The folder still holds a single file: the writer appended to "bases.txt" instead of creating
    // a second file.
    EXPECT_EQ(std::distance(fs::directory_iterator(carpeta_), fs::directory_iterator()), 1);
    EXPECT_EQ(lectorQueResponde(vb::Abort).Claves().claves, (std::vector<std::string>{"A / S1", "B / S2"}));
}

TEST_F(BasesRegistradas, TextIsWrittenInTheWindowsCodePageAndReadBackAsUtf8)
{
    // The writer converts its UTF-8 arguments to single-byte text and the reader converts them
    // back, so keys and look-ups are in UTF-8. An empty password stays an empty field.
    LBM_Common::AgregarBaseRegistrada("PEÑA / SRV", "Peña", "Peña", "", "srv", "", sinOracle);
    EXPECT_EQ(leer(), "PE\xD1"
                      "A / SRV,Pe\xF1"
                      "a,Pe\xF1"
                      "a,,srv\r\n");
    ArchivoBases lector = lectorQueResponde(vb::Abort);
    EXPECT_EQ(lector.Claves().claves, std::vector<std::string>{"PEÑA / SRV"});
    ASSERT_TRUE(lector.DatosBase("PEÑA / SRV"));
    EXPECT_EQ(lector.DatosBase("PEÑA / SRV")->base, "Peña");
}

TEST_F(BasesRegistradas, AValueWithACommaStaysOneField)
{
    // "srv01,1433" is how a port is often typed: unquoted it would become a
    // sixth field and shift the next record.
    LBM_Common::AgregarBaseRegistrada("A / SRV01,1433", "A", "A", "A", "srv01,1433", "", sinOracle);
    LBM_Common::AgregarBaseRegistrada("B / S2", "B", "B", "B", "s2", "", sinOracle);
    ArchivoBases lector = lectorQueResponde(vb::Abort);
    EXPECT_EQ(lector.Claves().claves, (std::vector<std::string>{"A / SRV01,1433", "B / S2"}));
    ASSERT_TRUE(lector.DatosBase("A / SRV01,1433"));
    EXPECT_EQ(lector.DatosBase("A / SRV01,1433")->servidor, "srv01,1433");
    ASSERT_TRUE(lector.DatosBase("B / S2"));
    EXPECT_EQ(lector.DatosBase("B / S2")->base, "B");
}

TEST_F(BasesRegistradas, TheReaderCountsFieldsNotLines)
{
    const std::string P = guardada("clave");
    // The reader goes by five fields, not by lines, so a record split across two lines still reads
    // correctly. A quoted field keeps its comma, a blank key is read but not listed, a repeated
    // key is listed twice, and a trailing empty line adds no record.
    escribir("A / S1,A,ua," + P +
             "\r\n" // four fields: the fifth is the next line's first
             "s1\r\n"
             "B / S2,\"B,dos\",ub," +
             P +
             ",s2\r\n" // a quoted field keeps its comma
             "  ,C,uc," +
             P +
             ",s3\r\n" // a blank key: read, not listed
             "D / S4,D1,ud1," +
             P +
             ",s4a\r\n"
             "D / S4,D2,ud2," +
             P + ",s4b\r\n\r\n"); // a trailing empty line ends nothing
    ArchivoBases lector = lectorQueResponde(vb::Abort);
    const ArchivoBases::Lista lista = lector.Claves();
    EXPECT_TRUE(lista.completa);
    // Both "D / S4" records are listed, even though a look-up returns only the first.
    EXPECT_EQ(lista.claves, (std::vector<std::string>{"A / S1", "B / S2", "D / S4", "D / S4"}));
    EXPECT_TRUE(errores_.empty());

    struct Caso
    {
        const char *nombre;
        const char *servidor; // nullptr: not found
        const char *base;
        const char *usuario;
    };
    // A look-up trims the name, is case sensitive and returns the first match; an empty name finds
    // the record whose key is blank.
    const Caso casos[] = {
        {"A / S1", "s1", "A", "ua"},
        {"B / S2", "s2", "B,dos", "ub"},
        {"D / S4", "s4a", "D1", "ud1"},     // the first of two records wins
        {"  D / S4  ", "s4a", "D1", "ud1"}, // both sides trimmed
        {"d / s4", nullptr, "", ""},        // letter case counts
        {"", "s3", "C", "uc"},              // the unlisted blank key is still read
    };
    for (const Caso &c : casos) {
        const std::optional<RegistroBase> r = lector.DatosBase(c.nombre);
        if (!c.servidor) {
            EXPECT_FALSE(r) << c.nombre;
            continue;
        }
        ASSERT_TRUE(r) << c.nombre;
        EXPECT_EQ(r->servidor, c.servidor);
        EXPECT_EQ(r->base, c.base);
        EXPECT_EQ(r->usuario, c.usuario);
        // Every record was written with the same encoded password, so each one decodes back to
        // "clave".
        EXPECT_EQ(r->password, "clave");
    }
}

TEST_F(BasesRegistradas, AFileEndingInsideARecordGoesToTheErrorDialog)
{
    // The second record stops after two fields, so reading runs past the end of the file.
    escribir("A / S1,A,A,P,s1\r\nB / S2,B");

    // Abort leaves: the list keeps what was read and nothing gets selected.
    ArchivoBases aborta = lectorQueResponde(vb::Abort);
    ArchivoBases::Lista lista = aborta.Claves();
    EXPECT_FALSE(lista.completa);
    EXPECT_EQ(lista.claves, std::vector<std::string>{"A / S1"});
    // The handler is called once, with number 62 and routine "FormLoad"; Abort returns what was
    // read and marks the list incomplete.
    EXPECT_EQ(errores_, std::vector<std::string>{"62 FormLoad"});

    // Ignore goes on with what the cut record left in the fields.
    errores_.clear();
    // Ignore lists the cut record as well and marks the list complete.
    lista = lectorQueResponde(vb::Ignore).Claves();
    EXPECT_TRUE(lista.completa);
    EXPECT_EQ(lista.claves, (std::vector<std::string>{"A / S1", "B / S2"}));
    EXPECT_EQ(errores_, std::vector<std::string>{"62 FormLoad"});

    // A look-up is left whatever the answer, Retry included.
    errores_.clear();
    // DatosBase reports under its own routine name and returns nothing for every answer, Retry
    // included.
    EXPECT_FALSE(lectorQueResponde(vb::Retry).DatosBase("X"));
    EXPECT_EQ(errores_, std::vector<std::string>{"62 DatosBase"});
}

TEST_F(BasesRegistradas, RetryReadsTheFailingRecordAgain)
{
    escribir("A / S1,A,A,P,s1\r\nB / S2,B");
    int vez = 0;
    // The first answer is Retry and the next is Abort; the count of 2 shows that the retry read
    // the same record again and failed a second time.
    ArchivoBases lector([&](const rt::Error &, const std::string &) { return ++vez == 1 ? vb::Retry : vb::Abort; });
    EXPECT_FALSE(lector.Claves().completa);
    EXPECT_EQ(vez, 2);
}

// A default-constructed reader uses the common error dialog: one box, whose title holds the
// routine name, with the same style the error-dialog tests expect.
TEST_F(BasesRegistradas, ByDefaultTheCommonErrorDialogIsShown)
{
    escribir("A / S1,A");
    ui::ScopedScriptedDialogs dialogos;
    dialogos->answer(vb::Abort);
    ArchivoBases lector;
    EXPECT_TRUE(lector.Claves().claves.empty());
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_NE(dialogos->shown()[0].title.find("FormLoad"), std::string::npos);
    EXPECT_EQ(dialogos->shown()[0].style, 18);
}

// ClaveConexion trims and upper-cases both parts, drops the server from its first ":" on, and
// joins the parts with " / ". A server starting with "sqlite:" in any letter case keeps all its
// colons, and the upper-casing also covers accented letters.
TEST(ClaveConexion, IsTheDatabaseAndTheServerWithoutItsPort)
{
    struct Caso
    {
        const char *base;
        const char *servidor;
        const char *clave;
    };
    const Caso casos[] = {
        {"Gestion", "srv01", "GESTION / SRV01"},
        {"Gestion", "srv01:1433", "GESTION / SRV01"},
        {" gestión ", " srv01\\inst:1433:x ", "GESTIÓN / SRV01\\INST"},
        {"", "", " / "},
        // The embedded database's server is a folder: a ":" there is no port.
        {"demo", "sqlite:/var/lib/Trelvox", "DEMO / SQLITE:/VAR/LIB/TRELVOX"},
        {"demo", " SQLite:/a:b ", "DEMO / SQLITE:/A:B"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ArchivoBases::ClaveConexion(c.base, c.servidor), c.clave) << c.base << "|" << c.servidor;
}

TEST(LecturaSecuencial, FieldsEndAtCommasAndAnyLineEnd)
{
    // Leading blanks are dropped but trailing ones kept; CR, CR LF and LF each end a field; a
    // quoted field keeps its comma; a final comma yields one last empty field.
    ModGlobal::LecturaSecuencial l("  a ,b\rc\r\nd\ne,\"f,\"g h,\"\"\r\n,");
    std::vector<std::string> campos;
    while (!l.fin())
        campos.push_back(l.leerCampo());
    EXPECT_EQ(campos, (std::vector<std::string>{"a ", "b", "c", "d", "e", "f,", "", ""}));
    // Once fin() is true, another read throws error 62.
    try {
        l.leerCampo();
        FAIL() << "read past the end";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), 62);
    }
}

TEST(TextEncoding, Utf8ToWindows1252)
{
    // Each character is mapped to a single byte.
    EXPECT_EQ(platform::utf8ToWindows1252("Peña €5 ü"), "Pe\xF1"
                                                        "a \x80"
                                                        "5 \xFC");
    // A character with no single-byte form becomes one "?", so these two characters give two
    // question marks.
    EXPECT_EQ(platform::utf8ToWindows1252("日本"), "??");
    // A byte that is not valid UTF-8 passes through unchanged.
    EXPECT_EQ(platform::utf8ToWindows1252("\xF1"), "\xF1"); // already single-byte
    // Converting the bytes back gives the original curly quotes and letter.
    EXPECT_EQ(platform::latin1ToUtf8(platform::utf8ToWindows1252("“ñ”")), "“ñ”");
}
