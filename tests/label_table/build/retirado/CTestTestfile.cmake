add_test([=[retirada]=] "/usr/bin/cmake" "-P" "retirada.cmake")
set_tests_properties([=[retirada]=] PROPERTIES  LABELS "cuatro" _BACKTRACE_TRIPLES "CMakeLists.txt;1;add_test")
