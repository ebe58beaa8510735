# Warnings, the sanitizer build types and the fuzzing tree.
#
#   Asan  ASan + UBSan, for every test (make asan)
#   Tsan  ThreadSanitizer, for the tests of the threaded parts (make tsan)
#   SPIDERTOWN_FUZZ=ON (clang): every target gets the fuzzer's coverage and
#         ASan + UBSan; fuzz/ adds the fuzzers (make fuzz)
add_compile_options(-Wall -Wextra)
option(SPIDERTOWN_WERROR "Treat compiler warnings as errors (CI does)" OFF)
if(SPIDERTOWN_WERROR)
  add_compile_options(-Werror)
endif()
# `make` builds in batches (CMAKE_UNITY_BUILD): a clean build takes about 40 %
# less processor time. GCC's -Wsubobject-linkage takes every source of a batch
# but the first for a header, and would warn on their own anonymous types.
if(CMAKE_UNITY_BUILD)
  add_compile_options(-Wno-subobject-linkage)
endif()

# -g1 (line tables) is enough for the sanitizers' stack traces. With UBSan's
# checks, -O1 compiles about three times as slow as a release build, -Og
# about one and a half times.
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_ASAN "-Og -g1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
  set(CMAKE_${lang}_FLAGS_TSAN "-O1 -g1 -fsanitize=thread")
endforeach()
foreach(kind EXE SHARED)
  set(CMAKE_${kind}_LINKER_FLAGS_ASAN "-fsanitize=address,undefined")
  set(CMAKE_${kind}_LINKER_FLAGS_TSAN "-fsanitize=thread")
endforeach()

option(SPIDERTOWN_FUZZ "Build the fuzzers (clang with libFuzzer)" OFF)
if(SPIDERTOWN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "the fuzzers need clang: -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
