zel_add_bench(platform_remote SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/platform_remote.cpp LIBS platform)
