# The build of scripts/unreached (build/reach): a program linked with every file of the libraries
# it checks, pulled by the program or not, and with every inline routine of those libraries
# emitted, called or not. A routine that nothing calls then lies in a section of its own that the
# linker drops and names (scripts/unreached builds with -ffunction-sections and
# --print-gc-sections): without this a file that nothing pulls in, or a member defined in its
# class's body that nothing calls, never reaches the linker at all.
#
# Each library is built from the folder of its name. -fkeep-inline-functions emits the inline
# routines of every header a file includes, the standard library's and the other layers' too,
# which doubled the libraries' compile: it goes only to one file per library that includes each of
# the library's own headers, and to the library's files that define a class, a union or an inline
# routine of their own. The line tables (-g1) tell the script which file defines each dropped
# routine.

# Whether the file `source` defines, outside its comments, a class, struct or union with a body
# (its head starting a line, after storage words such as static or typedef, or following a brace,
# a semicolon or a template's parameters; named or not, attributes after the key; its body on the
# same line or below), an inline routine, or a constexpr function (its parameters open before any
# `=`, so a constant is none). Each form has a case in tests/unreached/checked/.
function(veltrano_reach_defines_inline source result)
  file(READ ${source} text)
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  set(head "(^|[\n{;>])[ \t]*((static|typedef|const|constexpr|inline|thread_local|extern|volatile)[ \t]+)*")
  set(attribute "[ \t]+(\\[\\[[^]\n]*\\]\\]|alignas\\([^)\n]*\\))")
  # Each pattern holds semicolons: they stay apart from a list.
  set(class "${head}(class|struct|union)(${attribute})*([ \t]+[A-Za-z_][A-Za-z_0-9]*[^;\n]*[{\n]|[ \t]*[{\n])")
  set(inline "(^|[ \t\n])inline[ \t]")
  set(constexpr "(^|[ \t\n])constexpr[ \t]+([^=;({]*[A-Za-z_0-9>][ \t\n]*|[^=;({]*operator[^(]*)\\(")
  foreach(form class inline constexpr)
    string(REGEX MATCH "${${form}}" found "${text}")
    if(found)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

function(veltrano_reach program)
  foreach(lib IN LISTS ARGN)
    file(GLOB_RECURSE headers ${PROJECT_SOURCE_DIR}/${lib}/*.h)
    set(includes "")
    foreach(header IN LISTS headers)
      string(APPEND includes "#include \"${header}\"\n")
    endforeach()
    set(every_header ${CMAKE_BINARY_DIR}/reach/${lib}_headers.cpp)
    file(CONFIGURE OUTPUT ${every_header} CONTENT "${includes}")
    target_sources(${lib} PRIVATE ${every_header})
    set(keep ${every_header})

    get_target_property(sources ${lib} SOURCES)
    get_target_property(dir ${lib} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
      veltrano_reach_defines_inline(${source} own)
      if(own)
        list(APPEND keep ${source})
      endif()
    endforeach()
    set_source_files_properties(${keep} TARGET_DIRECTORY ${lib} PROPERTIES
                                COMPILE_OPTIONS -fkeep-inline-functions SKIP_UNITY_BUILD_INCLUSION ON)
    target_compile_options(${lib} PRIVATE -g1)
  endforeach()
  list(JOIN ARGN "," libs)
  set_property(TARGET ${program} PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${libs}")
endfunction()
