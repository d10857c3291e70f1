zel_add_bench(platform_roundtrip SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/platform_roundtrip.cpp LIBS platform)
