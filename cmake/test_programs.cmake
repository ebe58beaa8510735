# A target that builds the given programs and what they need, nothing else.
function(spidertown_add_programs_target name)
  add_custom_target(${name})
  if(ARGN)
    add_dependencies(${name} ${ARGN})
  endif()
endfunction()

# A target that builds every test program and what the tests run (the apps
# they start), and nothing else: the sanitizer builds need only these.
function(spidertown_add_test_programs_target name)
  spidertown_collect_dirs(${PROJECT_SOURCE_DIR} dirs)
  set(programs "")
  foreach(dir IN LISTS dirs)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    if(NOT rel MATCHES "^tests(/|$)")
      continue()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        list(APPEND programs ${target})
      endif()
    endforeach()
  endforeach()
  spidertown_add_programs_target(${name} ${programs})
endfunction()

# The tests of parts that run threads of their own (ENet I/O threads, the
# embedded room service, the audio mixer): discovered with the label
# "threaded" and built by the target threaded_test_programs, which the
# ThreadSanitizer run (make tsan) builds and runs alone.
function(spidertown_discover_threaded_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 threaded "" "" "PROPERTIES")
  gtest_discover_tests(${target} NO_PRETTY_VALUES PROPERTIES LABELS threaded ${threaded_PROPERTIES})
  set_property(GLOBAL APPEND PROPERTY SPIDERTOWN_THREADED_PROGRAMS ${target})
endfunction()

function(spidertown_add_threaded_programs_target name)
  get_property(programs GLOBAL PROPERTY SPIDERTOWN_THREADED_PROGRAMS)
  spidertown_add_programs_target(${name} ${programs})
endfunction()

# The tests of programs that start the game in a GL context (Mesa): discovered
# without leak checking, since Mesa's driver is unloaded before LeakSanitizer
# looks and everything it still holds then reads as leaked, with no module
# to tell it from ours. AddressSanitizer and UBSan still watch them; the GL
# test program of the desktop code keeps the driver loaded and checks leaks.
function(spidertown_discover_gl_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 gl "" "" "PROPERTIES")
  gtest_discover_tests(${target} NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=set:detect_leaks=0" ${gl_PROPERTIES})
endfunction()
