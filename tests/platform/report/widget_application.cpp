// The report output tests run under one widget application: the preview
// window needs widgets, and the painters its fonts. Made before any test, so
// that nothing makes a plain GUI application first.
#include "qt_application.h"
#include <QApplication>

#include <gtest/gtest.h>

namespace {

class WidgetApplication : public ::testing::Environment
{
public:
    void SetUp() override { testsupport::qtApplication(); }
};

[[maybe_unused]] const ::testing::Environment *const registered =
    ::testing::AddGlobalTestEnvironment(new WidgetApplication);

} // namespace
