zel_add_bench(serverclient_command_wait SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/serverclient_command_wait.cpp LIBS serverclient)
target_compile_definitions(serverclient_command_wait PRIVATE ZEL_PEERS_DIR="${CMAKE_SOURCE_DIR}/tests/peers")
