zel_add_bench(xml_codec SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/xml_codec.cpp LIBS protocol)
