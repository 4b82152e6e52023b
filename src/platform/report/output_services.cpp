/*
 * Holds one preview service and one print service in function-local statics. The getters return a
 * raw pointer, which is null until a service is installed. Each setter swaps the new service in
 * and returns the previous one to the caller. Passing null uninstalls the service.
 */
#include "platform/report/output_services.h"

namespace report {
namespace {
std::unique_ptr<PreviewService> &previewSlot()
{
    static std::unique_ptr<PreviewService> slot;
    return slot;
}
std::unique_ptr<PrintService> &printSlot()
{
    static std::unique_ptr<PrintService> slot;
    return slot;
}
} // namespace

PreviewService *previewService()
{
    return previewSlot().get();
}
std::unique_ptr<PreviewService> setPreviewService(std::unique_ptr<PreviewService> service)
{
    std::swap(previewSlot(), service);
    return service;
}
PrintService *printService()
{
    return printSlot().get();
}
std::unique_ptr<PrintService> setPrintService(std::unique_ptr<PrintService> service)
{
    std::swap(printSlot(), service);
    return service;
}

} // namespace report
