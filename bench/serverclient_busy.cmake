zel_add_bench(serverclient_busy SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/serverclient_busy.cpp LIBS serverclient)
target_compile_definitions(serverclient_busy PRIVATE ZEL_PEERS_DIR="${CMAKE_SOURCE_DIR}/tests/peers")
