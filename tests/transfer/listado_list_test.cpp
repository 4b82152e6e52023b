// The older listing (LIST, from a server without MLSD): a Unix line with an
// hour instead of a year is dated the latest such day not after today, with a
// fixed today against a model that walks the years back; a symbolic link's
// row is named by the link; and a real folder listed by the FTP test server
// with MLSD turned off, whose dates are the files' own and whose link
// downloads the file it points to.
#include "c_ftp_fixture.h"

#include "platform/runtime/format.h"
#include "transfer/c_dir_list.h"
#include "transfer/listado_ftp.h"
#include "transfer/mod_ftp.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

year_month_day dia(int y, unsigned m, unsigned d)
{
    return year{y} / month{m} / day{d};
}

std::string fecha(const year_month_day &d)
{
    return std::to_string(int(d.year())) + "-" + std::to_string(unsigned(d.month())) + "-" +
           std::to_string(unsigned(d.day()));
}

const char *const Meses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A Unix line for a file changed on that month and day at that hour.
std::string lineaConHora(unsigned mes, unsigned dia, int hora, int minuto)
{
    char texto[128];
    std::snprintf(texto, sizeof texto, "-rw-r--r--   1 ftp ftp        1234 %s %02u %02d:%02d informe.pdf",
                  Meses[mes - 1], dia, hora, minuto);
    return texto;
}

std::uint64_t tiempoDe(const std::string &linea, const year_month_day &hoy)
{
    const auto e = listado_ftp::LeerLineaList(linea, hoy);
    EXPECT_TRUE(e) << linea;
    return e ? e->tiempo : 0;
}

TEST(ListadoList, AnHourWithoutAYearIsTheLatestSuchDayNotAfterToday)
{
    struct Caso
    {
        const char *que;
        year_month_day hoy;
        unsigned mes, dia;
        int anio; // the year the line is dated
    };
    const Caso casos[] = {
        {"a later month, read in January", dia(2027, 1, 10), 12, 20, 2026},
        {"half a year back", dia(2027, 1, 10), 7, 1, 2026},
        {"today's month, an earlier day", dia(2027, 1, 10), 1, 5, 2027},
        {"today itself", dia(2027, 1, 10), 1, 10, 2027},
        {"today's month, a later day", dia(2026, 12, 14), 12, 15, 2025},
        {"today's month, today", dia(2026, 12, 14), 12, 14, 2026},
        {"the month before", dia(2026, 12, 14), 11, 30, 2026},
        {"turn of the year, last day read on the last day", dia(2026, 12, 31), 12, 31, 2026},
        {"turn of the year, first day read on the last day", dia(2026, 12, 31), 1, 1, 2026},
        {"turn of the year, last day read on the first day", dia(2027, 1, 1), 12, 31, 2026},
        {"turn of the year, first day read on the first day", dia(2027, 1, 1), 1, 1, 2027},
        {"29 February, back to the last leap year", dia(2027, 3, 1), 2, 29, 2024},
        {"29 February of this leap year", dia(2028, 3, 1), 2, 29, 2028},
        {"29 February not yet come", dia(2028, 2, 28), 2, 29, 2024},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(tiempoDe(lineaConHora(c.mes, c.dia, 10, 30), c.hoy),
                  modFTP::TiempoArchivo(c.anio, int(c.mes), int(c.dia), 10, 30, 0))
            << c.que << " (today " << fecha(c.hoy) << ")";
    }
    // A line that writes its year keeps it, whatever today is.
    EXPECT_EQ(tiempoDe("-rw-r--r--   1 ftp ftp        1234 Dec 20  2026 viejo.pdf", dia(2027, 1, 10)),
              modFTP::TiempoDiaLocal(2026, 12, 20));
    EXPECT_EQ(tiempoDe("-rw-r--r--   1 ftp ftp        1234 Dec 20  2027 futuro.pdf", dia(2027, 1, 10)),
              modFTP::TiempoDiaLocal(2027, 12, 20));
}

std::string mostrada(std::uint64_t tiempo)
{
    return rt::formatDate(modFTP::FechaArchivoFTP(static_cast<std::uint32_t>(tiempo & 0xFFFFFFFF),
                                                  static_cast<std::uint32_t>(tiempo >> 32)),
                          "dd/mm/yyyy hh:nn:ss");
}

// A year and no hour names a day: the list shows that day at 00:00 on the
// local clock (three hours behind universal time here), never the evening
// before. The oracle is the date's own text.
TEST(ListadoList, AYearWithoutAnHourIsThatDay)
{
    const std::pair<const char *, const char *> casos[] = {
        {"Dec 31  2026", "31/12/2026 00:00:00"}, {"Jan 01  2027", "01/01/2027 00:00:00"},
        {"Feb 29  2024", "29/02/2024 00:00:00"}, {"Mar 01  2024", "01/03/2024 00:00:00"},
        {"Jan 01  1970", "01/01/1970 00:00:00"}, {"Dec 31  1969", "31/12/1969 00:00:00"},
        {"Jul 15  1985", "15/07/1985 00:00:00"},
    };
    for (const auto &[fecha, esperada] : casos) {
        const std::string linea = std::string("-rw-r--r--   1 ftp ftp        1234 ") + fecha + " informe.pdf";
        EXPECT_EQ(mostrada(tiempoDe(linea, dia(2027, 1, 1))), esperada) << linea;
    }
    std::mt19937 random(123);
    std::uniform_int_distribution<int> dias(0, 365 * 200);
    const sys_days inicio = sys_days{dia(1900, 1, 1)};
    for (int vuelta = 0; vuelta < 2000; ++vuelta) {
        const year_month_day d{inicio + days{dias(random)}};
        char linea[128], esperada[32], anterior[32];
        std::snprintf(linea, sizeof linea, "-rw-r--r--   1 ftp ftp        1234 %s %02u  %d informe.pdf",
                      Meses[unsigned(d.month()) - 1], unsigned(d.day()), int(d.year()));
        std::snprintf(esperada, sizeof esperada, "%02u/%02u/%04d", unsigned(d.day()), unsigned(d.month()),
                      int(d.year()));
        const year_month_day ayer{sys_days{d} - days{1}};
        std::snprintf(anterior, sizeof anterior, "%02u/%02u/%04d 23:59:59", unsigned(ayer.day()),
                      unsigned(ayer.month()), int(ayer.year()));
        // The first moment of that day: the day itself, and a second before
        // it the day before (00:00 but where summer time skipped midnight).
        const std::uint64_t t = tiempoDe(linea, dia(2100, 1, 1));
        ASSERT_EQ(mostrada(t).substr(0, 10), esperada) << linea << " (seed 123, round " << vuelta << ")";
        ASSERT_EQ(mostrada(t - 10000000), anterior) << linea << " (seed 123, round " << vuelta << ")";
    }
}

// The name is what follows the one blank after the date or time: its own
// leading blanks are part of it.
TEST(ListadoList, ANameKeepsItsLeadingBlanks)
{
    const year_month_day hoy = dia(2026, 12, 14);
    const std::pair<const char *, const char *> casos[] = {
        {"-rw-r--r--   1 ftp ftp          11 Dec 12 10:00  lead.txt", " lead.txt"},
        {"-rw-r--r--   1 ftp ftp          11 Dec 12 10:00    tres.txt", "   tres.txt"},
        {"-rw-r--r--   1 ftp ftp          11 Dec 12  2025  viejo.txt", " viejo.txt"},
        {"drwxr-xr-x   2 ftp ftp        4096 Dec 12 10:00  carpeta ", " carpeta "},
        {"lrwxrwxrwx   1 ftp ftp          11 Dec 12 10:00  enlace -> destino.pdf", " enlace"},
        {"-rw-r--r--   1 ftp ftp          11 Dec 12 10:00 sin blancos.txt", "sin blancos.txt"},
    };
    for (const auto &[linea, nombre] : casos) {
        const auto e = listado_ftp::LeerLineaList(linea, hoy);
        ASSERT_TRUE(e) << linea;
        EXPECT_EQ(e->nombre, nombre) << linea;
    }
}

TEST(ListadoList, RandomDaysAgainstAModelThatWalksTheYearsBack)
{
    // The model: from today's year down, the first year in which the day
    // exists and is not after today.
    auto modelo = [](const year_month_day &hoy, unsigned mes, unsigned d) {
        for (year y = hoy.year();; --y) {
            const year_month_day candidato = y / month{mes} / day{d};
            if (candidato.ok() && sys_days{candidato} <= sys_days{hoy})
                return int(y);
        }
    };
    std::mt19937 random(119);
    std::uniform_int_distribution<int> dias(0, 365 * 120);
    std::uniform_int_distribution<unsigned> meses(1, 12), diasMes(1, 31);
    const sys_days inicio = sys_days{dia(1990, 1, 1)};
    for (int vuelta = 0; vuelta < 5000; ++vuelta) {
        const year_month_day hoy{inicio + days{dias(random)}};
        const unsigned mes = meses(random), d = diasMes(random);
        if (!(month{mes} / day{d}).ok())
            continue;
        const std::string linea = lineaConHora(mes, d, 23, 59);
        EXPECT_EQ(tiempoDe(linea, hoy), modFTP::TiempoArchivo(modelo(hoy, mes, d), int(mes), int(d), 23, 59, 0))
            << linea << " read on " << fecha(hoy);
    }
}

TEST(ListadoList, ASymbolicLinkIsNamedByItsOwnName)
{
    const year_month_day hoy = dia(2026, 12, 14);
    const std::pair<const char *, const char *> casos[] = {
        {"lrwxrwxrwx   1 ftp ftp          11 Dec 12 10:00 enlace -> destino.pdf", "enlace"},
        {"lrwxrwxrwx   1 ftp ftp          21 Dec 12 10:00 mi enlace -> otra carpeta/destino.pdf", "mi enlace"},
        {"lrwxrwxrwx   1 ftp ftp          11 Dec 12 10:00 enlace", "enlace"},
        // Only a link's row has a target: a file may hold the arrow in its name.
        {"-rw-r--r--   1 ftp ftp          11 Dec 12 10:00 a -> b.txt", "a -> b.txt"},
    };
    for (const auto &[linea, nombre] : casos) {
        const auto e = listado_ftp::LeerLineaList(linea, hoy);
        ASSERT_TRUE(e) << linea;
        EXPECT_EQ(e->nombre, nombre) << linea;
        EXPECT_FALSE(e->carpeta) << linea;
        EXPECT_EQ(e->tiempo, modFTP::TiempoArchivo(2026, 12, 12, 10, 0, 0)) << linea;
    }
}

// The local date a listing shows for a file changed at `cuando`, written by a
// server that keeps the hour for the last six months and the year before.
rt::DateTime fechaListada(fs::file_time_type cuando, bool conHora)
{
    const auto universal = fs::file_time_type::clock::to_sys(cuando);
    const auto diaUniversal = floor<days>(universal);
    const year_month_day d{diaUniversal};
    const hh_mm_ss<seconds> h{floor<seconds>(universal - diaUniversal)};
    // The year alone: that day, at 00:00 on the local clock.
    if (!conHora)
        return rt::DateTime::fromParts({int(d.year()), int(unsigned(d.month())), int(unsigned(d.day())), 0, 0, 0});
    const std::uint64_t t = modFTP::TiempoArchivo(int(d.year()), int(unsigned(d.month())), int(unsigned(d.day())),
                                                  int(h.hours().count()), int(h.minutes().count()), 0);
    return modFTP::FechaArchivoFTP(static_cast<std::uint32_t>(t & 0xFFFFFFFF), static_cast<std::uint32_t>(t >> 32));
}

TEST_F(CFtpTest, AFolderListedWithoutMlsdGivesTheFilesDatesAndFollowsALink)
{
    const std::string raiz = testsupport::FtpTestServer::root();
    std::ofstream(raiz + "/.sin-mlsd") << "";
    const std::string contenido = bytes(3000);
    escribirRemoto("destino.pdf", contenido);
    fs::create_symlink("destino.pdf", raiz + "/enlace");
    fs::create_directory(raiz + "/Carpeta");
    // Names with leading blanks: the older listing gives them whole, as MLSD does.
    escribirRemoto(" lead.txt", "uno");
    escribirRemoto("  dos.txt", "dos");

    // Files changed a day, 100 days, 170 days (the hour still shown) and 400
    // days ago (the year shown instead).
    const auto ahora = fs::file_time_type::clock::now();
    const std::pair<const char *, int> antiguedad[] = {
        {"ayer.txt", 1}, {"cien.txt", 100}, {"ciento70.txt", 170}, {"viejo.txt", 400}};
    for (const auto &[nombre, diasAtras] : antiguedad) {
        escribirRemoto(nombre, nombre);
        fs::last_write_time(raiz + "/" + nombre, ahora - days{diasAtras});
    }

    cFTP cliente = conectado();
    cDirList *lista = cliente.GetDirectoryListing("*.*");
    ASSERT_NE(lista, nullptr) << cliente.GetLastErrorMessage();
    std::set<std::string> nombres;
    for (const cDirItem &item : *lista)
        nombres.insert(item.Filename);
    EXPECT_EQ(nombres, (std::set<std::string>{"Carpeta", "ayer.txt", "cien.txt", "ciento70.txt", "destino.pdf",
                                              "enlace", "viejo.txt", " lead.txt", "  dos.txt"}));
    // The same folder listed by MLSD gives the same names.
    fs::remove(raiz + "/.sin-mlsd");
    cDirList *porMlsd = cliente.GetDirectoryListing("*.*");
    ASSERT_NE(porMlsd, nullptr) << cliente.GetLastErrorMessage();
    std::set<std::string> nombresMlsd;
    for (const cDirItem &item : *porMlsd)
        nombresMlsd.insert(item.Filename);
    EXPECT_EQ(nombresMlsd, nombres);
    std::ofstream(raiz + "/.sin-mlsd") << "";
    lista = cliente.GetDirectoryListing("*.*");
    ASSERT_NE(lista, nullptr) << cliente.GetLastErrorMessage();
    EXPECT_TRUE(lista->Item("Carpeta").Directory);
    EXPECT_FALSE(lista->Item("enlace").Directory);
    for (const auto &[nombre, diasAtras] : antiguedad)
        EXPECT_EQ(lista->Item(nombre).LastWriteTime,
                  fechaListada(fs::last_write_time(raiz + "/" + nombre), diasAtras < 180))
            << nombre;

    // The server follows the link it listed.
    const std::string local = directorio + "/bajado.pdf";
    ASSERT_TRUE(cliente.FTPDownloadFile(local, "enlace")) << cliente.GetLastErrorMessage();
    EXPECT_EQ(leer(local), contenido);
}

} // namespace
