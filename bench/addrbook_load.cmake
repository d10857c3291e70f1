zel_add_bench(addrbook_load SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/addrbook_load.cpp LIBS session)
target_compile_definitions(addrbook_load PRIVATE ZEL_PEERS_DIR="${CMAKE_SOURCE_DIR}/tests/peers")
