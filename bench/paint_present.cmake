zel_add_bench(paint_present SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/paint_present.cpp LIBS duilib)
# Its page is shown in the page demos' host window (tests/common/page_demo.h).
target_compile_definitions(paint_present PRIVATE ZEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
