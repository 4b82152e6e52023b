// The program's preview service: the preview window, modal, so that the
// report run returns when the operator closes it.
#pragma once

#include "platform/report/output_services.h"

namespace report {

class QtPreviewService : public PreviewService
{
public:
    // Error NoOutputService without the program's widget application.
    void show(const RenderedDocument &document, const PreviewOptions &options) override;
};

} // namespace report
