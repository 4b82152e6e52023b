// The manual FTP window as the scripted job reaches it: shown not modal for a
// blank job text, unloaded at the end of every run. Until the window itself
// is installed, a stand-in with its name serves (it shows nothing).
#pragma once

#include "platform/ui/dialog_service.h"

#include <memory>

class VentanaFtpManual : public ui::ModalForm
{
public:
    std::string formName() const override { return "frmMainFTP"; }
    int execModal() override { return 0; }
    virtual bool Abierta() const { return false; }
    virtual void Unload() {}
};

// The shared window; created on first use.
VentanaFtpManual &frmMainFTP();
void InstalarFrmMainFTP(std::unique_ptr<VentanaFtpManual> ventana);
