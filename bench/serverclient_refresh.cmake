zel_add_bench(serverclient_refresh SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/serverclient_refresh.cpp LIBS serverclient)
target_compile_definitions(serverclient_refresh PRIVATE ZEL_PEERS_DIR="${CMAKE_SOURCE_DIR}/tests/peers")
