// Receipts built at random (seed 111): some applied vouchers' rows and some
// copies are refused by the database, and each box is answered at random:
// Retry after another program took the refusal away, Ignore, or Abort. The
// rows the build leaves and what it returns are checked against a model of
// the error route written here: an ignored row or copy is left out and the
// build goes on, ending whole; Abort ends it as a failure with the rows
// stored until then; Retry stores what was refused. The failing case is
// printed with its answers.
#include "recibo_fixture.h"

#include "cajas_con_accion.h"
#include "platform/errors/msgbox_codes.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace recibotest {
namespace {

constexpr const char *TituloCaja = "GeneraAuxiliarRecibo_PagoCobranza";

std::string numero(int i)
{
    std::string n = std::to_string(i);
    return std::string(8 - n.size(), '0') + n;
}

std::string voucher(int i)
{
    return "FC-0098" + numero(i) + "A";
}

class RespuestasAlAzar : public ReciboTest
{
};

TEST_F(RespuestasAlAzar, RowsAndOutcomeFollowTheAnswersAsTheErrorRouteGivesThem)
{
    std::mt19937 azar(111);
    const auto hasta = [&](int n) { return int(azar() % unsigned(n)); };
    const int respuestasPosibles[] = {vb::Retry, vb::Ignore, vb::Abort};
    std::multiset<int> dadas; // every answer given, so that the draw is seen to meet each
    for (int ronda = 0; ronda < 30; ++ronda) {
        sql().exec("DELETE FROM MV_APLICACION; DELETE FROM MV_CPTE WHERE IDCOMPROBANTE LIKE '0098%'; DELETE FROM "
                   "AUX_MV_CPTE");
        for (const demotest::Row &t : sql().rows("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name "
                                                 "LIKE 'rechazo_%'"))
            sql().exec("DROP TRIGGER " + t[0].text);

        // The receipt: n invoices applied whole, page filling and copies.
        const int n = 1 + hasta(7);
        const std::int32_t items = hasta(3) == 0 ? -1 : n + hasta(4);
        const std::int32_t copias = 1 + hasta(3);
        std::set<int> filasRechazadas, copiasRechazadas;
        for (int i = 1; i <= n; ++i) {
            comprobante("FC", "0098" + numero(i) + "A", "V", "110301001", "2024-03-01", std::to_string(10 * i));
            aplicacion("FC", "0098", numero(i), "A", "110301001", std::to_string(10 * i));
            if (hasta(3) == 0) {
                filasRechazadas.insert(i);
                sql().exec("CREATE TRIGGER rechazo_fila_" + std::to_string(i) +
                           " BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.COLUMNA2 = " + q(voucher(i)) +
                           " BEGIN SELECT RAISE(ABORT, 'rechazada " + voucher(i) + "'); END");
            }
        }
        for (int k = 2; k <= copias; ++k)
            if (hasta(3) == 0) {
                copiasRechazadas.insert(k);
                sql().exec("CREATE TRIGGER rechazo_copia_" + std::to_string(k) +
                           " BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.TIPO = '" + std::to_string(k) +
                           "' BEGIN SELECT RAISE(ABORT, 'rechazada copia " + std::to_string(k) + "'); END");
            }

        // Each box answered at random; a Retry finds the refusal taken away.
        std::ostringstream caso;
        caso << "round " << ronda << ": " << n << " invoices, items " << items << ", copies " << copias << ", answers:";
        testsupport::CajasConAccionInstaladas cajas;
        std::vector<std::pair<std::string, int>> respuestas; // what each box was about, and its answer
        cajas->alMostrar = [&](const std::string &titulo, const std::string &texto) {
            ASSERT_NE(titulo.find(TituloCaja), std::string::npos) << texto;
            const std::size_t pos = texto.find("rechazada ");
            ASSERT_NE(pos, std::string::npos) << texto;
            const std::string sobre = texto.substr(pos + 10);
            const int r = respuestasPosibles[hasta(3)];
            respuestas.emplace_back(sobre, r);
            dadas.insert(r);
            caso << " " << sobre << "=" << r;
            if (r == vb::Retry) {
                const std::string disparador = sobre.rfind("copia ", 0) == 0
                                                   ? "rechazo_copia_" + sobre.substr(6)
                                                   : "rechazo_fila_" + std::to_string(std::stoi(sobre.substr(7)));
                sql().exec("DROP TRIGGER " + disparador);
            }
            cajas->answer(r);
        };

        const bool completo = genera("CB", "", copias, items);
        SCOPED_TRACE(caso.str());

        // The model: the error route over the same refusals and answers.
        std::size_t siguiente = 0;
        bool abortado = false;
        const auto responde = [&](const std::string &sobre) {
            EXPECT_LT(siguiente, respuestas.size()) << "no box for " << sobre;
            if (siguiente >= respuestas.size())
                return vb::Abort;
            EXPECT_EQ(respuestas[siguiente].first, sobre);
            return respuestas[siguiente++].second;
        };
        std::vector<std::string> esperadas; // TIPO|COLUMNA2, in the order written
        std::vector<std::string> tipoUno;
        for (int i = 1; i <= n && !abortado; ++i) {
            if (filasRechazadas.count(i)) {
                const int r = responde(voucher(i));
                if (r == vb::Abort) {
                    abortado = true;
                    break;
                }
                if (r == vb::Ignore)
                    continue;
            }
            tipoUno.push_back(voucher(i));
        }
        if (!abortado && items != -1 && !tipoUno.empty())
            for (long b = long(tipoUno.size()); b < items; ++b)
                tipoUno.push_back(Nulo);
        for (const std::string &v : tipoUno)
            esperadas.push_back("1|" + v);
        for (int k = 2; k <= copias && !abortado; ++k) {
            if (copiasRechazadas.count(k)) {
                const int r = responde("copia " + std::to_string(k));
                if (r == vb::Abort) {
                    abortado = true;
                    break;
                }
                if (r == vb::Ignore)
                    continue;
            }
            for (const std::string &v : tipoUno)
                esperadas.push_back(std::to_string(k) + "|" + v);
        }
        EXPECT_EQ(siguiente, respuestas.size()) << "boxes the model does not give";

        std::vector<std::string> escritas;
        for (Fila &f : filas())
            escritas.push_back(f["TIPO"] + "|" + f["COLUMNA2"]);
        EXPECT_EQ(completo, !abortado);
        // Rows are compared as a multiset: blank rows and copies come in the
        // table's order, which the copies' statements do not fix.
        std::multiset<std::string> a(escritas.begin(), escritas.end()), b(esperadas.begin(), esperadas.end());
        EXPECT_EQ(a, b);
        if (::testing::Test::HasFailure())
            break;
    }
    for (const int r : respuestasPosibles)
        EXPECT_GE(dadas.count(r), 3u) << r;
}

} // namespace
} // namespace recibotest
