zel_add_bench(serverclient_exchange SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/serverclient_exchange.cpp LIBS serverclient)
target_compile_definitions(serverclient_exchange PRIVATE ZEL_PEERS_DIR="${CMAKE_SOURCE_DIR}/tests/peers")
