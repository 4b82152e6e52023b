#include "filtros_fixture.h"

#include "forms/dll_texto.h"
#include "platform/errors/msgbox_codes.h"
#include "services/settings.h"

#include <QKeySequence>

namespace filtrostest {

void FiltrosTest::SetUp()
{
    VentanaTest::SetUp();
    Dll_Consulta::shared() = {};
    ModGlobal::gPeriodo = 0;
    // The notices of the checks and the templates only have an OK button.
    dialogs_->alwaysAnswerFor("Aviso al operador...", vb::OK);
    dialogs_->alwaysAnswerFor("Aviso al Operador", vb::OK);
}

void FiltrosTest::TearDown()
{
    Dll_Consulta::shared() = {};
    VentanaTest::TearDown();
}

int FiltrosTest::indice(const std::string &clave)
{
    return Dll_Texto::shared().ClsID(clave, ventana_->txtfields);
}

std::string FiltrosTest::valida(const std::string &clave)
{
    const std::size_t antes = cajas().size();
    const int i = indice(clave);
    ventana_->CampoValida(i, ventana_->txtfields(i));
    return cajas().size() > antes ? cajas().back().prompt : std::string();
}

void FiltrosTest::enter(const std::string &clave)
{
    int tecla = 13;
    ventana_->txtfields_KeyDown(indice(clave), tecla, 0);
}

void FiltrosTest::cuenta(const std::string &codigo, const std::string &opcional, const std::string &tipovista)
{
    principal().exec("INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, tipovista) VALUES ('" + codigo +
                     "', " + (opcional.empty() ? std::string("NULL") : "'" + opcional + "'") + ", 'Cuenta " + codigo +
                     "', '" + tipovista + "')");
}

void FiltrosTest::responderLista(std::function<void(VentanaConsulta &)> elegir)
{
    dialogs_->answerForm("frmConsulta", [this, elegir](ui::ModalForm &f) {
        auto &lista = dynamic_cast<VentanaConsulta &>(f);
        elegir(lista);
        lista_ = lista;
        ++listas_;
        return lista.Elegida >= 0 ? 1 : 0;
    });
}

const std::vector<QKeyCombination> &borradosDePalabraOLinea()
{
    static const std::vector<QKeyCombination> teclas = [] {
        std::vector<QKeyCombination> v = {Qt::ControlModifier | Qt::Key_Delete, Qt::ControlModifier | Qt::Key_Backspace,
                                          Qt::ControlModifier | Qt::Key_K, Qt::ControlModifier | Qt::Key_U};
        for (QKeySequence::StandardKey clave : {QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
                                                QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine})
            for (const QKeySequence &k : QKeySequence::keyBindings(clave))
                v.push_back(k[0]);
        return v;
    }();
    return teclas;
}

} // namespace filtrostest
