zel_add_bench(mainframe SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mainframe.cpp LIBS app)
set_property(TARGET mainframe PROPERTY LINK_LIBRARY_OVERRIDE_app WHOLE_ARCHIVE)
target_compile_definitions(mainframe PRIVATE ZEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
