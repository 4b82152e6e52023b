#include "transfer/reserva_nombre.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using E = reserva::Estado;
using P = reserva::Paso;

// Which claims a listing shows, against the rule: only an exact entry of
// the name takes it, only a claim of this name's hash with a 16-digit id
// counts, and of two claims the greater id keeps its place.
TEST(ReservaNombre, TheListingAloneSaysWhetherTheNameIsFree)
{
    const std::string nombre = "R1_202435973.pdf";
    const std::string prefijo = reserva::Prefijo(nombre);
    const std::string propia = prefijo + "8000000000000000";
    struct Caso
    {
        const char *que;
        std::vector<std::string> nombres;
        std::string propia;
        E esperado;
    };
    const Caso casos[] = {
        {"empty folder, no claim held", {}, "", E::Libre},
        {"own claim alone", {propia}, propia, E::Libre},
        {"own claim not listed", {"otro.pdf"}, propia, E::SinVer},
        {"the name there", {propia, nombre}, propia, E::Tomado},
        {"the name there, none held", {nombre}, "", E::Tomado},
        {"other case only", {propia, "r1_202435973.pdf"}, propia, E::Libre},
        {"with a blank only", {propia, nombre + " "}, propia, E::Libre},
        {"outranking claim", {propia, prefijo + "8000000000000001"}, propia, E::Ceder},
        {"outranked claim", {propia, prefijo + "7fffffffffffffff"}, propia, E::Esperar},
        {"both", {prefijo + "0000000000000001", propia, prefijo + "ffffffffffffffff"}, propia, E::Ceder},
        {"a claim, none held", {prefijo + "0000000000000000"}, "", E::Ceder},
        {"another name's claim",
         {propia, reserva::Prefijo("R1_202435973_2.pdf") + "ffffffffffffffff"},
         propia,
         E::Libre},
        {"not a claim: capitals", {propia, prefijo + "FFFFFFFFFFFFFFFF"}, propia, E::Libre},
        {"not a claim: short id", {propia, prefijo + "fffffffffffffff"}, propia, E::Libre},
        {"not a claim: longer", {propia, prefijo + "ffffffffffffffff.pdf"}, propia, E::Libre},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(reserva::Mirar(c.nombres, nombre, c.propia), c.esperado) << c.que;

    const std::string una = reserva::Nueva(nombre), otra = reserva::Nueva(nombre);
    EXPECT_NE(una, otra);
    EXPECT_EQ(una.size(), prefijo.size() + 16);
    EXPECT_EQ(reserva::Mirar({una, otra}, nombre, una) == E::Esperar, una > otra);
}

// The claims listed alone stand for the folder's listing only where that
// listing showed this client's claim and SIZE or MDTM answered for it.
TEST(ReservaNombre, TheClaimsListedAloneStandForTheFolderOnlyWhereTheNameIsAnswered)
{
    const std::string propia = reserva::Prefijo("a.pdf") + "8000000000000000";
    const std::string otra = reserva::Prefijo("a.pdf") + "0000000000000001";
    EXPECT_TRUE(reserva::BastanLasReservas({otra, propia}, propia, true));
    EXPECT_FALSE(reserva::BastanLasReservas({otra, propia}, propia, false)); // an upload-only account
    EXPECT_FALSE(reserva::BastanLasReservas({}, propia, true));              // no pattern: nothing, or a refusal
    EXPECT_FALSE(reserva::BastanLasReservas({otra}, propia, true));
}

// What one client does, look after look: the steps a claim takes for what
// the server answers. "existe" is SIZE or MDTM of the name answering 213;
// a listing is whole unless it says it was cut.
TEST(ReservaNombre, EachLookGivesTheNextStep)
{
    const std::string nombre = "R1_202435973.pdf";
    const std::string prefijo = reserva::Prefijo(nombre);
    const std::string propia = prefijo + "8000000000000000";
    const std::string mayor = prefijo + "ffffffffffffffff", menor = prefijo + "0000000000000001";
    struct Mirada
    {
        reserva::Vista vista;
        P paso;
        bool vencido = false;
    };
    const reserva::Vista nada;
    const auto exacta = [](bool existe) {
        reserva::Vista v;
        v.preguntada = true;
        v.existe = existe;
        return v;
    };
    const auto listado = [](std::vector<std::string> nombres, bool entera = true, bool preguntada = false) {
        reserva::Vista v;
        v.preguntada = preguntada;
        v.listada = true;
        v.entera = entera;
        v.nombres = std::move(nombres);
        return v;
    };
    // The look that may be the second free one: SIZE and MDTM asked, saying nothing.
    const auto segundo = [&](std::vector<std::string> nombres, bool entera = true) {
        return listado(std::move(nombres), entera, true);
    };
    struct Caso
    {
        const char *que;
        std::vector<Mirada> miradas;
    };
    const Caso casos[] = {
        {"free: claimed at once, then two listings in a row, SIZE and MDTM asked in the second",
         {{nada, P::Reclamar}, {listado({propia}), P::MirarOtraVez}, {segundo({propia}), P::Guardar}}},
        {"listed after the claim", {{nada, P::Reclamar}, {listado({propia, nombre}), P::Ocupado}}},
        {"the listings hide it, SIZE or MDTM says it",
         {{nada, P::Reclamar}, {listado({propia}), P::MirarOtraVez}, {exacta(true), P::Ocupado}}},
        {"a listing cut short", {{nada, P::Reclamar}, {listado({propia, "A.pdf"}, false), P::Recortado}}},
        {"cut on the second listing",
         {{nada, P::Reclamar}, {listado({propia}), P::MirarOtraVez}, {segundo({propia}, false), P::Recortado}}},
        {"the claim just stored not listed", {{nada, P::Reclamar}, {listado({"A.pdf"}), P::SinVer}}},
        {"an outranked claim between two free listings: two in a row again",
         {{nada, P::Reclamar},
          {listado({propia}), P::MirarOtraVez},
          {segundo({propia, menor}), P::Esperar},
          {listado({propia}), P::MirarOtraVez},
          {segundo({propia}), P::Guardar}}},
        {"an outranking claim: let go, wait to see it gone, claim again",
         {{nada, P::Reclamar},
          {listado({propia, mayor}), P::Ceder},
          {listado({mayor}), P::Esperar},
          {listado({}), P::Reclamar},
          {listado({propia}), P::MirarOtraVez},
          {segundo({propia}), P::Guardar}}},
        {"the other one stored its file meanwhile",
         {{nada, P::Reclamar}, {listado({propia, mayor}), P::Ceder}, {listado({nombre}), P::Ocupado}}},
        {"a claim that never goes",
         {{nada, P::Reclamar}, {listado({propia, menor}), P::Esperar}, {listado({propia, menor}), P::Ocupado, true}}},
        {"let go, and the wait runs out",
         {{nada, P::Reclamar}, {listado({propia, mayor}), P::Ceder}, {listado({mayor}), P::Ocupado, true}}},
    };
    for (const Caso &c : casos) {
        reserva::Reserva r(nombre, propia);
        int n = 0;
        for (const Mirada &m : c.miradas) {
            EXPECT_EQ(r.PideExacta(), m.vista.preguntada) << c.que << ", look " << n;
            // A look whose SIZE or MDTM said the name is there needs no listing.
            if (!m.vista.existe) {
                EXPECT_EQ(r.PideListado(), m.vista.listada) << c.que << ", look " << n;
            }
            EXPECT_EQ(r.Ver(m.vista, m.vencido), m.paso) << c.que << ", look " << n;
            ++n;
        }
    }
}

// Several clients claiming one name at once, each driven by the model,
// against a folder whose listings are no snapshot: a listing reads the
// folder's names, then each entry's facts some moves later, leaving out an
// entry gone by then (and never showing one added meanwhile). The oracle is
// the folder itself: the name is stored at most once, never over a file that
// was there, exactly once when it was free, and no claim is left. Run on a
// server that lists the name and answers SIZE, one that lists it but whose
// SIZE and MDTM say nothing (an upload-only account), one whose listings
// never show it (a dot name hidden, another encoding, or the claims listed
// alone) but whose SIZE answers, and one whose listings are cut short.
struct Servidor
{
    const char *que;
    bool listaElNombre;
    bool tamanoDice;
    bool cortado = false;
};

class Simulacion
{
public:
    Simulacion(const Servidor &servidor, unsigned semilla, int clientes, bool ajeno)
        : servidor_(servidor), azar_(semilla)
    {
        if (ajeno)
            carpeta_.insert(nombre_);
        for (int i = 0; i < clientes; ++i)
            clientes_.emplace_back(reserva::Reserva(nombre_));
    }

    // Runs every client to its end; "" when the oracle holds, else what broke.
    std::string correr()
    {
        const bool ajeno = carpeta_.count(nombre_) > 0;
        for (int movidas = 0; movidas < 200000; ++movidas) {
            std::vector<std::size_t> vivos;
            for (std::size_t i = 0; i < clientes_.size(); ++i)
                if (clientes_[i].fase != Fase::Hecho)
                    vivos.push_back(i);
            if (vivos.empty())
                break;
            mover(clientes_[vivos[azar_() % vivos.size()]]);
        }
        std::ostringstream falla;
        const auto guardados =
            std::count_if(clientes_.begin(), clientes_.end(), [](const Cliente &c) { return c.fin == P::Guardar; });
        if (reemplazos_ > 0)
            falla << "stored over a file " << reemplazos_ << " times; ";
        if (ajeno && guardados > 0)
            falla << "another recipient's file replaced; ";
        if (!ajeno && !servidor_.cortado && guardados != 1)
            falla << guardados << " clients stored the name; ";
        if (servidor_.cortado && guardados > 0)
            falla << "stored after a cut listing; ";
        for (const auto &entrada : carpeta_)
            if (entrada != nombre_)
                falla << "left " << entrada << "; ";
        for (std::size_t i = 0; i < clientes_.size(); ++i)
            if (clientes_[i].fase != Fase::Hecho)
                falla << "client " << i << " never ended; ";
        return falla.str();
    }

private:
    enum class Fase { Exacta, Nombres, Hechos, Decidir, Guardando, Soltar, Pausa, Hecho };
    struct Cliente
    {
        explicit Cliente(reserva::Reserva r) : reserva(std::move(r)) {}
        reserva::Reserva reserva;
        Fase fase = Fase::Exacta;
        reserva::Vista vista;
        std::vector<std::string> leidos;
        bool retenida = false;
        int pausa = 0;
        int miradas = 0;
        bool terminar = false;
        std::optional<P> fin;
    };

    bool visible(const std::string &entrada) const { return servidor_.listaElNombre || entrada != nombre_; }

    void mover(Cliente &c)
    {
        switch (c.fase) {
        case Fase::Exacta:
            c.vista = {};
            c.vista.preguntada = c.reserva.PideExacta();
            c.vista.existe = c.vista.preguntada && servidor_.tamanoDice && carpeta_.count(nombre_) > 0;
            c.fase = !c.vista.existe && c.reserva.PideListado() ? Fase::Nombres : Fase::Decidir;
            return;
        case Fase::Nombres:
            c.leidos.clear();
            for (const auto &entrada : carpeta_)
                if (visible(entrada))
                    c.leidos.push_back(entrada);
            c.fase = Fase::Hechos;
            return;
        case Fase::Hechos:
            for (const auto &entrada : c.leidos)
                if (carpeta_.count(entrada))
                    c.vista.nombres.push_back(entrada);
            c.vista.listada = true;
            c.vista.entera = !servidor_.cortado;
            c.fase = Fase::Decidir;
            return;
        case Fase::Decidir:
            decidir(c, c.reserva.Ver(c.vista, ++c.miradas > 400));
            return;
        case Fase::Guardando:
            // The file is there from the start of its STOR; the claim goes after its end.
            reemplazos_ += carpeta_.count(nombre_) > 0;
            carpeta_.insert(nombre_);
            c.fase = Fase::Soltar;
            return;
        case Fase::Soltar:
            if (c.retenida)
                carpeta_.erase(c.reserva.Propia());
            c.retenida = false;
            c.fase = c.terminar ? Fase::Hecho : Fase::Pausa;
            return;
        case Fase::Pausa:
            if (--c.pausa <= 0)
                c.fase = Fase::Exacta;
            return;
        case Fase::Hecho:
            return;
        }
    }

    void decidir(Cliente &c, P paso)
    {
        switch (paso) {
        case P::Reclamar:
            carpeta_.insert(c.reserva.Propia());
            c.retenida = true;
            c.fase = Fase::Exacta;
            return;
        case P::MirarOtraVez:
            c.fase = Fase::Exacta;
            return;
        case P::Guardar:
            c.fin = paso;
            c.terminar = true;
            c.fase = Fase::Guardando;
            return;
        case P::Ceder:
            c.pausa = 1 + static_cast<int>(azar_() % 6);
            c.fase = Fase::Soltar;
            return;
        case P::Esperar:
            c.pausa = 1 + static_cast<int>(azar_() % 6);
            c.fase = Fase::Pausa;
            return;
        case P::Ocupado:
        case P::SinVer:
        case P::Recortado:
            c.fin = paso;
            c.terminar = true;
            c.fase = Fase::Soltar;
            return;
        }
    }

    const Servidor servidor_;
    std::mt19937 azar_;
    const std::string nombre_ = "R1_202435973.pdf";
    std::set<std::string> carpeta_;
    std::vector<Cliente> clientes_;
    int reemplazos_ = 0;
};

TEST(ReservaNombre, ClientsMeetingOnOneNameAgainstListingsThatAreNoSnapshot)
{
    const Servidor servidores[] = {
        {"lists the name, SIZE answers", true, true},
        {"lists the name, SIZE and MDTM say nothing", true, false},
        {"never lists the name, SIZE answers", false, true},
        {"cut listings", true, true, true},
    };
    constexpr unsigned Semilla = 148;
    for (const Servidor &s : servidores)
        for (unsigned ronda = 0; ronda < 3000; ++ronda) {
            const unsigned semilla = Semilla * 100000 + ronda;
            const int clientes = 2 + static_cast<int>(ronda % 4);
            const bool ajeno = ronda % 5 == 4;
            const std::string falla = Simulacion(s, semilla, clientes, ajeno).correr();
            ASSERT_EQ(falla, "") << s.que << ", seed " << semilla << ", " << clientes << " clients"
                                 << (ajeno ? ", another recipient's file there" : "");
        }
}

} // namespace
