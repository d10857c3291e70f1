zel_add_bench(pancam_snapshots SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pancam_snapshots.cpp LIBS session)
target_compile_definitions(pancam_snapshots PRIVATE ZEL_PEERS_DIR="${CMAKE_SOURCE_DIR}/tests/peers")
