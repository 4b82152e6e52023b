#include "textos_fixture.h"
#include "qt_application.h"

#include "forms/caja_texto_qt.h"
#include "forms/dll_texto.h"
#include "platform/errors/error.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <cctype>

QApplication &aplicacionTextos()
{
    return testsupport::qtApplication();
}

EntornoTextos::EntornoTextos()
{
    aplicacionTextos();
    // Nothing posted by an earlier test may reach this one.
    QCoreApplication::processEvents();
}

EntornoTextos::~EntornoTextos()
{
    QCoreApplication::processEvents();
    Dll_Texto::releaseShared();
}

void Campo::preparar(const std::string &tag, int maxLength, const std::string &texto, int caret)
{
    caja().setTag(tag);
    caja().setMaxLength(maxLength);
    caja().setText(texto);
    caja().setSelStart(caret);
}

namespace {

class CampoModelo : public Campo
{
public:
    forms::CajaTexto &caja() override { return caja_; }
    void teclear(const std::string &teclas) override
    {
        for (char c : teclas) {
            int codigo = static_cast<unsigned char>(c);
            int keyCode = std::toupper(codigo);
            Dll_Texto::shared().ClsKeyDown(keyCode);
            try {
                Dll_Texto::shared().ClsDatosOk(caja_, codigo);
            } catch (const rt::Error &) {
                // As the report request form's handler: the code stays as it was left.
            }
            if (codigo != 0)
                forms::AplicarTecla(caja_, codigo);
        }
    }

private:
    forms::CajaTextoModelo caja_;
};

class CampoLineEdit : public Campo
{
public:
    CampoLineEdit() { forms::CargarCajaTexto(matriz_, ventana_, 0); }
    forms::CajaTexto &caja() override { return matriz_(0); }
    void teclear(const std::string &teclas) override
    {
        auto &vista = static_cast<forms::CajaTextoQt &>(matriz_(0));
        for (char c : teclas)
            enviarTecla(*vista.lineEdit(), c);
    }

private:
    QWidget ventana_;
    forms::MatrizTextos matriz_;
};

} // namespace

std::unique_ptr<Campo> crearCampo(Clase clase)
{
    if (clase == Clase::Modelo)
        return std::make_unique<CampoModelo>();
    return std::make_unique<CampoLineEdit>();
}

std::string nombreClase(const ::testing::TestParamInfo<Clase> &info)
{
    return info.param == Clase::Modelo ? "Modelo" : "LineEdit";
}

void PrintTo(Clase clase, std::ostream *os)
{
    *os << (clase == Clase::Modelo ? "Modelo" : "LineEdit");
}

void enviarTecla(QWidget &destino, char tecla)
{
    int clave = 0;
    QString texto = QString(QChar(tecla));
    if (tecla == '\b')
        clave = Qt::Key_Backspace;
    else if (tecla == '\r')
        clave = Qt::Key_Return;
    else if (std::isalpha(static_cast<unsigned char>(tecla)))
        clave = Qt::Key_A + (std::toupper(static_cast<unsigned char>(tecla)) - 'A');
    else if (std::isdigit(static_cast<unsigned char>(tecla)))
        clave = Qt::Key_0 + (tecla - '0');
    else if (tecla == '.')
        clave = Qt::Key_Period;
    else if (tecla == ',')
        clave = Qt::Key_Comma;
    else if (tecla == '-')
        clave = Qt::Key_Minus;
    else if (tecla == ' ')
        clave = Qt::Key_Space;
    const Qt::KeyboardModifiers mayus =
        std::isupper(static_cast<unsigned char>(tecla)) ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent abajo(QEvent::KeyPress, clave, mayus, texto);
    QApplication::sendEvent(&destino, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, clave, mayus, texto);
    QApplication::sendEvent(&destino, &arriba);
}
