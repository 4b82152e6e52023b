# A build's CTest file as CMake writes it, cut down: two labels of tests
# added directly, and the discovery of a GoogleTest program in a subfolder.
add_test([=[regla]=] "/usr/bin/cmake" "-P" "regla.cmake")
set_tests_properties([=[regla]=] PROPERTIES  LABELS "uno;dos" _BACKTRACE_TRIPLES "CMakeLists.txt;1;add_test")
subdirs("programa")
