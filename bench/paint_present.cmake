zel_add_bench(paint_present SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/paint_present.cpp LIBS duilib)
