zel_add_bench(hzpysearch_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/hzpysearch_bench.cpp LIBS app)
