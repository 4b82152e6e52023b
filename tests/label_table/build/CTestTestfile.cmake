# A build's CTest file as CMake writes it, cut down: two labels of tests
# added directly, and the discovery of a GoogleTest program in a subfolder.
# The build also holds what an earlier configuration left: the discovery
# script of a program since removed (viejo_test) beside the live one, and the
# CTest file of a folder no longer built (retirado); each declares `cuatro`,
# which no test of this build carries.
add_test([=[regla]=] "/usr/bin/cmake" "-P" "regla.cmake")
set_tests_properties([=[regla]=] PROPERTIES  LABELS "uno;dos" _BACKTRACE_TRIPLES "CMakeLists.txt;1;add_test")
subdirs("programa")
