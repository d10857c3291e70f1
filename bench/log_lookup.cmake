zel_add_bench(log_lookup SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/log_lookup.cpp LIBS ui_settings session)
target_compile_definitions(log_lookup PRIVATE ZEL_PEERS_DIR="${CMAKE_SOURCE_DIR}/tests/peers")
