zel_add_bench(page_dispatch SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/page_dispatch.cpp)
zel_link_pages(page_dispatch)
set_property(TARGET page_dispatch PROPERTY LINK_LIBRARY_OVERRIDE_app WHOLE_ARCHIVE)
target_compile_definitions(page_dispatch PRIVATE ZEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
