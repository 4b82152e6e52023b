if(EXISTS "/nada/viejo_test")
    gtest_discover_tests_impl(
      TEST_EXECUTABLE [==[/nada/viejo_test]==]
      TEST_PROPERTIES [==[LABELS;cuatro]==]
      NO_PRETTY_VALUES [==[TRUE]==]
    )
endif()
