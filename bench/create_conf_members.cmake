# The create-conference page's member view on the page test bench (its library is built with
# the tests).
if(TARGET pagebench)
  zel_add_bench(create_conf_members SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/create_conf_members.cpp LIBS pagebench)
  zel_link_pages(create_conf_members)
  set_property(TARGET create_conf_members PROPERTY LINK_LIBRARY_OVERRIDE_app WHOLE_ARCHIVE)
endif()
