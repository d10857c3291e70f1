zel_add_bench(title_bitmaps SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/title_bitmaps.cpp LIBS ui_settings session)
target_compile_definitions(title_bitmaps PRIVATE ZEL_PEERS_DIR="${CMAKE_SOURCE_DIR}/tests/peers")
