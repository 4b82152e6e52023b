# Builds one fixture folder of the layer check (tests/include_order/registro)
# and runs the check on the build's record of it. Run as
#   cmake -DFIXTURE=<fixture folder> -DBUILD=<scratch build folder>
#         [-DGENERATOR=<CMake generator>] -P record_fixture.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT GENERATOR)
    set(GENERATOR Ninja)
endif()
file(REMOVE_RECURSE "${BUILD}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}/registro" -B "${BUILD}" -G "${GENERATOR}"
                        "-DSRC=${FIXTURE}" "-DLAYER_RECORD=${CMAKE_CURRENT_LIST_DIR}/../../cmake/LayerRecord.cmake"
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
    message(FATAL_ERROR "the fixture ${FIXTURE} could not be configured")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD}" RESULT_VARIABLE failed OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(failed)
    message(FATAL_ERROR "the fixture ${FIXTURE} does not compile:\n${output}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" "-DSRC=${FIXTURE}" "-DBUILD=${BUILD}"
                        -P "${CMAKE_CURRENT_LIST_DIR}/../include_order.cmake"
                RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(failed)
    message(FATAL_ERROR "the layer check failed on the build of ${FIXTURE}")
endif()
