// The one widget application of a test program. Made on first use and never
// destroyed: Qt's input devices, created by the first synthetic key or mouse
// event, do not survive an application torn down among the static objects at
// process exit.
#pragma once

class QApplication;

namespace testsupport {

QApplication &qtApplication();

} // namespace testsupport
