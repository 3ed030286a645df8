# Builds with the compiler's sanitizers, for the test runs that look for
# memory errors, undefined behaviour and data races:
#   -DTALLYRA_SANITIZE=address  AddressSanitizer + UndefinedBehaviorSanitizer
#   -DTALLYRA_SANITIZE=thread   ThreadSanitizer
# Undefined behaviour ends the program like the other reports do (no
# recovery), so a test that triggers any report fails. The runtime options
# (halt_on_error, suppressions) are set by scripts/test.sh.
set(TALLYRA_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, address (ASan + UBSan) or thread (TSan)")
set_property(CACHE TALLYRA_SANITIZE PROPERTY STRINGS "" address thread)

if(TALLYRA_SANITIZE STREQUAL "address")
  set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(TALLYRA_SANITIZE STREQUAL "thread")
  set(sanitizer_flags -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT TALLYRA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TALLYRA_SANITIZE must be empty, address or thread, not '${TALLYRA_SANITIZE}'")
endif()
if(sanitizer_flags)
  add_compile_options(${sanitizer_flags})
  add_link_options(${sanitizer_flags})
endif()

# -DTALLYRA_FUZZ=ON (with clang): the libFuzzer targets, on code built with
# ASan + UBSan and libFuzzer's coverage instrumentation. Build them with the
# target fuzz_targets; scripts/fuzz.sh does it in build-fuzz/.
option(TALLYRA_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(TALLYRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TALLYRA_FUZZ needs clang (CXX=clang++)")
  endif()
  if(NOT TALLYRA_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_custom_target(fuzz_targets)
endif()
