// The voucher's pictures as other programs read them: the QR code, the tax
// agency's image and the logo must be stored as bytes (BLOBs), so that the
// sqlite3 shell and Python's sqlite3 read the whole picture, not a text cut
// at its first NUL byte.
#include "print_fixture.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace printtest {
namespace {

namespace fs = std::filesystem;

const std::string Factura = "000500000007A";

std::string salidaDe(const std::string &orden)
{
    std::string out;
    FILE *p = popen(orden.c_str(), "r");
    if (!p)
        return out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, p))
        out.append(buffer, n);
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::string hexDe(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes).toHex().toUpper().toStdString();
}

class ImagenesEnBytes : public PrintDataTest
{
protected:
    void SetUp() override
    {
        PrintDataTest::SetUp();
        temporal_ = folder_ + "/tmp";
        fs::create_directories(temporal_);
        setenv("TEMP", temporal_.c_str(), 1);
        escribe(folder_ + "/Arca.PNG", arca_);
        escribe(folder_ + "/logo.jpg", logo_);
        cfg("CUIT", "30-12345678-9");
        cfg("cfgFechaInicioeFacARCA", "01/12/2024");
        cfg("PrintLogo_FC_NC_ND", "SI");
        cfg("RutaImagenes", folder_ + "/");
        comprobante("FC", Factura);
        sql().exec("UPDATE MV_CPTE SET FECHA = '2026-03-10' WHERE IDCOMPROBANTE = '" + Factura +
                   "';"
                   "INSERT INTO MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE) VALUES ('FC', '" +
                   Factura + "', '74123456789012')");
    }
    void TearDown() override
    {
        unsetenv("TEMP");
        PrintDataTest::TearDown();
    }
    static void escribe(const std::string &archivo, const std::string &bytes)
    {
        std::ofstream(archivo, std::ios::binary) << bytes;
    }
    // One value of the voucher's row (the table's only one) as the sqlite3
    // shell prints it; no text comparison, which would need the dialect's
    // collation loaded.
    std::string shell(const std::string &expresion)
    {
        return salidaDe("sqlite3 -readonly '" + folder_ + "/DEMO.db' \"SELECT " + expresion + " FROM AUX_MV_CPTEQR\"");
    }

    std::string temporal_;
    // PNG signatures and bodies with NUL bytes early on, as real pictures have.
    const std::string arca_ = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(300, '\0') + "arca";
    const std::string logo_ = [] {
        std::string bytes("\xff\xd8\xff\xe0\0\x10JFIF\0", 11);
        for (int i = 0; i < 2684; ++i)
            bytes += static_cast<char>((i * 37) % 256);
        return bytes;
    }();
};

TEST_F(ImagenesEnBytes, TheShellReadsEveryPictureWholeAsABlob)
{
    if (salidaDe("command -v sqlite3").empty())
        GTEST_SKIP() << "the sqlite3 shell is not installed";
    genera(unComprobante("FC", Factura));
    ASSERT_EQ(sql().scalar("SELECT COUNT(*) FROM AUX_MV_CPTEQR").number, 1);
    for (const char *columna : {"QR_AFIP", "IMG_AFIP", "LOGO_EMPRESA"})
        EXPECT_EQ(shell(std::string("typeof(") + columna + ")"), "blob") << columna;
    EXPECT_EQ(shell("length(IMG_AFIP)"), std::to_string(arca_.size()));
    EXPECT_EQ(shell("hex(IMG_AFIP)"), hexDe(arca_));
    EXPECT_EQ(shell("length(LOGO_EMPRESA)"), std::to_string(logo_.size()));
    EXPECT_EQ(shell("hex(LOGO_EMPRESA)"), hexDe(logo_));
    // The drawn code: a whole PNG, its length the length of its bytes.
    const std::string qr = shell("hex(QR_AFIP)");
    EXPECT_EQ(qr.rfind("89504E470D0A1A0A", 0), 0u) << qr.substr(0, 32);
    EXPECT_EQ(shell("length(QR_AFIP)"), std::to_string(qr.size() / 2));
    EXPECT_GT(qr.size() / 2, 100u);

    // Python's sqlite3 reads bytes where a text with NULs would not decode.
    const std::string python =
        salidaDe("python3 -c \"import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); "
                 "r=c.execute('SELECT QR_AFIP, IMG_AFIP, LOGO_EMPRESA FROM AUX_MV_CPTEQR').fetchone(); "
                 "print(*[type(v).__name__ + str(len(v)) for v in r])\" '" +
                 folder_ + "/DEMO.db'");
    EXPECT_EQ(python, "bytes" + std::to_string(qr.size() / 2) + " bytes" + std::to_string(arca_.size()) + " bytes" +
                          std::to_string(logo_.size()));
}

} // namespace
} // namespace printtest
