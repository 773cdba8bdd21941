# Per-library include roots: a library's headers are reached as
# "<folder>/Name.h" only by the targets that link it. Each root is a build
# directory holding one link to the source folder and nothing else, so an
# include of a layer that is not linked fails to compile.

# wavelode_include_root(<target> <PUBLIC|INTERFACE|PRIVATE> <folder>)
function(wavelode_include_root target scope folder)
  string(REPLACE "/" "_" root_name ${folder})
  set(root ${CMAKE_BINARY_DIR}/include-roots/${root_name})
  get_filename_component(link_parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
