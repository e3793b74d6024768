# The project's libraries and how everything else links them.
#
# Every folder of the front end is one library, declared with the folders it
# builds on (USES, in the order of building), the host libraries it calls
# (HOST) and outside packages (EXTERNAL). A folder without sources yet makes
# no target: once it has some, the target appears with no edit here. Every
# host stand-in folder is one shared library (mfe_host_library), declared
# with the host libraries it includes.
#
# Each library target runs the include checker (scripts/check_layering.py)
# before it compiles: an include of a folder that the declarations above do
# not allow fails the build, naming the file, the include and the rule.

set(MFE_HOST_INCLUDE_ROOTS
  ${PROJECT_SOURCE_DIR}/host
  ${PROJECT_SOURCE_DIR}/host/foundation
  ${PROJECT_SOURCE_DIR}/host/msgid)
set(MFE_LAYERING_CHECKER ${PROJECT_SOURCE_DIR}/scripts/check_layering.py)

# Project headers are reached only with quotes from the repository root;
# host headers and the exported interface with angle brackets, as headers
# from outside.
add_library(mfe_include_roots INTERFACE)
target_compile_options(mfe_include_roots INTERFACE "-iquote${PROJECT_SOURCE_DIR}")
target_include_directories(mfe_include_roots SYSTEM INTERFACE
  ${MFE_HOST_INCLUDE_ROOTS} ${PROJECT_SOURCE_DIR}/include)

# Runs the include checker over `folder` before `target` compiles.
function(mfe_check_layering target folder)
  cmake_parse_arguments(ARG "" "" "USES;HOST;ROOMS" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
    ${PROJECT_SOURCE_DIR}/${folder}/*.def)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layering/${target}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND Python3::Interpreter ${MFE_LAYERING_CHECKER} --root ${PROJECT_SOURCE_DIR}
            --folder ${folder} --uses ${ARG_USES} --host ${ARG_HOST} --rooms ${ARG_ROOMS}
            --stamp ${stamp}
    DEPENDS ${files} ${MFE_LAYERING_CHECKER}
    COMMENT "Checking the includes of ${folder}/"
    VERBATIM)
  add_custom_target(${target}_layering DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layering)
endfunction()

# `names` with everything they lead to through the global properties
# PREFIX_<name> for each PREFIX of `prefixes` (a list), each name once.
function(mfe_closure out prefixes)
  set(result "")
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue name)
    if(name IN_LIST result)
      continue()
    endif()
    list(APPEND result ${name})
    foreach(prefix IN LISTS prefixes)
      get_property(next GLOBAL PROPERTY ${prefix}_${name})
      list(APPEND queue ${next})
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The host libraries `names` need, with everything they need in turn.
function(mfe_host_closure out)
  mfe_closure(result MFE_HOST_USES ${ARGN})
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# mfe_host_library(NAME [USES host...] [EXTERNAL target...]): host/NAME as
# the shared library host_NAME. The stand-ins play the host: their symbols
# keep the default visibility.
function(mfe_host_library name)
  cmake_parse_arguments(ARG "" "" "USES;EXTERNAL" ${ARGN})
  foreach(dep IN LISTS ARG_USES)
    if(NOT TARGET host_${dep})
      message(FATAL_ERROR "host library ${name} uses ${dep}, which is not declared before it")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY MFE_HOST_USES_${name} ${ARG_USES})
  set_property(GLOBAL APPEND PROPERTY MFE_HOST_LIBRARIES ${name})
  mfe_glob_sources(sources host/${name})
  add_library(host_${name} SHARED ${sources})
  set_target_properties(host_${name} PROPERTIES OUTPUT_NAME mfehost_${name})
  # Each links every host library it calls: a missing one fails its link.
  # Under clang's sanitizers a shared library leaves the sanitizer runtime's
  # symbols to the program that loads it, so the check is off there.
  if(NOT (MFE_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(host_${name} PRIVATE -Wl,--no-undefined)
  endif()
  # A host library's calls of its own functions in other files bind at link
  # time, without the PLT (no program replaces them).
  target_link_options(host_${name} PRIVATE -Wl,-Bsymbolic-functions)
  target_link_libraries(host_${name} PUBLIC mfe_include_roots ${ARG_EXTERNAL})
  foreach(dep IN LISTS ARG_USES)
    target_link_libraries(host_${name} PUBLIC host_${dep})
  endforeach()
  mfe_project_target(host_${name})
  mfe_host_closure(allowed ${name})
  mfe_check_layering(host_${name} host/${name} HOST ${allowed})
endfunction()

# mfe_library(NAME [USES folder...] [LINKS folder...] [HOST host...]
#             [EXTERNAL target...] [ROOMS room...]): the folder NAME as the
# object library NAME. USES are the folders before it whose headers it
# includes; LINKS are folders whose code it calls without including them
# (the parser's class-definition members, defined in classdef/); ROOMS, in
# order, are subfolders each of which may include only itself and the
# rooms before it.
function(mfe_library name)
  cmake_parse_arguments(ARG "" "" "USES;LINKS;HOST;EXTERNAL;ROOMS" ${ARGN})
  get_property(declared GLOBAL PROPERTY MFE_LIBRARIES)
  foreach(dep IN LISTS ARG_USES)
    if(NOT dep IN_LIST declared)
      message(FATAL_ERROR "${name} uses ${dep}, which is not declared before it")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY MFE_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY MFE_USES_${name} ${ARG_USES})
  set_property(GLOBAL PROPERTY MFE_LINKS_${name} ${ARG_LINKS})
  set(uses_closure ${name})
  foreach(dep IN LISTS ARG_USES)
    get_property(dep_closure GLOBAL PROPERTY MFE_USES_CLOSURE_${dep})
    list(APPEND uses_closure ${dep_closure})
  endforeach()
  list(REMOVE_DUPLICATES uses_closure)
  set_property(GLOBAL PROPERTY MFE_USES_CLOSURE_${name} ${uses_closure})
  # What it may include of the host: its own host libraries and those of
  # the folders it uses.
  set(host ${ARG_HOST})
  set(external ${ARG_EXTERNAL})
  foreach(dep IN LISTS ARG_USES)
    get_property(dep_host GLOBAL PROPERTY MFE_HOST_${dep})
    get_property(dep_external GLOBAL PROPERTY MFE_EXTERNAL_${dep})
    list(APPEND host ${dep_host})
    list(APPEND external ${dep_external})
  endforeach()
  mfe_host_closure(host ${host})
  list(REMOVE_DUPLICATES external)
  set_property(GLOBAL PROPERTY MFE_HOST_${name} ${host})
  set_property(GLOBAL PROPERTY MFE_EXTERNAL_${name} ${external})

  mfe_glob_sources(sources ${name})
  if(NOT sources)
    return()
  endif()
  add_library(${name} OBJECT ${sources})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PUBLIC mfe_include_roots ${external})
  foreach(h IN LISTS host)
    target_link_libraries(${name} PUBLIC host_${h})
  endforeach()
  mfe_project_target(${name})
  mfe_check_layering(${name} ${name} USES ${uses_closure} HOST ${host} ROOMS ${ARG_ROOMS})
endfunction()

# Links `target` with the project libraries `names` and everything they use
# or call, each library's objects once.
function(mfe_link_project target)
  mfe_closure(closure "MFE_USES;MFE_LINKS" ${ARGN})
  foreach(name IN LISTS closure)
    if(TARGET ${name})
      target_link_libraries(${target} PRIVATE ${name})
    endif()
  endforeach()
endfunction()

# Links `target` with every host library.
function(mfe_link_host target)
  get_property(hosts GLOBAL PROPERTY MFE_HOST_LIBRARIES)
  foreach(h IN LISTS hosts)
    target_link_libraries(${target} PRIVATE host_${h})
  endforeach()
endfunction()
