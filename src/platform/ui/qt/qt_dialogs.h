// QtDialogs: the dialog service with real windows (QMessageBox, QInputDialog,
// the program's file window), with the Spanish button texts the operators know.
#pragma once

#include "platform/ui/dialog_service.h"

namespace ui {

class QtDialogs : public DialogService
{
public:
    int msgBox(const std::string &prompt, int style, const std::string &title) override;
    std::string inputBox(const std::string &prompt, const std::string &title, const std::string &defaultText) override;
    std::string openFile(const FileChoice &choice) override;
    std::vector<std::string> openFiles(const FileChoice &choice) override;
    std::string saveFile(const FileChoice &choice) override;
    int showModal(ModalForm &form) override;
};

// "Texto (*.txt)|*.txt|Todos|*.*" -> "Texto (*.txt);;Todos (*.*)"
std::string qtFileFilter(const std::string &runtimeFilter);

} // namespace ui
