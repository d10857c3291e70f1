zel_add_bench(conf_start SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/conf_start.cpp)
target_compile_definitions(conf_start PRIVATE ZEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                              ZEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
