zel_add_bench(touchlist SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/touchlist.cpp LIBS duilib)
