// The remote folder listing: the folder list and its items, file times as
// local dates, the MLSD and LIST parsers, and a listing of a real folder.
#include "c_ftp_fixture.h"

#include "platform/errors/error.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/format.h"
#include "platform/runtime/runtime_fixture.h"
#include "platform/runtime/strings.h"
#include "transfer/c_dir_list.h"
#include "transfer/listado_ftp.h"
#include "transfer/mod_ftp.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {

namespace fs = std::filesystem;

using rt::test::errorOf;

// Attribute values are bit sums. 48 is 16 plus 32, which the record reads as Directory and
// Archive. The second sum sets every other flag but leaves out 16, so that record is a file with
// seven flags on.
TEST(CDirList, AttributeBitsKeysAndPositions)
{
    cDirList lista;
    const rt::DateTime fecha(45000.5);
    lista.Add(48, fecha, fecha, fecha, 7, "Carpeta");
    lista.Add(128 + 1 + 2 + 4 + 256 + 2048 + 4096, fecha, fecha, fecha, 9, "todo.txt");
    lista.Add(128, fecha, fecha, fecha, 1, "CARPETA"); // same key in another case: the first stays
    ASSERT_EQ(lista.Count(), 2);

    // Lookup by name ignores case, so "carpeta" finds the record added as "Carpeta". That record
    // keeps its first spelling and size 7, not the dropped duplicate's 1.
    const cDirItem &carpeta = lista.Item("carpeta");
    EXPECT_TRUE(carpeta.Directory);
    EXPECT_TRUE(carpeta.Archive);
    for (bool bit : {carpeta.ReadOnly, carpeta.Hidden, carpeta.System, carpeta.Normal, carpeta.Temporary,
                     carpeta.Compressed, carpeta.Offline})
        EXPECT_FALSE(bit);
    EXPECT_EQ(carpeta.FileSize, 7);
    EXPECT_EQ(carpeta.Filename, "Carpeta");
    EXPECT_EQ(carpeta.LastWriteTime, fecha);

    const cDirItem &todo = lista.Item(2);
    for (bool bit :
         {todo.ReadOnly, todo.Hidden, todo.System, todo.Normal, todo.Temporary, todo.Compressed, todo.Offline})
        EXPECT_TRUE(bit);
    EXPECT_FALSE(todo.Directory);

    // A missing name and a position outside 1..Count raise different errors; with two records,
    // both 0 and 3 are out of range.
    EXPECT_EQ(errorOf([&] { lista.Item("falta.txt"); }), rt::errnum::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { lista.Item(0); }), rt::errnum::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { lista.Item(3); }), rt::errnum::SubscriptOutOfRange);

    // Clear empties the list whatever its size, here seven records.
    for (int i = 0; i < 5; ++i)
        lista.Add(128, fecha, fecha, fecha, i, "f" + std::to_string(i));
    lista.Clear();
    EXPECT_EQ(lista.Count(), 0);
}

TEST(FechaArchivoFTP, UniversalTicksBecomeTheLocalDate)
{
    // The tests run three hours behind universal time.
    const std::uint64_t epoca = modFTP::TiempoArchivo(1970, 1, 1, 0, 0, 0);
    // Pins the tick count TiempoArchivo gives for midnight universal time at the start of 1970.
    EXPECT_EQ(epoca, 116444736000000000ULL);
    // The ticks are split into two 32-bit halves, low then high, as FechaArchivoFTP takes them.
    const rt::DateTime fecha = modFTP::FechaArchivoFTP(static_cast<std::uint32_t>(epoca & 0xFFFFFFFF),
                                                       static_cast<std::uint32_t>(epoca >> 32));
    // Midnight universal on 1 January 1970 is 21:00 of the day before at three hours behind.
    EXPECT_EQ(rt::formatDate(fecha, "dd/mm/yyyy hh:nn:ss"), "31/12/1969 21:00:00");
    const std::uint64_t tarde = modFTP::TiempoArchivo(2026, 12, 12, 19, 30, 15);
    // 19:30:15 universal becomes 16:30:15 of the same day.
    EXPECT_EQ(rt::formatDate(modFTP::FechaArchivoFTP(static_cast<std::uint32_t>(tarde & 0xFFFFFFFF),
                                                     static_cast<std::uint32_t>(tarde >> 32)),
                             "dd/mm/yyyy hh:nn:ss"),
              "12/12/2026 16:30:15");
}

TEST(ListadoFtp, UnixAndDosLinesGiveTheSameRecords)
{
    const std::string unix = "drwxr-xr-x   2 ftp ftp        4096 Mar 05  2024 Carpeta con blancos\r\n"
                             "-rw-r--r--   1 ftp ftp      123456 Mar 05 14:07 informe final.pdf\r\n";
    const std::string dos = "03-05-24  12:00AM       <DIR>          Carpeta con blancos\r\n"
                            "03-05-26  02:07PM               123456 informe final.pdf\r\n";
    // The reference day decides the year of a Unix line that shows an hour instead of a year. "Mar
    // 05 14:07" falls before 14 December 2026, so it is taken as 2026, as the last time check
    // below shows.
    const std::chrono::year_month_day hoy{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{14}};
    const auto deUnix = listado_ftp::LeerList(unix, hoy);
    const auto deDos = listado_ftp::LeerList(dos, hoy);
    ASSERT_EQ(deUnix.size(), 2u);
    ASSERT_EQ(deDos.size(), 2u);
    // Both formats yield the name with its inner blanks, the folder flag (from "d" or "<DIR>") and
    // the size.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(deUnix[i].nombre, deDos[i].nombre);
        EXPECT_EQ(deUnix[i].carpeta, deDos[i].carpeta);
        EXPECT_EQ(deUnix[i].tamano, deDos[i].tamano);
    }
    // A Unix line with a year and no hour is that day on the local clock;
    // the DOS line writes its hour, taken as universal time.
    EXPECT_EQ(deUnix[0].tiempo, modFTP::TiempoDiaLocal(2024, 3, 5));
    // DOS "12:00AM" is midnight, so the folder's time is 00:00 universal on 5 March 2024.
    EXPECT_EQ(deDos[0].tiempo, modFTP::TiempoArchivo(2024, 3, 5, 0, 0, 0));
    // "03-05-26 02:07PM" and "Mar 05 14:07" in 2026 give the same ticks.
    EXPECT_EQ(deUnix[1].tiempo, deDos[1].tiempo);
    EXPECT_EQ(deUnix[0].nombre, "Carpeta con blancos");
    EXPECT_TRUE(deUnix[0].carpeta);
    EXPECT_EQ(deUnix[1].tiempo, modFTP::TiempoArchivo(2026, 3, 5, 14, 7, 0));
    // A line that names no entry, such as the "total" header, yields no record.
    EXPECT_FALSE(listado_ftp::LeerLineaList("total 12", hoy));
}

TEST(ListadoFtp, MlsdSkipsTheFolderAndItsParent)
{
    const std::string mlsd = "type=cdir;perm=el;modify=20261212190000; .\r\n"
                             "type=pdir;perm=el;modify=20261212190000; ..\r\n"
                             "type=file;size=3;modify=20261212190001; a b.txt\r\n"
                             "Type=DIR;Modify=20240101000000; d\r\n";
    // The "." and ".." entries, typed cdir and pdir, are dropped, leaving two. Fact names match in
    // any case, so "Type=DIR" still marks a folder. The name is all the text after "; ", blanks
    // included.
    const auto entradas = listado_ftp::LeerMlsd(mlsd);
    ASSERT_EQ(entradas.size(), 2u);
    EXPECT_EQ(entradas[0].nombre, "a b.txt");
    EXPECT_EQ(entradas[0].tamano, 3);
    // The modify fact is read as universal time: the same ticks TiempoArchivo gives for those
    // fields.
    EXPECT_EQ(entradas[0].tiempo, modFTP::TiempoArchivo(2026, 12, 12, 19, 0, 1));
    EXPECT_TRUE(entradas[1].carpeta);
}

TEST(ListadoFtp, FiltersMatchAsWildcardsIgnoringCase)
{
    // "*.*" also matches a name without a dot, and case is ignored on both sides. "?" stands for
    // exactly one character, so "ab.txt" fails "?.txt".
    const std::tuple<const char *, const char *, bool> casos[] = {
        {"a.txt", "*.*", true},    {"sin_punto", "*.*", true}, {"A.TXT", "*.txt", true}, {"a.txt", "*.TXT", true},
        {"a.pdf", "*.txt", false}, {"ab.txt", "?.txt", false}, {"b.txt", "?.txt", true},
    };
    for (const auto &[nombre, filtro, coincide] : casos)
        EXPECT_EQ(listado_ftp::CoincideFiltro(nombre, filtro), coincide) << nombre << " " << filtro;
}

TEST_F(CFtpTest, ListingOfARealFolder)
{
    // Each file holds its own name, so "a.txt" is 5 bytes long.
    for (const char *nombre : {"a.txt", "b.txt", "c.txt"})
        escribirRemoto(nombre, nombre);
    fs::create_directory(testsupport::FtpTestServer::root() + "/d");
    fs::create_directory(testsupport::FtpTestServer::root() + "/vacia");
    cFTP cliente = conectado();

    // The list returned is the client's own Directory(), so each call replaces what the previous
    // one held.
    cDirList *lista = cliente.GetDirectoryListing("*.*");
    ASSERT_NE(lista, nullptr) << cliente.GetLastErrorMessage();
    EXPECT_EQ(lista, &cliente.Directory());
    // Five entries: three files and two folders, with none for "." or "..".
    ASSERT_EQ(lista->Count(), 5);
    std::set<std::string> nombres;
    for (int i = 1; i <= 5; ++i) {
        nombres.insert(lista->Item(i).Filename);
        // By position and by name in another case: the same record.
        EXPECT_EQ(&lista->Item(i), &lista->Item(rt::UCase(lista->Item(i).Filename)));
    }
    EXPECT_EQ(nombres, (std::set<std::string>{"a.txt", "b.txt", "c.txt", "d", "vacia"}));
    EXPECT_TRUE(lista->Item("D").Directory);
    EXPECT_FALSE(lista->Item("a.txt").Directory);
    EXPECT_TRUE(lista->Item("a.txt").Normal);
    EXPECT_EQ(lista->Item("a.txt").FileSize, 5);

    // The upper-case filter still matches the three ".txt" files.
    lista = cliente.GetDirectoryListing("*.TXT");
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->Count(), 3);

    // An empty folder gives a null list and an empty Directory(), but the last error text stays as
    // it was: no entries is not an error.
    const std::string antes = cliente.GetLastErrorMessage();
    ASSERT_TRUE(cliente.SetFTPDirectory("vacia"));
    EXPECT_EQ(cliente.GetDirectoryListing("*.*"), nullptr);
    EXPECT_EQ(cliente.Directory().Count(), 0);
    EXPECT_EQ(cliente.GetLastErrorMessage(), antes);
}

} // namespace
