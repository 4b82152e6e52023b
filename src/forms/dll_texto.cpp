// Dll_Texto: the program-wide instance, finding an element by column name,
// focus navigation by keys, the decimal mark and selecting a field's text.
#include "forms/dll_texto.h"

#include "forms/caja_texto.h"
#include "forms/matriz_textos.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

std::unique_ptr<Dll_Texto> &instancia()
{
    static std::unique_ptr<Dll_Texto> unica;
    return unica;
}

// The Qt key of a virtual-key code the class sends.
Qt::Key teclaQt(std::uint8_t virtual_)
{
    switch (virtual_) {
    case 9:
        return Qt::Key_Tab;
    case 13:
        return Qt::Key_Return;
    case 37:
        return Qt::Key_Left;
    case 38:
        return Qt::Key_Up;
    case 39:
        return Qt::Key_Right;
    case 40:
        return Qt::Key_Down;
    default:
        return Qt::Key_unknown;
    }
}

// A key pressed and released on whatever control holds the focus once the
// event being handled now is over, as a key put into the input queue is:
// the KeyPress of the key being handled still goes to the field it came to.
void encolarTecla(Qt::Key tecla, Qt::KeyboardModifiers modificadores)
{
    if (tecla == Qt::Key_unknown || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [tecla, modificadores] {
            QPointer<QWidget> destino = QApplication::focusWidget();
            if (!destino)
                return;
            QKeyEvent abajo(QEvent::KeyPress, tecla, modificadores);
            QApplication::sendEvent(destino, &abajo);
            if (!destino)
                return;
            QKeyEvent arriba(QEvent::KeyRelease, tecla, modificadores);
            QApplication::sendEvent(destino, &arriba);
        },
        Qt::QueuedConnection);
}

} // namespace

Dll_Texto::Dll_Texto() = default;
Dll_Texto::~Dll_Texto() = default;

Dll_Texto &Dll_Texto::shared()
{
    auto &unica = instancia();
    if (!unica)
        unica = std::make_unique<Dll_Texto>();
    return *unica;
}

void Dll_Texto::releaseShared()
{
    instancia().reset();
}

Dll_Funciones &Dll_Texto::Funciones()
{
    if (!funciones_)
        funciones_ = std::make_unique<Dll_Funciones>();
    return *funciones_;
}

bool Dll_Texto::ClsValidar(int KeyCode)
{
    return KeyCode == 13 || KeyCode == 38 || KeyCode == 40;
}

void Dll_Texto::ClsKeyDown(const rt::Variant &KeyCode)
{
    try {
        switch (KeyCode.toLong()) {
        case 13:
        case 40:
            EnviarTecla(9);
            break;
        case 38:
            EnviarMayusTab();
            break;
        default:
            break;
        }
    } catch (const rt::Error &) {
        // A key code that is no number moves nothing.
    }
}

void Dll_Texto::EnviarTecla(std::uint8_t Tecla)
{
    encolarTecla(teclaQt(Tecla), Qt::NoModifier);
}

void Dll_Texto::EnviarMayusTab()
{
    encolarTecla(Qt::Key_Backtab, Qt::ShiftModifier);
}

std::string Dll_Texto::SimboloDec()
{
    // The second character of a number written as the workstation writes it.
    return rt::Mid(rt::Variant(10.0 / 3.0).toString(), 2, 1);
}

int Dll_Texto::ClsID(const std::string &NombreField, forms::MatrizTextos &texto,
                     const std::optional<rt::Variant> &MostrarError)
{
    campo_ = NombreField;
    try {
        for (indice_ = texto.LBound(); indice_ <= texto.UBound(); ++indice_) {
            try {
                if (rt::StrComp(texto(indice_).DataField(), campo_, rt::CompareMode::Text) == 0)
                    return indice_;
            } catch (const rt::Error &e) {
                if (e.number() == forms::errnum::NoExisteElemento)
                    continue;
                return indice_;
            }
        }
        const bool mostrar = !MostrarError || MostrarError->toBool();
        if (mostrar)
            ui::dialogs().msgBox("ERROR NO CODIFICADO, Campo Buscado: " + NombreField, vb::Critical,
                                 "AVISO AL PROGRAMADOR");
    } catch (const rt::Error &) {
        // Nothing leaves the lookup: the caller gets 0.
    }
    return 0;
}

void Dll_Texto::ClsEnfoque(forms::CajaTexto &Textos, const std::optional<rt::Variant> &Sel)
{
    if (!Sel)
        return;
    const std::string recortado = rt::Trim(Textos.Text());
    if (recortado.empty())
        return;
    Textos.setSelStart(0);
    Textos.setSelLength(static_cast<int>(rt::Len(recortado)));
}
