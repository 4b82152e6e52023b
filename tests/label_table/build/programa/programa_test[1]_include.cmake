if(EXISTS "/nada/programa_test")
    gtest_discover_tests_impl(
      TEST_EXECUTABLE [==[/nada/programa_test]==]
      TEST_PROPERTIES [==[LABELS;tres]==]
      NO_PRETTY_VALUES [==[TRUE]==]
    )
endif()
