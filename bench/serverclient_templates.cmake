zel_add_bench(serverclient_templates SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/serverclient_templates.cpp LIBS serverclient)
target_compile_definitions(serverclient_templates PRIVATE ZEL_PEERS_DIR="${CMAKE_SOURCE_DIR}/tests/peers")
