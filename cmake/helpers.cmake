# tallyra_library(NAME SOURCES ... DEPS ...): a static library of one folder.
function(tallyra_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# The test binaries whose tests run threads, or a program that does: their
# tests are labelled "threads" and also run under ThreadSanitizer
# (scripts/sanitize.sh thread runs `ctest -L threads`). A new binary with
# threads joins by its name here.
set(TALLYRA_THREADED_TESTS
    base_tests text_tests languages_tests scan_tests history_tests store_tests project_command_tests
    auto_scan_responsive_test dispatch_tests shell_tests serve_tests bridge_message_fuzz)

# tallyra_test(NAME SOURCES ... DEPS ... [ENVIRONMENT VAR=op:value ...]): a
# GoogleTest binary registered with CTest; ENVIRONMENT changes its tests'
# environment (CTest's ENVIRONMENT_MODIFICATION).
function(tallyra_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TALLYRA_BINARY="${PROJECT_BINARY_DIR}/tallyra"
    TALLYRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  include(GoogleTest)
  set(properties TIMEOUT 600)
  if(name IN_LIST TALLYRA_THREADED_TESTS)
    list(APPEND properties LABELS threads)
  endif()
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT_MODIFICATION "${ARG_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# tallyra_fuzz_target(NAME SOURCES ... DEPS ... INPUTS FOLDER): a fuzz target
# (a source defining LLVMFuzzerTestOneInput) and the folder of inputs it
# starts from, which also keeps every input that once found a fault. Every
# build registers NAME_inputs with CTest, which runs the target on each input
# of the folder; with TALLYRA_FUZZ the target is also built as the libFuzzer
# program NAME, listed in fuzz_targets.txt for scripts/fuzz.sh.
function(tallyra_fuzz_target name)
  cmake_parse_arguments(ARG "" "INPUTS" "SOURCES;DEPS" ${ARGN})
  set(inputs ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_INPUTS})
  add_executable(${name}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/src/base/testing/replay_main.cpp)
  target_link_libraries(${name}_replay PRIVATE ${ARG_DEPS})
  add_test(NAME ${name}_inputs COMMAND ${name}_replay ${inputs})
  if(name IN_LIST TALLYRA_THREADED_TESTS)
    set_tests_properties(${name}_inputs PROPERTIES LABELS threads)
  endif()
  if(TALLYRA_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_targets ${name})
    set_property(GLOBAL APPEND PROPERTY TALLYRA_FUZZ_TARGETS "${name} $<TARGET_FILE:${name}> ${inputs}")
  endif()
endfunction()
