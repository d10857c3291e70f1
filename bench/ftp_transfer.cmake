zel_add_bench(ftp_transfer SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ftp_transfer.cpp LIBS session)
target_compile_definitions(ftp_transfer PRIVATE ZEL_PEERS_DIR="${CMAKE_SOURCE_DIR}/tests/peers")
