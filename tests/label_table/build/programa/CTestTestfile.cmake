# CMake generated Testfile for 
# Source directory: /nada/programa
# Build directory: programa
include("programa_test[1]_include.cmake")
