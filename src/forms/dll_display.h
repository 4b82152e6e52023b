// Dll_Display: the program's notice, over the window Lbf_CtrlDisplay. Every
// member creates the window when there is none (so CartelMostrar before
// CartelInicio fills a hidden window); CartelCerrar destroys it, so the next
// CartelInicio starts with a fresh window and no cancel request.
#pragma once

#include "platform/ui/notice_display.h"

#include <QPointer>

class Lbf_CtrlDisplay;

class Dll_Display : public ui::NoticeDisplay
{
public:
    Dll_Display();
    ~Dll_Display() override;
    Dll_Display(const Dll_Display &) = delete;
    Dll_Display &operator=(const Dll_Display &) = delete;

    void CartelInicio(const std::string &Titulo, bool PermiteCancelar) override;
    // Serves every pending event, user input included: that is how the
    // cancel click reaches the window while the work runs.
    void CartelMostrar(bool &Cancelado, const ui::NoticeLine &L1 = std::nullopt,
                       const ui::NoticeLine &l2 = std::nullopt, const ui::NoticeLine &l3 = std::nullopt) override;
    void CartelCerrar() override;
    // Changing the flags of a Qt window hides it: place, size and visibility
    // are put back.
    void Siempre_Visible(bool valor) override;

    // The window while the notice is open or loaded; nullptr when closed.
    Lbf_CtrlDisplay *ventana() const;

private:
    Lbf_CtrlDisplay &cargar();
    static std::string TextoNoNulo(const rt::Variant &valor);

    QPointer<Lbf_CtrlDisplay> frm_;
};
