# client_module(<name> DIRS <dir>... DEPS <target>...)
# A static library of every .cpp under the given directories (an interface
# library while the directories are still empty).
function(client_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(d ${M_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# client_tests(<dir> DEPS <target>...): one GoogleTest binary per folder of tests/.
function(client_tests dir)
  cmake_parse_arguments(T "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT s)
    return()
  endif()
  set(name test_${dir})
  add_executable(${name} ${s} ${CMAKE_SOURCE_DIR}/tests/support/PrivateDataDir.cpp)
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gmock GTest::gtest_main)
  if(TARGET art)
    add_dependencies(${name} art)
  endif()
  target_compile_definitions(${name} PRIVATE
    CLIENT_SOURCE_DIR="${CMAKE_SOURCE_DIR}" CLIENT_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS "${dir}" ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
    DISCOVERY_TIMEOUT 60)
endfunction()

# client_bench(<dir> DEPS <target>...): one benchmark binary per folder of bench/.
function(client_bench dir)
  cmake_parse_arguments(B "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT s)
    return()
  endif()
  add_executable(bench_${dir} ${s})
  target_link_libraries(bench_${dir} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(bench_${dir} PRIVATE CLIENT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             CLIENT_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(TARGET art)
    add_dependencies(bench_${dir} art)
  endif()
endfunction()

# client_test_support(): the fakes of the outside world (HTTP, TCP, native
# bridge) that test and benchmark binaries link; built once, from tests/support.
function(client_test_support)
  if(TARGET test_support)
    return()
  endif()
  file(GLOB s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_library(test_support STATIC ${s})
  target_link_libraries(test_support PUBLIC engine_services engine_base)
endfunction()
