# One static library per top-level folder. Sources are globbed so that a new file
# needs no edit here; CONFIGURE_DEPENDS re-globs on every build.
# BATCHED: compiled eight files at a time (VELTRANO_LIBRARY_BATCHES), for the libraries whose
# files spend most of their time in the standard headers they share. Names in the anonymous
# namespaces of a batch's files must then differ; a file whose names clash with another's is
# built on its own (SKIP_UNITY_BUILD_INCLUSION, next to the layer's declaration).
function(veltrano_layer name dir)
  cmake_parse_arguments(L "BATCHED" "" "PUBLIC_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_PUBLIC_DEPS})
    if(L_BATCHED AND VELTRANO_LIBRARY_BATCHES)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
      # A batch includes its files, which GCC then takes for headers (see tests/CMakeLists.txt).
      target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_PUBLIC_DEPS})
  endif()
endfunction()
