zel_add_bench(addrbook_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/addrbook_bench.cpp LIBS session app)
