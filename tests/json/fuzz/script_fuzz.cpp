// Fuzz target of the command interpreter: Eval of the input with a dialog
// service that answers every box. The runtime's errors are what a bad script
// raises and are expected; anything else thrown, a crash, or a nesting
// counter left above 0 is a finding.
#include "fuzz_input.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/ui/dialog_service.h"
#include "json/json_script.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class AnsweringDialogs : public ui::DialogService
{
public:
    int msgBox(const std::string &, int, const std::string &) override { return vb::OK; }
    std::string inputBox(const std::string &, const std::string &, const std::string &) override { return "fuzz"; }
    std::string openFile(const ui::FileChoice &) override { return {}; }
    std::string saveFile(const ui::FileChoice &) override { return {}; }
    int showModal(ui::ModalForm &) override { return 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static bool installed = (ui::setDialogs(std::make_unique<AnsweringDialogs>()), true);
    (void)installed;
    cJSONScript script;
    try {
        script.Eval(json::fuzz::textOf(data, size));
    } catch (const rt::Error &) {
        // A script of the wrong shape; the caller gets the runtime's error.
    }
    if (script.NestingLevel() != 0) {
        std::fprintf(stderr, "json script fuzz: nesting counter %d after Eval\n", int(script.NestingLevel()));
        std::abort();
    }
    return 0;
}
