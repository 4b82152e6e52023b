// Remote listings with dates no server can mean: years of five and more
// digits, hours past the day, numbers longer than any integer. Served by the
// FTP test server as a server without MLSD would list them; each such entry
// is listed with the date 0 and the box of a time that cannot be converted,
// never a date computed from an overflowed number.
#include "c_ftp_fixture.h"

#include "platform/runtime/format.h"
#include "transfer/c_dir_list.h"
#include "transfer/listado_ftp.h"
#include "transfer/mod_ftp.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

std::string fecha(const rt::DateTime &d)
{
    return rt::formatDate(d, "dd/mm/yyyy hh:nn");
}

TEST_F(CFtpTest, ImpossibleDatesOfAListingAreRefusedWithTheConversionBox)
{
    std::ofstream(testsupport::FtpTestServer::root() + "/.listado")
        << "-rw-r--r--   1 ftp ftp          10 Mar 05  2024 bueno.txt\r\n"
           "-rw-r--r--   1 ftp ftp          11 Mar 05 20000 cinco.txt\r\n"
           "-rw-r--r--   1 ftp ftp          12 Mar 05 99999999999999 muchos.txt\r\n"
           "-rw-r--r--   1 ftp ftp          13 Mar 05 99:99 hora.txt\r\n"
           "-rw-r--r--   1 ftp ftp 99999999999999999999999 Mar 05  2024 enorme.txt\r\n"
           "03-05-99999  02:07PM               14 dos.txt\r\n";
    cFTP cliente = conectado();
    for (int i = 0; i < 4; ++i)
        dialogos->answer(vb::OK);
    cDirList *lista = cliente.GetDirectoryListing("*.*");
    ASSERT_NE(lista, nullptr) << cliente.GetLastErrorMessage();
    ASSERT_EQ(lista->Count(), 6);
    // A year and no hour: that day, never the evening before.
    EXPECT_EQ(fecha(lista->Item("bueno.txt").LastWriteTime), "05/03/2024 00:00");
    EXPECT_EQ(fecha(lista->Item("enorme.txt").LastWriteTime), "05/03/2024 00:00");
    for (const char *nombre : {"cinco.txt", "muchos.txt", "hora.txt", "dos.txt"})
        EXPECT_EQ(lista->Item(nombre).LastWriteTime.serial(), 0.0) << nombre;
    // One box per date that could not be converted, with the system's code.
    ASSERT_EQ(dialogos->shown().size(), 4u);
    for (const auto &caja : dialogos->shown())
        EXPECT_EQ(caja.prompt, std::to_string(EOVERFLOW));
}

TEST(ListadoFtp, DateFieldsOutOfRangeGiveTheInvalidTime)
{
    EXPECT_EQ(modFTP::TiempoArchivo(20000, 3, 5, 0, 0, 0), modFTP::TiempoInvalido);
    EXPECT_EQ(modFTP::TiempoArchivo(-1, 3, 5, 0, 0, 0), modFTP::TiempoInvalido);
    EXPECT_EQ(modFTP::TiempoArchivo(2024, 13, 5, 0, 0, 0), modFTP::TiempoInvalido);
    EXPECT_EQ(modFTP::TiempoArchivo(2024, 3, 5, 24, 0, 0), modFTP::TiempoInvalido);
    EXPECT_EQ(modFTP::TiempoArchivo(1600, 12, 31, 0, 0, 0), modFTP::TiempoInvalido);
    EXPECT_NE(modFTP::TiempoArchivo(1601, 1, 1, 0, 0, 0), modFTP::TiempoInvalido);
    EXPECT_NE(modFTP::TiempoArchivo(9999, 12, 31, 23, 59, 59), modFTP::TiempoInvalido);
    // The MLSD form carries four digits of year: a longer run is not a date.
    const auto mlsd = listado_ftp::LeerMlsd("type=file;size=99999999999999999999999;modify=999999999999999; x\r\n");
    ASSERT_EQ(mlsd.size(), 1u);
    EXPECT_GT(mlsd[0].tamano, 0);
}

} // namespace
