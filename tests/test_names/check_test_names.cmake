# Fails when a test of the build is named by a parameter's printed value or by
# a bare index instead of its case: such names change from build to build or
# say nothing, and `ctest -R` and any history of results break on them.
# Parameterised suites name their cases (a name generator) and are discovered
# with NO_PRETTY_VALUES. Run as: cmake -DBUILD_DIR=<build tree> -P <this file>
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -N --test-dir ${BUILD_DIR}
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest -N failed in ${BUILD_DIR}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(bad "")
set(seen 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "Test +#[0-9]+: (.*)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  math(EXPR seen "${seen} + 1")
  if(name MATCHES "[ #]" OR name MATCHES "/[0-9]+$" OR name MATCHES "/[0-9]+[./]")
    string(APPEND bad "\n  ${name}")
  endif()
endforeach()
if(seen EQUAL 0)
  message(FATAL_ERROR "no tests listed in ${BUILD_DIR}")
endif()
if(NOT bad STREQUAL "")
  message(FATAL_ERROR "tests named by a value or an index instead of their case:${bad}")
endif()
