# Compiler settings shared by every target of the project.

set(MFE_WARNING_FLAGS -Wall -Wextra)
# g++ 12 at -O3 reports overlapping copies inside the standard library's own
# `"text" + std::string` (a known false positive of that release, fixed in
# 13): a plain Release build would warn about every such concatenation.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND MFE_WARNING_FLAGS -Wno-restrict)
endif()
if(MFE_WERROR)
  list(APPEND MFE_WARNING_FLAGS -Werror)
endif()

# Calls between functions of one shared library bind within it, so the
# compiler may inline them (nothing here replaces a library's own symbols).
# A call into a shared library loads its address from the GOT instead of
# jumping through a PLT stub: one jump fewer on every call of the translation
# into the host IR library's makers.
add_compile_options(-fno-semantic-interposition -fno-plt)

if(MFE_SANITIZE)
  set(MFE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  add_compile_options(${MFE_SANITIZER_FLAGS})
  add_link_options(${MFE_SANITIZER_FLAGS})
endif()

if(MFE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Applies the project's warning flags to one of its own targets.
function(mfe_project_target target)
  target_compile_options(${target} PRIVATE ${MFE_WARNING_FLAGS})
endfunction()

# Collects the C++ sources under one folder of the source tree, recursively.
function(mfe_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
