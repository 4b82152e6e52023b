// The main of every test program: pins the environment the tests rely on
// (no window system, a UTF-8 C locale, Argentina's time zone) whatever the
// shell or the CI machine has, then runs the GoogleTest cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("TZ", "America/Argentina/Buenos_Aires", 1);
    ::tzset();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
