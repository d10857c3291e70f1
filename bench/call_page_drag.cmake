# A finger drag over the call page on the page test bench (its library is built with the tests),
# shown on the SDL display.
if(TARGET pagebench)
  zel_add_bench(call_page_drag SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/call_page_drag.cpp LIBS pagebench duilib)
  zel_link_pages(call_page_drag)
  set_property(TARGET call_page_drag PROPERTY LINK_LIBRARY_OVERRIDE_app WHOLE_ARCHIVE)
endif()
