zel_add_bench(msgdriver_latency SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/msgdriver_latency.cpp LIBS protocol)
