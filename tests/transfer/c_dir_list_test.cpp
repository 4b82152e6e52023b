// The folder list against a plain model of its rules: items in the order
// they were added, keyed by name without regard to case as the runtime's text
// comparison ignores it (accented capitals, ñ, the Latin, Greek and Cyrillic
// pairs), a name met again in any case dropping the later entry; the lookup
// done through the key, not a walk over the names; and a real folder listed
// from the FTP test server, names that differ only in case among thousands.
#include "c_ftp_fixture.h"

#include "platform/errors/error.h"
#include "platform/runtime/runtime_fixture.h"
#include "platform/runtime/strings.h"
#include "transfer/c_dir_list.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <new>
#include <random>
#include <sstream>

namespace {

// Every allocation of this program counted, so that a test can tell how many
// a piece of work made.
std::atomic<long> asignaciones{0};

} // namespace

void *operator new(std::size_t bytes)
{
    ++asignaciones;
    if (void *p = std::malloc(bytes ? bytes : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

namespace fs = std::filesystem;

using rt::test::errorOf;

// The rules, read plainly: a walk over the items, each compared with the
// runtime's own case-blind comparison.
class ModeloLista
{
public:
    void add(std::int32_t atributos, rt::DateTime creado, rt::DateTime leido, rt::DateTime escrito, std::int32_t tamano,
             const std::string &nombre)
    {
        if (buscar(nombre))
            return;
        cDirItem item;
        const std::pair<std::int32_t, bool cDirItem::*> bits[] = {
            {1, &cDirItem::ReadOnly},    {2, &cDirItem::Hidden},        {4, &cDirItem::System},
            {16, &cDirItem::Directory},  {32, &cDirItem::Archive},      {128, &cDirItem::Normal},
            {256, &cDirItem::Temporary}, {2048, &cDirItem::Compressed}, {4096, &cDirItem::Offline},
        };
        for (const auto &[bit, campo] : bits)
            item.*campo = (atributos & bit) != 0;
        item.CreationTime = creado;
        item.LastAccessTime = leido;
        item.LastWriteTime = escrito;
        item.FileSize = tamano;
        item.Filename = nombre;
        items.push_back(item);
    }
    const cDirItem *buscar(const std::string &nombre) const
    {
        for (const cDirItem &item : items)
            if (rt::StrComp(item.Filename, nombre, rt::CompareMode::Text) == 0)
                return &item;
        return nullptr;
    }
    std::vector<cDirItem> items;
};

std::string describir(const cDirItem &i)
{
    std::ostringstream out;
    out << '"' << i.Filename << "\" " << i.ReadOnly << i.Hidden << i.System << i.Directory << i.Archive << i.Normal
        << i.Temporary << i.Compressed << i.Offline << ' ' << i.FileSize << ' ' << i.CreationTime.serial() << ' '
        << i.LastAccessTime.serial() << ' ' << i.LastWriteTime.serial();
    return out.str();
}

// The letters a random name is made of, each in one of its two forms: a
// letter in both cases, and characters that a fold of another rule (ASCII
// only, or Unicode's full folding) would key otherwise ("ß" and "ẞ", "ı" and
// "İ", "ς" and "µ").
const std::vector<std::pair<std::string, std::string>> Letras = {
    {"a", "A"}, {"b", "B"}, {"z", "Z"}, {"ñ", "Ñ"}, {"á", "Á"}, {"é", "É"}, {"ü", "Ü"}, {"ÿ", "Ÿ"},
    {"ł", "Ł"}, {"σ", "Σ"}, {"ж", "Ж"}, {"ё", "Ё"}, {"ı", "İ"}, {"ß", "ẞ"}, {"ς", "µ"}, {"1", "."},
};

std::string nombreAlAzar(std::mt19937 &azar)
{
    // Few letters, so that the same name comes back often, in another case.
    const std::size_t largo = 1 + azar() % 3;
    std::string nombre;
    for (std::size_t i = 0; i < largo; ++i) {
        const auto &[minuscula, mayuscula] = Letras[azar() % 6 == 0 ? azar() % Letras.size() : azar() % 4];
        nombre += azar() % 2 ? minuscula : mayuscula;
    }
    return nombre;
}

TEST(CDirListContraModelo, RandomAddsAndLookupsAgreeWithTheRulesReadPlainly)
{
    constexpr unsigned Semilla = 162;
    std::mt19937 azar(Semilla);
    for (int vuelta = 0; vuelta < 400; ++vuelta) {
        cDirList lista;
        ModeloLista modelo;
        std::vector<std::string> pasos;
        const auto caso = [&] {
            std::string texto = "seed " + std::to_string(Semilla) + ", round " + std::to_string(vuelta) + ":";
            for (const std::string &paso : pasos)
                texto += "\n  " + paso;
            return texto;
        };
        for (int paso = 0; paso < 60; ++paso) {
            const unsigned que = azar() % 20;
            if (que < 12) {
                const std::string nombre = nombreAlAzar(azar);
                const auto atributos = static_cast<std::int32_t>(azar() & 0x19B7);
                const rt::DateTime creado(45000.0 + azar() % 1000 / 7.0);
                const rt::DateTime leido(creado.serial() + 1.5), escrito(creado.serial() + 0.25);
                const auto tamano = static_cast<std::int32_t>(azar());
                pasos.push_back("Add(" + std::to_string(atributos) + ", " + std::to_string(creado.serial()) + ", " +
                                std::to_string(tamano) + ", \"" + nombre + "\")");
                lista.Add(atributos, creado, leido, escrito, tamano, nombre);
                modelo.add(atributos, creado, leido, escrito, tamano, nombre);
            } else if (que < 18) {
                const std::string nombre = nombreAlAzar(azar);
                pasos.push_back("Item(\"" + nombre + "\")");
                const cDirItem *esperado = modelo.buscar(nombre);
                if (esperado)
                    ASSERT_EQ(describir(lista.Item(nombre)), describir(*esperado)) << caso();
                else
                    ASSERT_EQ(errorOf([&] { lista.Item(nombre); }), rt::errnum::InvalidProcedureCall) << caso();
            } else if (que < 19) {
                const auto posicion = static_cast<std::int32_t>(azar() % (modelo.items.size() + 2));
                pasos.push_back("Item(" + std::to_string(posicion) + ")");
                if (posicion >= 1 && posicion <= static_cast<std::int32_t>(modelo.items.size()))
                    ASSERT_EQ(describir(lista.Item(posicion)), describir(modelo.items[posicion - 1])) << caso();
                else
                    ASSERT_EQ(errorOf([&] { lista.Item(posicion); }), rt::errnum::SubscriptOutOfRange) << caso();
            } else {
                pasos.push_back("Clear()");
                lista.Clear();
                modelo.items.clear();
            }
            // The whole list, walked in order, after every step.
            ASSERT_EQ(lista.Count(), static_cast<std::int32_t>(modelo.items.size())) << caso();
            std::size_t i = 0;
            for (const cDirItem &item : lista)
                ASSERT_EQ(describir(item), describir(modelo.items[i++])) << caso();
        }
    }
}

// A list of thousands of names costs a few allocations a name, to add and
// to find it. A walk over the earlier names compares the new one with each,
// folding both, which for names past the short-text buffer is two
// allocations a name compared: millions here.
TEST(CDirListContraModelo, EachNameIsFoundByItsKeyNotByAWalkOverTheOthers)
{
    constexpr int Nombres = 3000;
    std::vector<std::string> nombres;
    for (int i = 0; i < Nombres; ++i)
        nombres.push_back("Comprobante_de_venta_" + std::to_string(i) + ".PDF");
    cDirList lista;
    const rt::DateTime fecha(45000.0);

    const long antes = asignaciones.load();
    for (const std::string &nombre : nombres)
        lista.Add(128, fecha, fecha, fecha, 1, nombre);
    const long alAgregar = asignaciones.load() - antes;
    ASSERT_EQ(lista.Count(), Nombres);

    const long antesDeBuscar = asignaciones.load();
    for (const std::string &nombre : nombres)
        ASSERT_EQ(&lista.Item(rt::LCase(nombre)).Filename, &lista.Item(nombre).Filename);
    const long alBuscar = asignaciones.load() - antesDeBuscar;

    EXPECT_LT(alAgregar, 8L * Nombres) << "allocations to add " << Nombres << " names";
    // Each lookup folds its name once, besides the name the test folds.
    EXPECT_LT(alBuscar, 8L * Nombres) << "allocations to find " << Nombres << " names twice";
}

// A real folder of 3,000 names, some differing from an earlier one only in
// case, listed through the client as the job and the manual window list it:
// the server's order kept, the first of each name in any case.
TEST_F(CFtpTest, AFolderOfThousandsOfNamesListsInTheServersOrderTheFirstOfEachName)
{
    const std::string raiz = testsupport::FtpTestServer::root();
    for (int i = 0; i < 3000; ++i) {
        const std::string nombre = "Factura_" + std::to_string(i % 2600) + (i < 2600 ? "_ñ.pdf" : "_Ñ.PDF");
        std::ofstream(raiz + "/" + nombre) << "x";
    }
    // The server lists the folder as the system reads it.
    ModeloLista modelo;
    for (const auto &entrada : fs::directory_iterator(raiz))
        modelo.add(128, {}, {}, {}, 1, entrada.path().filename().string());
    ASSERT_EQ(modelo.items.size(), 2600u);

    cFTP cliente = conectado();
    const cDirList *lista = cliente.GetDirectoryListing("*.*");
    ASSERT_NE(lista, nullptr) << cliente.GetLastErrorMessage();
    ASSERT_EQ(lista->Count(), 2600);
    std::size_t i = 0;
    for (const cDirItem &item : *lista) {
        ASSERT_EQ(item.Filename, modelo.items[i].Filename) << "position " << i + 1;
        ++i;
    }
    EXPECT_EQ(lista->Item("FACTURA_7_Ñ.PDF").Filename, modelo.buscar("factura_7_ñ.pdf")->Filename);
    EXPECT_EQ(errorOf([&] { lista->Item("Factura_2600_ñ.pdf"); }), rt::errnum::InvalidProcedureCall);
}

} // namespace
